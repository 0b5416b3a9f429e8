// The runtime's message boxes shown on the window system: button sets,
// icons, captions, answers from message 0011, and the discarding of input
// typed ahead while the application has no main window.
#include <gtest/gtest.h>

#include "core/catalog.h"
#include "core/message_boxes.h"
#include "platform/temp_folder.h"
#include "screen/screen_test_support.h"

namespace vendalo {
namespace {

using screen_testing::ScreenTest;

class WindowMessageBoxesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    UseWindowBoxes();
  }
  // Shows a box of `type` while `script` is typed; the screen while it was
  // open is kept in `shown`.
  int Show(int type, const std::string& script, const std::string& caption = "") {
    KeyScript parsed;
    std::string error;
    EXPECT_EQ(ParseKeyScript("screen:" + ScreenFile() + " " + script, parsed, error), 0)
        << error;
    front = std::make_unique<HeadlessFrontEnd>(ws, std::move(parsed));
    front->SetEndWhenUsedUp(false);
    front->Attach(display_columns, display_rows);
    const int answer = ShowMessageBox(rt, "Delete the record?"_tv, TextValue::Of(caption), type);
    shown = ReadScreen();
    return answer;
  }
  std::string ScreenFile() {
    return tmp / "screen.txt";
  }
  std::string ReadScreen() {
    std::FILE* f = std::fopen(ScreenFile().c_str(), "rb");
    if (!f) return "";
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    std::remove(ScreenFile().c_str());
    return s;
  }
  testing_support::TempFolder tmp;  // the screens written while a box is open
  std::string shown;
};

TEST_F(WindowMessageBoxesTest, TypesAndAnswers) {
  struct Case {
    int type;
    const char* script;
    int answer;
    const char* buttons;  // as the screen shows them
    const char* caption;
    const char* icon;
  } cases[] = {
      {0, "answer:OK", 'Y', "OK", "Information Request", "(i)"},
      {1, "<Enter>", 'Y', "OK", "Information Message", "(!)"},
      {2, "answer:Cancel", 3, "Cancel", "Information Request", "(i)"},
      {3, "<Esc>", 'Y', "OK", "Fatal Error Ocurred", "(X)"},
      {4, "answer:Retry", 'Y', "Retry", "Information Message", "(X)"},
      {4, "<Esc>", 3, "Cancel", "Information Message", "(X)"},
      {5, "answer:N", 'N', "No", "Information Request", "(i)"},
      {5, "y", 'Y', "Yes", "Information Request", "(i)"},
      {6, "answer:3", 3, "Cancel", "Information Request", "(i)"},
      {6, "", 3, "No", "Information Request", "(i)"},  // unanswered: closed, Cancel
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(c.type, c.script), c.answer) << c.type << " " << c.script;
    EXPECT_NE(shown.find(c.caption), std::string::npos) << c.type << "\n" << shown;
    EXPECT_NE(shown.find(c.buttons), std::string::npos) << c.type << "\n" << shown;
    EXPECT_NE(shown.find(c.icon), std::string::npos) << c.type << "\n" << shown;
    EXPECT_NE(shown.find("Delete the record?"), std::string::npos) << shown;
  }
  EXPECT_FALSE(ws.MessageBoxOpen());
}

TEST_F(WindowMessageBoxesTest, CaptionGivenReplacesTheDefault) {
  (void)Show(0, "answer:OK", "Mine");
  EXPECT_NE(shown.find("Mine"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Information Request"), std::string::npos) << shown;
}

TEST_F(WindowMessageBoxesTest, AnswerLettersComeFromMessage0011) {
  ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, kEnvLanguage, "ES"_tv), 0);
  ASSERT_EQ(fs.PutFile("\\My Documents\\KV_LANG_ES.MSJ", "0011 Ss,Nn\r\n"), 0u);
  ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, 5, "\\My Documents"_tv), 0);
  LoadCatalog(rt);
  ASSERT_EQ(CatalogMessageNumber(rt, 11).str(), "Ss,Nn");
  EXPECT_EQ(Show(5, "answer:Yes"), 'S');
  EXPECT_EQ(Show(5, "answer:No"), 'N');
  EXPECT_EQ(YesNoQuestion(rt, "?"_tv), 0) << "unanswered";
}

TEST_F(WindowMessageBoxesTest, PendingInputIsDiscardedOnlyWithoutAMainWindow) {
  // A window outside the stack that counts the keys it gets.
  int keys = 0;
  ASSERT_EQ(ws.RegisterClass("Counter", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgKeyDown) ++keys;
    return ws.DefaultProcedure(m);
  }), 0);
  WindowSpec spec;
  spec.class_name = "Counter";
  spec.width = 90;
  spec.height = 52;
  const WindowHandle counter = ws.Create(spec);
  const auto type_ahead = [&] {
    ASSERT_TRUE(ws.PostMessage(counter, kMsgKeyDown, static_cast<std::uint32_t>(CharKey('y')),
                               0));
  };

  // Without a main window a key typed ahead is thrown away before the box.
  ASSERT_FALSE(rt.store<MessageBoxes>().has_main_window());
  type_ahead();
  EXPECT_EQ(Show(5, "answer:No"), 'N');
  Pump();
  EXPECT_EQ(keys, 0);

  // With one it stays.
  OpenWindowArgs a;
  a.kind = 5;
  a.columns = 20;
  a.rows = 3;
  ASSERT_NE(OpenWindow(rt, a), kNoWindow);
  EXPECT_TRUE(rt.store<MessageBoxes>().has_main_window());
  ShowTop(rt, show_top::kShow);
  type_ahead();
  EXPECT_EQ(Show(5, "answer:Yes"), 'Y');
  Pump();
  EXPECT_EQ(keys, 1);
}

}  // namespace
}  // namespace vendalo
