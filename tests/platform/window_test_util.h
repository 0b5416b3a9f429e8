// Helpers for the window system tests: a window system with a scripted
// front end, windows placed in grid cells, and a procedure that records
// what it receives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "platform/memory_window_system.h"

namespace vendalo::testing_util {

class Harness {
 public:
  Harness() = default;

  // Runs `script` until the window system has nothing more to do.  The
  // script's end does not close anything here (see RunToEnd for that).
  void Type(std::string_view script) {
    Start(script, false);
    Pump();
  }

  // Runs `script` with the end-of-input rule: the loop ends when quit comes.
  // Returns the number of messages dispatched (bounded, so a broken rule
  // fails instead of hanging).
  int RunToEnd(std::string_view script) {
    Start(script, true);
    int n = 0;
    Message m;
    while (ws.GetMessage(m) && n < 100000) {
      ws.TranslateMessage(m);
      ws.DispatchMessage(m);
      ++n;
    }
    return n;
  }

  void Start(std::string_view script, bool end) {
    KeyScript parsed;
    std::string error;
    EXPECT_EQ(ParseKeyScript(script, parsed, error), rc::kOk) << error;
    front = std::make_unique<HeadlessFrontEnd>(ws, std::move(parsed));
    front->SetEndWhenUsedUp(end);
    front->Attach(columns, rows);
  }

  void Pump() {
    Message m;
    int guard = 0;
    while (ws.PeekMessage(m) && m.code != kMsgQuit && ++guard < 100000) {
      ws.TranslateMessage(m);
      ws.DispatchMessage(m);
    }
  }

  // A visible top-level window at a cell with a size in cells.
  WindowHandle Window(std::string_view title, int col, int row, int cols, int rows_,
                      std::string_view cls = "Plain",
                      std::uint32_t extra = style::kCaption | style::kBorder) {
    EnsurePlain();
    WindowSpec s;
    s.class_name = cls;
    s.text = title;
    s.style = style::kVisible | extra;
    s.x = col * 9;
    s.y = row * 26;
    s.width = cols * 9;
    s.height = rows_ * 26;
    return ws.Create(s);
  }

  // A control at a client cell, one row high.
  WindowHandle Control(WindowHandle parent, std::string_view cls, std::string_view text,
                       std::uint32_t st, int col, int row, int width, std::uint16_t id) {
    WindowSpec s;
    s.class_name = cls;
    s.text = text;
    s.style = style::kChild | style::kVisible | st;
    s.x = col * 9;
    s.y = row * 26;
    s.width = width * 9;
    s.height = 26;
    s.parent = parent;
    s.id = id;
    return ws.Create(s);
  }

  std::string Text(WindowHandle h) const {
    std::string s(ws.TextLength(h), '\0');
    s.resize(ws.GetText(h, s.data(), s.size()));
    return s;
  }

  void EnsurePlain() {
    if (!ws.ClassExists("Plain")) (void)ws.RegisterClass("Plain", nullptr);
  }

  MemoryWindowSystem ws;
  std::unique_ptr<HeadlessFrontEnd> front;
  int columns = 80;
  int rows = 25;
};

// Registers a class whose procedure appends every message to `log` and
// then does what the default procedure does.
inline void RegisterRecorder(MemoryWindowSystem& ws, std::string_view name,
                             std::vector<Message>& log) {
  (void)ws.RegisterClass(name, [&ws, &log](const Message& m) {
    log.push_back(m);
    return ws.DefaultProcedure(m);
  });
}

// Wraps a window's procedure so that messages are logged first.
inline void Spy(MemoryWindowSystem& ws, WindowHandle h, std::vector<Message>& log) {
  auto old = std::make_shared<WindowProc>(ws.ReplaceProcedure(h, nullptr));
  (void)ws.ReplaceProcedure(h, [old, &log](const Message& m) {
    log.push_back(m);
    return (*old)(m);
  });
}

inline std::vector<Message> Only(const std::vector<Message>& log, std::uint16_t code) {
  std::vector<Message> out;
  for (const Message& m : log)
    if (m.code == code) out.push_back(m);
  return out;
}

}  // namespace vendalo::testing_util
