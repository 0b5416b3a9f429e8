// Menus: menu commands, the walk over a menu file, the status line, and
// menu windows driven by their action handler.
#include "programs/menu_program.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/result_stack.h"
#include "lang/system_variables.h"
#include "programs/menu_command.h"
#include "programs/menu_entries.h"
#include "programs/menu_status_line.h"
#include "programs/menu_window.h"
#include "programs_fixture.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/window_manager.h"

namespace vendalo {
namespace {

using programs_testing::ProgramsTest;

// The example menu: two top-level entries without commands.
constexpr const char* kShopMenu =
    "Sales\r\n\tInvoices,MantMovs INV\r\n\tClients,MantMain CLI\r\nReports\r\n"
    "\tList,Report LST\r\n";

// One MenuCommand is reused for four parses, which is part of the check: the long command leaves a
// two-step path, and parsing plain X afterwards must empty it, or the rebuilt text would not be
// Menu X,(2).
TEST_F(ProgramsTest, MenuCommandFields) {
  ResultMark mark(rt.results());
  MenuCommand m;
  ASSERT_EQ(ParseMenuCommand(rt, "ORVIK-I,1"_tv, &m), 0);
  EXPECT_EQ(m.name.str(), "ORVIK-I");
  EXPECT_EQ(m.title.str(), "ORVIK-I1") << "no title: the name followed by field 2";
  EXPECT_EQ(m.section, 1);
  EXPECT_EQ(m.value6, -1) << "five fields or fewer";
  EXPECT_EQ(m.path_length, 0);

  ASSERT_EQ(ParseMenuCommand(rt, "X;Main menu,2,40,12,3,7,9,a,b,11,(1, 0)"_tv, &m), 0);
  EXPECT_EQ(m.name.str(), "X");
  EXPECT_EQ(m.title.str(), "Main menu");
  EXPECT_EQ(m.width, 40);
  EXPECT_EQ(m.height, 12);
  EXPECT_EQ(m.value5, 3);
  EXPECT_EQ(m.value6, 7);
  EXPECT_EQ(m.value7, 9);
  EXPECT_EQ(m.text8.str(), "a");
  EXPECT_EQ(m.text9.str(), "b");
  EXPECT_EQ(m.value10, 11);
  ASSERT_EQ(m.path_length, 2);
  EXPECT_EQ(m.path[0], 1);
  EXPECT_EQ(m.path[1], 0);
  // The text before the parenthesis keeps its own comma and the new path brings another, so an
  // empty field appears before (1,0,4). The walk case X,,(1) below shows that the parser accepts
  // this form.
  EXPECT_EQ(Str(SubMenuCommand(rt, m, 4)), "Menu X;Main menu,2,40,12,3,7,9,a,b,11,,(1,0,4)");

  ASSERT_EQ(ParseMenuCommand(rt, "X"_tv, &m), 0);
  EXPECT_EQ(Str(SubMenuCommand(rt, m, 2)), "Menu X,(2)");
  ASSERT_EQ(ParseMenuCommand(rt, "X,(2)"_tv, &m), 0);
  EXPECT_EQ(Str(SubMenuCommand(rt, m, 0)), "Menu X,,(2,0)");
}

struct WalkCase {
  const char* name;
  const char* file;  // the PMT file's content (null: no file)
  const char* command;
  const char* labels;
  // One command per label, in file order; an entry without a command gets a generated Menu command
  // whose path ends in its own index.
  std::vector<std::string> commands;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class MenuWalk : public ProgramsTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(MenuWalk, FindsTheEntriesOfThePathsLevel) {
  const WalkCase& c = GetParam();
  // With a null file nothing is written, and the walk must still give an empty text, not a missing
  // value.
  if (c.file) Put("\\X.PMT", c.file);
  // Stands for the commands of a menu already open. New commands must go behind it: had the walk
  // cleared the list, the loop from index 1 would lose the first one and TopLevel would see just
  // Menu X,(1).
  ASSERT_EQ(rt.strings().Append(kEntryCommands, "an older menu's"_tv), 0);
  ResultMark mark(rt.results());
  MenuCommand m;
  ASSERT_EQ(ParseMenuCommand(rt, TextValue::Of(c.command), &m), 0);
  EXPECT_EQ(Str(BuildMenuEntries(rt, m)), c.labels);
  std::vector<std::string> commands;
  for (std::uint16_t i = 1; i < rt.strings().Count(kEntryCommands); ++i)
    commands.push_back(rt.strings().Get(kEntryCommands, i).str());
  EXPECT_EQ(commands, c.commands);
  EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0) << "the lines are consumed";
}

// Path steps count from 0. In ThirdLevel, (0,1) goes to A, then to its second child D, and lists E
// and F; F has index 1 and no command, so it gets Menu X,,(0,1,1). In OddTabs a line three tabs
// deep follows a top-level entry and must not become a label. In QuotedComma the blank after Stock
// stays in the label, while those around Report S are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuWalk,
    ::testing::Values(
        WalkCase{"TopLevel", kShopMenu, "X", "Sales,Reports", {"Menu X,(0)", "Menu X,(1)"}},
        WalkCase{"FirstBranch", kShopMenu, "X,(0)", "Invoices,Clients",
                 {"MantMovs INV", "MantMain CLI"}},
        WalkCase{"SecondBranch", kShopMenu, "X,,(1)", "List", {"Report LST"}},
        WalkCase{"PathPastTheEntries", kShopMenu, "X,(5)", "", {}},
        WalkCase{"QuotedComma", "\"Sales, North\",Report N\r\nStock ,  Report S  \r\n", "X",
                 "\"Sales, North\",Stock ", {"Report N", "Report S"}},
        WalkCase{"ThirdLevel", "A\r\n\tB\r\n\t\tC,PrcExec\r\n\tD\r\n\t\tE,Copy\r\n\t\tF\r\n", "X,(0,1)",
                 "E,F", {"Copy", "Menu X,,(0,1,1)"}},
        WalkCase{"OddTabs", "A\r\n\t\t\tDeep,PrcExec\r\nB,Copy\r\n", "X", "A,B",
                 {"Menu X,(0)", "Copy"}},
        WalkCase{"NoFile", nullptr, "X", "", {}}));

// The date is the fixture's fixed clock, month first. The name orvik is the second field of the
// database setting without its quotes, and Shop is the last folder of the document path without
// .app.
TEST_F(ProgramsTest, StatusLine) {
  Env(env::kDocPath, "\\Apps\\Shop.app\\");
  Env(env::kDatabase, "host,'orvik',user,pw");
  ResultMark mark(rt.results());
  EXPECT_EQ(Str(MenuStatusLine(rt)), " Vendalo  |  03-15-24  |  orvik Shop |  Orvik Shop  ");
}

class MenuWindowTest : public ProgramsTest {
 protected:
  WindowManager& wm() { return rt.store<WindowManager>(); }
  WindowHandle Top() { return wm().stack().Top(); }
  std::string Item(WindowHandle w, std::uint16_t i) {
    char text[64];
    const std::size_t n = ws.GetText(ws.GetControl(w, kFirstMenuItem + i), text, sizeof text);
    return std::string(text, n);
  }
  // Counts up to the first number that has no control, so items must be numbered without gaps.
  std::uint16_t Items(WindowHandle w) {
    std::uint16_t n = 0;
    while (ws.GetControl(w, kFirstMenuItem + n)) ++n;
    return n;
  }
  // Goes to whichever window is on top, so once a sub-menu opens the same index means an item of
  // that sub-menu. The code returned is the one the entry ended with.
  Code Choose(std::uint8_t i) {
    return DispatchAction(rt, Top(), MakeAction(action::kMenuItem, i));
  }
  // Closes the window on top the way its close box does.
  void Close() { ws.SendClose(Top()); }
};

TEST_F(MenuWindowTest, SubMenusOpenOnTopAndCloseBackToTheirParent) {
  Put("\\X.PMT", kShopMenu);
  ASSERT_EQ(RunMenu(rt, "X"_tv), 0);
  const WindowHandle main = Top();
  ASSERT_NE(main, kNoWindow);
  EXPECT_EQ(Items(main), 2);
  EXPECT_EQ(Item(main, 0), "Sales");
  EXPECT_EQ(Item(main, 1), "Reports");
  EXPECT_EQ(ws.GetParent(ws.GetFocus()), main) << "an item has the focus";

  EXPECT_EQ(Choose(0), 0);
  const WindowHandle sales = Top();
  ASSERT_NE(sales, main);
  EXPECT_EQ(Item(sales, 0), "Invoices");
  EXPECT_EQ(Item(sales, 1), "Clients");
  // Both open menus share one list: two commands of the main menu, then those of Invoices and
  // Clients, 2 + 2 = 4.
  EXPECT_EQ(rt.strings().Count(kEntryCommands), 4);

  Close();
  EXPECT_EQ(Top(), main);
  EXPECT_FALSE(ws.IsWindow(sales));
  EXPECT_EQ(rt.strings().Count(kEntryCommands), 2) << "the sub-menu's commands went with it";
  EXPECT_EQ(Choose(1), 0);
  EXPECT_EQ(Item(Top(), 0), "List");
  Close();
  Close();
  EXPECT_EQ(wm().stack().count(), 0);
  EXPECT_EQ(rt.strings().Count(kEntryCommands), 0);
  EXPECT_TRUE(ws.QuitRequested()) << "the last window closed";
}

// Nonsense is no program type, and menu fails on its lower-case m, so both entries end in the same
// code.
TEST_F(MenuWindowTest, AFailingEntryIsShownAndTheMenuStays) {
  Put("\\X.PMT", "Odd,Nonsense X\r\nLower,menu X\r\n");
  ASSERT_EQ(RunMenu(rt, "X"_tv), 0);
  const WindowHandle main = Top();
  EXPECT_EQ(Choose(0), rc::kBadInputData);
  EXPECT_EQ(boxes.shown(), 1);
  // The menu has no screen definition: that quiet miss is not the error.
  EXPECT_NE(boxes.last_text().find("BADINPUTDATA(ExecRunTime): Process not defined"),
            std::string::npos)
      << boxes.last_text();
  EXPECT_EQ(Choose(1), rc::kBadInputData);
  EXPECT_EQ(Top(), main);
  EXPECT_EQ(Choose(7), 0) << "an item number past the entries does nothing";
  Close();
}

TEST_F(MenuWindowTest, AMissingMenuFileOpensAnEmptyMenu) {
  ASSERT_EQ(RunMenu(rt, "NOSUCH,1"_tv), 0);
  ASSERT_NE(Top(), kNoWindow);
  EXPECT_EQ(Items(Top()), 0);
  EXPECT_EQ(boxes.shown(), 0);
  Close();
}

// Field 2 of the command picks the section of the .PAN file: X,2 opens the readable block, X,1 the
// garbled one.
TEST_F(MenuWindowTest, TheMenusScreenDefinitionIsOpenedInItsWindow) {
  Put("\\X.PMT", kShopMenu);
  // Section 2 of the layout: a title label.  Section 1 would be garbled.
  Put("\\X.PAN", " 02" "00101<?>Shop menu" "|\r\n 01" "10101000010Q" "|\r\n");
  ASSERT_EQ(RunMenu(rt, "X,2"_tv), 0);
  char title[64];
  const std::size_t n = ws.GetText(Top(), title, sizeof title);
  EXPECT_EQ(std::string(title, n), "Shop menu");
  EXPECT_EQ(Items(Top()), 2);
  Close();
  const std::uint16_t windows = wm().stack().count();
  EXPECT_NE(RunMenu(rt, "X,1"_tv), 0) << "a layout that cannot be read ends the run";
  EXPECT_EQ(wm().stack().count(), windows) << "and takes its window with it";
  EXPECT_EQ(rt.strings().Count(kEntryCommands), 0);
}

// After each round of random pieces, windows, entry commands and results must all be back to zero.
// The fixed seed gives the same files in each run, so a failing round can be repeated.
TEST_F(MenuWindowTest, GarbledMenuFilesNeverBreakTheMenu) {
  std::mt19937 rng(12);
  const std::string pieces[] = {"\t", "\t\t", "A", "'", "\"", ",", ",Menu Y", ",PrcExec", " ",
                                "\r\n", "\n", "(", ")", "[1]", "\x1a", std::string(300, 'x')};
  for (int round = 0; round < 60; ++round) {
    std::string file;
    const int n = static_cast<int>(rng() % 400);
    for (int i = 0; i < n; ++i) file += pieces[rng() % std::size(pieces)];
    if (round == 59) {  // more entries than a menu can show, more than list 5 holds
      file.clear();
      for (int i = 0; i < 2100; ++i) file += "E" + std::to_string(i) + ",PrcExec\r\n";
    }
    Put("\\G.PMT", file);
    const std::string command = "G,(" + std::to_string(rng() % 3) + "," + std::to_string(rng() % 3) + ")";
    // Even rounds open the top level, odd ones a two-step path. The temporary string lives until
    // the full expression ends, so its text stays valid during RunMenu.
    const Code c = RunMenu(rt, TextValue::Of(round % 2 ? command : std::string("G")));
    if (c == 0) {
      // Codes are ignored because garbled entries may fail. A choice may also open another menu on
      // top, which is why closing loops until the stack is empty.
      for (std::uint8_t i = 0; i < 3; ++i) (void)Choose(i);
      while (wm().stack().count()) Close();
    }
    EXPECT_EQ(wm().stack().count(), 0) << round;
    EXPECT_EQ(rt.strings().Count(kEntryCommands), 0) << round;
    EXPECT_EQ(rt.results().top(), 0) << round;
  }
}

// The window system is removed after start-up, so RunMenu meets the null itself; the teardown must
// still stop the subsystems with code 0.
TEST_F(ProgramsTest, WithoutAWindowSystemAMenuCannotOpen) {
  rt.platform().windows = nullptr;
  Put("\\X.PMT", kShopMenu);
  EXPECT_EQ(RunMenu(rt, "X"_tv), 0xFFFF);
  EXPECT_EQ(rt.strings().Count(kEntryCommands), 0);
}

}  // namespace
}  // namespace vendalo
