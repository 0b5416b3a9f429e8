// MemoryWindowSystem: the window system of the runtime, kept in memory and
// shown by a front end (terminal or headless) through the same character
// grid.  See window_system.h for the contracts; this header adds what the
// front ends and the built-in controls need.
//
// Input.  When a loop asks for a message and nothing is queued, the window
// system asks its InputSource for one event and turns it into messages:
// keys go to the focus window (or the active window when no control has
// the focus); clicks to the window under the cell; a resize changes the
// display.  When the source reports the end of its input, each further
// request closes something, so that a scripted run always ends: the
// innermost open message box is answered as closed (Cancel, No or OK);
// else the top-most window is sent a close request; when the same window
// is still on top at the next request (it refused), or there is no window,
// or after 256 such requests (boxes and windows together), quit is posted.
// Without a source nothing ever arrives: PeekMessage finds nothing and a
// wait counts as the end of the input.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/event_queue.h"
#include "platform/input_source.h"
#include "platform/window_system.h"
#include "platform/window_tree.h"

namespace vendalo {

class ScreenGrid;
struct MessageBoxState;

class MemoryWindowSystem final : public WindowSystem {
 public:
  // A display of 80 x 25 cells of 9 x 26 pixels.
  MemoryWindowSystem();
  ~MemoryWindowSystem() override;
  MemoryWindowSystem(const MemoryWindowSystem&) = delete;
  MemoryWindowSystem& operator=(const MemoryWindowSystem&) = delete;

  // ---- Front end ----
  // Non-owning; null detaches.  The source must outlive its use here.
  void SetInputSource(InputSource* source) { source_ = source; }
  // The grid size in cells; maximised windows follow it.
  void SetDisplayCells(int columns, int rows);
  int display_columns() const { return tree_.columns(); }
  int display_rows() const { return tree_.rows(); }
  // Draws every visible window into the grid (resized to the display).
  void Render(ScreenGrid& grid) const;
  // The screen as UTF-8 text, one line per row, trailing blanks removed.
  std::string ScreenText() const;
  // True while a message box waits for its answer; its button set.
  bool MessageBoxOpen() const { return !boxes_.empty(); }
  BoxButtons OpenMessageBoxButtons() const;
  // Incremented by every change that can alter the screen.
  std::uint64_t change_count() const { return changes_; }
  // The language of the message boxes' buttons (a code of
  // "EN,ES,FR,DE,IT"; any other reads as EN), as a host system labels its
  // own buttons in its own language.
  void SetButtonLanguage(std::string_view language) { button_language_ = language; }
  const std::string& button_language() const { return button_language_; }

  // ---- For the built-in controls and the renderer ----
  WindowTree& tree() { return tree_; }
  const WindowTree& tree() const { return tree_; }
  void Touch() { ++changes_; }
  void Bell();
  // Sends a notification from a control to its parent.
  void Notify(WindowHandle control, std::uint16_t notification);
  // Moves the focus to the next (or previous) tab stop of the top-level
  // window of `from`; an edit reached this way gets all its text selected.
  void MoveFocusByTab(WindowHandle from, bool backwards);
  // Message boxes register while their loop runs.
  void PushBox(MessageBoxState* box) { boxes_.push_back(box); }
  void PopBox() { boxes_.pop_back(); }

  // ---- WindowSystem ----
  [[nodiscard]] Code RegisterClass(std::string_view name, WindowProc procedure) override;
  bool ClassExists(std::string_view name) const override;
  std::uint32_t DefaultProcedure(const Message& message) override;
  WindowHandle Create(const WindowSpec& spec) override;
  bool Destroy(WindowHandle window) override;
  bool IsWindow(WindowHandle window) const override;
  WindowProc ReplaceProcedure(WindowHandle window, WindowProc procedure) override;
  bool PeekMessage(Message& message) override;
  bool GetMessage(Message& message) override;
  void WaitMessage() override;
  bool TranslateMessage(const Message& message) override;
  std::uint32_t DispatchMessage(const Message& message) override;
  bool PostMessage(WindowHandle window, std::uint16_t code, std::uint32_t param1,
                   std::uint32_t param2) override;
  std::uint32_t SendMessage(WindowHandle window, std::uint16_t code, std::uint32_t param1,
                            std::uint32_t param2) override;
  void PostQuit(std::uint32_t exit_code) override;
  bool QuitRequested() const override { return queue_.quit(); }
  void SendClose(WindowHandle window) override;
  void DiscardPendingInput() override;
  bool IsKeyDown(Key key) const override;
  WindowHandle SetFocus(WindowHandle window) override;
  WindowHandle GetFocus() const override { return focus_; }
  WindowHandle GetActiveWindow() const override { return active_; }
  bool Enable(WindowHandle window, bool enable) override;
  bool IsEnabled(WindowHandle window) const override;
  bool Show(WindowHandle window, ShowMode mode) override;
  bool IsVisible(WindowHandle window) const override;
  void SetTopMost(WindowHandle window, bool top_most) override;
  bool SetText(WindowHandle window, std::string_view text) override;
  std::size_t TextLength(WindowHandle window) const override;
  std::size_t GetText(WindowHandle window, char* out, std::size_t capacity) const override;
  bool SetCheck(WindowHandle window, bool checked) override;
  bool IsChecked(WindowHandle window) const override;
  bool SetEditLimit(WindowHandle window, std::uint16_t max_chars) override;
  bool SetSelection(WindowHandle window, std::uint16_t start, std::uint16_t end) override;
  bool GetSelection(WindowHandle window, std::uint16_t& start,
                    std::uint16_t& end) const override;
  WindowHandle GetControl(WindowHandle parent, std::uint16_t id) const override;
  std::uint16_t GetControlId(WindowHandle window) const override;
  WindowHandle GetParent(WindowHandle window) const override;
  Rect GetWindowRect(WindowHandle window) const override;
  Rect GetClientRect(WindowHandle window) const override;
  bool MoveWindow(WindowHandle window, const Rect& rect) override;
  Rect DisplayRect() const override { return tree_.DisplayRect(); }
  Rect WorkArea() const override { return tree_.DisplayRect(); }
  void GetGridCell(std::int32_t& width, std::int32_t& height) const override;
  void SetGridCell(std::int32_t width, std::int32_t height) override;
  bool SetScrollRange(WindowHandle window, ScrollBar bar, std::int32_t min,
                      std::int32_t max) override;
  bool GetScrollRange(WindowHandle window, ScrollBar bar, std::int32_t& min,
                      std::int32_t& max) const override;
  std::int32_t SetScrollPos(WindowHandle window, ScrollBar bar, std::int32_t pos) override;
  std::int32_t GetScrollPos(WindowHandle window, ScrollBar bar) const override;
  bool ScrollContents(WindowHandle window, std::int32_t dx, std::int32_t dy) override;
  bool FillRect(WindowHandle window, const Rect& rect, Fill fill) override;
  bool DrawText(WindowHandle window, const Rect& rect, std::string_view text,
                std::uint32_t flags) override;
  void Invalidate(WindowHandle window) override;
  void UpdateWindow(WindowHandle window) override;
  FontHandle CreateFont(const FontSpec& spec) override;
  bool DeleteFont(FontHandle font) override;
  FontMetrics GetFontMetrics(FontHandle font) const override;
  bool SetFont(WindowHandle window, FontHandle font) override;
  FontHandle GetFont(WindowHandle window) const override;
  BoxAnswer MessageBox(std::string_view text, std::string_view caption, BoxButtons buttons,
                       BoxIcon icon, bool discard_pending_input) override;

 private:
  struct ClassInfo {
    WindowProc procedure;  // empty: the default procedure
    ControlKind kind = ControlKind::kCustom;
  };
  struct FontEntry {
    FontSpec spec;
    FontMetrics metrics;
    bool alive = false;
  };

  // Takes the next message; `wait` blocks for input.  False when nothing.
  bool Fetch(Message& message, bool remove, bool wait);
  // Turns one input event into queued messages (or acts on it).
  void Accept(const InputEvent& event);
  void AcceptMouse(const InputEvent& event);
  void EndOfInput();
  std::uint32_t Call(WindowHandle window, const Message& message);
  // Focus for a top-level window being activated: the control it last had,
  // or the window itself.
  WindowHandle FocusTargetOf(WindowHandle top) const;
  // After the focus window vanished or was hidden or disabled.
  void RecoverFocus();
  void ActivateTopLevel(WindowHandle top);
  void FitMaximized();
  void InvalidateAll();
  ScrollInfo* Scroll(WindowHandle window, ScrollBar bar);

  WindowTree tree_;
  std::map<std::string, ClassInfo, std::less<>> classes_;
  EventQueue queue_;
  std::vector<FontEntry> fonts_;
  InputSource* source_ = nullptr;
  WindowHandle focus_ = kNoWindow;
  WindowHandle active_ = kNoWindow;
  std::uint64_t focus_serial_ = 0;
  bool shift_down_ = false;
  bool ctrl_down_ = false;
  int depth_ = 0;  // procedures running; garbage is freed at 0
  std::string button_language_ = "EN";
  std::vector<MessageBoxState*> boxes_;
  int end_steps_ = 0;
  WindowHandle end_closed_ = kNoWindow;
  std::uint64_t changes_ = 0;
};

}  // namespace vendalo
