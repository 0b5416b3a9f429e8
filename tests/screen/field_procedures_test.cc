// Check-box fields and scan sequences.
#include "screen/field_procedures.h"

#include <gtest/gtest.h>

#include "screen/action_codes.h"
#include "screen/screen_test_support.h"

namespace vendalo {
namespace {

using screen_testing::FakeField;
using screen_testing::ScreenTest;

// Field controls are created from field facts, then worked with keys, clicks and stored values
// while the control's text, style, size and resulting commands are compared. The check-box tests
// depend on an auxiliary status bit that must be set before the form is opened, because the kind
// of control is settled at creation. Other tests create single controls to check styles and pixel
// positions. The scan tests send a start character and text through an edit, and expect the text
// both in the edit and on string list 30.
class CheckBoxFieldTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The display form of "1" for type L is the locale's logical word
    // (English while the locale element is empty).
    SetWord(sysvar::kAuxStat, 0x10);
    auto fields = Fields(2);
    fields[1].facts.type = 'L';
    fields[1].facts.shown_width = 3;
    // The status bit and the type must be in place by now; changing them later would not turn an
    // existing edit into a check box.
    form = OpenForm(fields);
    box = Control(form, FieldControlId(2));
    ASSERT_NE(box, kNoWindow);
    ws.SetFocus(box);
    recorder.actions.clear();
  }
  WindowHandle form = kNoWindow;
  WindowHandle box = kNoWindow;
};

TEST_F(CheckBoxFieldTest, IsACheckBoxFourCellsWide) {
  EXPECT_EQ(ws.tree().Find(box)->class_name, "BUTTON");
  // Four cells of 9 pixels give 36, although the field's shown width is 3.
  EXPECT_EQ(ws.GetWindowRect(box).width, 36);
  EXPECT_EQ(ws.GetFocus(), box);
}

TEST_F(CheckBoxFieldTest, SpaceAndClicksToggle) {
  Keys("<Space>");
  EXPECT_TRUE(ws.IsChecked(box));
  // The text follows the state: YES when checked and empty when not. This text is what gets stored
  // as the field's value.
  EXPECT_EQ(Text(box), "YES");
  Keys("<Space>");
  EXPECT_FALSE(ws.IsChecked(box));
  EXPECT_EQ(Text(box), "");
  // A click toggles once (the field procedure toggles; the box does not
  // toggle itself again).
  const CellRect r = ws.tree().ToCells(ws.GetWindowRect(box));
  Keys("click:" + std::to_string(r.top + 1) + "," + std::to_string(r.left + 2));
  EXPECT_TRUE(ws.IsChecked(box));
  EXPECT_TRUE(Commands().empty()) << "a click on a field control has no command";
}

// A check box does not move to the next field on Enter or Tab by itself. These four keys produce
// the same single escape command, and the form decides what follows.
TEST_F(CheckBoxFieldTest, EnterTabAndEscGiveTheEscAction) {
  for (const char* key : {"<Enter>", "<Tab>", "<S-Tab>", "<Esc>"}) {
    recorder.actions.clear();
    Keys(key);
    ASSERT_EQ(Commands().size(), 1u) << key;
    EXPECT_EQ(Commands()[0], action::kEscape) << key;
  }
  EXPECT_EQ(Word(sysvar::kLastKey), 3);
  recorder.actions.clear();
  // In an edit field F6 would dispatch a keymap action. Here it gives no command, and a letter
  // does not toggle the box.
  Keys("<F6> x");
  EXPECT_TRUE(Commands().empty()) << "other keys go on to the box";
  EXPECT_FALSE(ws.IsChecked(box));
}

TEST_F(CheckBoxFieldTest, FocusLostTakesTheValue) {
  Keys("<Space>");
  // An ordinary key code makes the loss of focus take the value, as it does for an edit field left
  // by a click.
  SetWord(sysvar::kLastKey, 4);
  screen.stored.clear();
  ws.SetFocus(Control(form, FieldControlId(1)));
  ASSERT_FALSE(screen.stored.empty());
  EXPECT_EQ(screen.stored[0], (std::pair<std::uint16_t, std::string>{2, "YES"}));
}

// Writing the field works in the other direction: the display word checks the box and an empty
// value clears it.
TEST_F(CheckBoxFieldTest, StoredValuesSetTheBox) {
  EXPECT_TRUE(SetFieldText(rt, 2, "YES"_tv, 0x11));
  EXPECT_TRUE(ws.IsChecked(box));
  EXPECT_TRUE(SetFieldText(rt, 2, ""_tv, 0x10));
  EXPECT_FALSE(ws.IsChecked(box));
}

TEST_F(CheckBoxFieldTest, WithoutAuxStatBitItIsAnEdit) {
  // The type is still L, but with the bit off a control created now is an ordinary edit, aligned
  // to the right.
  SetWord(sysvar::kAuxStat, 0);
  FieldControlSpec f;
  f.number = 3;
  f.row = 3;
  f.column = 10;
  f.shown_width = 3;
  f.type = 'L';
  const WindowHandle edit = CreateFieldControl(rt, f);
  EXPECT_EQ(ws.tree().Find(edit)->class_name, "EDIT");
  EXPECT_TRUE(ws.tree().Find(edit)->style & style::kEditRight);
}

class FieldControlTest : public ScreenTest {};

TEST_F(FieldControlTest, EditStyles) {
  (void)OpenForm({});
  struct Case {
    char type;
    std::uint16_t edit_order;
    std::uint16_t number;
    std::uint32_t want;     // bits that must be set
    std::uint32_t unwanted; // bits that must not
  } cases[] = {
      {'A', 1, 1, style::kTabStop | style::kSunken | style::kEditAutoScroll,
       style::kEditReadOnly | style::kEditRight | style::kEditPassword},
      {'N', 2, 2, style::kEditRight, style::kEditReadOnly},
      {'5', 3, 3, style::kEditRight, 0},
      {'P', 4, 4, style::kEditPassword, style::kEditRight},
      {'A', 0, 5, style::kEditReadOnly, 0},
      {'D', 6, 7, style::kEditReadOnly, 0},  // the editing start (BEGINFLD% - 1 = 7)
  };
  for (const Case& c : cases) {
    FieldControlSpec f;
    f.number = c.number;
    // Using the number as the row keeps the controls from lying on top of each other.
    f.row = c.number;
    f.column = 5;
    f.shown_width = 1;
    f.edit_order = c.edit_order;
    f.type = c.type;
    f.editing_start = 7;
    const WindowHandle h = CreateFieldControl(rt, f);
    ASSERT_NE(h, kNoWindow) << c.type;
    const std::uint32_t st = ws.tree().Find(h)->style;
    // Comparing with the whole mask demands all wanted bits, not just one of them. The D case has
    // edit order 6 and would be editable, but its number equals the editing start, so it is
    // read-only.
    EXPECT_EQ(st & c.want, c.want) << c.type << c.number;
    EXPECT_EQ(st & c.unwanted, 0u) << c.type << c.number;
    // Ids start at 2000 for field 1, so field 7 gets 2006.
    EXPECT_EQ(ws.GetControlId(h), 2000 + c.number - 1);
  }
  FieldControlSpec hidden;
  // An edit order above 80 marks a field that gets no control.
  hidden.edit_order = 81;
  EXPECT_EQ(CreateFieldControl(rt, hidden), kNoWindow);
}

TEST_F(FieldControlTest, Geometry) {
  (void)OpenForm({});
  // Two offset columns and one offset row move the grid. Row 3 then starts at 26 x (1 + 2) + 1 =
  // 79, and six columns are 6 x 9 = 54 wide.
  wm().geometry().SetLayout(2, 1, kKeepValue, kKeepValue);
  FieldControlSpec f;
  f.number = 4;
  f.row = 3;
  f.column = 10;
  f.shown_width = 6;
  const WindowHandle h = CreateFieldControl(rt, f);
  const Rect r = ws.tree().Find(h)->rect;
  // x of column 10 = 9 x (2 + 9) + 1 = 100, minus a quarter cell (2).
  EXPECT_EQ(r, (Rect{98, 3 * 26 + 1, 54, 26}));
  f.number = 5;
  f.column = 1;
  f.shown_width = 1;
  // Without the column offset, column 1 starts at 1. Minus the quarter cell that would be -1, so
  // it is raised to 1; the width of 9 is raised to 15.
  wm().geometry().SetLayout(0, kKeepValue, kKeepValue, kKeepValue);
  const Rect small = ws.tree().Find(CreateFieldControl(rt, f))->rect;
  EXPECT_EQ(small.x, 1) << "at least 1";
  EXPECT_EQ(small.width, 15) << "at least 15 pixels";
  // The limit is the display width.
  ws.SetFocus(h);
  Keys("abcdefgh");
  EXPECT_EQ(Text(h), "abcdef");
}

class ScanSequenceTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    auto fields = Fields(1);
    // The field is wide enough for the 40 characters of the long sequence, so that a shorter text
    // can come just from the collector.
    fields[0].facts.shown_width = 60;
    form = OpenForm(fields);
    edit = Control(form, FieldControlId(1));
    ws.SetFocus(edit);
    recorder.actions.clear();
  }
  WindowHandle form = kNoWindow;
  WindowHandle edit = kNoWindow;
};

// Character 1D opens the sequence and Enter closes it. The text is pushed on list 30, the
// scan-complete action is sent and the scanning bit is cleared.
TEST_F(ScanSequenceTest, CollectedTextGoesToList30) {
  const std::uint16_t before = rt.strings().Count(30);
  Keys("<x1D> 4711 <Enter>");
  ASSERT_EQ(rt.strings().Count(30), before + 1);
  EXPECT_EQ(rt.strings().Top(30).str(), "4711");
  EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{action::kScanComplete}));
  EXPECT_EQ(Text(edit), "4711") << "the characters still reach the edit";
  EXPECT_EQ(wm().keyboard().bits & keyboard_bit::kScanning, 0);

  // Enter inside a sequence is no field key: no next-field action.
  EXPECT_EQ(Word(sysvar::kLastKey), 4);
}

TEST_F(ScanSequenceTest, LongSequencesKeep31Characters) {
  Keys("<x1D> " + std::string(40, 'A') + " <Tab>");
  EXPECT_EQ(rt.strings().Top(30).str(), std::string(31, 'A'));
  EXPECT_EQ(Text(edit), std::string(40, 'A'));
  // 40 characters came in and 31 were kept, so 9 are counted as dropped. The edit itself still
  // receives them all, and Tab ends the sequence as Enter does.
  EXPECT_EQ(wm().keyboard().scan_dropped, 9);
}

// Without the start character Enter is a normal field key and nothing is put on the list.
TEST_F(ScanSequenceTest, KeysOutsideASequence) {
  Keys("12 <Enter>");
  EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{action::kNextField}));
  EXPECT_EQ(rt.strings().Count(30), 0);
}

}  // namespace
}  // namespace vendalo
