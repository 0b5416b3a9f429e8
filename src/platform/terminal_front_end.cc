// The ncurses front end.
#include "platform/terminal_front_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>

#include "platform/memory_window_system.h"

// Last: curses defines macros with common names.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace vendalo {

namespace {

// Flags combine, so a cell can be bold and underlined at once. Reverse and shade both become
// A_REVERSE and look the same here.
attr_t ToCurses(std::uint8_t a) {
  attr_t out = A_NORMAL;
  if (a & (cell_attr::kReverse | cell_attr::kShade)) out |= A_REVERSE;
  if (a & cell_attr::kUnderline) out |= A_UNDERLINE;
  if (a & cell_attr::kBold) out |= A_BOLD;
  if (a & cell_attr::kDim) out |= A_DIM;
  return out;
}

// Changes only the curses window; the terminal shows the cell when Draw calls refresh.
void PutCell(int column, int row, const GridCell& c) {
  // A Latin-1 byte is the Unicode character of the same number.
  wchar_t text[2] = {static_cast<wchar_t>(c.ch), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, ToCurses(c.attr), 0, nullptr);
  mvadd_wch(row, column, &cc);
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(MemoryWindowSystem& windows) : windows_(windows) {}

// Stop calls into the window system, so that must outlive this object while it is started.
TerminalFrontEnd::~TerminalFrontEnd() { Stop(); }

Code TerminalFrontEnd::Start(const TerminalOptions& options) {
  if (started_) return rc::kOk;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return rc::kScreenEnviron;
  options_ = options;
  // Only the character type: numbers must not change their decimal point.
  std::setlocale(LC_CTYPE, "");
  SCREEN* s = newterm(nullptr, stdout, stdin);
  if (!s) return rc::kScreenEnviron;
  set_term(s);
  screen_ = s;
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON4_PRESSED |
                BUTTON5_PRESSED,
            nullptr);
  mouseinterval(0);
  LookUpExtendedKeys();
  if (!options_.stderr_log.empty()) {
    // The log lies in the device folder, where others may write: a link put
    // in its place is never followed.
    const int fd = open(options_.stderr_log.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) {
      std::fflush(stderr);
      saved_stderr_ = dup(STDERR_FILENO);
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
  }
  started_ = true;
  windows_.SetInputSource(this);
  windows_.SetDisplayCells(COLS, LINES);
  full_redraw_ = true;
  Draw();
  return rc::kOk;
}

// The order matters: the input source is detached first, endwin restores the terminal before its
// screen is freed, and standard error returns last, when output can no longer land on the curses
// screen.
void TerminalFrontEnd::Stop() {
  if (!started_) return;
  windows_.SetInputSource(nullptr);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  if (saved_stderr_ >= 0) {
    std::fflush(stderr);
    dup2(saved_stderr_, STDERR_FILENO);
    close(saved_stderr_);
    saved_stderr_ = -1;
  }
  started_ = false;
}

void TerminalFrontEnd::LookUpExtendedKeys() {
  // Names of xterm-style modified keys in the terminal description:
  // suffix 2 = Shift, 5 = Ctrl, 6 = Ctrl+Shift.
  static const struct {
    const char* name;
    Key key;
    bool shift;
    bool ctrl;
  } kNames[] = {
      {"kEND5", Key::kEnd, false, true},     {"kHOM5", Key::kHome, false, true},
      {"kLFT5", Key::kLeft, false, true},    {"kRIT5", Key::kRight, false, true},
      {"kUP5", Key::kUp, false, true},       {"kDN5", Key::kDown, false, true},
      {"kPRV5", Key::kPageUp, false, true},  {"kNXT5", Key::kPageDown, false, true},
      {"kDC5", Key::kDelete, false, true},   {"kUP", Key::kUp, true, false},
      {"kDN", Key::kDown, true, false},      {"kEND6", Key::kEnd, true, true},
      {"kHOM6", Key::kHome, true, true},     {"kLFT6", Key::kLeft, true, true},
      {"kRIT6", Key::kRight, true, true},
  };
  extended_.clear();
  for (const auto& n : kNames) {
    const int code = key_defined(n.name);
    if (code > 0) extended_.push_back(Extended{code, n.key, n.shift, n.ctrl});
  }
}

void TerminalFrontEnd::Draw() {
  if (!started_) return;
  if (!full_redraw_ && windows_.change_count() == drawn_changes_) return;
  // Taken before rendering, so a change counted during Render causes another draw next time.
  drawn_changes_ = windows_.change_count();
  ScreenGrid grid;
  windows_.Render(grid);
  // A size change forces a full draw, which also keeps the loop below from reading shown_ at cells
  // it does not have. At the first draw shown_ is 0 x 0.
  const bool full =
      full_redraw_ || grid.columns() != shown_.columns() || grid.rows() != shown_.rows();
  if (full) clearok(stdscr, TRUE);
  // Grid and terminal may differ in size: a 100-column grid on an 80-column terminal draws columns
  // 0 to 79.
  const int rows = std::min(grid.rows(), LINES);
  const int columns = std::min(grid.columns(), COLS);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const GridCell& cell = grid.at(c, r);
      if (full || !(cell == shown_.at(c, r))) PutCell(c, r, cell);
    }
  }
  if (grid.caret_visible() && grid.caret_row() >= 0 && grid.caret_row() < rows &&
      grid.caret_column() >= 0 && grid.caret_column() < columns) {
    curs_set(1);
    // Comes after the cells, because each PutCell moves the cursor too.
    move(grid.caret_row(), grid.caret_column());
  } else {
    curs_set(0);
  }
  refresh();
  shown_ = std::move(grid);
  full_redraw_ = false;
}

// Press(Key::kTab, true) queues Shift down, Tab down, Tab up, Shift up. The terminal reports no
// releases, so without the queued ones the keys would seem held.
void TerminalFrontEnd::Press(Key key, bool shift, bool ctrl) {
  if (ctrl) pending_.push_back(InputEvent::KeyDown(Key::kCtrl));
  if (shift) pending_.push_back(InputEvent::KeyDown(Key::kShift));
  pending_.push_back(InputEvent::KeyDown(key));
  pending_.push_back(InputEvent::KeyUp(key));
  if (shift) pending_.push_back(InputEvent::KeyUp(Key::kShift));
  if (ctrl) pending_.push_back(InputEvent::KeyUp(Key::kCtrl));
}

// The status has to be tested first, since key codes share numbers with characters above 0xFF. One
// call may queue several events or none.
void TerminalFrontEnd::Translate(int status, unsigned int ch) {
  using K = InputEvent::Kind;
  if (status == KEY_CODE_YES) {
    const int code = static_cast<int>(ch);
    switch (code) {
      case KEY_RESIZE: {
        InputEvent e;
        e.kind = K::kResize;
        e.column = COLS;
        e.row = LINES;
        pending_.push_back(e);
        full_redraw_ = true;
        return;
      }
      case KEY_MOUSE: {
        MEVENT m;
        if (getmouse(&m) != OK) return;
        // A click carries no separate press or release, so it passes both this test and the next
        // and queues down, then up.
        if (m.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))
          pending_.push_back(InputEvent::Mouse(K::kMouseDown, m.x, m.y));
        if (m.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED))
          pending_.push_back(InputEvent::Mouse(K::kMouseUp, m.x, m.y));
        if (m.bstate & BUTTON4_PRESSED)
          pending_.push_back(InputEvent::Mouse(K::kWheelUp, m.x, m.y));
        if (m.bstate & BUTTON5_PRESSED)
          pending_.push_back(InputEvent::Mouse(K::kWheelDown, m.x, m.y));
        return;
      }
      case KEY_BTAB: Press(Key::kTab, true); return;
      case KEY_ENTER: Press(Key::kEnter); return;
      case KEY_BACKSPACE: Press(Key::kBackspace); return;
      case KEY_DC: Press(Key::kDelete); return;
      case KEY_IC: Press(Key::kInsert); return;
      case KEY_HOME: Press(Key::kHome); return;
      case KEY_END: Press(Key::kEnd); return;
      case KEY_PPAGE: Press(Key::kPageUp); return;
      case KEY_NPAGE: Press(Key::kPageDown); return;
      case KEY_UP: Press(Key::kUp); return;
      case KEY_DOWN: Press(Key::kDown); return;
      case KEY_LEFT: Press(Key::kLeft); return;
      case KEY_RIGHT: Press(Key::kRight); return;
      case KEY_SLEFT: Press(Key::kLeft, true); return;
      case KEY_SRIGHT: Press(Key::kRight, true); return;
      case KEY_SHOME: Press(Key::kHome, true); return;
      case KEY_SEND: Press(Key::kEnd, true); return;
      case KEY_SR: Press(Key::kUp, true); return;
      case KEY_SF: Press(Key::kDown, true); return;
      case KEY_SDC: Press(Key::kDelete, true); return;
      case KEY_SIC: Press(Key::kInsert, true); return;
      case KEY_SPREVIOUS: Press(Key::kPageUp, true); return;
      case KEY_SNEXT: Press(Key::kPageDown, true); return;
      default: break;
    }
    // Function keys: 1-12 plain, 13-24 with Shift, 25-36 with Ctrl.
    if (code >= KEY_F(1) && code <= KEY_F(36)) {
      const int n = code - KEY_F(0);
      // KEY_F(14) gives n = 14 and base = 13 % 12 + 1 = 2, so Shift+F2. KEY_F(36) gives base 12
      // with Ctrl.
      const int base = (n - 1) % 12 + 1;
      const Key key = base == 12 ? Key::kDeviceEF : FunctionKey(base);
      Press(key, n > 12 && n <= 24, n > 24);
      return;
    }
    for (const Extended& e : extended_) {
      if (e.code == code) {
        Press(e.key, e.shift, e.ctrl);
        return;
      }
    }
    return;  // a key this runtime has no use for
  }
  // A character.
  switch (ch) {
    case '\r':
    case '\n': Press(Key::kEnter); return;
    case '\t': Press(Key::kTab); return;
    case 27: Press(Key::kEsc); return;
    case 8:
    case 127: Press(Key::kBackspace); return;
    default: break;
  }
  // 0xE9 passes as a character key; 0x20AC only rings the bell and queues nothing.
  if (ch <= 0xFF) {
    Press(CharKey(static_cast<unsigned char>(ch)));
  } else {
    Bell();  // outside Latin-1: cannot be typed into runtime text
  }
}

void TerminalFrontEnd::Read(bool wait) {
  // -1 blocks until input arrives; otherwise the read gives up after idle_wait_ms and get_wch
  // returns ERR.
  timeout(wait ? -1 : options_.idle_wait_ms);
  wint_t ch = 0;
  const int status = get_wch(&ch);
  if (status == ERR) return;
  Translate(status, static_cast<unsigned int>(ch));
}

// Draws and reads only when the queue is empty, so the four events of Shift+Tab take four calls
// but one read. Even with wait set the answer can be an empty event, when the input read queued
// nothing.
InputEvent TerminalFrontEnd::Next(bool wait) {
  if (!started_) return InputEvent{};
  if (pending_.empty()) {
    Draw();
    Read(wait);
  }
  if (pending_.empty()) return InputEvent{};
  const InputEvent e = pending_.front();
  pending_.pop_front();
  return e;
}

void TerminalFrontEnd::DiscardTypeahead() {
  if (started_) flushinp();
  // Releases and size changes stay, so that no key seems held.
  std::deque<InputEvent> kept;
  // If Shift down was already taken from a Shift+Tab, the Tab press is dropped while the Tab and
  // Shift releases stay. A release may therefore arrive without its press.
  for (const InputEvent& e : pending_)
    if (e.kind == InputEvent::Kind::kKeyUp || e.kind == InputEvent::Kind::kResize)
      kept.push_back(e);
  pending_.swap(kept);
}

void TerminalFrontEnd::Bell() {
  if (started_) beep();
}

}  // namespace vendalo
