// The in-memory window system: classes, creation, the message pump, focus
// and activation, and the state operations of windows and controls.
#include "platform/memory_window_system.h"

#include <algorithm>

#include "platform/button_control.h"
#include "platform/edit_control.h"
#include "platform/message_box_window.h"
#include "platform/screen_grid.h"

namespace vendalo {

namespace {

// Bound on the steps EndOfInput takes before it forces a quit, so that a program answering each
// close with another box or window still comes to an end.
constexpr int kMaxEndOfInputSteps = 256;
constexpr std::int32_t kSystemFontHeight = 21;
constexpr std::int32_t kSystemFontWidth = 6;

// Top-level windows of the built-in control classes (a notice is a
// top-level "STATIC") take no keyboard input, so showing or clicking them
// does not take the focus away from the window the user works in.
bool Activatable(const Window& w) { return w.kind == ControlKind::kCustom; }

}  // namespace

MemoryWindowSystem::MemoryWindowSystem() {
  // Font handles are indexes into fonts_. Two slots are taken here, so the first font CreateFont
  // appends gets handle 2.
  fonts_.resize(2);
  fonts_[kSystemFont].spec = FontSpec{kSystemFontHeight, kSystemFontWidth, 400, "System"};
  fonts_[kSystemFont].metrics = FontMetrics{kSystemFontHeight, kSystemFontWidth};
  fonts_[kSystemFont].alive = true;
  // This makes a cell 9 by 26 pixels, so 80 by 25 cells cover 720 by 650 pixels.
  tree_.set_cell(kSystemFontWidth + 3, kSystemFontHeight + 5);
  tree_.set_cells(80, 25);
  // The built-in classes carry no procedure of their own; Create chooses one by the control kind.
  // Being in the same map as registered classes, their names cannot be registered again.
  classes_.emplace("STATIC", ClassInfo{{}, ControlKind::kStatic});
  classes_.emplace("EDIT", ClassInfo{{}, ControlKind::kEdit});
  classes_.emplace("BUTTON", ClassInfo{{}, ControlKind::kButton});
}

MemoryWindowSystem::~MemoryWindowSystem() = default;

// ---- Front end ----

void MemoryWindowSystem::SetDisplayCells(int columns, int rows) {
  tree_.set_cells(columns, rows);
  // Maximized windows have to follow the new display size, and the custom windows are then marked
  // for painting since what they drew was meant for the old one.
  FitMaximized();
  InvalidateAll();
  Touch();
}

void MemoryWindowSystem::Render(ScreenGrid& grid) const { RenderWindows(*this, grid); }

std::string MemoryWindowSystem::ScreenText() const {
  ScreenGrid grid;
  Render(grid);
  return grid.ToText();
}

BoxButtons MemoryWindowSystem::OpenMessageBoxButtons() const {
  // kOk is also the result when no box is open, so this value alone does not tell whether there is
  // one.
  return boxes_.empty() ? BoxButtons::kOk : boxes_.back()->buttons;
}

void MemoryWindowSystem::Bell() {
  if (source_) source_->Bell();
}

void MemoryWindowSystem::Notify(WindowHandle control, std::uint16_t notification) {
  const Window* w = tree_.Find(control);
  if (!w || !w->child) return;
  // The parent's procedure runs before this returns and may destroy the control, so a caller must
  // look the control up again before it touches its Window.
  SendMessage(w->parent, kMsgCommand, CommandParam(w->id, notification), control);
}

void MemoryWindowSystem::MoveFocusByTab(WindowHandle from, bool backwards) {
  const WindowHandle top = tree_.TopLevelOf(from);
  const std::vector<WindowHandle> stops = tree_.TabStops(top);
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), from);
  std::size_t next;
  // A window that is not itself a tab stop enters the ring at its first stop, or at the last when
  // going backwards. From a stop the index wraps: with three stops, going back from index 0 gives
  // (0 + 3 - 1) % 3 = 2.
  if (it == stops.end()) {
    next = backwards ? stops.size() - 1 : 0;
  } else {
    const std::size_t i = static_cast<std::size_t>(it - stops.begin());
    next = backwards ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
  }
  SetFocus(stops[next]);
  // SetFocus runs window procedures that may refuse or move the focus or destroy the window. So
  // the window is looked up afresh, and its text is selected only if the focus really arrived
  // there.
  Window* w = tree_.Find(stops[next]);
  if (w && w->edit && focus_ == w->handle) {
    w->edit->Select(0, w->edit->text().size());
    Touch();
  }
}

// ---- Classes ----

Code MemoryWindowSystem::RegisterClass(std::string_view name, WindowProc procedure) {
  if (name.empty()) return rc::kBadInputData;
  if (classes_.find(name) != classes_.end()) return rc::kDataAlreadyExist;
  classes_.emplace(std::string(name), ClassInfo{std::move(procedure), ControlKind::kCustom});
  return rc::kOk;
}

bool MemoryWindowSystem::ClassExists(std::string_view name) const {
  return classes_.find(name) != classes_.end();
}

// The result is 0 for every message. That matters for kMsgCreate, where Create takes any other
// value as a refusal.
std::uint32_t MemoryWindowSystem::DefaultProcedure(const Message& m) {
  switch (m.code) {
    case kMsgClose:
      Destroy(m.window);
      return 0;
    case kMsgKeyDown:
      if (static_cast<Key>(m.param1) == Key::kTab) MoveFocusByTab(m.window, shift_down_);
      return 0;
    case kMsgMouseDown: {
      // A click in a child control brings its whole top-level window forward, because the
      // activation is done for the top of the tree and not for the clicked window.
      const WindowHandle top = tree_.TopLevelOf(m.window);
      const Window* t = tree_.Find(top);
      if (t && Activatable(*t) && active_ != top) ActivateTopLevel(top);
      return 0;
    }
    default:
      return 0;
  }
}

// ---- Creating and destroying ----

WindowHandle MemoryWindowSystem::Create(const WindowSpec& spec) {
  auto cls = classes_.find(spec.class_name);
  if (cls == classes_.end()) return kNoWindow;
  const bool child = (spec.style & style::kChild) != 0;
  // A child cannot exist without a live parent. A top-level window may have none, but one that is
  // named must exist, as it becomes the owner and takes this window along when it is destroyed.
  if (child && !tree_.Find(spec.parent)) return kNoWindow;
  if (!child && spec.parent != kNoWindow && !tree_.Find(spec.parent)) return kNoWindow;

  auto w = std::make_unique<Window>();
  w->child = child;
  w->parent = spec.parent;
  w->kind = cls->second.kind;
  w->class_name = cls->first;
  w->style = spec.style;
  w->id = spec.id;
  Rect r{spec.x, spec.y, spec.width, spec.height};
  // A default size takes the full width or height of the parent's client area, or of the display
  // for a top-level window. The position is not subtracted from it.
  const Rect room = child ? tree_.ScreenClientRect(spec.parent) : tree_.DisplayRect();
  if (r.width == kDefaultSize) r.width = room.width;
  if (r.height == kDefaultSize) r.height = room.height;
  w->rect = r;
  w->normal_rect = r;
  if (w->kind == ControlKind::kEdit) {
    w->edit = std::make_unique<EditModel>(EditOptions::FromStyle(spec.style));
    w->edit->SetText(spec.text);
  } else {
    w->text.assign(spec.text.data(), spec.text.size());
  }
  // The built-in procedures capture `this`, so neither they nor copies got through
  // ReplaceProcedure may be called after the window system is gone.
  switch (w->kind) {
    case ControlKind::kEdit:
      w->proc = [this](const Message& m) { return EditProcedure(*this, m); };
      break;
    case ControlKind::kButton:
      w->proc = [this](const Message& m) { return ButtonProcedure(*this, m); };
      break;
    case ControlKind::kStatic:
      w->proc = [this](const Message& m) { return DefaultProcedure(m); };
      break;
    case ControlKind::kCustom:
      if (cls->second.procedure) {
        w->proc = cls->second.procedure;
      } else {
        w->proc = [this](const Message& m) { return DefaultProcedure(m); };
      }
      break;
  }
  // From here on only the handle is kept. Each procedure call below may destroy the window, which
  // would leave a Window pointer held across it dangling or out of date.
  const WindowHandle h = tree_.Add(std::move(w)).handle;
  Touch();
  // A nonzero answer to kMsgCreate refuses the window. It is then destroyed in the ordinary way,
  // so its procedure still gets kMsgDestroy.
  if (Call(h, Message{h, kMsgCreate, 0, 0}) != 0) {
    Destroy(h);
    return kNoWindow;
  }
  const Window* made = tree_.Find(h);
  if (!made) return kNoWindow;
  if (made->visible()) {
    Invalidate(h);
    if (!child && made->enabled() && Activatable(*made)) ActivateTopLevel(h);
  }
  // Activation runs procedures as well, so the window may have gone since the last lookup.
  return IsWindow(h) ? h : kNoWindow;
}

bool MemoryWindowSystem::Destroy(WindowHandle h) {
  Window* w = tree_.Find(h);
  // The dying flag ends recursion: a procedure that calls Destroy again for the same window while
  // handling kMsgDestroy gets false.
  if (!w || w->dying) return false;
  w->dying = true;
  if (!w->child) {
    // Owned windows go first, the top-most of them first.
    std::vector<WindowHandle> owned = tree_.OwnedBy(h);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) Destroy(*it);
  }
  // The window, then its children, depth first.
  std::vector<WindowHandle> order;
  // Children are pushed in reverse so that the first one is popped first. With children A and B,
  // where A holds A1, the order is the window, A, A1, B.
  std::vector<WindowHandle> stack{h};
  while (!stack.empty()) {
    const WindowHandle x = stack.back();
    stack.pop_back();
    Window* xw = tree_.Find(x);
    if (!xw) continue;
    xw->dying = true;
    order.push_back(x);
    for (auto it = xw->children.rbegin(); it != xw->children.rend(); ++it) stack.push_back(*it);
  }
  // The messages go out while the whole subtree still stands, so a procedure can still read the
  // text or state of its children. The lookup skips windows that an earlier procedure in this loop
  // removed.
  for (WindowHandle x : order) {
    if (tree_.Find(x)) Call(x, Message{x, kMsgDestroy, 0, 0});
  }
  // This has to be found out before the removal, because afterwards the tree can no longer tell
  // what was inside the window.
  const bool focus_inside = focus_ != kNoWindow && tree_.IsInside(focus_, h);
  tree_.Remove(h);
  Touch();
  if (focus_inside || (focus_ != kNoWindow && !IsWindow(focus_))) {
    focus_ = kNoWindow;
    // The new serial tells a SetFocus call further up the stack that the focus has changed under
    // it. No kMsgKillFocus is sent, as the focused window no longer exists.
    ++focus_serial_;
  }
  if (active_ != kNoWindow && !IsWindow(active_)) active_ = kNoWindow;
  if (focus_ == kNoWindow) RecoverFocus();
  return true;
}

bool MemoryWindowSystem::IsWindow(WindowHandle h) const { return tree_.Find(h) != nullptr; }

// Gives back the former procedure so that the new one can pass messages on to it. An empty
// procedure is allowed: Call then falls back to DefaultProcedure.
WindowProc MemoryWindowSystem::ReplaceProcedure(WindowHandle h, WindowProc procedure) {
  Window* w = tree_.Find(h);
  if (!w) return WindowProc();
  WindowProc old = std::move(w->proc);
  w->proc = std::move(procedure);
  return old;
}

std::uint32_t MemoryWindowSystem::Call(WindowHandle h, const Message& m) {
  const Window* w = tree_.Find(h);
  if (!w) return 0;
  // A copy: the procedure may replace itself or destroy its window.
  WindowProc proc = w->proc;
  // Counts the window procedures now on the stack. A procedure may run a message loop of its own,
  // and Fetch lets the tree collect garbage only when the count is 0.
  ++depth_;
  const std::uint32_t r = proc ? proc(m) : DefaultProcedure(m);
  --depth_;
  return r;
}

// ---- Events ----

bool MemoryWindowSystem::Fetch(Message& m, bool remove, bool wait) {
  if (depth_ == 0) tree_.CollectGarbage();
  // The order of the steps is fixed: queued messages, then a quit, then painting, then new input.
  // A quit therefore waits until the queue is empty, and pending painting is done before the loop
  // blocks for input.
  for (;;) {
    if (const Message* front = queue_.Front()) {
      m = *front;
      if (remove) queue_.Take(m);
      return true;
    }
    if (queue_.quit()) {
      // The quit request is left standing, so when loops are nested each of them gets to see it
      // and can end.
      m = Message{kNoWindow, kMsgQuit, queue_.quit_code(), 0};
      return true;
    }
    // Windows of the application's classes that asked to be painted.
    Window* dirty = nullptr;
    tree_.ForEach([&](Window& w) {
      // The lowest handle wins, so the order of painting does not depend on the order in which the
      // tree visits its windows.
      if (w.invalid && (!dirty || w.handle < dirty->handle)) dirty = &w;
    });
    if (dirty) {
      // A fetch that only looks leaves the flag set, so the paint message is still there for the
      // next fetch that removes.
      if (remove) dirty->invalid = false;
      m = Message{dirty->handle, kMsgPaint, 0, 0};
      return true;
    }
    if (!source_) {
      // Nothing can ever arrive: a wait is the end of the input.
      if (!wait) return false;
      EndOfInput();
      continue;
    }
    const InputEvent e = source_->Next(wait);
    if (e.kind == InputEvent::Kind::kNone) {
      if (!wait) return false;
      continue;
    }
    Accept(e);
    if (queue_.empty() && !queue_.quit()) {
      // The event changed something without a message (a box was answered,
      // the display resized, a key had no window): wake the loop up so
      // that it can look at its state.
      m = Message{};
      return true;
    }
  }
}

void MemoryWindowSystem::Accept(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::kKeyDown:
    case K::kKeyUp: {
      const bool down = e.kind == K::kKeyDown;
      // Shift and Ctrl are recorded before a target is looked for, so their state stays right even
      // when no window can take the key.
      if (e.key == Key::kShift) shift_down_ = down;
      if (e.key == Key::kCtrl) ctrl_down_ = down;
      WindowHandle target = focus_ ? focus_ : active_;
      if (!IsWindow(target)) return;
      // Only the press is refused with a bell. The release is still posted to a disabled window.
      if (down && !tree_.EffectivelyEnabled(target)) {
        Bell();
        return;
      }
      queue_.Post(Message{target, static_cast<std::uint16_t>(down ? kMsgKeyDown : kMsgKeyUp),
                          static_cast<std::uint32_t>(e.key), 0});
      return;
    }
    case K::kMouseDown:
    case K::kMouseUp:
    case K::kWheelUp:
    case K::kWheelDown:
      AcceptMouse(e);
      return;
    case K::kResize:
      SetDisplayCells(e.column, e.row);
      return;
    case K::kAnswer:
      // The newest box is the innermost one and gets the answer. With no box open the answer is
      // dropped.
      if (!boxes_.empty()) boxes_.back()->Finish(e.answer);
      return;
    case K::kEnd:
      EndOfInput();
      return;
    case K::kNone:
      return;
  }
}

void MemoryWindowSystem::AcceptMouse(const InputEvent& e) {
  using K = InputEvent::Kind;
  WindowTree::Part part;
  const WindowHandle h = tree_.HitTest(e.column, e.row, part);
  if (e.kind == K::kMouseUp) {
    // There is no mouse capture: a release anywhere but on the pressed
    // button cancels its press.
    tree_.ForEach([h](Window& w) {
      if (w.handle != h) w.pressed = false;
    });
  }
  // This test comes after the loop above so that a release over an empty part of the display also
  // cancels a press.
  if (!h) return;
  const WindowHandle top = tree_.TopLevelOf(h);
  const bool press = e.kind != K::kMouseUp;
  if (!tree_.EffectivelyEnabled(h)) {
    // A turn of the wheel counts as a press here, so it rings the bell over a disabled window just
    // as a click does.
    if (press) Bell();
    return;
  }
  if (e.kind == K::kWheelUp || e.kind == K::kWheelDown) {
    // To the nearest window with a vertical scroll bar.
    for (const Window* w = tree_.Find(h); w; w = w->child ? tree_.Find(w->parent) : nullptr) {
      // The search climbs from a child to its parent and stops at the top-level window, so an
      // owned window does not scroll its owner. Each wheel event asks for one line.
      if (w->style & style::kVScroll) {
        const auto req = e.kind == K::kWheelUp ? ScrollRequest::kLineUp : ScrollRequest::kLineDown;
        queue_.Post(Message{w->handle, kMsgVScroll, static_cast<std::uint32_t>(req), 0});
        return;
      }
    }
    return;
  }
  switch (part) {
    case WindowTree::Part::kCaption:
    case WindowTree::Part::kFrame:
      if (press && active_ != top && Activatable(*tree_.Find(top))) ActivateTopLevel(top);
      return;
    case WindowTree::Part::kVScroll:
    case WindowTree::Part::kHScroll: {
      if (!press) return;
      const Window* w = tree_.Find(h);
      const bool vertical = part == WindowTree::Part::kVScroll;
      const CellRect client = tree_.ToCells(tree_.ScreenClientRect(h));
      const int first = vertical ? client.top : client.left;
      const int length = vertical ? client.height() : client.width();
      const int at = (vertical ? e.row : e.column) - first;
      const ScrollInfo& s = vertical ? w->vscroll : w->hscroll;
      ScrollRequest req;
      // The first and last cells of a bar are its arrows and the rest is the track. In a bar of 12
      // cells, cells 0 and 11 are arrows and ScrollThumb works on 10. If it gives 3, the thumb is
      // at cell 4, so a click at 7 pages down and a click at 4 does nothing. Horizontal bars use
      // the same requests, with up meaning left.
      if (at <= 0) {
        req = ScrollRequest::kLineUp;
      } else if (at >= length - 1) {
        req = ScrollRequest::kLineDown;
      } else {
        const int thumb = 1 + ScrollThumb(s, length - 2);
        if (at == thumb) return;
        req = at < thumb ? ScrollRequest::kPageUp : ScrollRequest::kPageDown;
      }
      queue_.Post(Message{h, static_cast<std::uint16_t>(vertical ? kMsgVScroll : kMsgHScroll),
                          static_cast<std::uint32_t>(req), 0});
      return;
    }
    case WindowTree::Part::kClient: {
      const Rect client = tree_.ScreenClientRect(h);
      // The mouse position is known only by cell, so the middle of the cell is taken. With 9-pixel
      // cells, column 10 and a client area starting at 18, x is 90 + 4 - 18 = 76. A negative
      // result is raised to 0 below, because message parameters are unsigned.
      const std::int32_t x = e.column * tree_.cell_width() + tree_.cell_width() / 2 - client.x;
      const std::int32_t y = e.row * tree_.cell_height() + tree_.cell_height() / 2 - client.y;
      queue_.Post(Message{h, static_cast<std::uint16_t>(press ? kMsgMouseDown : kMsgMouseUp),
                          static_cast<std::uint32_t>(std::max(0, x)),
                          static_cast<std::uint32_t>(std::max(0, y))});
      return;
    }
    case WindowTree::Part::kNone:
      return;
  }
}

void MemoryWindowSystem::EndOfInput() {
  // Winds the program down one step per call: answer the innermost open box, else ask the top
  // window to close, else quit. Once a quit is requested there is nothing left to do.
  if (queue_.quit()) return;
  if (++end_steps_ > kMaxEndOfInputSteps) {
    PostQuit(0);
    return;
  }
  // The innermost box, unless it was answered already and another loop
  // (run from inside it) is the one asking.
  if (!boxes_.empty() && !boxes_.back()->done) {
    boxes_.back()->Finish(ClosingAnswer(boxes_.back()->buttons));
    return;
  }
  const WindowHandle top = tree_.z_order().empty() ? kNoWindow : tree_.z_order().back();
  // If the window asked last time is still on top, it did not go away on kMsgClose. Asking it
  // again could go on for ever, so the loop is ended instead.
  if (top == kNoWindow || top == end_closed_) {
    PostQuit(0);
    return;
  }
  end_closed_ = top;
  // The close is posted rather than sent, so it passes through the program's own message loop like
  // any other message.
  queue_.Post(Message{top, kMsgClose, 0, 0});
}

bool MemoryWindowSystem::PeekMessage(Message& m) { return Fetch(m, true, false); }

bool MemoryWindowSystem::GetMessage(Message& m) {
  Fetch(m, true, true);
  // False means quit, so the usual `while (GetMessage(m))` loop ends there. An empty wake-up
  // message from Fetch gives true.
  return m.code != kMsgQuit;
}

void MemoryWindowSystem::WaitMessage() {
  Message m;
  // Nothing is removed, so the message that ended the wait is there for the next PeekMessage or
  // GetMessage. An empty wake-up message was never queued and is simply dropped.
  Fetch(m, false, true);
}

bool MemoryWindowSystem::TranslateMessage(const Message& m) {
  if (m.code != kMsgKeyDown) return false;
  const auto key = static_cast<Key>(m.param1);
  std::uint32_t c;
  if (IsCharKey(key)) {
    c = static_cast<std::uint32_t>(key);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Ctrl with a letter gives a control code from 1 to 26, whatever the case: 'c' is 0x63 and 'C'
    // is 0x43, and both become 0x03.
    if (ctrl_down_ && letter) c &= 0x1F;
  } else if (key == Key::kEnter) {
    c = 0x0D;
  } else if (key == Key::kTab) {
    c = 0x09;
  } else if (key == Key::kBackspace) {
    c = 0x08;
  } else if (key == Key::kEsc) {
    c = 0x1B;
  } else {
    return false;
  }
  // The character goes to the front of the queue so that it follows its own key press at once,
  // ahead of keys typed later that are already waiting.
  queue_.PostFront(Message{m.window, kMsgChar, c, 0});
  return true;
}

std::uint32_t MemoryWindowSystem::DispatchMessage(const Message& m) {
  if (m.code == kMsgQuit) return 0;
  return Call(m.window, m);
}

bool MemoryWindowSystem::PostMessage(WindowHandle h, std::uint16_t code, std::uint32_t param1,
                                     std::uint32_t param2) {
  // kNoWindow is accepted: such a message reaches whoever runs the loop, while DispatchMessage
  // does nothing with it. A window destroyed after posting does no harm, since Call ignores a
  // handle it cannot find.
  if (h != kNoWindow && !IsWindow(h)) return false;
  queue_.Post(Message{h, code, param1, param2});
  return true;
}

std::uint32_t MemoryWindowSystem::SendMessage(WindowHandle h, std::uint16_t code,
                                              std::uint32_t param1, std::uint32_t param2) {
  // Runs the procedure now, past the queue, so messages posted earlier are still waiting when it
  // returns. The result is also 0 when the window does not exist.
  return Call(h, Message{h, code, param1, param2});
}

void MemoryWindowSystem::PostQuit(std::uint32_t exit_code) {
  queue_.RequestQuit(exit_code);
  Touch();
}

void MemoryWindowSystem::SendClose(WindowHandle h) { SendMessage(h, kMsgClose, 0, 0); }

void MemoryWindowSystem::DiscardPendingInput() {
  // Input can wait in two places, as messages already queued and as typing the source still holds,
  // so both are emptied.
  queue_.DiscardInput();
  if (source_) source_->DiscardTypeahead();
}

bool MemoryWindowSystem::IsKeyDown(Key key) const {
  // These are the only keys whose state is tracked; any other key reads as up. The state follows
  // the events accepted so far, not the messages handled so far.
  if (key == Key::kShift) return shift_down_;
  if (key == Key::kCtrl) return ctrl_down_;
  return false;
}

// ---- Focus, enabling, showing ----

WindowHandle MemoryWindowSystem::SetFocus(WindowHandle h) {
  // kNoWindow is returned for a refusal, but also when nothing had the focus before, so a caller
  // that must know has to check the focus itself.
  if (h != kNoWindow && (!IsWindow(h) || !tree_.EffectivelyEnabled(h))) return kNoWindow;
  const WindowHandle old = focus_;
  if (old == h) return h;
  // Every change of focus takes a new serial. After each procedure call below, a different serial
  // means that a nested change happened, and this call gives up rather than overwrite it.
  const std::uint64_t serial = ++focus_serial_;
  const WindowHandle new_top = h ? tree_.TopLevelOf(h) : kNoWindow;
  if (new_top != kNoWindow && new_top != active_) {
    const WindowHandle old_top = active_;
    // The new active window is set and raised before the messages go out, so both procedures see
    // it in place. focus_ still names the old window while they run.
    active_ = new_top;
    tree_.Raise(new_top);
    Touch();
    // A procedure that moves the focus itself while being (de)activated
    // wins over this call.
    if (IsWindow(old_top)) Call(old_top, Message{old_top, kMsgActivate, 0, new_top});
    if (serial != focus_serial_) return old;
    Call(new_top, Message{new_top, kMsgActivate, 1, old_top});
    if (serial != focus_serial_) return old;
    // The activation messages may have led to the target being destroyed or disabled, so the first
    // check is made again.
    if (!IsWindow(h) || !tree_.EffectivelyEnabled(h)) return old;
  }
  focus_ = h;
  Touch();
  // Remembered for FocusTargetOf, so that activating this top-level window later brings the focus
  // back to the same control.
  if (Window* t = tree_.Find(new_top)) t->last_focus = h;
  // Each side is told about the other: the window losing the focus gets the new handle, and the
  // one gaining it gets the old.
  if (IsWindow(old)) Call(old, Message{old, kMsgKillFocus, h, 0});
  if (serial != focus_serial_) return old;
  if (h != kNoWindow && focus_ == h && IsWindow(h)) Call(h, Message{h, kMsgSetFocus, old, 0});
  return old;
}

WindowHandle MemoryWindowSystem::FocusTargetOf(WindowHandle top) const {
  const Window* t = tree_.Find(top);
  if (!t) return kNoWindow;
  // The remembered control may have been destroyed, disabled or hidden since it was noted. In that
  // case the top-level window takes the focus itself.
  const WindowHandle f = t->last_focus;
  if (f != kNoWindow && tree_.IsInside(f, top) && tree_.EffectivelyEnabled(f) &&
      tree_.EffectivelyVisible(f))
    return f;
  return top;
}

void MemoryWindowSystem::ActivateTopLevel(WindowHandle top) { SetFocus(FocusTargetOf(top)); }

void MemoryWindowSystem::RecoverFocus() {
  // A visible active window stays active without a focused control, and Accept then sends keys to
  // it directly. Otherwise the top-most usable window is chosen.
  if (active_ != kNoWindow && IsWindow(active_) && tree_.EffectivelyVisible(active_)) return;
  active_ = kNoWindow;
  const auto& z = tree_.z_order();
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    const Window* w = tree_.Find(*it);
    // Owned windows are destroyed before their owner, which is already marked as dying by then.
    // Without that test the focus could be moved to a window about to go.
    if (w && w->visible() && w->enabled() && !w->dying && Activatable(*w)) {
      ActivateTopLevel(*it);
      return;
    }
  }
}

bool MemoryWindowSystem::Enable(WindowHandle h, bool enable) {
  Window* w = tree_.Find(h);
  if (!w) return false;
  const bool was_disabled = !w->enabled();
  // Nothing changes when the window is already in the wanted state. Enabling an enabled window has
  // enable true and was_disabled false, so it returns false and sends no message.
  if (enable != was_disabled) return was_disabled;
  if (enable) {
    w->style &= ~style::kDisabled;
  } else {
    w->style |= style::kDisabled;
  }
  Touch();
  Call(h, Message{h, kMsgEnable, enable ? 1u : 0u, 0});
  if (!enable && focus_ != kNoWindow && tree_.IsInside(focus_, h)) {
    // focus_ is cleared before the message goes out, so the procedure sees the focus as gone and
    // may set a new one. The copy keeps the handle to send to.
    const WindowHandle f = focus_;
    focus_ = kNoWindow;
    ++focus_serial_;
    Call(f, Message{f, kMsgKillFocus, 0, 0});
  }
  return was_disabled;
}

bool MemoryWindowSystem::IsEnabled(WindowHandle h) const {
  const Window* w = tree_.Find(h);
  return w && w->enabled();
}

bool MemoryWindowSystem::Show(WindowHandle h, ShowMode mode) {
  Window* w = tree_.Find(h);
  if (!w) return false;
  const bool was_visible = w->visible();
  Touch();
  if (mode == ShowMode::kHide) {
    w->style &= ~style::kVisible;
    if (focus_ != kNoWindow && tree_.IsInside(focus_, h)) {
      const WindowHandle f = focus_;
      focus_ = kNoWindow;
      ++focus_serial_;
      Call(f, Message{f, kMsgKillFocus, 0, 0});
    }
    // RecoverFocus looks for another window only if none is active or the active one is out of
    // sight. It is skipped when the procedure called above has already moved the focus.
    if (active_ == h) active_ = kNoWindow;
    if (focus_ == kNoWindow) RecoverFocus();
    return was_visible;
  }
  if (!w->child) {
    if (mode == ShowMode::kMaximized && !w->maximized) {
      // The rectangle is saved only on the way into the maximized state. Saving it again while
      // maximized would lose the size to go back to.
      w->normal_rect = w->rect;
      w->rect = WorkArea();
      w->maximized = true;
      w->canvas.Reset(0, 0);
    } else if (mode == ShowMode::kNormal && w->maximized) {
      w->rect = w->normal_rect;
      w->maximized = false;
      w->canvas.Reset(0, 0);
    }
  }
  w->style |= style::kVisible;
  Invalidate(h);
  if (!w->child && w->enabled() && active_ != h && Activatable(*w)) ActivateTopLevel(h);
  return was_visible;
}

bool MemoryWindowSystem::IsVisible(WindowHandle h) const { return tree_.EffectivelyVisible(h); }

void MemoryWindowSystem::SetTopMost(WindowHandle h, bool top_most) {
  Window* w = tree_.Find(h);
  if (!w || w->child) return;
  if (top_most) {
    w->style |= style::kTopMost;
  } else {
    w->style &= ~style::kTopMost;
  }
  tree_.Raise(h);
  Touch();
}

// ---- Text and state ----

bool MemoryWindowSystem::SetText(WindowHandle h, std::string_view text) {
  Window* w = tree_.Find(h);
  if (!w) return false;
  // An edit control keeps its text in its model and leaves w->text unused, so TextLength and
  // GetText also ask the model first.
  if (w->edit) {
    w->edit->SetText(text);
  } else {
    w->text.assign(text.data(), text.size());
  }
  Touch();
  Invalidate(h);
  return true;
}

std::size_t MemoryWindowSystem::TextLength(WindowHandle h) const {
  const Window* w = tree_.Find(h);
  if (!w) return 0;
  return w->edit ? w->edit->text().size() : w->text.size();
}

std::size_t MemoryWindowSystem::GetText(WindowHandle h, char* out, std::size_t capacity) const {
  const Window* w = tree_.Find(h);
  if (!w || !out) return 0;
  const std::string& s = w->edit ? w->edit->text() : w->text;
  // No terminating zero is written; the caller must use the returned count. With a capacity of 4,
  // "Hello" gives the bytes "Hell" and the result 4.
  const std::size_t n = std::min(capacity, s.size());
  std::copy_n(s.data(), n, out);
  return n;
}

bool MemoryWindowSystem::SetCheck(WindowHandle h, bool checked) {
  Window* w = tree_.Find(h);
  if (!w || w->kind != ControlKind::kButton) return false;
  w->checked = checked;
  Touch();
  return true;
}

bool MemoryWindowSystem::IsChecked(WindowHandle h) const {
  const Window* w = tree_.Find(h);
  return w && w->checked;
}

bool MemoryWindowSystem::SetEditLimit(WindowHandle h, std::uint16_t max_chars) {
  Window* w = tree_.Find(h);
  if (!w || !w->edit) return false;
  w->edit->set_limit(max_chars);
  return true;
}

bool MemoryWindowSystem::SetSelection(WindowHandle h, std::uint16_t start, std::uint16_t end) {
  Window* w = tree_.Find(h);
  if (!w || !w->edit) return false;
  w->edit->Select(start, end);
  // The visible size in cells is needed to scroll the text so that the caret stays in view after
  // the selection moves it.
  const CellRect c = tree_.ToCells(tree_.ScreenClientRect(h));
  w->edit->KeepCaretVisible(c.width(), c.height());
  Touch();
  return true;
}

bool MemoryWindowSystem::GetSelection(WindowHandle h, std::uint16_t& start,
                                      std::uint16_t& end) const {
  const Window* w = tree_.Find(h);
  if (!w || !w->edit) return false;
  // Positions are cut to 16 bits by capping, not wrapping: 70000 is reported as 65535 and not as
  // 4464.
  start = static_cast<std::uint16_t>(std::min<std::size_t>(w->edit->selection_start(), 0xFFFF));
  end = static_cast<std::uint16_t>(std::min<std::size_t>(w->edit->selection_end(), 0xFFFF));
  return true;
}

// ---- Tree and geometry ----

WindowHandle MemoryWindowSystem::GetControl(WindowHandle parent, std::uint16_t id) const {
  const Window* p = tree_.Find(parent);
  if (!p) return kNoWindow;
  // Only direct children are searched. If two share an id, the first in the child list is found.
  for (WindowHandle c : p->children) {
    const Window* w = tree_.Find(c);
    if (w && w->id == id) return c;
  }
  return kNoWindow;
}

std::uint16_t MemoryWindowSystem::GetControlId(WindowHandle h) const {
  const Window* w = tree_.Find(h);
  return w ? w->id : 0;
}

WindowHandle MemoryWindowSystem::GetParent(WindowHandle h) const {
  const Window* w = tree_.Find(h);
  // For a top-level window this is its owner, if it has one, because Create stores both kinds of
  // relation in the same field.
  return w ? w->parent : kNoWindow;
}

Rect MemoryWindowSystem::GetWindowRect(WindowHandle h) const { return tree_.ScreenRect(h); }

Rect MemoryWindowSystem::GetClientRect(WindowHandle h) const {
  if (!IsWindow(h)) return Rect{};
  const Rect c = tree_.ScreenClientRect(h);
  return Rect{0, 0, c.width, c.height};
}

bool MemoryWindowSystem::MoveWindow(WindowHandle h, const Rect& rect) {
  Window* w = tree_.Find(h);
  if (!w) return false;
  // A move that keeps the size keeps the painted cells. A change of size drops them, as they no
  // longer fit the client area.
  if (rect.width != w->rect.width || rect.height != w->rect.height) w->canvas.Reset(0, 0);
  w->rect = rect;
  // A window placed by hand stops counting as maximized; otherwise FitMaximized would put it back
  // over the whole work area at the next display change.
  w->maximized = false;
  if (w->edit) {
    const CellRect c = tree_.ToCells(tree_.ScreenClientRect(h));
    w->edit->KeepCaretVisible(c.width(), c.height());
  }
  Invalidate(h);
  Touch();
  return true;
}

void MemoryWindowSystem::GetGridCell(std::int32_t& width, std::int32_t& height) const {
  width = tree_.cell_width();
  height = tree_.cell_height();
}

void MemoryWindowSystem::SetGridCell(std::int32_t width, std::int32_t height) {
  tree_.set_cell(width, height);
  FitMaximized();
  InvalidateAll();
  Touch();
}

void MemoryWindowSystem::FitMaximized() {
  const Rect area = WorkArea();
  for (WindowHandle h : tree_.z_order()) {
    Window* w = tree_.Find(h);
    // A window that already fits is left alone, so it does not lose its painted cells for nothing.
    if (w && w->maximized && !(w->rect == area)) {
      w->rect = area;
      w->canvas.Reset(0, 0);
    }
  }
}

void MemoryWindowSystem::InvalidateAll() {
  tree_.ForEach([](Window& w) {
    // Only custom windows carry the flag that makes Fetch produce kMsgPaint. The built-in controls
    // are left out, as they are in Invalidate.
    if (w.kind == ControlKind::kCustom && w.visible()) w.invalid = true;
  });
}

// ---- Scroll bars ----

ScrollInfo* MemoryWindowSystem::Scroll(WindowHandle h, ScrollBar bar) {
  Window* w = tree_.Find(h);
  if (!w) return nullptr;
  return bar == ScrollBar::kHorizontal ? &w->hscroll : &w->vscroll;
}

bool MemoryWindowSystem::SetScrollRange(WindowHandle h, ScrollBar bar, std::int32_t min,
                                        std::int32_t max) {
  ScrollInfo* s = Scroll(h, bar);
  if (!s) return false;
  // A reversed range shrinks to a single value: min 5 and max 2 become 5 to 5. The clamp below
  // needs this, since std::clamp is undefined when its lower bound exceeds the upper.
  if (max < min) max = min;
  s->min = min;
  s->max = max;
  s->pos = std::clamp(s->pos, min, max);
  Touch();
  return true;
}

bool MemoryWindowSystem::GetScrollRange(WindowHandle h, ScrollBar bar, std::int32_t& min,
                                        std::int32_t& max) const {
  // The cast lets this const method share the lookup in Scroll; the result is only read.
  ScrollInfo* s = const_cast<MemoryWindowSystem*>(this)->Scroll(h, bar);
  if (!s) return false;
  min = s->min;
  max = s->max;
  return true;
}

std::int32_t MemoryWindowSystem::SetScrollPos(WindowHandle h, ScrollBar bar, std::int32_t pos) {
  ScrollInfo* s = Scroll(h, bar);
  if (!s) return 0;
  const std::int32_t old = s->pos;
  s->pos = std::clamp(pos, s->min, s->max);
  Touch();
  return old;
}

std::int32_t MemoryWindowSystem::GetScrollPos(WindowHandle h, ScrollBar bar) const {
  ScrollInfo* s = const_cast<MemoryWindowSystem*>(this)->Scroll(h, bar);
  return s ? s->pos : 0;
}

bool MemoryWindowSystem::ScrollContents(WindowHandle h, std::int32_t dx, std::int32_t dy) {
  Window* w = tree_.Find(h);
  if (!w) return false;
  // Child windows move by the exact pixels asked for, whereas the painting below can move only by
  // whole cells, so a small scroll may shift the children and leave the canvas alone.
  for (WindowHandle c : w->children) {
    if (Window* cw = tree_.Find(c)) {
      cw->rect.x += dx;
      cw->rect.y += dy;
    }
  }
  // The painted cells move by whole cells.
  const int cx = tree_.ToCellX(dx), cy = tree_.ToCellY(dy);
  if ((cx || cy) && w->canvas.columns > 0) {
    Canvas moved;
    // The cells are copied into a fresh canvas, so no cell is overwritten before it has been read.
    // Those pushed over the edge find no target and are lost, and the uncovered ones stay blank
    // until the window paints again.
    moved.Reset(w->canvas.columns, w->canvas.rows);
    for (int y = 0; y < w->canvas.rows; ++y)
      for (int x = 0; x < w->canvas.columns; ++x)
        if (PaintedCell* to = moved.at(x + cx, y + cy)) *to = *w->canvas.at(x, y);
    w->canvas = std::move(moved);
  }
  Invalidate(h);
  Touch();
  return true;
}

// ---- Painting ----

namespace {

// The client cells of a window, and its canvas sized to them.
CellRect PrepareCanvas(WindowTree& t, Window& w) {
  const CellRect c = t.ToCells(t.ScreenClientRect(w.handle));
  // The canvas is reset only when its size differs, so successive FillRect and DrawText calls
  // build on each other.
  if (w.canvas.columns != c.width() || w.canvas.rows != c.height())
    w.canvas.Reset(c.width(), c.height());
  return c;
}

// A client-pixel rectangle as canvas cells.
CellRect CanvasCells(const WindowTree& t, const CellRect& client, Rect screen_client,
                     const Rect& r) {
  // The rectangle is turned into cells at its place on the screen, and the client origin is
  // subtracted only afterwards. That way its edges are rounded on the same grid as the window's
  // own edges.
  const Rect abs{screen_client.x + r.x, screen_client.y + r.y, r.width, r.height};
  CellRect c = t.ToCells(abs);
  c.left -= client.left;
  c.right -= client.left;
  c.top -= client.top;
  c.bottom -= client.top;
  return c;
}

}  // namespace

bool MemoryWindowSystem::FillRect(WindowHandle h, const Rect& rect, Fill fill) {
  Window* w = tree_.Find(h);
  if (!w) return false;
  const CellRect client = PrepareCanvas(tree_, *w);
  const CellRect r = CanvasCells(tree_, client, tree_.ScreenClientRect(h), rect);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      // at() gives null outside the canvas, which clips a rectangle larger than the client area.
      // Grey leaves a shaded blank; any other fill puts the cell back to its default state.
      if (PaintedCell* c = w->canvas.at(x, y)) {
        *c = fill == Fill::kGrey ? PaintedCell{' ', cell_attr::kShade, true} : PaintedCell{};
      }
    }
  }
  Touch();
  return true;
}

bool MemoryWindowSystem::DrawText(WindowHandle h, const Rect& rect, std::string_view text,
                                  std::uint32_t flags) {
  Window* w = tree_.Find(h);
  if (!w) return false;
  const CellRect client = PrepareCanvas(tree_, *w);
  const CellRect r = CanvasCells(tree_, client, tree_.ScreenClientRect(h), rect);
  std::vector<std::string_view> lines;
  // Splits at "\r", "\n" or the pair "\r\n", which counts as one break. The text "a\r\nb" gives
  // two lines, "a\n" gives "a" and an empty line, and an empty text gives one empty line.
  for (std::size_t i = 0;;) {
    std::size_t e = i;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    lines.push_back(text.substr(i, e - i));
    if (e >= text.size()) break;
    i = e + 1;
    if (text[e] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  int top = r.top;
  // Two lines in five rows start one row down, (5 - 2) / 2 = 1. Four lines in two rows would start
  // at -1, so the top row is used and the last lines are cut off.
  if (flags & text_format::kVCenter)
    top = std::max(r.top, r.top + (r.height() - static_cast<int>(lines.size())) / 2);
  const std::uint8_t attr = (flags & text_format::kOnGrey) ? cell_attr::kShade : 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = top + static_cast<int>(i);
    if (row >= r.bottom) break;
    const int len = static_cast<int>(lines[i].size());
    int x = r.left;
    // A line wider than the rectangle starts left of it: 7 characters in 4 cells start at (4 - 7)
    // / 2 = -1. The column test below then cuts both ends. If both flags are set, right alignment
    // wins.
    if (flags & text_format::kCenter) x = r.left + (r.width() - len) / 2;
    if (flags & text_format::kRight) x = r.right - len;
    for (int k = 0; k < len; ++k) {
      const int col = x + k;
      if (col < r.left || col >= r.right) continue;
      if (PaintedCell* c = w->canvas.at(col, row))
        *c = PaintedCell{static_cast<std::uint8_t>(lines[i][static_cast<std::size_t>(k)]), attr,
                         true};
    }
  }
  Touch();
  return true;
}

void MemoryWindowSystem::Invalidate(WindowHandle h) {
  Window* w = tree_.Find(h);
  // This only sets a flag. Fetch turns it into a paint message once the queue is empty, so many
  // calls in a row cost one painting.
  if (w && w->kind == ControlKind::kCustom) w->invalid = true;
}

void MemoryWindowSystem::UpdateWindow(WindowHandle h) {
  Window* w = tree_.Find(h);
  if (!w) return;
  // The flag is cleared before the call, so that an Invalidate made by the procedure while it
  // paints is kept and leads to another painting.
  w->invalid = false;
  Call(h, Message{h, kMsgPaint, 0, 0});
}

// ---- Fonts ----

FontHandle MemoryWindowSystem::CreateFont(const FontSpec& spec) {
  if (spec.height < 0 || spec.width < 0) return kNoFont;
  FontEntry f;
  f.spec = spec;
  f.metrics.height = spec.height ? spec.height : kSystemFontHeight;
  // Without a given width, one is derived from the height: 21 gives (42 + 3) / 7 = 6, the system
  // font's own ratio. A height of 1 would give 0, so the result is at least 1.
  f.metrics.average_width =
      spec.width ? spec.width : std::max<std::int32_t>(1, (f.metrics.height * 2 + 3) / 7);
  f.alive = true;
  fonts_.push_back(std::move(f));
  return static_cast<FontHandle>(fonts_.size() - 1);
}

bool MemoryWindowSystem::DeleteFont(FontHandle font) {
  if (font <= kSystemFont || font >= fonts_.size() || !fonts_[font].alive) return false;
  // The slot is only marked as dead and not removed, since removing it would shift the handles of
  // all later fonts. The system font cannot be deleted, as GetFontMetrics falls back on it.
  fonts_[font].alive = false;
  return true;
}

FontMetrics MemoryWindowSystem::GetFontMetrics(FontHandle font) const {
  // A window can still hold the handle of a deleted font, because DeleteFont does not look for
  // users. Such a handle gets the system font's measures.
  if (font >= fonts_.size() || !fonts_[font].alive) return fonts_[kSystemFont].metrics;
  return fonts_[font].metrics;
}

bool MemoryWindowSystem::SetFont(WindowHandle h, FontHandle font) {
  Window* w = tree_.Find(h);
  if (!w || font == kNoFont || font >= fonts_.size() || !fonts_[font].alive) return false;
  w->font = font;
  return true;
}

FontHandle MemoryWindowSystem::GetFont(WindowHandle h) const {
  const Window* w = tree_.Find(h);
  return w ? w->font : kNoFont;
}

// ---- Message boxes ----

BoxAnswer MemoryWindowSystem::MessageBox(std::string_view text, std::string_view caption,
                                         BoxButtons buttons, BoxIcon icon,
                                         bool discard_pending_input) {
  // Done before the box opens, so that a key typed ahead cannot answer a question the user has not
  // seen yet.
  if (discard_pending_input) DiscardPendingInput();
  return RunMessageBox(*this, text, caption, buttons, icon);
}

}  // namespace vendalo
