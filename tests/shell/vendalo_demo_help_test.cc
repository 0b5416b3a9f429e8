// The demo's help under a key script: F1 on the customer form shows the
// page of the field it is in, PgDn moves through a page longer than the
// window, Esc closes it and the form goes on as before; F1 on a menu shows
// the menu's page.
#include <string>

#include "shell/demo_run.h"

namespace vendalo {
namespace {

class VendaloDemoHelp : public testing_support::DemoRun {};

TEST_F(VendaloDemoHelp, F1OnTheCustomerFormShowsTheFieldsPageAndTheFormGoesOn) {
  // Sales, Customers; F1 on the code (the form's page, 16 lines), PgDn,
  // Esc; then the form finds C002, F1 on the name, Esc, and the name is
  // changed and saved (Enter past the last field).
  const std::string keys = "<Enter> <Down> <Enter> <F1> " + Shot("page.txt") + " <PgDn> " +
                           Shot("down.txt") + " <Esc> " + Shot("closed.txt") +
                           " C002 <Enter> <F1> " + Shot("name.txt") + " <Esc> " +
                           "<End> ina <Tab> <Tab> <Enter> " + Shot("saved.txt") + " <Esc> <Esc>";
  EXPECT_EQ(Run(keys), 0) << err;
  EXPECT_EQ(err, "") << "every step found what it expects";
  const std::string page = Screen("page.txt");
  for (const char* shown : {"= Customers: the form and the code =",
                            "The customer form shows one customer at a time.",
                            "Lines 1-10 of 16  PgUp/PgDn  Esc"})
    EXPECT_TRUE(Shows(page, shown)) << shown << "\n" << page;
  EXPECT_FALSE(Shows(page, "Keys: Tab and Shift+Tab")) << page;
  const std::string down = Screen("down.txt");
  EXPECT_TRUE(Shows(down, "Keys: Tab and Shift+Tab")) << down;
  EXPECT_TRUE(Shows(down, "Lines 7-16 of 16")) << down;
  EXPECT_FALSE(Shows(down, "The customer form shows one")) << down;
  const std::string closed = Screen("closed.txt");
  EXPECT_FALSE(Shows(closed, "Customers: the form")) << closed;
  EXPECT_TRUE(Shows(closed, "= Customers =")) << "the form is active again\n" << closed;
  const std::string name = Screen("name.txt");
  EXPECT_TRUE(Shows(name, "= Customers: name =")) << name;
  EXPECT_TRUE(Shows(name, "The customer's name as it is printed")) << name;
  // The form took the keys after the page: the name was saved.
  EXPECT_TRUE(Shows(Screen("saved.txt"), "Index search")) << Screen("saved.txt");
  const std::string listed = testing_support::RunCommandLine(
      testing_support::ShellQuoted(VENDALO_TOOL_PATH) + " eval --root " +
      testing_support::ShellQuoted(root.path()) +
      " --dict OR \"FILESEL('customers'),FILEFIND('C002';1),NAME{1}\" 2>&1");
  EXPECT_TRUE(Shows(listed, "Kiosk Marina")) << listed;
}

TEST_F(VendaloDemoHelp, F1OnTheMenusShowsTheirPages) {
  const std::string keys = "<F1> " + Shot("main.txt") + " <Esc> <Down*2> <Enter> <F1> " +
                           Shot("reports.txt") + " <Esc> <Esc> <Esc>";
  EXPECT_EQ(Run(keys), 0) << err;
  EXPECT_EQ(err, "");
  const std::string main = Screen("main.txt");
  EXPECT_TRUE(Shows(main, "= Vendalo: the main menu =") && Shows(main, "Esc closes")) << main;
  const std::string reports = Screen("reports.txt");
  EXPECT_TRUE(Shows(reports, "= Reports =") && Shows(reports, "Orders of a customer: a form"))
      << reports;
}

}  // namespace
}  // namespace vendalo
