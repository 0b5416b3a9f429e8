// The web front end's listener: serves the page and the WebSocket on one
// address, each browser connection in a process of its own, so that two
// tabs are two independent runs of the program, as two users at two
// terminals are.
//
// What is served (see docs/WEB_FRONT_END.md for the security model):
//   GET /            the page (the built-in page; no file is ever served)
//   GET /ws          the WebSocket of a session
// With a token every request must carry it (?token=...), else it gets 401
// and the page that asks for it; without a token only loopback names are
// accepted in the Host header.  The WebSocket's Origin must be this server.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace vendalo {

struct WebSession;
// Sessions are destroyed where their type is known.
struct WebSessionDeleter {
  void operator()(WebSession* session) const;
};
using WebSessionPtr = std::unique_ptr<WebSession, WebSessionDeleter>;

struct WebAccess {
  std::string token;  // "" = no token (a loopback listener only)
};

struct WebServerOptions {
  std::string listen = "127.0.0.1:8080";  // ADDR:PORT; port 0 picks a free one
  WebAccess access;
  int max_connections = 32;  // connections served at once (sessions and page loads)
};

// Listens and serves until stopped.  Returns true in each session process
// (a child of the listener) with `*session` open; the caller then runs the
// program on it and exits.  The listening process itself returns only when
// it cannot listen (false, *error says why); it ends on a signal.  The
// address it serves is written to `announce` first ("http://ADDR:PORT/").
bool ServeWeb(const WebServerOptions& options, std::FILE* announce,
              WebSessionPtr* session, std::string* error);

// In a process that owns the connected socket `fd` (it is taken over):
// answers its HTTP requests (the page, refusals) until one opens a
// WebSocket that passes the checks; true with `*session` then.  False when
// the connection closed, stalled, or was refused.
bool AcceptWebSession(int fd, const WebAccess& access, WebSessionPtr* session);

// True once the session process was asked to stop (SIGTERM, SIGINT,
// SIGHUP): its front end then ends the input as a closed tab does.
bool WebStopRequested();

}  // namespace vendalo
