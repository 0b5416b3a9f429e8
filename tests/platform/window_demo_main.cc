// A small form on the window system, for trying the terminal front end by
// hand.  Not part of the test binary (everything is inside the #ifdef);
// build it against the library:
//
//   g++ -std=c++20 -DVENDALO_WINDOW_DEMO -Isrc tests/platform/window_demo_main.cc
//       build/libvendalo_rt.a -lncursesw -o /tmp/window_demo      (one line)
//   /tmp/window_demo                 # in a terminal
//   /tmp/window_demo --keys 'abc <Tab> x <F8> answer:Y'   # headless, prints the screen
//
// Keys: Tab / Shift+Tab move, F8 asks a question, Esc asks to leave,
// Enter or Space press the focused button.
#ifdef VENDALO_WINDOW_DEMO

#include <cstdio>
#include <memory>
#include <string>

#include "platform/headless_front_end.h"
#include "platform/memory_window_system.h"
#include "platform/terminal_front_end.h"

using namespace vendalo;

namespace {

constexpr std::uint16_t kStatusId = 1481;

// Holds the window system and the one form built on it. Keys arrive through Loop at the focused
// control, whose commands and forwarded keys end up in FormProc. The installed procedures capture
// this, so the object must not be moved or destroyed while they can still be called.
struct Demo {
  MemoryWindowSystem ws;
  WindowHandle form = kNoWindow;

  void Status(const std::string& text) { ws.SetText(ws.GetControl(form, kStatusId), text); }

  // Takes position and width in cells relative to the form and converts them to pixels. With a 9 x
  // 26 cell, column 14, row 1 and width 6 give x 126, y 26 and 54 x 26 pixels. The form must exist
  // already, as it becomes the parent.
  WindowHandle Add(const char* cls, const char* text, std::uint32_t st, int col, int row,
                   int width, std::uint16_t id) {
    std::int32_t cw, ch;
    ws.GetGridCell(cw, ch);
    WindowSpec s;
    s.class_name = cls;
    s.text = text;
    s.style = style::kChild | style::kVisible | st;
    s.x = cw * col;
    s.y = ch * row;
    s.width = cw * width;
    s.height = ch;
    s.parent = form;
    s.id = id;
    return ws.Create(s);
  }

  // Fields pass Esc and F8 to the form, as the runtime's field procedures do.
  void Field(WindowHandle edit) {
    // The new procedure needs the old one, which is known only once ReplaceProcedure returns. The
    // shared holder is captured empty and filled by the assignment.
    auto old = std::make_shared<WindowProc>();
    *old = ws.ReplaceProcedure(edit, [this, old](const Message& m) -> std::uint32_t {
      const auto key = static_cast<Key>(m.param1);
      if (m.code == kMsgKeyDown && (key == Key::kEsc || key == Key::kF8))
        return ws.SendMessage(form, kMsgKeyDown, m.param1, 0);
      return (*old)(m);
    });
  }

  std::uint32_t FormProc(const Message& m) {
    switch (m.code) {
      case kMsgCommand:
        // Notification code and control id are both packed into param1; anything but a click is
        // dropped here.
        if (CommandNotification(m.param1) != kNotifyClicked) return 0;
        switch (CommandId(m.param1)) {
          case 3001:
            // Clears the four editable fields only; the check box and the read-only year keep
            // their values.
            for (std::uint16_t id : {2000, 2001, 2002, 2003}) ws.SetText(ws.GetControl(form, id), "");
            Status("New record");
            break;
          case 3008:
            ws.MessageBox("The record was saved.", "Information Message", BoxButtons::kOk,
                          BoxIcon::kInformation, true);
            Status("Saved");
            break;
          // The Exit button and Esc both go through SendClose, so the question about leaving is
          // asked in one place.
          case 3100: ws.SendClose(form); break;
          case 2004:
            // Nothing here sets the check mark: the auto-check style leaves that to the button,
            // and this only reads the state.
            Status(ws.IsChecked(ws.GetControl(form, 2004)) ? "Active" : "Not active");
            break;
        }
        return 0;
      case kMsgKeyDown:
        if (static_cast<Key>(m.param1) == Key::kF8) {
          const BoxAnswer a = ws.MessageBox("Delete the record?", "Information Request",
                                            BoxButtons::kYesNo, BoxIcon::kWarning, true);
          Status(a == BoxAnswer::kYes ? "Deleted" : "Kept");
          return 0;
        }
        if (static_cast<Key>(m.param1) == Key::kEsc) {
          ws.SendClose(form);
          return 0;
        }
        return ws.DefaultProcedure(m);
      case kMsgClose:
        // Only Yes destroys the form. No and Cancel also return 0 without calling the default
        // procedure, so the form stays open.
        if (ws.MessageBox("Leave the demo?", "Information Request", BoxButtons::kYesNoCancel,
                          BoxIcon::kInformation, true) == BoxAnswer::kYes)
          ws.Destroy(form);
        return 0;
      case kMsgDestroy:
        // Destroying the form posts the quit message, which makes GetMessage return false and ends
        // Loop.
        ws.PostQuit(0);
        return 0;
      default:
        return ws.DefaultProcedure(m);
    }
  }

  // The class has to be registered before the form is created, and form stays kNoWindow until
  // Create returns. The controls come after that because Add and Field use the handle.
  void Build() {
    (void)ws.RegisterClass("DemoForm", [this](const Message& m) { return FormProc(m); });
    std::int32_t cw, ch;
    ws.GetGridCell(cw, ch);
    WindowSpec s;
    s.class_name = "DemoForm";
    s.text = "Clients - window system demo";
    s.style = style::kVisible | style::kCaption | style::kBorder;
    s.x = cw * 4;
    s.y = ch * 2;
    s.width = cw * 60;
    s.height = ch * 14;
    form = ws.Create(s);
    Add("STATIC", "Code:", 0, 2, 1, 6, 4001);
    Field(Add("EDIT", "K001", style::kTabStop | style::kEditAutoScroll, 14, 1, 6, 2000));
    // Six characters, the same as the width of the field in cells.
    ws.SetEditLimit(ws.GetControl(form, 2000), 6);
    Add("STATIC", "Name:", 0, 2, 2, 6, 4002);
    // Accented letters are single bytes written as hex escapes. An escape runs on through every
    // hex digit that follows, so a next letter from a to f would be swallowed.
    Field(Add("EDIT", "Jos\xE9 Mu\xF1oz", style::kTabStop | style::kEditAutoScroll, 14, 2, 20,
              2001));
    Add("STATIC", "Password:", 0, 2, 3, 10, 4003);
    Field(Add("EDIT", "", style::kTabStop | style::kEditPassword | style::kEditAutoScroll, 14,
              3, 10, 2002));
    Add("STATIC", "Amount:", 0, 2, 4, 8, 4004);
    Field(Add("EDIT", "", style::kTabStop | style::kEditNumber | style::kEditRight, 14, 4, 8,
              2003));
    Add("STATIC", "A\xF1o:", 0, 2, 5, 5, 4005);
    Field(Add("EDIT", "2024", style::kEditReadOnly, 14, 5, 6, 2005));
    Add("BUTTON", "Active", style::kTabStop | style::kButtonAutoCheck, 14, 6, 12, 2004);
    Add("EDIT", "Ready", style::kEditReadOnly, 2, 8, 56, kStatusId);
    Add("BUTTON", "New", style::kTabStop, 6, 11, 12, 3001);
    Add("BUTTON", "Save", style::kTabStop | style::kButtonDefault, 24, 11, 12, 3008);
    Add("BUTTON", "Exit", style::kTabStop, 42, 11, 12, 3100);
    ws.SetFocus(ws.GetControl(form, 2000));
  }

  void Loop() {
    Message m;
    while (ws.GetMessage(m)) {
      ws.TranslateMessage(m);
      ws.DispatchMessage(m);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  Demo demo;
  // Any other argument count or option falls through to the interactive terminal.
  if (argc == 3 && std::string(argv[1]) == "--keys") {
    KeyScript script;
    std::string error;
    // A script that cannot be parsed ends the program with 2 before a window exists; a missing
    // terminal gives 1.
    if (ParseKeyScript(argv[2], script, error) != rc::kOk) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    HeadlessFrontEnd front(demo.ws, std::move(script));
    // The form ends at column 64 and row 16, so it fits on this screen.
    front.Attach(80, 25);
    const std::string shot = "/tmp/window_demo_screen.txt";
    front.SetFinalScreenFile(shot);
    demo.Build();
    demo.Loop();
    std::fputs(demo.ws.ScreenText().c_str(), stdout);
    // Notes go to standard error so that standard output carries just the screen text.
    for (const auto& n : front.notes()) std::fprintf(stderr, "note: %s\n", n.c_str());
    return 0;
  }
  TerminalFrontEnd terminal(demo.ws);
  TerminalOptions options;
  options.stderr_log = "/tmp/window_demo.log";
  if (terminal.Start(options) != rc::kOk) {
    std::fprintf(stderr, "window_demo: standard input and output must be a terminal\n");
    return 1;
  }
  demo.Build();
  demo.Loop();
  terminal.Stop();
  return 0;
}

#endif  // VENDALO_WINDOW_DEMO
