// InputSource: what a front end gives the in-memory window system — the
// user's keys, clicks and terminal size, or a script standing in for them.
// The window system asks for input only when its queue is empty, so every
// event lands on the window that has the focus at that moment.
#pragma once

#include <cstdint>

#include "platform/message_box.h"
#include "platform/window_types.h"

namespace vendalo {

struct InputEvent {
  enum class Kind : std::uint8_t {
    kNone,       // nothing (yet)
    kKeyDown,    // key
    kKeyUp,      // key
    kMouseDown,  // column, row (0-based grid cell)
    kMouseUp,    // column, row
    kWheelUp,    // column, row
    kWheelDown,  // column, row
    kResize,     // column = columns, row = rows of the new grid
    kAnswer,     // answer for the innermost open message box
    kEnd,        // the input is used up (a script ended)
  };
  Kind kind = Kind::kNone;
  Key key = Key::kSpace;
  int column = 0;
  int row = 0;
  BoxAnswer answer = BoxAnswer::kOk;

  static InputEvent KeyDown(Key k) { return InputEvent{Kind::kKeyDown, k}; }
  static InputEvent KeyUp(Key k) { return InputEvent{Kind::kKeyUp, k}; }
  static InputEvent Mouse(Kind kind, int column, int row) {
    InputEvent e;
    e.kind = kind;
    e.column = column;
    e.row = row;
    return e;
  }
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // The next event.  With `wait` false it returns kNone at once when
  // nothing is ready (a terminal may first wait a few milliseconds, so that
  // a loop polling without waiting does not spin); with `wait` true it
  // blocks until there is something (kNone is still allowed, e.g. after a
  // signal).  After kEnd it keeps returning kEnd.
  virtual InputEvent Next(bool wait) = 0;
  // Throws away input typed ahead but not yet returned.
  virtual void DiscardTypeahead() {}
  // Tells the user an input was refused (a full edit, a disabled window).
  virtual void Bell() {}
};

}  // namespace vendalo
