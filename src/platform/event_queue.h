// The queue of posted messages of the in-memory window system, with the
// sticky quit request.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/window_types.h"

namespace vendalo {

class EventQueue {
 public:
  void Post(const Message& m) { messages_.push_back(m); }
  // Goes before everything queued (the characters TranslateMessage makes).
  void PostFront(const Message& m) { messages_.push_front(m); }
  bool empty() const { return messages_.empty(); }
  std::size_t size() const { return messages_.size(); }
  bool Take(Message& m);
  const Message* Front() const { return messages_.empty() ? nullptr : &messages_.front(); }
  // Drops queued keys, characters and clicks; key releases stay.
  void DiscardInput();
  // Drops every message for a window that is gone.
  template <class Pred>
  void DropIf(Pred dead) {
    std::deque<Message> kept;
    for (const Message& m : messages_)
      if (!dead(m)) kept.push_back(m);
    messages_.swap(kept);
  }

  void RequestQuit(std::uint32_t code) {
    if (!quit_) quit_code_ = code;
    quit_ = true;
  }
  bool quit() const { return quit_; }
  std::uint32_t quit_code() const { return quit_code_; }

 private:
  std::deque<Message> messages_;
  bool quit_ = false;
  std::uint32_t quit_code_ = 0;
};

}  // namespace vendalo
