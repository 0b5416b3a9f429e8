// vendalo-tool wmdemo [--keys SCRIPT] [--screen FILE] [--ui web [--listen
// ADDR:PORT] [--token TEXT] [--idle SECONDS]]: a small form built by
// the window manager — labels, edit fields with a leave check, a check box,
// a button bar and the "Ok" button — for trying the window layer by hand.
// On a terminal it runs in the terminal; with --keys (the keys themselves)
// it runs headless and prints the last screen (or writes it to --screen);
// with --ui web it serves the form to browsers, one run per tab.
//
// Keys: Tab / Enter / Shift+Tab move (Code may not stay empty), Space
// toggles Active, F8 asks to delete, Esc asks to leave, F6 is the Search
// button of the bar.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/message_boxes.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "platform/memory_window_system.h"
#include "platform/terminal_front_end.h"
#include "platform/web_front_end.h"
#include "platform/web_options.h"
#include "platform/web_server.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/control_ids.h"
#include "screen/controls.h"
#include "screen/default_action_handler.h"
#include "screen/field_controls.h"
#include "screen/modal_loop.h"
#include "screen/open_window.h"
#include "screen/pixel_rules.h"
#include "screen/window_manager.h"
#include "tool/tool.h"

namespace vendalo::tool {
namespace {

struct DemoField {
  const char* label;
  const char* variable;
  FieldFacts facts;
  const char* alarm;
};

// Row, column, shown width, edit order, type.
const DemoField kFields[] = {
    {"Code:", "CODE$", {1, 12, 6, 1, 'A'}, "'Code is required';CODE$<>''"},
    {"Name:", "NAME$", {2, 12, 24, 2, 'A'}, ""},
    {"Amount:", "AMOUNT#", {3, 12, 10, 3, 'N'}, "'Amount must be above 0';AMOUNT#>0"},
    {"Active:", "ACTIVE$", {4, 12, 3, 4, 'L'}, ""},
};
constexpr std::uint16_t kFieldCount = sizeof kFields / sizeof kFields[0];

// The screen of the demo, standing in for a screen definition.
class DemoScreen final : public WindowLinks {
 public:
  std::uint16_t FieldCount(Runtime&, std::uint16_t) override { return kFieldCount; }
  bool Field(Runtime&, std::uint16_t, std::uint16_t n, FieldFacts* out) override {
    if (n < 1 || n > kFieldCount) return false;
    *out = kFields[n - 1].facts;
    return true;
  }
  TextValue LeaveCheckItem(Runtime&, std::uint16_t, std::uint16_t n) override {
    return n >= 1 && n <= kFieldCount ? TextValue::Of(kFields[n - 1].alarm) : TextValue();
  }
  Code StoreTyped(Runtime& rt, std::uint16_t n, TextValue text) override {
    if (n < 1 || n > kFieldCount) return rc::kDataOutBound;
    return AssignFromText(rt, TextValue::Of(kFields[n - 1].variable), text, false);
  }
};

Code Say(Runtime& rt, const char* text, int type) {
  return static_cast<Code>(ShowMessageBox(rt, TextValue::Of(text), TextValue(), type));
}

Code DemoAction(Runtime& rt, std::uint16_t act) {
  switch (ActionOf(act)) {
    case action::kEscape:
      return YesNoQuestion(rt, "Leave the form?"_tv) ? action_result::kCloseWindow : 0;
    case action::kCloseRequest:
      return action_result::kLetClose;
    case action::kButton:
      switch (ArgumentOf(act)) {
        case button::kDelete:
          (void)YesNoQuestion(rt, "Delete the record?"_tv);
          return 0;
        case button::kOk:
          (void)Say(rt, "Saved.", box_type::kInformation);
          return action_result::kCloseWindow;
        default:
          (void)Say(rt, "That button has nothing to do in this demo.", box_type::kWarning);
          return 0;
      }
    default: {
      const Code r = DefaultActionHandler(rt, act);
      if (r == action_result::kFormCompleted) {
        (void)Say(rt, "All fields done: press Ok to save.", box_type::kInformation);
        return 0;
      }
      return r == rc::kBadInputData ? 0 : r;
    }
  }
}

WindowHandle BuildForm(Runtime& rt) {
  WindowManager& wm = rt.store<WindowManager>();
  // The form's own grid (as a screen's SCREENSIZE$ would give it): 44 x 6
  // cells, one cell left of column 1, two button rows below.
  wm.geometry().SetOverrideSize(44, 6);
  wm.geometry().SetLayout(1, 0, 2, kKeepValue);
  OpenWindowArgs a;
  a.kind = 5;
  a.role = WindowRole::kAccept;
  a.title = "Customer"_tv;
  const WindowHandle w = OpenWindow(rt, a);
  if (!w) return kNoWindow;
  WindowRecordSpec spec;
  spec.screen = 0;
  spec.window = w;
  spec.values_size = 64;
  if (CreateWindowRecord(rt, spec) != rc::kOk) return kNoWindow;
  if (SetActionHandler(rt, DemoAction, nullptr, nullptr) != rc::kOk) return kNoWindow;
  // "L" fields are check boxes while bit value 0x10 of _AUXSTAT is set.
  (void)ChangeStateBits(rt, sysvar::kAuxStat, 0x10, true);
  for (std::uint16_t n = 1; n <= kFieldCount; ++n) {
    const DemoField& f = kFields[n - 1];
    (void)CreateLabel(rt, w, f.facts.row, 2, TextValue::Of(f.label));
    FieldControlSpec c;
    c.number = n;
    c.row = f.facts.row;
    c.column = f.facts.column;
    c.shown_width = f.facts.shown_width;
    c.edit_order = f.facts.edit_order;
    c.type = f.facts.type;
    (void)CreateFieldControl(rt, c);
  }
  (void)CreateLabel(rt, w, 6, 2, "Tab/Enter move  Space ticks  Esc leaves"_tv);
  // The bar: four buttons sharing the first bottom row, the "Ok" button on
  // the last one.
  const CellSize cell = CurrentCellSize(rt);
  const std::int32_t width = ColumnsWidth(wm.geometry().active(), cell, 11);
  const struct {
    const char* label;
    std::uint8_t button;
  } bar[] = {{"Prev.", button::kPrevious},
             {"Next", button::kNext},
             {"Search", button::kFind},
             {"Delete", button::kDelete}};
  std::int32_t x = 1;
  for (const auto& b : bar) {
    (void)CreateButton(rt, w, x, width, TextValue::Of(b.label),
                       static_cast<std::uint16_t>(control_id::kBarButtons + b.button));
    x += width;
  }
  (void)CreateOkButton(rt, w);
  ShowTop(rt, show_top::kShow);
  (void)FocusField(rt, FieldControlId(1));
  return w;
}

int RunWmDemo(int argc, char** argv) {
  std::string keys, screen_file;
  bool scripted = false;
  HostOptions web_host;  // --ui web and its options
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ui" && i + 1 < argc && std::string(argv[i + 1]) == "web") {
      web_host.ui = argv[++i];
    } else if (a == "--listen" && i + 1 < argc) {
      web_host.listen = argv[++i];
    } else if (a == "--token" && i + 1 < argc) {
      web_host.token = argv[++i];
    } else if (a == "--idle" && i + 1 < argc) {
      web_host.idle = argv[++i];
    } else if (a == "--keys" && i + 1 < argc) {
      keys = argv[++i];
      scripted = true;
    } else if (a == "--screen" && i + 1 < argc) {
      screen_file = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: vendalo-tool wmdemo [--keys SCRIPT] [--screen FILE] [--ui web "
                   "[--listen ADDR:PORT] [--token TEXT] [--idle SECONDS]]\n");
      return 2;
    }
  }
  MemoryWindowSystem ws;
  std::unique_ptr<TerminalFrontEnd> terminal;
  std::unique_ptr<HeadlessFrontEnd> headless;
  std::unique_ptr<WebFrontEnd> web;
  std::string print_file;
  if (!web_host.ui.empty()) {
    WebServerOptions server;
    WebFrontEndOptions front_end;
    WebSessionPtr session;
    std::string error;
    if (!WebOptionsFromHost(web_host, &server, &front_end, &error) ||
        !ServeWeb(server, stdout, &session, &error)) {
      std::fprintf(stderr, "wmdemo: %s\n", error.c_str());
      return 2;
    }
    web = std::make_unique<WebFrontEnd>(ws, std::move(session), front_end);
    web->SetFinalScreenFile(screen_file);
    web->Attach();
  } else if (!scripted && isatty(0) && isatty(1)) {
    terminal = std::make_unique<TerminalFrontEnd>(ws);
    if (terminal->Start() != rc::kOk) {
      std::fprintf(stderr, "wmdemo: cannot use the terminal\n");
      return 1;
    }
  } else {
    // The screen as it is when the keys are used up (the windows are then
    // asked to close): to --screen, else printed.
    if (screen_file.empty()) {
      print_file = "/tmp/vendalo-wmdemo-" + std::to_string(getpid()) + ".txt";
      screen_file = print_file;
    }
    KeyScript script;
    std::string error;
    if (ParseKeyScript(keys, script, error) != rc::kOk) {
      std::fprintf(stderr, "wmdemo: bad key script: %s\n", error.c_str());
      return 2;
    }
    headless = std::make_unique<HeadlessFrontEnd>(ws, std::move(script));
    headless->SetFinalScreenFile(screen_file);
    headless->Attach();
  }

  int status = 0;
  {
    Platform platform;
    platform.windows = &ws;
    Runtime rt(platform);
    DemoScreen screen;
    rt.store<WindowManager>().set_links(&screen);
    (void)rt.store<WindowManager>().fonts().Push(&ws, 26, 9, 1, "System");
    if (rt.CreateCoreStores() != rc::kOk || CreateVariables(rt) != rc::kOk ||
        rt.strings().Set(strlist::kEnvironment, 4, "EN"_tv) != rc::kOk) {
      status = 1;
    } else if (!BuildForm(rt)) {
      std::fprintf(stderr, "wmdemo: the form cannot be built\n");
      status = 1;
    } else {
      (void)RunModal(rt, kNoWindow);
    }
    (void)ReleaseWindowRecords(rt);
    (void)ReleaseVariables(rt);
    (void)rt.ReleaseCoreStores();
  }
  if (terminal) terminal->Stop();
  if (web && web->Finish() != rc::kOk)
    std::fprintf(stderr, "wmdemo: cannot write the screen to %s\n", screen_file.c_str());
  if (headless) {
    (void)headless->Finish();
    for (const std::string& note : headless->notes()) std::fprintf(stderr, "wmdemo: %s\n",
                                                                   note.c_str());
    if (!print_file.empty()) {
      if (std::FILE* f = std::fopen(print_file.c_str(), "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) std::fwrite(buf, 1, n, stdout);
        std::fclose(f);
      }
      std::remove(print_file.c_str());
    }
  }
  return status;
}

}  // namespace

VENDALO_TOOL_COMMAND(wmdemo, "wmdemo",
                     "wmdemo [--keys SCRIPT] [--screen FILE] [--ui web [--listen ADDR:PORT] "
                     "[--token TEXT] [--idle SECONDS]]  a form of the window manager",
                     RunWmDemo);

}  // namespace vendalo::tool
