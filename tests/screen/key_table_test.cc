// The key table, the keymap table and what keys do in edit fields.
#include "screen/key_table.h"

#include <gtest/gtest.h>

#include "screen/action_codes.h"
#include "screen/control_ids.h"
#include "screen/keymap_table.h"
#include "screen/screen_test_support.h"

namespace vendalo {
namespace {

using screen_testing::ScreenTest;

// Keys are turned into small codes, the codes into actions through a keymap with two rows, and the
// resulting commands are checked on a real edit field of a form. The first tests call the lookups
// directly; those on the form type keys and read the recorded commands, the last key code and the
// text of the edit. A system variable picks the keymap row, and a key that is not claimed by the
// table goes on to the edit.
TEST(KeyTableTest, CodesOfKeys) {
  struct Case {
    Key key;
    std::uint16_t code;
  } cases[] = {
      {Key::kEnter, 0},     {Key::kTab, 9},       {Key::kEsc, 3},       {Key::kF1, 11},
      {Key::kF5, 15},       {Key::kF10, 20},      {Key::kF11, 21},      {Key::kUp, 22},
      {Key::kPageUp, 23},   {Key::kLeft, 4},      {Key::kRight, 4},     {Key::kDown, 28},
      {Key::kPageDown, 29}, {Key::kDeviceEF, 6},  {Key::kHome, 4},      {Key::kEnd, 4},
      {CharKey('a'), 4},    {Key::kBackspace, 4}, {Key::kDelete, 4},    {Key::kShift, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyCodeOf(c.key), c.code) << static_cast<int>(c.key);
  // The first and last entries are pinned as well, which a lookup by key would not notice.
  EXPECT_EQ(kKeyTable[0].key, Key::kEnter);
  EXPECT_EQ(kKeyTable[kKeyTableSize - 1].key, Key::kDeviceEF);
}

TEST(KeyTableTest, CommitKeys) {
  // The range runs past both ends of the known codes, so that values outside the table are shown
  // not to commit.
  for (std::int32_t code = -1; code <= 40; ++code) {
    const bool commit = code == 0 || code == 8 || code == 9 || code == 19 || code == 22 ||
                        code == 23 || code == 28 || code == 29 || code == 32;
    EXPECT_EQ(IsCommitKey(code), commit) << code;
  }
}

// The button number goes into the high byte above the action, so button 13 becomes 13 x 256 + 25.
constexpr std::uint16_t Button(std::uint8_t k) { return MakeAction(action::kButton, k); }

// The two rows differ for codes 13, 14 and 21 alone. A 0 means that the key has no action in that
// row, as with code 14 in row 1.
TEST(KeymapTableTest, Rows) {
  struct Case {
    std::uint16_t code;
    std::uint16_t row0, row1;
  } cases[] = {
      {0, 1, 1},
      {3, 21, 21},
      {4, 0, 0},
      {6, 0, 0},
      {8, 2, 2},
      {9, 1, 1},
      {11, 19, 19},
      {12, 20, 20},
      {13, Button(button::kBackList), Button(button::kMode)},
      {14, Button(button::kNextList), 0},
      {15, Button(button::kPrint), Button(button::kPrint)},
      {16, Button(button::kFind), Button(button::kFind)},
      {17, Button(button::kImport), Button(button::kImport)},
      {18, Button(button::kDelete), Button(button::kDelete)},
      {19, Button(button::kInsert), Button(button::kInsert)},
      {20, Button(button::kDeleteDocument), Button(button::kDeleteDocument)},
      {21, Button(button::kDeleteDocument), Button(button::kMode)},
      {22, 32, 32},
      {23, Button(button::kPrevious), Button(button::kPrevious)},
      {28, 31, 31},
      {29, Button(button::kNext), Button(button::kNext)},
      {32, 22, 22},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeymapAction(0, c.code), c.row0) << c.code;
    EXPECT_EQ(KeymapAction(1, c.code), c.row1) << c.code;
  }
  // F3: 13 x 256 + 25 (BLS) in row 0, 15 x 256 + 25 (MDE) in row 1.
  EXPECT_EQ(KeymapAction(0, 13), 13 * 256 + 25);
  EXPECT_EQ(KeymapAction(1, 13), 15 * 256 + 25);
}

TEST(KeymapTableTest, RowsBeyondTheTableGiveNoAction) {
  for (std::int32_t code = 0; code <= 32; ++code) {
    EXPECT_EQ(KeymapAction(2, code), 0) << code;
    EXPECT_EQ(KeymapAction(3, code), 0) << code;
    EXPECT_EQ(KeymapAction(-1, code), 0) << code;
    EXPECT_EQ(KeymapAction(50, code), 0) << code;
  }
  // A row holds the 33 codes 0 to 32 and just the combined index is looked up. Code 33 of row 0 is
  // therefore code 0 of row 1, which is the action of Enter.
  EXPECT_EQ(KeymapAction(0, 33), KeymapAction(1, 0)) << "the combined index runs on";
  EXPECT_EQ(KeymapAction(0, -1), 0);
}

// Keys typed into an edit field of a form.
class FieldKeysTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    form = OpenForm(Fields(3));
    // The middle field is focused, so there is a neighbour in both directions.
    ws.SetFocus(Control(form, FieldControlId(2)));
    recorder.actions.clear();
  }
  WindowHandle form = kNoWindow;
};

TEST_F(FieldKeysTest, FunctionKeysDispatchTheKeymapAction) {
  Keys("<F3>");
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0], 13 * 256 + 25);
  EXPECT_EQ(Word(sysvar::kLastKey), 13);

  recorder.actions.clear();
  // From here on the second keymap row is used, and the same F3 gives another button.
  SetWord(sysvar::kKeyMap, 1);
  Keys("<F3> <F4>");
  ASSERT_EQ(Commands().size(), 1u) << "F4 has no action in row 1";
  EXPECT_EQ(Commands()[0], 15 * 256 + 25);
  // The last key is recorded even when the keymap has no action for it.
  EXPECT_EQ(Word(sysvar::kLastKey), 14);
  EXPECT_EQ(Text(Control(form, FieldControlId(2))), "") << "neither key reached the edit";
}

TEST_F(FieldKeysTest, PlainKeysGoToTheEdit) {
  // Left puts the caret between a and b, so x lands there. F12 arrives with code 6, which has no
  // action in the keymap, and the edit does not see it.
  Keys("ab <Left> x <Right> <F12>");
  EXPECT_EQ(Text(Control(form, FieldControlId(2))), "axb");
  EXPECT_TRUE(Commands().empty()) << "0xEF is swallowed without an action";
  EXPECT_EQ(Word(sysvar::kLastKey), 6);
}

TEST_F(FieldKeysTest, ShiftTabOnlyWithShiftAlone) {
  // The handler answers 0 and moves nothing, so both key presses start from the same field.
  recorder.answer = [](std::uint16_t) -> Code { return 0; };
  Keys("<S-Tab>");
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0], action::kPreviousField);
  EXPECT_EQ(Word(sysvar::kLastKey), 8);

  // With Ctrl held too, Tab is Tab.
  recorder.actions.clear();
  Keys("<C-S-Tab>");
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0], action::kNextField);
  EXPECT_EQ(Word(sysvar::kLastKey), 9);
  EXPECT_EQ(wm().keyboard().bits, 0) << "modifiers released";
}

// End alone moves the caret and has the ordinary code 4. With Ctrl it becomes code 32, which the
// keymap turns into the jump action.
TEST_F(FieldKeysTest, CtrlEndJumps) {
  Keys("<C-End>");
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0], action::kJump);
  EXPECT_EQ(Word(sysvar::kLastKey), 32);
  recorder.actions.clear();
  Keys("abc <Home> <End> x");
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Text(Control(form, FieldControlId(2))), "abcx");
}

TEST_F(FieldKeysTest, PrivateFieldMessageDispatches18) {
  // The message is sent straight to the control, without a key, and must still lead to a
  // dispatched command.
  ws.SendMessage(Control(form, FieldControlId(2)), 0x88E1, 0, 0);
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0], action::kFieldCommand);
}

TEST_F(FieldKeysTest, SystemBehaviourWithCompat0x200) {
  // The bit is set before the control is created, so the new control is left with the system's own
  // key handling. F3 then starts no action, while typed characters arrive as usual.
  SetWord(sysvar::kCompat, 0x200);
  screen.screens[0] = Fields(2);
  FieldControlSpec f;
  f.number = 5;
  f.row = 5;
  f.column = 2;
  f.shown_width = 4;
  const WindowHandle plain = CreateFieldControl(rt, f);
  ws.SetFocus(plain);
  recorder.actions.clear();
  Keys("<F3> z");
  EXPECT_TRUE(Commands().empty()) << "the control keeps its system behaviour";
  EXPECT_EQ(Text(plain), "z");
}

}  // namespace
}  // namespace vendalo
