// Posted messages.
#include "platform/event_queue.h"

namespace vendalo {

// On an empty queue `m` keeps its old value. A pending quit request is not looked at; callers test
// quit() themselves.
bool EventQueue::Take(Message& m) {
  if (messages_.empty()) return false;
  m = messages_.front();
  messages_.pop_front();
  return true;
}

void EventQueue::DiscardInput() {
  DropIf([](const Message& m) {
    return m.code == kMsgKeyDown || m.code == kMsgChar || m.code == kMsgMouseDown ||
           m.code == kMsgMouseUp;
  });
}

}  // namespace vendalo
