// The demo's Reports menu under a key script: each entry runs a report of
// ORREPORT.PPN and the printed file is read back; the orders of a customer
// ask for their limits first and ask again after each run until Esc.
#include <string>

#include "shell/demo_run.h"

namespace vendalo {
namespace {

class VendaloDemoReports : public testing_support::DemoRun {
 protected:
  // Reports is the third entry of the main menu.
  static std::string Reports(int entry) {
    return "<Down*2> <Enter>" + (entry > 1 ? " <Down*" + std::to_string(entry - 1) + ">" : "") +
           " <Enter> ";
  }
};

constexpr const char kItemList[] =
    "ITEM LIST\r\n\r\n"
    "Code     Name                             Stock\r\n"
    "BOX      Storage box                         24\r\n"
    "INK      Ink bottle                          38\r\n"
    "PAD      Notepad A5                          76\r\n"
    "PEN      Blue pen                           185\r\n"
    "PENR     Red pen                            150\r\n"
    "\r\n"
    "Total stock                                 473\r\n";

TEST_F(VendaloDemoReports, TheListsArePrintedToTheirFiles) {
  struct Case {
    int entry;
    const char* file;
    std::string printed;
  } cases[] = {
      {1, "My Documents/customers.txt",
       "CUSTOMER LIST\r\n\r\n"
       "Code   Name                           City\r\n"
       "C001   Bakery Rosa                    Valencia            \r\n"
       "C002   Kiosk Mar                      Alicante            \r\n"
       "C003   Hotel Sol                      Benidorm            \r\n"},
      {3, "My Documents/items.txt", kItemList},
      // The printer port is a file of the device; the page is fed to its
      // end with empty lines.
      {4, "LPT1", kItemList},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(Reports(c.entry) + Shot("menu.txt") + " <Esc> <Esc>"), 0) << err;
    EXPECT_EQ(err, "") << c.file;
    std::string printed = Device(c.file);
    if (c.entry == 4) {
      const std::size_t end = printed.find_first_not_of("\r\n", c.printed.size());
      EXPECT_EQ(end, std::string::npos) << "only the page feed follows";
      EXPECT_GT(printed.size(), c.printed.size());
      printed = printed.substr(0, c.printed.size());
    }
    EXPECT_EQ(printed, c.printed) << c.file;
    // No error box: the Reports menu is there again, its entry focused.
    EXPECT_FALSE(Shows(Screen("menu.txt"), "(X)")) << Screen("menu.txt");
  }
}

TEST_F(VendaloDemoReports, TheOrdersOfACustomerAskForTheirLimitsUntilEsc) {
  // C001 in 2024 (A00003 of 2025 and C002's order are left out); the form
  // comes again after the run; Esc ends the report.  The menu takes the
  // next keys: the item list is printed too, and Esc Esc end the run.
  const std::string keys = Reports(2) + "C001 <Tab> 20240101 <Tab> 20241231 " + Shot("form.txt") +
                           " <Enter> " + Shot("again.txt") + " <Esc> " + Shot("menu.txt") +
                           " <Down> <Enter> <Esc> <Esc>";
  EXPECT_EQ(Run(keys), 0) << err;
  EXPECT_EQ(err, "");
  const std::string form = Screen("form.txt");
  for (const char* shown : {"= Report Limits Capture =", "Customer:  C001", "DATE(From):20240101",
                            "DATE(To)  :20241231"})
    EXPECT_TRUE(Shows(form, shown)) << shown << "\n" << form;
  EXPECT_TRUE(Shows(Screen("again.txt"), "= Report Limits Capture =")) << Screen("again.txt");
  EXPECT_EQ(Device("My Documents/orders.txt"),
            "ORDERS OF A CUSTOMER\r\n\r\n"
            "Order  Date           Total\r\n"
            "A00001 20240315       26.00\r\n"
            "A00003 20240620        0.00\r\n"
            "\r\n"
            "Total                 26.00\r\n");
  const std::string menu = Screen("menu.txt");
  EXPECT_FALSE(Shows(menu, "Report Limits Capture")) << menu;
  EXPECT_TRUE(Shows(menu, "> Orders of a customer <")) << "the entry has the focus again\n" << menu;
  EXPECT_EQ(Device("My Documents/items.txt"), kItemList) << "the keys after the form reached the menu";
}

}  // namespace
}  // namespace vendalo
