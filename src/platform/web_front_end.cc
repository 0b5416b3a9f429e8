// The browser front end: a session's WebSocket as the window system's
// input source and display.
#include "platform/web_front_end.h"

#include <fstream>
#include <functional>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/memory_window_system.h"
#include "platform/web_protocol.h"
#include "platform/web_server.h"
#include "platform/web_session.h"

namespace vendalo {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using Clock = std::chrono::steady_clock;

namespace {
// A page that takes longer than this to accept an update is taken as gone.
constexpr std::chrono::seconds kWriteLimit{10};
// Waiting for input wakes this often to look at the idle time and signals.
constexpr std::chrono::milliseconds kWaitSlice{250};
}  // namespace

WebFrontEnd::WebFrontEnd(MemoryWindowSystem& windows, WebSessionPtr session,
                         WebFrontEndOptions options)
    : windows_(windows), session_(std::move(session)), options_(options),
      last_input_(Clock::now()) {}

WebFrontEnd::~WebFrontEnd() {
  if (attached_) windows_.SetInputSource(nullptr);
  if (socket_open_ && session_) {
    beast::error_code ec;
    session_->ws.next_layer().socket().close(ec);
  }
}

void WebFrontEnd::Attach(int columns, int rows) {
  windows_.SetInputSource(this);
  windows_.SetDisplayCells(columns, rows);
  attached_ = true;
  last_input_ = Clock::now();
  StartRead();
}

void WebFrontEnd::StartRead() {
  if (reading_ || !socket_open_) return;
  reading_ = true;
  session_->ws.async_read(session_->read_buffer, [this](beast::error_code ec, std::size_t) {
    reading_ = false;
    if (ec) {
      socket_open_ = false;
      EndInput(ec == websocket::error::closed ? "closed" : ec.message());
      return;
    }
    inbox_.push_back(beast::buffers_to_string(session_->read_buffer.data()));
    session_->read_buffer.consume(session_->read_buffer.size());
    StartRead();
  });
}

void WebFrontEnd::Send(std::string message) {
  if (!socket_open_ || message.empty()) return;
  bytes_sent_ += message.size();
  outbox_.push_back(std::move(message));
  if (writing_) return;
  // Writes go one at a time, in order; each waits for the one before.
  auto next = std::make_shared<std::function<void()>>();
  *next = [this, next]() {
    if (outbox_.empty() || !socket_open_) {
      writing_ = false;
      return;
    }
    writing_ = true;
    session_->ws.async_write(boost::asio::buffer(outbox_.front()),
                             [this, next](beast::error_code ec, std::size_t) {
                               outbox_.pop_front();
                               if (ec) {
                                 socket_open_ = false;
                                 outbox_.clear();
                                 EndInput(ec.message());
                               }
                               (*next)();
                             });
  };
  (*next)();
  // The update leaves now: run until it is written.
  boost::asio::io_context& io = *session_->context;
  const auto limit = Clock::now() + kWriteLimit;
  while (writing_ && Clock::now() < limit) {
    io.restart();
    io.run_one_until(limit);
  }
  if (writing_) {  // the page does not take it: give up on it
    beast::error_code ec;
    session_->ws.next_layer().socket().close(ec);
    io.restart();
    io.poll();
    socket_open_ = false;
    EndInput("the page stopped reading");
  }
}

void WebFrontEnd::Pump(std::chrono::milliseconds limit) {
  boost::asio::io_context& io = *session_->context;
  const auto until = Clock::now() + limit;
  io.restart();
  io.poll();
  while (inbox_.empty() && socket_open_ && Clock::now() < until) {
    io.restart();
    if (io.run_one_until(until) == 0) break;
  }
}

void WebFrontEnd::TakeMessages() {
  while (!inbox_.empty()) {
    const WebInput in = ParseWebInput(inbox_.front(), pending_);
    inbox_.pop_front();
    if (in.kind == WebInput::Kind::kBell) Bell();
    if (in.kind != WebInput::Kind::kIgnored) last_input_ = Clock::now();
  }
}

void WebFrontEnd::EndInput(std::string reason) {
  if (!end_reason_.empty()) return;
  end_reason_ = reason.empty() ? "ended" : std::move(reason);
  if (!final_written_ && !final_screen_.empty()) {
    final_written_ = true;
    std::ofstream out(final_screen_, std::ios::binary | std::ios::trunc);
    out << windows_.ScreenText();
  }
}

void WebFrontEnd::Read(bool wait) {
  for (;;) {
    TakeMessages();
    if (!pending_.empty() || !end_reason_.empty()) return;
    if (WebStopRequested()) return EndInput("stopped");
    if (Clock::now() - last_input_ >= options_.idle_timeout) return EndInput("idle");
    Pump(wait ? kWaitSlice : options_.idle_wait);
    TakeMessages();
    if (!wait || !pending_.empty() || !end_reason_.empty()) return;
  }
}

InputEvent WebFrontEnd::Next(bool wait) {
  if (pending_.empty() && end_reason_.empty()) {
    Draw();
    Read(wait);
  }
  if (!pending_.empty()) {
    const InputEvent e = pending_.front();
    pending_.pop_front();
    return e;
  }
  if (!end_reason_.empty()) {
    InputEvent end;
    end.kind = InputEvent::Kind::kEnd;
    return end;
  }
  return InputEvent{};
}

void WebFrontEnd::Draw() {
  if (!attached_ || !socket_open_ || windows_.change_count() == drawn_changes_) return;
  drawn_changes_ = windows_.change_count();
  ScreenGrid grid;
  windows_.Render(grid);
  Send(EncodeScreenUpdate(shown_, grid));
  shown_ = std::move(grid);
}

void WebFrontEnd::DiscardTypeahead() {
  TakeMessages();
  // Releases and size changes stay, so that no key seems held.
  std::deque<InputEvent> kept;
  for (const InputEvent& e : pending_)
    if (e.kind == InputEvent::Kind::kKeyUp || e.kind == InputEvent::Kind::kResize)
      kept.push_back(e);
  pending_.swap(kept);
}

void WebFrontEnd::Bell() { Send("{\"bell\":1}"); }

Code WebFrontEnd::Finish() {
  Code result = rc::kOk;
  if (!final_written_ && !final_screen_.empty()) {
    final_written_ = true;
    std::ofstream out(final_screen_, std::ios::binary | std::ios::trunc);
    out << windows_.ScreenText();
    out.flush();
    if (!out) result = rc::kFileOpening;
  }
  if (socket_open_) {
    Draw();
    Send("{\"bye\":\"" + std::string(end_reason_.empty() ? "ended" : end_reason_) + "\"}");
  }
  if (socket_open_) {
    // A clean close, given a moment; a page that does not answer is cut.
    bool done = false;
    session_->ws.async_close(websocket::close_code::normal,
                             [&done](beast::error_code) { done = true; });
    boost::asio::io_context& io = *session_->context;
    const auto limit = Clock::now() + std::chrono::seconds(2);
    while (!done && Clock::now() < limit) {
      io.restart();
      if (io.run_one_until(limit) == 0) break;
    }
    beast::error_code ec;
    session_->ws.next_layer().socket().close(ec);
    io.restart();
    io.poll();
    socket_open_ = false;
  }
  if (attached_) {
    windows_.SetInputSource(nullptr);
    attached_ = false;
  }
  return result;
}

}  // namespace vendalo
