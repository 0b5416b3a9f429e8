// Garbled key scripts: whatever the text, the parser answers kOk with sound
// steps or kBadInputData with an empty script and a "line N: " error, and a
// headless run driven by any script that parses ends by the end-of-script
// rule within a bounded number of messages, boxes and modal windows
// included.  The seed is fixed; VENDALO_FUZZ_ITERATIONS sets the number of
// scripts (default 2000), for longer runs under the sanitizer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "platform/memory_window_system.h"
#include "platform/temp_folder.h"
#include "platform/window_test_util.h"

namespace vendalo {
namespace {

using testing_util::Harness;

const char* const kPieces[] = {
    " ", "  ", "\n", "\r\n", "\t", "\r", "a", "Z", "9", "!", "?", "<Enter>", "<Tab>", "<S-Tab>",
    "<C-End>", "<C-S-Tab>", "<Esc>", "<BS>", "<Del>", "<Home>", "<End>", "<PgUp>", "<PgDn>",
    "<Up>", "<Down*3>", "<Left*2>", "<Right>", "<Space>", "<F1>", "<F6>", "<F12>", "<lt>",
    "<>>", "<x41>", "<xE9>", "<x1D>", "<x00>", "<C-a>", "<*3>", "<S->", "<C-", "<Tab*1000>",
    "<Tab*1001>", "<Down*99999>", "<Foo>", "<", ">", "\"", "\"\"", "\"a b\"", "\"<\"",
    "\"x\ny\"", "answer:Y", "answer:N", "answer:OK", "answer:Cancel", "answer:3", "answer:",
    "answer:maybe", "ANSWER:yes", "screen:s.txt", "screen:\"a b.txt\"", "screen:", "screen:\"",
    "click:1,1", "click:3,5", "click:99999,99999", "click:0,0", "click:1,", "click:,1",
    "click:", "click:1,2,3", "#", "# rem\n", "a#b", "\xC3\xA9", "\xC3", "\xE2\x82\xAC", "\xFF",
    "\x00", "!", "!!", "x",
};

int Iterations() {
  const char* e = std::getenv("VENDALO_FUZZ_ITERATIONS");
  const int n = e ? std::atoi(e) : 0;
  return n > 0 ? n : 2000;
}

std::string RandomScript(std::mt19937& rng) {
  std::string s;
  const int n = static_cast<int>(rng() % 40);
  for (int i = 0; i < n; ++i) {
    if (rng() % 12 == 0) {
      s += static_cast<char>(rng() % 256);
    } else {
      const char* p = kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
      s += (p[0] == '\0') ? std::string(1, '\0') : std::string(p);
    }
  }
  // Sometimes cut it anywhere, as a truncated file is.
  if (!s.empty() && rng() % 5 == 0) s.resize(rng() % s.size());
  return s;
}

// Oversized texts: long words, long quoted runs, many named keys, a long
// line of blanks, and pure binary.
std::string LongScript(std::mt19937& rng) {
  const std::size_t n = 1000 + rng() % 100000;
  switch (rng() % 5) {
    case 0: return std::string(n, 'k');
    case 1: return "\"" + std::string(n, 'q') + (rng() % 2 ? "\"" : "");
    case 2: {
      std::string s;
      while (s.size() < n) s += "<Tab>";
      return s;
    }
    case 3: return std::string(n, ' ') + "<" + std::string(n, 'x');
    default: {
      std::string s(n, '\0');
      for (char& c : s) c = static_cast<char>(rng() % 256);
      return s;
    }
  }
}

int LinesIn(const std::string& s) {
  int n = 1;
  for (char c : s)
    if (c == '\n') ++n;
  return n;
}

// The parse contract for one text; the script that came back.
KeyScript CheckParse(const std::string& text) {
  KeyScript k;
  k.steps.resize(3);  // must be replaced whatever happens
  std::string error;
  const Code r = ParseKeyScript(text, k, error);
  EXPECT_TRUE(r == rc::kOk || r == rc::kBadInputData) << r;
  if (r != rc::kOk) {
    EXPECT_TRUE(k.steps.empty());
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    return k;
  }
  const int lines = LinesIn(text);
  for (const ScriptStep& st : k.steps) {
    EXPECT_GE(st.line, 1);
    EXPECT_LE(st.line, lines);
    if (st.kind == ScriptStep::Kind::kClick) {
      EXPECT_GE(st.row, 1);
      EXPECT_GE(st.column, 1);
    }
    if (st.kind == ScriptStep::Kind::kAnswer) {
      EXPECT_TRUE(IsAnswerWord(st.argument)) << st.argument;
    }
    if (st.kind == ScriptStep::Kind::kScreen) {
      EXPECT_FALSE(st.argument.empty());
    }
  }
  // No byte makes more than 1000 steps (the largest repeat count).
  EXPECT_LE(k.steps.size(), text.size() * 1000);
  return k;
}

TEST(KeyScriptFuzz, GarbledTextsParseOrAreRefused) {
  std::mt19937 rng(20250107);
  const int n = Iterations();
  for (int i = 0; i < n; ++i) {
    const std::string text = (rng() % 100 == 0) ? LongScript(rng) : RandomScript(rng);
    (void)CheckParse(text);
    if (HasFailure()) {
      ADD_FAILURE() << "script: " << ::testing::PrintToString(text);
      return;
    }
  }
}

// A small application: a window with an edit, a push button and a check
// box.  '!' typed into the window opens a message box (nested while one is
// open), the button opens a modal window with its own loop, and a window
// that refuses to close sometimes stands in the way.
class HeadlessRun {
 public:
  explicit HeadlessRun(bool stubborn) {
    (void)h.ws.RegisterClass("Stubborn", [this](const Message& m) -> std::uint32_t {
      if (m.code == kMsgClose) return 0;
      return h.ws.DefaultProcedure(m);
    });
    (void)h.ws.RegisterClass("Main", [this](const Message& m) -> std::uint32_t {
      if (m.code == kMsgChar && m.param1 == '!' && depth < 4) {
        ++depth;
        (void)h.ws.MessageBox("Sure?", "Ask", BoxButtons::kYesNoCancel, BoxIcon::kWarning,
                              false);
        --depth;
        return 0;
      }
      if (m.code == kMsgCommand && (m.param1 & 0xFFFF) == 3001 && depth < 4) {
        ++depth;
        const WindowHandle modal = h.Window("Modal", 2, 1, 16, 3, "Main");
        Message n;
        int guard = 0;
        while (h.ws.IsWindow(modal) && h.ws.GetMessage(n) && ++guard < kMaxMessages) {
          h.ws.TranslateMessage(n);
          h.ws.DispatchMessage(n);
        }
        if (guard >= kMaxMessages) modal_hung = true;
        --depth;
        return 0;
      }
      return h.ws.DefaultProcedure(m);
    });
    main = h.Window("Main", 0, 0, 28, 5, "Main");
    edit = h.Control(main, "EDIT", "", style::kTabStop | style::kEditAutoScroll, 1, 0, 10, 2000);
    (void)h.Control(main, "BUTTON", "Go", style::kTabStop, 1, 1, 6, 3001);
    (void)h.Control(main, "BUTTON", "Chk", style::kTabStop | style::kButtonAutoCheck, 10, 1, 8,
                    3002);
    if (stubborn) (void)h.Window("Stuck", 4, 2, 12, 2, "Stubborn");
    h.ws.SetFocus(edit);
  }

  // Runs the script to its end; the number of messages dispatched.
  int Run(KeyScript script, const std::string& screen_file) {
    for (ScriptStep& st : script.steps)
      if (st.kind == ScriptStep::Kind::kScreen) st.argument = screen_file;
    HeadlessFrontEnd front(h.ws, std::move(script));
    front.Attach(30, 6);
    front.SetFinalScreenFile(screen_file);
    Message m;
    int n = 0;
    while (h.ws.GetMessage(m) && n < kMaxMessages) {
      h.ws.TranslateMessage(m);
      h.ws.DispatchMessage(m);
      ++n;
    }
    return n;
  }

  static constexpr int kMaxMessages = 2000000;
  Harness h;
  WindowHandle main = kNoWindow;
  WindowHandle edit = kNoWindow;
  int depth = 0;
  bool modal_hung = false;
};

// Scripts made mostly of valid pieces, so that most of them parse and run.
std::string RunnableScript(std::mt19937& rng) {
  static const char* const kRunPieces[] = {
      " ", "\n", "a", "b", "1", "!", "!", "<Enter>", "<Tab>", "<S-Tab>", "<C-End>", "<Esc>",
      "<BS>", "<Space>", "<Down*3>", "<Left>", "<Right>", "<Home>", "<F6>", "answer:Y",
      "answer:N", "answer:OK", "answer:Cancel", "answer:Retry", "answer:3", "answer:2",
      "screen:s.txt", "click:1,1", "click:2,3", "click:3,4", "click:3,12", "click:6,30",
      "click:99,99", "\"x y\"", "\"a\nb\"", "<xE9>", "<C-a>", "<Tab*20>", "Y", "N", "C", "O",
      "<S-F6>",
  };
  std::string s;
  const int n = static_cast<int>(rng() % 60);
  for (int i = 0; i < n; ++i) {
    s += kRunPieces[rng() % (sizeof kRunPieces / sizeof kRunPieces[0])];
    s += ' ';
  }
  return s;
}

TEST(KeyScriptFuzz, HeadlessRunsAlwaysEnd) {
  std::mt19937 rng(20250108);
  testing_support::TempFolder tmp;
  const std::string screen = tmp / "screen.txt";
  // The scripts' own screen:NAME steps write relative names: into the
  // temporary folder, not wherever the tests were started.
  const std::filesystem::path started_in = std::filesystem::current_path();
  std::filesystem::current_path(tmp.path());
  struct BackToTheStart {
    const std::filesystem::path& folder;
    ~BackToTheStart() {
      std::error_code ec;
      std::filesystem::current_path(folder, ec);
    }
  } back{started_in};
  const int n = Iterations() / 4 + 1;
  for (int i = 0; i < n; ++i) {
    const std::string text = (rng() % 4 == 0) ? RandomScript(rng) : RunnableScript(rng);
    KeyScript script = CheckParse(text);
    const std::size_t steps = script.steps.size();
    HeadlessRun run(rng() % 3 == 0);
    const int dispatched = run.Run(std::move(script), screen);
    // Every step is a few events, each a few messages; the end adds at
    // most 256 closing steps.
    const int bound = 2000 + static_cast<int>(steps) * 100;
    EXPECT_LT(dispatched, bound) << ::testing::PrintToString(text);
    EXPECT_TRUE(run.h.ws.QuitRequested()) << ::testing::PrintToString(text);
    EXPECT_FALSE(run.modal_hung) << ::testing::PrintToString(text);
    EXPECT_FALSE(run.h.ws.MessageBoxOpen());
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vendalo
