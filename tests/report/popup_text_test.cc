/*
 * Checks the notice box that is shown over the screen while work goes on. PopupBoxFor works out
 * size and place from the text and the screen metrics; ShowPopupText passes that box and the text
 * to the PopupScreen set for the runtime, or draws on the platform's window system. Whether a box
 * is up is kept per runtime, and a second text replaces the first.
 */
#include "report/popup_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime.h"
#include "platform/memory_window_system.h"

namespace vendalo {
namespace {

TEST(PopupBox, SizedByTheTextAndCentred) {
  // Width is the longest line times the cell width, height the line count plus 3 times the cell
  // height. "Hello" gives 5 * 9 = 45 and (1 + 3) * 26 = 104, placed at 337, 273 after integer
  // division. An empty text still counts as one line.
  PopupMetrics m;  // cell 9 x 26, screen 720 x 650
  struct Case {
    const char* text;
    PopupBox box;
  } cases[] = {
      // 5 characters: 45 wide; 1 line + 3: 104 high.
      {"Hello", {(720 - 45) / 2, (650 - 104) / 2, 45, 104}},
      // Longest line 7, 3 lines; a LF after a CR belongs to the break.
      {"one\r\nseventh\rtwo", {(720 - 63) / 2, (650 - 156) / 2, 63, 156}},
      {"", {720 / 2, (650 - 104) / 2, 0, 104}},
      // Never wider than the screen less 10 pixels.
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
       {5, (650 - 104) / 2, 710, 104}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PopupBoxFor(TextValue::Of(c.text), m), c.box) << c.text;
  }
}

class RecordingScreen final : public PopupScreen {
 public:
  PopupMetrics Metrics() override {
    PopupMetrics m;
    m.cell_width = 10;
    m.cell_height = 20;
    m.screen_width = 400;
    m.screen_height = 300;
    return m;
  }
  // The call is recorded before the answer is returned, so a refused text is in the list too.
  Code Show(const PopupBox& box, TextValue text) override {
    shown.push_back(text.str());
    last = box;
    return answer;
  }
  void Remove() override { ++removed; }

  std::vector<std::string> shown;
  PopupBox last;
  int removed = 0;
  Code answer = 0;
};

TEST(PopupText, ShownReplacedAndRemoved) {
  Runtime rt;
  RecordingScreen screen;
  SetPopupScreen(rt, &screen);
  EXPECT_FALSE(PopupTextShown(rt));
  EXPECT_EQ(ShowPopupText(rt, "Saving\rfile 1"_tv), 0);
  EXPECT_TRUE(PopupTextShown(rt));
  // Both lines have 6 characters, so the width is 6 * 10 = 60 and the height (2 + 3) * 20 = 100.
  EXPECT_EQ(screen.last, (PopupBox{(400 - 60) / 2, (300 - 100) / 2, 60, 100}));
  EXPECT_EQ(ShowPopupText(rt, "Saving\rfile 2"_tv), 0);
  EXPECT_EQ(screen.shown, (std::vector<std::string>{"Saving\rfile 1", "Saving\rfile 2"}));
  RemovePopupText(rt);
  RemovePopupText(rt);  // nothing more to remove
  // One removal in all: replacing the text called Show again without a Remove in between.
  EXPECT_EQ(screen.removed, 1);
  EXPECT_FALSE(PopupTextShown(rt));

  // When the screen refuses the text, its code is returned and no box counts as shown.
  screen.answer = rc::kWindowsControlError;
  EXPECT_EQ(ShowPopupText(rt, "x"_tv), rc::kWindowsControlError);
  EXPECT_FALSE(PopupTextShown(rt));
  EXPECT_EQ(ShowPopupText(rt, TextValue::Missing(rc::kStringTooLong)), rc::kStringTooLong);
  // The runtime keeps a plain pointer, and screen, declared after rt, is destroyed first; the
  // pointer must be cleared before that.
  SetPopupScreen(rt, nullptr);
}

TEST(PopupText, WithoutAScreenNothingIsDrawn) {
  Runtime rt;
  EXPECT_EQ(ShowPopupText(rt, "Working"_tv), 0);
  EXPECT_TRUE(PopupTextShown(rt));
  RemovePopupText(rt);
  EXPECT_FALSE(PopupTextShown(rt));
}

TEST(PopupText, ChangingTheScreenRemovesTheBox) {
  Runtime rt;
  RecordingScreen first, second;
  SetPopupScreen(rt, &first);
  ASSERT_EQ(ShowPopupText(rt, "x"_tv), 0);
  SetPopupScreen(rt, &second);
  EXPECT_EQ(first.removed, 1);
  EXPECT_FALSE(PopupTextShown(rt));
  SetPopupScreen(rt, nullptr);
  // Nothing was shown on the second screen, so taking it away must not call Remove.
  EXPECT_EQ(second.removed, 0);
}

TEST(PopupText, DrawnOnThePlatformsWindowSystem) {
  MemoryWindowSystem windows;  // 80 x 25 cells of 9 x 26 pixels
  Platform p;
  p.windows = &windows;
  Runtime rt(p);
  ASSERT_EQ(ShowPopupText(rt, "Backing up\rclients.FD"_tv), 0);
  const std::string screen = windows.ScreenText();
  EXPECT_NE(screen.find("Backing up"), std::string::npos) << screen;
  EXPECT_NE(screen.find("clients.FD"), std::string::npos) << screen;
  EXPECT_EQ(windows.GetFocus(), kNoWindow) << "a notice never takes the focus";

  // The new box is smaller than the old one, one line instead of two, so leftovers of the first
  // text would show here.
  ASSERT_EQ(ShowPopupText(rt, "Restoring"_tv), 0);
  const std::string replaced = windows.ScreenText();
  EXPECT_NE(replaced.find("Restoring"), std::string::npos) << replaced;
  EXPECT_EQ(replaced.find("Backing up"), std::string::npos) << replaced;

  RemovePopupText(rt);
  EXPECT_EQ(windows.ScreenText().find("Restoring"), std::string::npos);
}

}  // namespace
}  // namespace vendalo
