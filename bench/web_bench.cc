// The web front end's speed: from a key arriving on the socket to the
// changed rows leaving it, for a keystroke in a form field, and the bytes
// each keystroke sends.  The session runs in its own thread over a real
// loopback WebSocket; the clock runs from the client's send to its receipt
// of the update, so it is an upper bound of the front end's own time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/memory_window_system.h"
#include "platform/web_front_end.h"
#include "platform/web_server.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using namespace vendalo;

// A form with one wide field and a few labels, looping until the input
// ends.
void RunSession(int fd, std::atomic<std::uint64_t>* bytes) {
  WebSessionPtr session;
  if (!AcceptWebSession(fd, WebAccess{}, &session)) return;
  MemoryWindowSystem ws;
  (void)ws.RegisterClass("Plain", nullptr);
  WindowSpec top;
  top.class_name = "Plain";
  top.text = "Customer";
  top.style = style::kVisible | style::kCaption | style::kBorder;
  top.x = 9;
  top.y = 26;
  top.width = 60 * 9;
  top.height = 12 * 26;
  const WindowHandle w = ws.Create(top);
  for (int row = 0; row < 8; ++row) {
    WindowSpec label;
    label.class_name = "STATIC";
    label.text = "Label of a field:";
    label.style = style::kChild | style::kVisible;
    label.x = 9;
    label.y = row * 26;
    label.width = 18 * 9;
    label.height = 26;
    label.parent = w;
    (void)ws.Create(label);
  }
  WindowSpec edit;
  edit.class_name = "EDIT";
  edit.style = style::kChild | style::kVisible | style::kTabStop | style::kEditAutoScroll;
  edit.x = 20 * 9;
  edit.y = 0;
  edit.width = 30 * 9;
  edit.height = 26;
  edit.parent = w;
  edit.id = 1;
  const WindowHandle field = ws.Create(edit);
  (void)ws.SetEditLimit(field, 60000);
  (void)ws.SetFocus(field);
  WebFrontEnd front(ws, std::move(session));
  front.Attach(80, 25);
  Message m;
  while (ws.GetMessage(m)) {
    ws.TranslateMessage(m);
    ws.DispatchMessage(m);
    bytes->store(front.bytes_sent());
  }
  (void)front.Finish();
}

void BM_WebKeystrokeToRows(benchmark::State& state) {
  net::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  const unsigned short port = acceptor.local_endpoint().port();
  std::atomic<std::uint64_t> bytes{0};
  std::thread server([&] {
    tcp::socket s(io);
    acceptor.accept(s);
    RunSession(s.release(), &bytes);
  });
  websocket::stream<tcp::socket> client(io);
  client.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  const std::string host = "127.0.0.1:" + std::to_string(port);
  client.set_option(websocket::stream_base::decorator(
      [host](websocket::request_type& r) { r.set(beast::http::field::origin, "http://" + host); }));
  client.handshake(host, "/ws");
  client.text(true);
  beast::flat_buffer buffer;
  client.read(buffer);  // the first screen
  buffer.clear();
  const std::uint64_t before = bytes.load();
  std::int64_t keys = 0;
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  for (auto _ : state) {
    const std::string key = "c " + std::to_string(static_cast<int>(letters[keys % 26]));
    client.write(net::buffer(key));
    client.read(buffer);
    buffer.clear();
    ++keys;
  }
  client.close(websocket::close_code::normal);
  server.join();
  // The session's last screen and goodbye are not keystrokes.
  const std::uint64_t after = bytes.load();
  state.counters["bytes_per_key"] =
      static_cast<double>(after - before) / static_cast<double>(keys ? keys : 1);
}
BENCHMARK(BM_WebKeystrokeToRows)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace
