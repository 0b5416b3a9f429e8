// WebFrontEnd: shows the window system in a browser tab, over the
// WebSocket of one session (see web_server.h for how sessions start and
// web_protocol.h for what goes over the socket).
//
// Drawing: before it waits for input the front end renders the screen grid
// (the same grid the terminal draws and the headless front end writes) when
// anything changed and sends the rows that differ from what the page shows,
// with the caret.
//
// Input: keys arrive as the terminal front end makes them (Shift or Ctrl
// pressed around the key), F12 is the device key, clicks and wheel turns
// on cells, and the page's size in cells.  The input ends, as at the end of
// a key script, when the tab closes, when nothing arrived for the idle
// time, or when the process is asked to stop: the window system then
// answers open boxes as closed and asks the windows to close, so that the
// program closes its files as at any end.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/result_code.h"
#include "platform/input_source.h"
#include "platform/screen_grid.h"
#include "platform/web_server.h"

namespace vendalo {

class MemoryWindowSystem;

struct WebFrontEndOptions {
  // No input for this long ends the session.
  std::chrono::seconds idle_timeout{15 * 60};
  // How long a poll that finds nothing waits before it reports "no input".
  std::chrono::milliseconds idle_wait{10};
};

class WebFrontEnd final : public InputSource {
 public:
  WebFrontEnd(MemoryWindowSystem& windows, WebSessionPtr session,
              WebFrontEndOptions options = {});
  // Closes the socket (see Finish) and detaches.
  ~WebFrontEnd() override;
  WebFrontEnd(const WebFrontEnd&) = delete;
  WebFrontEnd& operator=(const WebFrontEnd&) = delete;

  // Becomes the window system's input source with a display of that size
  // (until the page tells its own); the first screen goes out when the
  // program first waits for input.
  void Attach(int columns = 80, int rows = 25);
  // The file the screen goes to when the input ends ("" = none).
  void SetFinalScreenFile(std::string path) { final_screen_ = std::move(path); }
  // At the end of the run: the screen to the final screen file when the
  // input had not ended yet, the last screen and a goodbye to the page, and
  // the socket closed.  kFileOpening when the screen file cannot be written.
  [[nodiscard]] Code Finish();

  // Sends what changed since the last time.
  void Draw();

  // Why the input ended ("" while it goes on): "closed" (the tab), "idle",
  // "stopped" (a signal), or the socket's error.
  const std::string& end_reason() const { return end_reason_; }
  // Bytes of screen updates sent so far (WebSocket payloads).
  std::uint64_t bytes_sent() const { return bytes_sent_; }

  InputEvent Next(bool wait) override;
  void DiscardTypeahead() override;
  void Bell() override;

 private:
  void StartRead();
  void Send(std::string message);
  // Runs the session's I/O until a message arrived, the socket closed, or
  // `limit` passed.
  void Pump(std::chrono::milliseconds limit);
  void TakeMessages();
  void Read(bool wait);
  void EndInput(std::string reason);

  MemoryWindowSystem& windows_;
  WebSessionPtr session_;
  WebFrontEndOptions options_;
  bool attached_ = false;
  bool reading_ = false;
  bool writing_ = false;
  bool socket_open_ = true;
  std::string end_reason_;
  std::string final_screen_;
  bool final_written_ = false;
  std::deque<std::string> inbox_;
  std::deque<std::string> outbox_;
  std::deque<InputEvent> pending_;
  ScreenGrid shown_;
  std::uint64_t drawn_changes_ = ~0ull;
  std::chrono::steady_clock::time_point last_input_;
  std::uint64_t bytes_sent_ = 0;
};

}  // namespace vendalo
