// TerminalFrontEnd: shows the window system in a terminal (ncurses, wide
// characters, so Latin-1 text shows correctly in a UTF-8 terminal) and turns
// the terminal's keys, clicks and size changes into input.
//
// Drawing: before it waits for input the front end draws the screen grid
// (the same grid the headless front end writes) when anything changed,
// cell by cell where it differs from what is on the terminal, and puts the
// cursor on the caret.  Attributes only, no colours: it reads in monochrome.
//
// Keys: the terminal does not report Shift or Ctrl on their own, so keys
// that arrive combined are passed on as Shift (or Ctrl) pressed, the key,
// and the modifier released: Shift+Tab, Shift+arrows/Home/End, Ctrl+End,
// Ctrl+Home, Ctrl+arrows (where the terminal reports them).  F12 is the
// device key 0xEF.  Control characters without a key of their own (for
// example Ctrl+] for the scanner's group separator 0x1D) arrive as those
// characters.
//
// Only one may be started at a time (ncurses has one screen per process).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/result_code.h"
#include "platform/input_source.h"
#include "platform/screen_grid.h"

namespace vendalo {

class MemoryWindowSystem;

struct TerminalOptions {
  // While the terminal is in use, standard error goes to this file (""
  // leaves it alone), so that nothing written there lands on the screen.
  std::string stderr_log;
  // How long a poll that finds nothing waits before it reports "no input",
  // so that a loop polling without waiting does not use a whole CPU.
  int idle_wait_ms = 10;
};

class TerminalFrontEnd final : public InputSource {
 public:
  explicit TerminalFrontEnd(MemoryWindowSystem& windows);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  // Takes the terminal and becomes the window system's input source.
  // kScreenEnviron when standard input or output is not a terminal.
  [[nodiscard]] Code Start(const TerminalOptions& options = {});
  // Gives the terminal back (also done by the destructor).
  void Stop();
  bool started() const { return started_; }

  // Draws what changed since the last time.
  void Draw();

  InputEvent Next(bool wait) override;
  void DiscardTypeahead() override;
  void Bell() override;

 private:
  void Read(bool wait);
  void Translate(int status, unsigned int ch);
  void Press(Key key, bool shift = false, bool ctrl = false);
  void LookUpExtendedKeys();

  MemoryWindowSystem& windows_;
  TerminalOptions options_;
  bool started_ = false;
  void* screen_ = nullptr;  // the ncurses SCREEN
  int saved_stderr_ = -1;
  std::deque<InputEvent> pending_;
  ScreenGrid shown_;      // what the terminal shows
  bool full_redraw_ = true;
  std::uint64_t drawn_changes_ = ~0ull;
  // Key codes of terminal extensions (0 when the terminal has none).
  struct Extended {
    int code;
    Key key;
    bool shift;
    bool ctrl;
  };
  std::vector<Extended> extended_;
};

}  // namespace vendalo
