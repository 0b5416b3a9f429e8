// Headless runs of the vendalo executable that start an application: the
// error box of an empty device, and the demo's menus under a key script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

struct Outcome {
  int exit_code = -1;
  std::string err;
};

Outcome Vendalo(const TempFolder& tmp, const std::string& root, const std::string& args) {
  // English whatever the host's locale: the texts below are the built-in ones.
  const std::string cmd = "'" VENDALO_PATH "' --root '" + root + "' --lang EN --ui headless " +
                          args + " </dev/null >'" + (tmp / "out.txt") + "' 2>'" +
                          (tmp / "err.txt") + "'";
  const int status = std::system(cmd.c_str());
  Outcome r;
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  r.err = tmp.Get("err.txt");
  return r;
}

// A copy of the demo device folder, so that runs leave the sources alone.
std::string DemoCopy(const TempFolder& tmp) {
  const std::string root = tmp / "demo";
  std::filesystem::copy(VENDALO_SOURCE_DIR "/examples/vendalo", root,
                        std::filesystem::copy_options::recursive);
  return root;
}

bool Shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

TEST(VendaloMenuRun, AnEmptyDeviceEndsAtStartUpWithTheFatalErrorBox) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "dev");
  const Outcome r = Vendalo(tmp, tmp / "dev", "--screen '" + (tmp / "s.txt") + "'");
  // The application loads its dictionary at start-up; the empty device has
  // none, at either folder.
  EXPECT_EQ(r.exit_code, 164) << r.err;
  const std::string screen = tmp.Get("s.txt");
  EXPECT_TRUE(Shows(screen, "Fatal Error Ocurred")) << screen;
  EXPECT_TRUE(Shows(screen, "File Not Found")) << screen;
  EXPECT_TRUE(Shows(screen, "ORDICC.DAT")) << screen;
}

TEST(VendaloMenuRun, WithoutItsMenuFileTheFirstMenuOpensEmpty) {
  TempFolder tmp;
  tmp.Put("dev/ORDICC.DAT", "01*   *01customers\r\n01       006 ACODE\r\n");
  const Outcome r = Vendalo(tmp, tmp / "dev", "--screen '" + (tmp / "s.txt") + "'");
  // The entry's own first command names ORVIK-I, which is not on this
  // device: its menu opens without entries and the script's end closes it.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Shows(tmp.Get("s.txt"), "Vendalo  |")) << tmp.Get("s.txt");
}

TEST(VendaloMenuRun, TheDemoMenusOpenAndClose) {
  TempFolder tmp;
  const std::string root = DemoCopy(tmp);
  const std::string keys = "screen:" + (tmp / "main.txt") + " <Down> <Enter> screen:" +
                           (tmp / "stock.txt") + " <Esc> screen:" + (tmp / "back.txt") +
                           " <Esc>";
  const Outcome r = Vendalo(tmp, root, "--keys \"" + keys + "\" --screen '" + (tmp / "end.txt") + "'");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string main = tmp.Get("main.txt");
  for (const char* level : {"Sales", "Stock", "Reports", "Maintenance", "Vendalo", "Orvik Shop"})
    EXPECT_TRUE(Shows(main, level)) << level << "\n" << main;
  const std::string stock = tmp.Get("stock.txt");
  EXPECT_TRUE(Shows(stock, "Items to reorder")) << stock;
  const std::string back = tmp.Get("back.txt");
  EXPECT_FALSE(Shows(back, "Items to reorder")) << back;
  EXPECT_TRUE(Shows(back, ">    Stock    <")) << "the chosen entry has the focus again\n" << back;
  EXPECT_FALSE(Shows(tmp.Get("end.txt"), "Sales")) << "the last Esc closed the main menu";
}

TEST(VendaloMenuRun, AnEntryWithoutItsProgramSaysSoAndTheMenuStays) {
  TempFolder tmp;
  const std::string root = DemoCopy(tmp);
  // Sales, then its third entry, made a type whose program this build has
  // not got.
  ASSERT_NO_FATAL_FAILURE(testing_support::Plant(
      root + "/ORVIK-I.PMT", "Order list,Report ORREPORT.PPN,6", "Order list,LnManMain ORORDLST"));
  const std::string keys = "<Enter> <Down> <Down> <Enter> screen:" + (tmp / "box.txt") + " answer:OK screen:" +
                           (tmp / "after.txt") + " <F1> screen:" + (tmp / "help.txt") + " answer:OK";
  const Outcome r = Vendalo(tmp, root, "--keys \"" + keys + "\"");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string box = tmp.Get("box.txt");
  EXPECT_TRUE(Shows(box, "BADINPUTDATA")) << box;
  EXPECT_TRUE(Shows(box, "Process not defined")) << box;
  EXPECT_TRUE(Shows(tmp.Get("after.txt"), "Customers")) << tmp.Get("after.txt");
  // F1 shows the Sales menu's page of the help file.
  const std::string help = tmp.Get("help.txt");
  EXPECT_TRUE(Shows(help, "= Sales =") && Shows(help, "Orders: enter and change")) << help;
}

TEST(VendaloMenuRun, ReorgFromTheMaintenanceMenuReorganisesAndBacksUp) {
  TempFolder tmp;
  const std::string root = DemoCopy(tmp);
  const std::string docs = root + "/My Documents/";
  // Two records of items, the first marked deleted.
  std::string record(54, ' ');  // the record length of items
  std::filesystem::create_directories(docs);
  {
    std::ofstream(docs + "items.FD", std::ios::binary) << "\x1b" + record.substr(1) << "PEN" + record.substr(3);
  }
  // Maintenance, its first entry, Ok on the options form, OK on the box.
  const std::string keys = "<Down> <Down> <Down> <Enter> <Enter> screen:" + (tmp / "form.txt") +
                           " <Enter> screen:" + (tmp / "done.txt") + " answer:OK <Esc> <Esc>";
  const Outcome r = Vendalo(tmp, root, "--keys \"" + keys + "\"");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string form = tmp.Get("form.txt");
  EXPECT_TRUE(Shows(form, "Reorg. Options") && Shows(form, "Backup: [x]")) << form;
  EXPECT_TRUE(Shows(tmp.Get("done.txt"), "Process Completed Succesfully")) << tmp.Get("done.txt");
  EXPECT_EQ(std::filesystem::file_size(docs + "items.FD"), record.size());
  EXPECT_TRUE(std::filesystem::exists(root + "/Backup/Tevrin/Backups/items.FD"));
  EXPECT_TRUE(std::filesystem::exists(docs + "items.DIR"));
}

TEST(VendaloMenuRun, TheDemoKeyScriptWalksTheMenusAndEndsCleanly) {
  TempFolder tmp;
  const std::string root = DemoCopy(tmp);
  // The tour runs on the seeded device, as make demo runs it.
  ASSERT_NE(testing_support::SeedDemo(root).find("(all sound)"), std::string::npos);
  // The script writes its screens into the current directory.
  const std::string cmd = "cd '" + tmp.path() + "' && '" VENDALO_PATH "' --root '" + root +
                          "' --lang EN --ui headless --keys '" + root +
                          "/demo.keys' </dev/null >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << tmp.Get("err.txt");
  EXPECT_EQ(tmp.Get("err.txt"), "") << "every step of the script found what it expects";
  EXPECT_TRUE(Shows(tmp.Get("demo-01-main-menu.txt"), ">    Sales    <"));
  EXPECT_TRUE(Shows(tmp.Get("demo-09-stock-menu.txt"), "Items to reorder"));
  const std::string report = tmp.Get("demo-13-items-to-reorder.txt");
  EXPECT_TRUE(Shows(report, "> Items to reorder <") && !Shows(report, "Error")) << report;
  const std::string again = tmp.Get("demo-99-main-menu-last.txt");
  EXPECT_TRUE(Shows(again, ">    Sales    <")) << again;
  EXPECT_FALSE(Shows(again, "Items to reorder")) << again;
}

}  // namespace
}  // namespace vendalo
