// WebSession: one browser's open WebSocket, owned by the session process
// that serves it.  Only the web front end's own files include this header
// (it brings in Boost.Beast); everything else sees WebSession as a name.
#pragma once

#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace vendalo {

struct WebSession {
  WebSession() : context(std::make_unique<boost::asio::io_context>()), ws(*context) {}
  // Declared first: the stream is built on it.  Every operation of the
  // stream runs on this context, in the session process's one thread.
  std::unique_ptr<boost::asio::io_context> context;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws;
  boost::beast::flat_buffer read_buffer;  // the message being read
  std::string peer;  // the browser's address, for the log
};

}  // namespace vendalo
