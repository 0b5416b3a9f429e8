// Fixture for the window-manager tests: a runtime over the in-memory window
// system driven by key scripts (headless front end), an in-memory device,
// a fixed clock, and a stand-in for the screens (FakeScreen) that gives
// fields, leave checks and stores directly.  Message boxes go to a plain
// recording host unless a test switches to the window system's own host.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/catalog.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "platform/clock.h"
#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "platform/memory_file_system.h"
#include "platform/memory_window_system.h"
#include "platform/plain_message_box.h"
#include "screen/action_dispatch.h"
#include "screen/control_ids.h"
#include "screen/field_controls.h"
#include "screen/modal_loop.h"
#include "screen/open_window.h"
#include "screen/window_links.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo::screen_testing {

// One screen's fields and options, as the screens would give them.
struct FakeField {
  FieldFacts facts;
  std::string alarm;  // ALARM$ item
};

class FakeScreen final : public WindowLinks {
 public:
  std::map<std::uint16_t, std::vector<FakeField>> screens;
  std::map<std::uint16_t, std::int32_t> keymaps;
  std::map<std::uint16_t, std::pair<std::uint16_t, std::uint16_t>> line_areas;
  std::vector<std::pair<std::uint16_t, std::string>> stored;  // (field, text) of StoreTyped
  Code store_result = 0;
  std::vector<std::uint16_t> became_current;
  std::vector<std::uint8_t> saved_files;

  void ScreenBecameCurrent(Runtime&, std::uint16_t screen) override {
    became_current.push_back(screen);
  }
  std::int32_t KeymapRow(Runtime&, std::uint16_t screen) override {
    auto it = keymaps.find(screen);
    return it == keymaps.end() ? 0 : it->second;
  }
  std::uint16_t FieldCount(Runtime&, std::uint16_t screen) override {
    auto it = screens.find(screen);
    return it == screens.end() ? 0 : static_cast<std::uint16_t>(it->second.size());
  }
  bool Field(Runtime&, std::uint16_t screen, std::uint16_t n, FieldFacts* out) override {
    const FakeField* f = Find(screen, n);
    if (!f) return false;
    *out = f->facts;
    return true;
  }
  void LineArea(Runtime&, std::uint16_t screen, std::uint16_t* first,
                std::uint16_t* last) override {
    auto it = line_areas.find(screen);
    *first = it == line_areas.end() ? 0 : it->second.first;
    *last = it == line_areas.end() ? 0 : it->second.second;
  }
  TextValue LeaveCheckItem(Runtime&, std::uint16_t screen, std::uint16_t n) override {
    const FakeField* f = Find(screen, n);
    return f ? TextValue::Of(f->alarm) : TextValue();
  }
  Code StoreTyped(Runtime&, std::uint16_t n, TextValue text) override {
    stored.emplace_back(n, text.str());
    return store_result;
  }
  void SaveRecordBuffer(Runtime&, std::uint8_t file, void* saved, std::uint16_t size) override {
    saved_files.push_back(file);
    std::memset(saved, 'S', size);
  }

  const FakeField* Find(std::uint16_t screen, std::uint16_t n) const {
    auto it = screens.find(screen);
    if (it == screens.end() || n == 0 || n > it->second.size()) return nullptr;
    return &it->second[n - 1];
  }
};

// An action handler that records what it is given.  It finds its recorder
// through the hook data of the current window record.
struct Recorder {
  std::vector<std::uint16_t> actions;
  std::function<Code(std::uint16_t)> answer;  // empty: 0
};

inline Code RecordingHandler(Runtime& rt, std::uint16_t action) {
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec) || !rec.hook_data) return rc::kInternalError;
  auto* r = static_cast<Recorder*>(rec.hook_data);
  r->actions.push_back(action);
  return r->answer ? r->answer(action) : rc::kOk;
}

inline Platform MakeScreenPlatform(FileSystem* files, Clock* clock, WindowSystem* windows,
                                   MessageBoxHost* boxes) {
  Platform p;
  p.files = files;
  p.clock = clock;
  p.windows = windows;
  p.boxes = boxes;
  return p;
}

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : rt(MakeScreenPlatform(&fs, &clock, &ws, &boxes)) {}

  void SetUp() override {
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(rt), 0);
    ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, kEnvLanguage, "EN"_tv), 0);
    ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, 2, "OR0000"_tv), 0);
    wm().set_links(&screen);
    ws.SetDisplayCells(display_columns, display_rows);
  }
  void TearDown() override {
    EXPECT_EQ(ReleaseWindowRecords(rt), 0);
    EXPECT_EQ(ReleaseVariables(rt), 0);
    EXPECT_EQ(rt.ReleaseCoreStores(), 0) << "a block outlived the test";
  }

  WindowManager& wm() { return rt.store<WindowManager>(); }
  std::int32_t Word(std::uint16_t n) { return GetStateWord(rt, n); }
  void SetWord(std::uint16_t n, std::int32_t v) { ASSERT_EQ(SetStateWord(rt, n, v), 0); }

  // Boxes go to the window system from now on (answers from the scripts).
  void UseWindowBoxes() { rt.platform().boxes = nullptr; }

  // Types a key script and handles everything it causes; the script's end
  // closes nothing (boxes still open when it is used up answer as closed).
  void Keys(std::string_view script) {
    KeyScript parsed;
    std::string error;
    ASSERT_EQ(ParseKeyScript(script, parsed, error), rc::kOk) << error;
    front = std::make_unique<HeadlessFrontEnd>(ws, std::move(parsed));
    front->SetEndWhenUsedUp(false);
    front->Attach(display_columns, display_rows);
    Pump();
  }
  void Pump() {
    Message m;
    int guard = 0;
    while (ws.PeekMessage(m) && m.code != kMsgQuit && ++guard < 100000) {
      ws.TranslateMessage(m);
      ws.DispatchMessage(m);
    }
  }

  // A window of `kind` on the stack, shown, with a window record for
  // screen 0 (its fields as given) and the recording handler installed.
  WindowHandle OpenForm(std::vector<FakeField> fields, WindowRole role = WindowRole::kAccept,
                        std::uint16_t kind = 5) {
    screen.screens[0] = std::move(fields);
    OpenWindowArgs a;
    a.kind = kind;
    a.role = role;
    a.title = "Form"_tv;
    a.columns = 40;
    a.rows = 10;
    const WindowHandle w = OpenWindow(rt, a);
    EXPECT_NE(w, kNoWindow);
    WindowRecordSpec spec;
    spec.screen = 0;
    spec.window = w;
    spec.values_size = 10;
    EXPECT_EQ(CreateWindowRecord(rt, spec, &record), 0);
    EXPECT_EQ(SetActionHandler(rt, RecordingHandler, nullptr, &recorder), 0);
    const auto& list = screen.screens[0];
    for (std::uint16_t n = 1; n <= list.size(); ++n) {
      FieldControlSpec f;
      f.number = n;
      f.row = list[n - 1].facts.row;
      f.column = list[n - 1].facts.column;
      f.shown_width = list[n - 1].facts.shown_width;
      f.edit_order = list[n - 1].facts.edit_order;
      f.type = list[n - 1].facts.type;
      (void)CreateFieldControl(rt, f);
    }
    ShowTop(rt, show_top::kShow);
    return w;
  }
  // Field n at row n, column 10, width 8, type A, edit order n.
  static std::vector<FakeField> Fields(int count) {
    std::vector<FakeField> out;
    for (int n = 1; n <= count; ++n) {
      FakeField f;
      f.facts.row = static_cast<std::uint16_t>(n);
      f.facts.column = 10;
      f.facts.shown_width = 8;
      f.facts.edit_order = static_cast<std::uint16_t>(n);
      out.push_back(f);
    }
    return out;
  }
  WindowHandle Control(WindowHandle window, std::uint16_t id) { return ws.GetControl(window, id); }
  std::string Text(WindowHandle h) {
    std::string s(ws.TextLength(h), '\0');
    s.resize(ws.GetText(h, s.data(), s.size()));
    return s;
  }
  std::uint16_t CurrentField() {
    WindowRecord rec;
    return ReadCurrentWindowRecord(rt, &rec) ? rec.current_field : 0xFFFF;
  }
  // The actions the handler saw, without the focus and activation notices.
  std::vector<std::uint16_t> Commands() const {
    std::vector<std::uint16_t> out;
    for (std::uint16_t a : recorder.actions) {
      const std::uint8_t low = a & 0xFF;
      if (low != 91 && low != 92 && low != 95 && low != 38) out.push_back(a);
    }
    return out;
  }

  int display_columns = 100;
  int display_rows = 40;
  MemoryFileSystem fs;
  FixedClock clock{DateTime{2024, 12, 31, 9, 5, 7, 0}};
  PlainMessageBox boxes{nullptr};
  MemoryWindowSystem ws;
  std::unique_ptr<HeadlessFrontEnd> front;
  FakeScreen screen;
  Recorder recorder;
  std::uint16_t record = 0;
  Runtime rt;
};

}  // namespace vendalo::screen_testing
