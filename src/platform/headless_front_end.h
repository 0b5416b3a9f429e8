// HeadlessFrontEnd: runs the window system without a terminal, from a key
// script.  Deterministic: the same script gives the same run and the same
// screens.
//
// Each step of the script becomes input when the window system asks for
// it (that is, once everything before it has been handled):
// - a key becomes its presses and releases, modifiers around it
//   (<S-Tab>: Shift down, Tab down, Tab up, Shift up);
// - click:ROW,COL becomes a press and a release on that cell;
// - answer:X answers the innermost open message box; with no box open it
//   is skipped with a note; a word that names no button of the box closes
//   it (Cancel, No or OK) with a note;
// - screen:FILE writes the screen to FILE at once (a failure is noted).
// When the steps are used up the screen is written to the final screen
// file (when one is set) and the input ends (see MemoryWindowSystem: boxes
// answer as closed, windows are asked to close, then quit).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/result_code.h"
#include "platform/input_source.h"
#include "platform/key_script.h"

namespace vendalo {

class MemoryWindowSystem;

class HeadlessFrontEnd final : public InputSource {
 public:
  HeadlessFrontEnd(MemoryWindowSystem& windows, KeyScript script);
  // Detaches itself from the window system when still attached.
  ~HeadlessFrontEnd() override;
  HeadlessFrontEnd(const HeadlessFrontEnd&) = delete;
  HeadlessFrontEnd& operator=(const HeadlessFrontEnd&) = delete;

  // Becomes the window system's input source, with a display of that size.
  void Attach(int columns = 80, int rows = 25);
  // The file the screen goes to when the script is used up ("" = none).
  void SetFinalScreenFile(std::string path) { final_screen_ = std::move(path); }
  // With false, a used-up script reports "nothing yet" to polls instead of
  // its end, so that polling loops run dry and the windows stay for
  // inspection (tests); a request that waits still gets the end, so that
  // no loop can hang.
  void SetEndWhenUsedUp(bool end) { end_when_used_up_ = end; }
  // Writes the screen now when it was not written at the end of the
  // script yet (for runs that end before their script does), and when the
  // script was not used up adds a note that says so and where it stopped
  // (the note is added once, whatever state the run ended in).
  [[nodiscard]] Code Finish();

  // Writes the screen as UTF-8 text; kFileOpening when the file cannot be
  // written.
  [[nodiscard]] Code WriteScreen(const std::string& path) const;

  // Used up once every step was begun and nothing but releases is left: a
  // key or click whose press was given has done its work (the press of the
  // last Enter may close the form before its release is read).
  bool script_used_up() const;
  // What the run had to skip or could not do, one line each.
  const std::vector<std::string>& notes() const { return notes_; }
  int bells() const { return bells_; }

  InputEvent Next(bool wait) override;
  void Bell() override { ++bells_; }

 private:
  void Expand(const ScriptStep& step);

  MemoryWindowSystem& windows_;
  KeyScript script_;
  std::size_t next_ = 0;
  std::deque<InputEvent> pending_;
  std::vector<std::string> notes_;
  std::string final_screen_;
  bool final_written_ = false;
  bool unused_noted_ = false;
  bool attached_ = false;
  bool end_when_used_up_ = true;
  int bells_ = 0;
};

}  // namespace vendalo
