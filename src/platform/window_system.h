// WindowSystem: the windows, controls, events and fonts that every screen of
// the runtime is built from.  The window manager talks only to this
// interface; one in-memory implementation (memory_window_system.h) stands
// behind it and two front ends (terminal, headless) feed and show it.
//
// Model.  Top-level windows live on the display; each may have an owner
// (its "parent") and a z-order place.  Controls are children placed in their
// parent's client area and carry a 16-bit identifier.  Every window belongs
// to a class; a class has a window procedure.  Messages reach a procedure
// either at once (SendMessage, and the notifications the system sends) or
// through the queue (PostMessage, and the user's keys and clicks, which the
// front end turns into messages only when the queue is empty).  The built-in
// classes "STATIC", "EDIT" and "BUTTON" behave like controls people know.
//
// Pixels.  Positions are pixels; the front ends draw on a character grid
// whose cell is GridCell() pixels (by default the cell of the display font:
// 9 x 26).  A pixel position is drawn in the cell nearest to it.  The
// display is the grid size in cells times the cell size.
//
// Re-entrancy.  Procedures may create and destroy windows, send messages,
// run nested loops (GetMessage/DispatchMessage) and show message boxes from
// inside any message.  A destroyed handle stops naming a window at once;
// every operation on it is harmless and returns 0 / false / empty.
//
// Threads: one; nothing here is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/result_code.h"
#include "platform/message_box.h"
#include "platform/window_types.h"

namespace vendalo {

// What Create needs.  A control has style::kChild, a parent and an id; a
// top-level window has no kChild and may have an owner in `parent`.
struct WindowSpec {
  std::string_view class_name;
  std::string_view text;  // Latin-1; a top-level window's title
  std::uint32_t style = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = kDefaultSize;
  std::int32_t height = kDefaultSize;
  WindowHandle parent = kNoWindow;
  std::uint16_t id = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // ---- Classes --------------------------------------------------------
  // Registers a class.  A null `procedure` gives the default procedure.
  // kDataAlreadyExist when the name is taken (the class stays as it was),
  // kBadInputData for an empty name.
  [[nodiscard]] virtual Code RegisterClass(std::string_view name, WindowProc procedure) = 0;
  virtual bool ClassExists(std::string_view name) const = 0;
  // What a procedure does with a message it does not handle: kMsgClose
  // destroys the window; Tab and Shift+Tab move the focus among the tab
  // stops of the window's top-level window; a click activates the window.
  // Everything else answers 0.
  virtual std::uint32_t DefaultProcedure(const Message& message) = 0;

  // ---- Creating and destroying ---------------------------------------
  // Returns the new handle, or 0 for an unknown class, a control without a
  // live parent, or a kMsgCreate that answered non-zero.  kDefaultSize for
  // width or height gives the display's (or the parent's client) width or
  // height.  A window that must be known before it is activated (on a
  // window stack, say) is created without style::kVisible and shown later.
  virtual WindowHandle Create(const WindowSpec& spec) = 0;
  // Sends kMsgDestroy to the window and then to each of its children (a
  // top-level window also takes the top-level windows it owns with it,
  // those first); then they are gone.  When the focus was inside, it moves
  // to the topmost remaining enabled top-level window.  False for a handle
  // that names nothing.
  virtual bool Destroy(WindowHandle window) = 0;
  virtual bool IsWindow(WindowHandle window) const = 0;

  // ---- Procedures ---------------------------------------------------
  // Replaces the procedure of one window and returns the one it had (for a
  // window of a built-in class, the control's own behaviour).  The new
  // procedure passes what it does not handle to the returned one.  An
  // empty WindowProc is returned for a handle that names nothing.
  virtual WindowProc ReplaceProcedure(WindowHandle window, WindowProc procedure) = 0;

  // ---- Events ---------------------------------------------------------
  // Takes the next message: posted messages first, then (after a quit
  // request) kMsgQuit, then kMsgPaint for windows marked for painting, then
  // input from the front end.  PeekMessage never waits for the user (it
  // may pause a few milliseconds when a terminal has nothing to read);
  // false when nothing is ready.  GetMessage waits and returns false for
  // kMsgQuit (`message` then holds it).  Once PostQuit was called every
  // later call returns kMsgQuit as soon as the posted messages are gone:
  // the request reaches every nested loop.  Both may return a kMsgNone
  // message for window 0: a wake-up after input that changed state without
  // a message (a message box answered, the display resized); dispatching
  // it does nothing.
  virtual bool PeekMessage(Message& message) = 0;
  virtual bool GetMessage(Message& message) = 0;
  // Waits until a message is ready without taking it.
  virtual void WaitMessage() = 0;
  // For a key press of a character key (and Enter, Tab, Backspace, Esc:
  // 0x0D, 0x09, 0x08, 0x1B) puts a kMsgChar for the same window at the
  // front of the queue.  With Ctrl held a letter gives its control
  // character.  True when it made one.
  virtual bool TranslateMessage(const Message& message) = 0;
  // Calls the procedure of message.window; 0 when it names nothing.
  virtual std::uint32_t DispatchMessage(const Message& message) = 0;
  // Queues a message; false when the window names nothing (0 is allowed
  // and then only a loop that reads it sees it).
  virtual bool PostMessage(WindowHandle window, std::uint16_t code, std::uint32_t param1,
                           std::uint32_t param2) = 0;
  // Calls the window's procedure now and returns its result.
  virtual std::uint32_t SendMessage(WindowHandle window, std::uint16_t code,
                                    std::uint32_t param1, std::uint32_t param2) = 0;
  virtual void PostQuit(std::uint32_t exit_code) = 0;
  virtual bool QuitRequested() const = 0;
  // Sends kMsgClose.
  virtual void SendClose(WindowHandle window) = 0;
  // Throws away keys and clicks typed ahead (queued or buffered by the
  // front end).  Key releases are kept so that no key seems held.
  virtual void DiscardPendingInput() = 0;
  // True while the front end reports that key held (Shift, Ctrl).
  virtual bool IsKeyDown(Key key) const = 0;

  // ---- Focus, enabling, showing ------------------------------------
  // Gives the keyboard focus to the window (0 takes it away): kMsgKillFocus
  // to the old one, kMsgSetFocus to the new one; when the top-level window
  // changes, kMsgActivate goes to both and the new one comes to the front.
  // Refused (returns 0, nothing changes) for a window that is disabled or
  // inside a disabled one.  Returns the window that had the focus
  // (or the new one when it already had it).
  virtual WindowHandle SetFocus(WindowHandle window) = 0;
  virtual WindowHandle GetFocus() const = 0;
  // The top-level window that holds the focus (or was last activated).
  virtual WindowHandle GetActiveWindow() const = 0;
  // Returns whether the window was disabled before.  Disabling the window
  // that holds the focus (or its ancestor) takes the focus away.
  virtual bool Enable(WindowHandle window, bool enable) = 0;
  virtual bool IsEnabled(WindowHandle window) const = 0;
  // Returns whether the window was visible before.  kMaximized makes a
  // top-level window cover the work area; kNormal gives its rectangle back.
  // Showing a top-level window of an application class activates it (as
  // does creating one with style::kVisible); a top-level window of a
  // built-in class, such as a notice made from "STATIC", never takes the
  // focus by itself.
  virtual bool Show(WindowHandle window, ShowMode mode) = 0;
  virtual bool IsVisible(WindowHandle window) const = 0;
  // Keeps a top-level window above all others (or not).
  virtual void SetTopMost(WindowHandle window, bool top_most) = 0;

  // ---- Text and state of controls ----------------------------------
  // Sets the title or a control's text (Latin-1).  An edit takes the text
  // as given (its limit restricts typing only), with the caret at the start
  // and nothing selected.  A check box keeps its check state.
  virtual bool SetText(WindowHandle window, std::string_view text) = 0;
  virtual std::size_t TextLength(WindowHandle window) const = 0;
  // Copies at most `capacity` bytes of the text to `out`; returns how many.
  virtual std::size_t GetText(WindowHandle window, char* out, std::size_t capacity) const = 0;
  virtual bool SetCheck(WindowHandle window, bool checked) = 0;
  virtual bool IsChecked(WindowHandle window) const = 0;
  // Most characters the user may type into an edit; 0 restores the default
  // (32767).
  virtual bool SetEditLimit(WindowHandle window, std::uint16_t max_chars) = 0;
  // Selects characters [start, end) of an edit, the caret at `end`;
  // positions past the text mean its end, so (0, 65535) selects all.
  virtual bool SetSelection(WindowHandle window, std::uint16_t start, std::uint16_t end) = 0;
  // The selection as (start, end), start <= end; the caret is at one end.
  virtual bool GetSelection(WindowHandle window, std::uint16_t& start,
                            std::uint16_t& end) const = 0;

  // ---- Tree -----------------------------------------------------------
  // The child of `parent` with that id (the first one created), or 0.
  virtual WindowHandle GetControl(WindowHandle parent, std::uint16_t id) const = 0;
  virtual std::uint16_t GetControlId(WindowHandle window) const = 0;
  // A control's parent, a top-level window's owner, or 0.
  virtual WindowHandle GetParent(WindowHandle window) const = 0;

  // ---- Geometry -------------------------------------------------------
  // The window's rectangle in display pixels (also for controls).
  virtual Rect GetWindowRect(WindowHandle window) const = 0;
  // The client area: x = y = 0, its width and height (a top-level window's
  // title row and scroll bars are outside it).
  virtual Rect GetClientRect(WindowHandle window) const = 0;
  // Moves and sizes: a top-level window in display pixels, a control
  // relative to its parent's client area.
  virtual bool MoveWindow(WindowHandle window, const Rect& rect) = 0;
  // The display in pixels, and the part free for windows (all of it here).
  virtual Rect DisplayRect() const = 0;
  virtual Rect WorkArea() const = 0;
  // The pixel size of one grid cell, and setting it (the window manager
  // sets the cell of the font it lays controls out with).
  virtual void GetGridCell(std::int32_t& width, std::int32_t& height) const = 0;
  virtual void SetGridCell(std::int32_t width, std::int32_t height) = 0;

  // ---- Scroll bars ----------------------------------------------------
  virtual bool SetScrollRange(WindowHandle window, ScrollBar bar, std::int32_t min,
                              std::int32_t max) = 0;
  virtual bool GetScrollRange(WindowHandle window, ScrollBar bar, std::int32_t& min,
                              std::int32_t& max) const = 0;
  // Sets the position (limited to the range); returns the previous one.
  virtual std::int32_t SetScrollPos(WindowHandle window, ScrollBar bar, std::int32_t pos) = 0;
  virtual std::int32_t GetScrollPos(WindowHandle window, ScrollBar bar) const = 0;
  // Moves the painted contents and every child by (dx, dy) pixels.
  virtual bool ScrollContents(WindowHandle window, std::int32_t dx, std::int32_t dy) = 0;

  // ---- Painting -------------------------------------------------------
  // What a window paints stays until painted over, cleared by a Fill of
  // kWindow or the window is resized.  Rectangles are client pixels.
  virtual bool FillRect(WindowHandle window, const Rect& rect, Fill fill) = 0;
  // Draws Latin-1 text in the rectangle; lines are separated by carriage
  // returns (a line feed after one is skipped).  Flags from text_format.
  virtual bool DrawText(WindowHandle window, const Rect& rect, std::string_view text,
                        std::uint32_t flags) = 0;
  // Marks the window for a kMsgPaint once the queue is empty.
  virtual void Invalidate(WindowHandle window) = 0;
  // Sends kMsgPaint now.
  virtual void UpdateWindow(WindowHandle window) = 0;

  // ---- Fonts ----------------------------------------------------------
  // Creates a font; its metrics are the height and width asked for (the
  // system chooses a width of 2/7 of the height when width is 0, and the
  // display font's height when height is 0).  0 for a negative size.
  virtual FontHandle CreateFont(const FontSpec& spec) = 0;
  virtual bool DeleteFont(FontHandle font) = 0;
  // kSystemFont is the display font: height 21, average width 6.
  virtual FontMetrics GetFontMetrics(FontHandle font) const = 0;
  virtual bool SetFont(WindowHandle window, FontHandle font) = 0;
  virtual FontHandle GetFont(WindowHandle window) const = 0;

  // ---- Message boxes -----------------------------------------------
  // A modal box over the active window, with its own message loop; see
  // MessageBoxHost for the answers.  Every other top-level window is
  // disabled while it is open and the focus returns afterwards.  After a
  // quit request the box answers at once as if it were closed.
  virtual BoxAnswer MessageBox(std::string_view text, std::string_view caption,
                               BoxButtons buttons, BoxIcon icon,
                               bool discard_pending_input) = 0;
};

// The MessageBoxHost that shows boxes on a window system.
class WindowMessageBoxHost final : public MessageBoxHost {
 public:
  explicit WindowMessageBoxHost(WindowSystem& windows) : windows_(windows) {}
  BoxAnswer Show(std::string_view text, std::string_view caption, BoxButtons buttons,
                 BoxIcon icon, bool discard_pending_input) override {
    return windows_.MessageBox(text, caption, buttons, icon, discard_pending_input);
  }

 private:
  WindowSystem& windows_;
};

}  // namespace vendalo
