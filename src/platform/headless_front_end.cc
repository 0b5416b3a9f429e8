// The scripted front end.
#include "platform/headless_front_end.h"

#include <fstream>

#include "platform/memory_window_system.h"

namespace vendalo {

HeadlessFrontEnd::HeadlessFrontEnd(MemoryWindowSystem& windows, KeyScript script)
    : windows_(windows), script_(std::move(script)) {}

HeadlessFrontEnd::~HeadlessFrontEnd() {
  // The window system holds a plain pointer to this object, which would dangle after destruction.
  if (attached_) windows_.SetInputSource(nullptr);
}

void HeadlessFrontEnd::Attach(int columns, int rows) {
  windows_.SetInputSource(this);
  windows_.SetDisplayCells(columns, rows);
  attached_ = true;
}

Code HeadlessFrontEnd::WriteScreen(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return rc::kFileOpening;
  out << windows_.ScreenText();
  // Flushing before the stream is tested brings out write errors that would otherwise stay hidden
  // in the buffer.
  out.flush();
  return out ? rc::kOk : rc::kFileOpening;
}

bool HeadlessFrontEnd::script_used_up() const {
  if (next_ < script_.steps.size()) return false;
  for (const InputEvent& e : pending_)
    if (e.kind != InputEvent::Kind::kKeyUp && e.kind != InputEvent::Kind::kMouseUp) return false;
  return true;
}

Code HeadlessFrontEnd::Finish() {
  if (!script_used_up() && !unused_noted_) {
    unused_noted_ = true;
    // A step whose presses are still pending was begun but not finished;
    // one with only releases left did its work.
    bool begun = false;
    for (const InputEvent& e : pending_)
      if (e.kind != InputEvent::Kind::kKeyUp && e.kind != InputEvent::Kind::kMouseUp) begun = true;
    // Next expands a step only when pending_ is empty, so pending events belong to the step just
    // before next_. With next_ = 3 and a press pending, stopped is 2 and the note says step 3.
    // Without such a press next_ is below the step count, so the index is valid.
    const std::size_t stopped = begun ? next_ - 1 : next_;
    const ScriptStep& step = script_.steps[stopped];
    notes_.push_back("the key script was not used up: the run ended at step " +
                     std::to_string(stopped + 1) + " of " +
                     std::to_string(script_.steps.size()) + " (line " +
                     std::to_string(step.line) + ")" +
                     (begun ? ", part of which had been given" : ""));
  }
  if (final_written_ || final_screen_.empty()) return rc::kOk;
  // Set before writing, so a failed write is reported once and not tried again.
  final_written_ = true;
  return WriteScreen(final_screen_);
}

void HeadlessFrontEnd::Expand(const ScriptStep& st) {
  using K = InputEvent::Kind;
  const std::string where = "line " + std::to_string(st.line) + ": ";
  switch (st.kind) {
    case ScriptStep::Kind::kKey:
      if (st.ctrl) pending_.push_back(InputEvent::KeyDown(Key::kCtrl));
      if (st.shift) pending_.push_back(InputEvent::KeyDown(Key::kShift));
      pending_.push_back(InputEvent::KeyDown(st.key));
      pending_.push_back(InputEvent::KeyUp(st.key));
      if (st.shift) pending_.push_back(InputEvent::KeyUp(Key::kShift));
      if (st.ctrl) pending_.push_back(InputEvent::KeyUp(Key::kCtrl));
      return;
    case ScriptStep::Kind::kClick:
      // Script rows and columns count from 1 and mouse cells from 0, so click:1,1 lands on cell
      // 0,0.
      pending_.push_back(InputEvent::Mouse(K::kMouseDown, st.column - 1, st.row - 1));
      pending_.push_back(InputEvent::Mouse(K::kMouseUp, st.column - 1, st.row - 1));
      return;
    case ScriptStep::Kind::kScreen:
      if (WriteScreen(st.argument) != rc::kOk)
        notes_.push_back(where + "cannot write the screen to " + st.argument);
      return;
    case ScriptStep::Kind::kAnswer: {
      // The box is looked up when the step is expanded, so earlier input must already have been
      // handled; Next ensures this by expanding as late as it can.
      if (!windows_.MessageBoxOpen()) {
        notes_.push_back(where + "answer:" + st.argument + " with no message box open; skipped");
        return;
      }
      const BoxButtons buttons = windows_.OpenMessageBoxButtons();
      InputEvent e;
      e.kind = K::kAnswer;
      if (!ResolveAnswer(st.argument, buttons, e.answer)) {
        notes_.push_back(where + "answer:" + st.argument + " names no button of the box; closed");
        e.answer = ClosingAnswer(buttons);
      }
      pending_.push_back(e);
      return;
    }
  }
}

// Loops because a screen step or a skipped answer queues no event. Expansion stops at the first
// step that yields one, so a screen step shows the state after the input before it.
InputEvent HeadlessFrontEnd::Next(bool wait) {
  while (pending_.empty() && next_ < script_.steps.size()) Expand(script_.steps[next_++]);
  if (!pending_.empty()) {
    const InputEvent e = pending_.front();
    pending_.pop_front();
    return e;
  }
  // The default event is the "nothing yet" reply to a poll.
  if (!end_when_used_up_ && !wait) return InputEvent{};
  if (!final_written_ && !final_screen_.empty()) {
    // Shared with Finish, so the final screen is written at one of the two places and not at both.
    final_written_ = true;
    if (WriteScreen(final_screen_) != rc::kOk)
      notes_.push_back("cannot write the screen to " + final_screen_);
  }
  InputEvent end;
  end.kind = InputEvent::Kind::kEnd;
  return end;
}

}  // namespace vendalo
