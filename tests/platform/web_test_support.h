// For the web front end's tests: a served program in a process group of its
// own, and a small Beast client for its HTTP side and its WebSocket.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/temp_folder.h"

namespace vendalo::testing_support {

namespace web_net = boost::asio;
namespace web_beast = boost::beast;
namespace web_http = boost::beast::http;
namespace web_ws = boost::beast::websocket;

// Reads a file until `want` shows in it or `seconds` pass; what it holds.
inline std::string AwaitText(const TempFolder& tmp, const std::string& rel,
                             const std::string& want, double seconds = 10) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string text;
  do {
    text = tmp.Get(rel);
    if (text.find(want) != std::string::npos) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return text;
}

// A command run in a process group of its own, standard output and error
// into files of the folder; the whole group is stopped at the end.
class ServedProgram {
 public:
  // With `announces`, waits until the program has said where it serves
  // (a whole "http://127.0.0.1:PORT/" line on its standard output) or has
  // ended; without, returns at once.
  ServedProgram(const TempFolder& tmp, std::vector<std::string> argv, bool announces = true)
      : tmp_(tmp) {
    const std::string out = tmp / "served-out.txt", err = tmp / "served-err.txt";
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    setpgid(pid_, pid_);
    if (announces) AwaitAnnouncement();
  }
  ~ServedProgram() { Stop(); }
  ServedProgram(const ServedProgram&) = delete;
  ServedProgram& operator=(const ServedProgram&) = delete;

  int port() const { return port_; }  // 0 when it did not start serving
  std::string err() const { return tmp_.Get("served-err.txt"); }
  std::string out() const { return tmp_.Get("served-out.txt"); }
  void Stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Waits until no process of the group but the program itself runs (its
  // forked sessions have ended: their files are closed, their indexes
  // saved); false when one still runs after `seconds`.  A session that
  // has ended but is not yet reaped by the program counts as ended.
  bool AwaitSessionsEnded(double seconds = 10) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (LiveSessions() == 0) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  void AwaitAnnouncement() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const std::string said = tmp_.Get("served-out.txt");
      const std::size_t at = said.find("http://127.0.0.1:");
      if (at != std::string::npos && said.find('\n', at) != std::string::npos) {
        port_ = std::stoi(said.substr(at + 17));
        return;
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it ended without serving
        pid_ = -1;
        return;
      }
      if (std::chrono::steady_clock::now() >= until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The processes of the group other than the program, zombies left out.
  int LiveSessions() const {
    if (pid_ <= 0) return 0;
    int live = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      if (std::stoi(name) == pid_) continue;
      std::ifstream in(entry.path() / "stat");
      std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // "PID (COMMAND) STATE PPID PGRP ...": the command may hold blanks.
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(stat.substr(close + 1));
      char state = 0;
      int ppid = 0, pgrp = 0;
      if (rest >> state >> ppid >> pgrp && pgrp == pid_ && state != 'Z') ++live;
    }
    return live;
  }

  const TempFolder& tmp_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// One HTTP GET; the status, or 0 when no answer came.  With `origin` it
// asks for a WebSocket from there, as a browser's page does.
inline int HttpGet(int port, const std::string& target, const std::string& host = "",
                   std::string* body = nullptr, const std::string& origin = "") {
  web_net::io_context io;
  web_beast::tcp_stream stream(io);
  web_beast::error_code ec;
  stream.connect(web_net::ip::tcp::endpoint(web_net::ip::make_address("127.0.0.1"),
                                            static_cast<unsigned short>(port)),
                 ec);
  if (ec) return 0;
  web_http::request<web_http::empty_body> req{web_http::verb::get, target, 11};
  req.set(web_http::field::host, host.empty() ? "127.0.0.1:" + std::to_string(port) : host);
  if (!origin.empty()) {
    req.set(web_http::field::origin, origin);
    req.set(web_http::field::connection, "Upgrade");
    req.set(web_http::field::upgrade, "websocket");
    req.set(web_http::field::sec_websocket_version, "13");
    req.set(web_http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
  }
  web_http::write(stream, req, ec);
  if (ec) return 0;
  web_beast::flat_buffer buffer;
  web_http::response<web_http::string_body> res;
  web_http::read(stream, buffer, res, ec);
  if (ec) return 0;
  if (body) *body = res.body();
  return static_cast<int>(res.result_int());
}

// A WebSocket session as the page opens it.
class WebClient {
 public:
  WebClient() : ws_(io_) {}
  // Opens /ws (with the token, when given) from `origin` ("" = the
  // server's own, "none" for no Origin); `path` instead of /ws for other
  // servers.  False when refused.
  bool Open(int port, const std::string& token = "", const std::string& origin = "",
            const std::string& path = "") {
    web_beast::error_code ec;
    ws_.next_layer().connect(
        web_net::ip::tcp::endpoint(web_net::ip::make_address("127.0.0.1"),
                                   static_cast<unsigned short>(port)),
        ec);
    if (ec) return false;
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const std::string from = origin.empty() ? "http://" + host : origin;
    if (origin != "none")
      ws_.set_option(web_ws::stream_base::decorator(
          [from](web_ws::request_type& r) { r.set(web_http::field::origin, from); }));
    ws_.read_message_max(64 * 1024 * 1024);
    const std::string target = !path.empty() ? path : token.empty() ? "/ws" : "/ws?token=" + token;
    ws_.handshake(host, target, ec);
    return !ec;
  }
  void Send(const std::string& text) {
    ws_.text(true);
    ws_.write(web_net::buffer(text));
  }
  // The next message ("" when the socket closed or nothing came within
  // ten seconds).
  std::string Receive() {
    web_beast::flat_buffer buffer;
    web_beast::error_code ec = web_net::error::timed_out;
    bool done = false;
    ws_.async_read(buffer, [&](web_beast::error_code e, std::size_t) {
      ec = e;
      done = true;
    });
    io_.restart();
    io_.run_for(std::chrono::seconds(10));
    if (!done) {
      web_beast::get_lowest_layer(ws_).socket().close(ec);
      io_.restart();
      io_.run();
      return {};
    }
    if (ec) return {};
    return web_beast::buffers_to_string(buffer.data());
  }
  // Messages until one holds `want`; that one ("" when the socket closed).
  std::string ReceiveUntil(const std::string& want) {
    for (;;) {
      std::string m = Receive();
      if (m.empty() || m.find(want) != std::string::npos) return m;
    }
  }
  void Close() {
    web_beast::error_code ec;
    ws_.close(web_ws::close_code::normal, ec);
  }
  web_ws::stream<web_beast::tcp_stream>& stream() { return ws_; }

 private:
  web_net::io_context io_;
  web_ws::stream<web_beast::tcp_stream> ws_;
};

}  // namespace vendalo::testing_support
