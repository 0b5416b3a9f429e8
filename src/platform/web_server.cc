// The listener and the HTTP side of a session, on Boost.Beast.
#include "platform/web_server.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <set>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/web_page.h"
#include "platform/web_protocol.h"
#include "platform/web_session.h"

namespace vendalo {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

// The handler does nothing but set this flag, since little else may be done inside a signal
// handler; WebStopRequested reads it later.
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Builds a complete response with the headers shared by page, login form and refusals. The policy
// allows inline script and style because the page is one text with no further files to load, and
// connections back to its own origin for the WebSocket.
Response Answer(const Request& req, http::status status, std::string_view body,
                std::string_view type = "text/plain; charset=utf-8") {
  Response res{status, req.version()};
  res.set(http::field::server, "vendalo");
  res.set(http::field::content_type, beast::string_view(type.data(), type.size()));
  res.set(http::field::cache_control, "no-store");
  res.set("Referrer-Policy", "no-referrer");
  res.set("X-Content-Type-Options", "nosniff");
  res.set("X-Frame-Options", "DENY");
  res.set("Content-Security-Policy",
          "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
          "connect-src 'self'; frame-ancestors 'none'; form-action 'self'");
  // Any status but 200 ends the connection: AcceptWebSession leaves its loop when the response
  // does not keep it alive.
  res.keep_alive(req.keep_alive() && status == http::status::ok);
  res.body() = body;
  // Sets Content-Length from the body, so it must come after the body is assigned.
  res.prepare_payload();
  return res;
}

// What a request gets.  `upgrade` is set when it may become the session.
Response Decide(const Request& req, const WebAccess& access, bool* upgrade) {
  *upgrade = false;
  // These views point into `req` and hold just as long as it does. An absent header reads as empty
  // text, so a request without Host is refused when no token is set.
  const std::string_view target(req.target().data(), req.target().size());
  const std::string_view host(req[http::field::host].data(), req[http::field::host].size());
  const std::string_view path = TargetPath(target);
  // Access is decided before method and path, so a request without the right token learns nothing
  // about which paths exist. The login form goes out just for GET of "/"; other requests get plain
  // text.
  if (!access.token.empty()) {
    if (!SameToken(QueryValue(target, "token"), access.token))
      return path == "/" && req.method() == http::verb::get
                 ? Answer(req, http::status::unauthorized, kWebLoginPage,
                          "text/html; charset=utf-8")
                 : Answer(req, http::status::unauthorized, "A token is needed.\n");
  } else if (!IsLoopbackHost(host)) {
    return Answer(req, http::status::forbidden, "Only loopback names are served.\n");
  }
  if (req.method() != http::verb::get)
    return Answer(req, http::status::method_not_allowed, "Only GET is served.\n");
  if (path == "/") return Answer(req, http::status::ok, kWebPage, "text/html; charset=utf-8");
  if (path != "/ws" || !websocket::is_upgrade(req))
    return Answer(req, http::status::not_found, "Not found.\n");
  const std::string_view origin(req[http::field::origin].data(),
                                req[http::field::origin].size());
  if (!OriginMatchesHost(origin, host))
    return Answer(req, http::status::forbidden, "The WebSocket must come from this page.\n");
  *upgrade = true;
  // This response is not sent: with `upgrade` set the caller does the WebSocket handshake, which
  // writes its own answer.
  return Answer(req, http::status::ok, "");
}

// Runs the context until the operation started before finishes.
void Complete(asio::io_context& context) {
  // A context that ran out of work stays stopped, and run() would return at once without the
  // restart. As run() returns after the handler was called, handlers may refer to the caller's
  // local variables.
  context.restart();
  context.run();
}

}  // namespace

bool WebStopRequested() { return g_stop != 0; }

void WebSessionDeleter::operator()(WebSession* session) const { delete session; }

bool AcceptWebSession(int fd, const WebAccess& access, WebSessionPtr* session) {
  WebSessionPtr s(new WebSession());
  beast::tcp_stream& stream = s->ws.next_layer();
  beast::error_code ec;
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  // The socket came in as a bare descriptor, so its address family is asked from the system;
  // assign() must be told the matching protocol.
  const bool v6 = getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
                  local.ss_family == AF_INET6;
  stream.socket().assign(v6 ? tcp::v6() : tcp::v4(), fd, ec);
  if (ec) {
    ::close(fd);
    return false;
  }
  tcp::endpoint peer = stream.socket().remote_endpoint(ec);
  if (!ec) s->peer = peer.address().to_string();
  // Lives outside the loop because a read may take in bytes of the next request, which the next
  // round must find here.
  beast::flat_buffer buffer;
  // A connection may load the page and then open the socket; a few
  // requests at most, each within a short time.
  for (int n = 0; n < 16; ++n) {
    // A parser serves one message, so each round makes a new one. The limits bound what a client
    // can make this process hold; exceeding one ends the read with an error.
    http::request_parser<http::string_body> parser;
    parser.header_limit(8 * 1024);
    parser.body_limit(4 * 1024);
    // Covers the read and also the write of the answer below; each round starts the time anew.
    stream.expires_after(std::chrono::seconds(10));
    http::async_read(stream, buffer, parser, [&](beast::error_code e, std::size_t) { ec = e; });
    Complete(*s->context);
    if (ec) return false;
    Request req = parser.release();
    bool upgrade = false;
    Response res = Decide(req, access, &upgrade);
    if (upgrade) {
      // The WebSocket stream has timeouts of its own; the deadline set for the request would
      // otherwise cut off the session after ten seconds.
      stream.expires_never();
      s->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
      s->ws.set_option(websocket::stream_base::decorator(
          [](websocket::response_type& r) { r.set(http::field::server, "vendalo"); }));
      s->ws.read_message_max(4096);
      s->ws.async_accept(req, [&](beast::error_code e) { ec = e; });
      Complete(*s->context);
      if (ec) return false;
      s->ws.text(true);
      *session = std::move(s);
      return true;
    }
    http::async_write(stream, res, [&](beast::error_code e, std::size_t) { ec = e; });
    Complete(*s->context);
    if (ec || !res.keep_alive()) break;
  }
  // Ends the sending side so that the browser sees the end of the answer; the socket itself closes
  // when `s` is destroyed.
  stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  return false;
}

bool ServeWeb(const WebServerOptions& options, std::FILE* announce,
              WebSessionPtr* session, std::string* error) {
  std::string address;
  unsigned short port = 0;
  if (!ParseListenAddress(options.listen, &address, &port, error)) return false;
  if (!IsLoopbackAddress(address) && options.access.token.empty()) {
    *error = "--listen " + options.listen +
             " is not a loopback address: give --token TEXT or --token-file FILE";
    return false;
  }
  asio::io_context context;
  beast::error_code ec;
  const asio::ip::address ip = asio::ip::make_address(address, ec);
  if (ec) {
    *error = "--listen " + options.listen + ": '" + address + "' is not an IP address";
    return false;
  }
  tcp::acceptor acceptor(context);
  const tcp::endpoint endpoint(ip, port);
  acceptor.open(endpoint.protocol(), ec);
  // Must be set before bind; it lets a restarted listener take the port while old connections are
  // still in TIME_WAIT. Each step runs just if the one before succeeded, so `ec` keeps the first
  // failure.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    *error = "cannot listen on " + options.listen + ": " + ec.message();
    return false;
  }
  // Asked from the socket, because with port 0 the real number is known just after bind.
  const tcp::endpoint bound = acceptor.local_endpoint(ec);
  const std::string shown_host =
      bound.address().is_v6() ? "[" + bound.address().to_string() + "]"
                              : bound.address().to_string();
  if (announce) {
    std::fprintf(announce, "vendalo: serving http://%s:%u/%s\n", shown_host.c_str(),
                 static_cast<unsigned>(bound.port()),
                 options.access.token.empty() ? "" : " (the page asks for the token)");
    std::fflush(announce);
  }
  // Writing to a connection the browser has closed then returns an error instead of ending the
  // process. Children inherit this through fork.
  std::signal(SIGPIPE, SIG_IGN);
  std::set<pid_t> children;
  for (;;) {
    tcp::socket socket(context);
    acceptor.accept(socket, ec);
    // Collects finished children without waiting, before the count is compared with the limit. As
    // accept blocks, a child that ends is collected when the next connection arrives.
    for (pid_t done; (done = waitpid(-1, nullptr, WNOHANG)) > 0;) children.erase(done);
    if (ec) {
      // Out of descriptors or an aborted handshake: wait a little, go on.
      usleep(10 * 1000);
      continue;
    }
    if (static_cast<int>(children.size()) >= options.max_connections) {
      socket.close(ec);  // refused: the browser may try again
      continue;
    }
    // Empties the stdio buffers before the fork; otherwise parent and child would each write the
    // same pending text.
    std::fflush(nullptr);
    context.notify_fork(asio::execution_context::fork_prepare);
    const pid_t pid = fork();
    if (pid == 0) {
      context.notify_fork(asio::execution_context::fork_child);
      // The child's copy of the listening socket would keep the port in use after the listener has
      // ended.
      acceptor.close(ec);
      // Installed in the child alone: there a signal sets the flag so that the session can end in
      // order, while the listener keeps the handling it had.
      std::signal(SIGINT, OnStopSignal);
      std::signal(SIGTERM, OnStopSignal);
      std::signal(SIGHUP, OnStopSignal);
      // Takes the descriptor out of the listener's context, as the session runs on a context of
      // its own.
      const int fd = socket.release(ec);
      if (!ec && AcceptWebSession(fd, options.access, session)) return true;
      // No session on this connection: leave without running anything of
      // the listener's at exit.
      _exit(0);
    }
    context.notify_fork(asio::execution_context::fork_parent);
    // The parent closes just its own copy; the child's stays open. If fork failed, this was the
    // last copy and the browser sees the connection close.
    socket.close(ec);
    if (pid > 0) children.insert(pid);
  }
}

}  // namespace vendalo
