// File maintenance driven by key scripts through the demo's customer menu
// entry, with the data file checked afterwards by vendalo-tool.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

int Run(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo without data files: the customers file starts empty.
std::string EmptyDemo(const TempFolder& tmp) {
  const std::string root = tmp / "demo";
  std::filesystem::copy(VENDALO_SOURCE_DIR "/examples/vendalo", root,
                        std::filesystem::copy_options::recursive);
  return root;
}

int Vendalo(const TempFolder& tmp, const std::string& root, const std::string& keys) {
  return Run("cd '" + tmp.path() + "' && '" VENDALO_PATH "' --root '" + root +
             "' --ui headless --keys \"" + keys + "\" </dev/null >out.txt 2>err.txt");
}

std::string Tool(const TempFolder& tmp, const std::string& root, const std::string& what,
                 int* exit_code) {
  *exit_code = Run("'" VENDALO_TOOL_PATH "' fd --root '" + root + "' --app '" + root +
                   "' --prefix OR " + what + " customers >'" + (tmp / "tool.txt") + "' 2>&1");
  return tmp.Get("tool.txt");
}

bool Shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

TEST(MaintenanceRun, CreateThreeSeekAPrefixAndBrowseToTheEnd) {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  const std::string keys =
      // Sales > Customers: an empty file opens on a new record.
      "<Enter> <Down> <Enter> screen:new.txt "
      "C101<Tab>Ann<Tab>Elche<Tab>1<Enter> "
      "C102<Tab>Bob<Tab>Elx<Tab>2<Enter> "
      "C103<Tab>Cid<Tab>Orba<Tab>3<Enter> <Esc> screen:search.txt "
      // A key prefix finds the first record; browse to the end and back.
      "C1<Enter> screen:first.txt <PgDn> <PgDn> screen:third.txt <PgDn> screen:eof.txt "
      "answer:OK "
      "<Esc> <Esc>";
  EXPECT_EQ(Vendalo(tmp, root, keys), 0) << tmp.Get("err.txt");
  EXPECT_EQ(tmp.Get("err.txt"), "");
  const std::string screen_new = tmp.Get("new.txt");
  EXPECT_TRUE(Shows(screen_new, "Modify")) << screen_new;
  EXPECT_TRUE(Shows(screen_new, "[ New ]")) << screen_new;
  EXPECT_TRUE(Shows(tmp.Get("search.txt"), "Index search [PgDn/PgUp]")) << tmp.Get("search.txt");
  EXPECT_TRUE(Shows(tmp.Get("first.txt"), "Ann")) << tmp.Get("first.txt");
  EXPECT_TRUE(Shows(tmp.Get("first.txt"), "Editing [PgDn/PgUp]")) << tmp.Get("first.txt");
  EXPECT_TRUE(Shows(tmp.Get("third.txt"), "Orba")) << tmp.Get("third.txt");
  EXPECT_TRUE(Shows(tmp.Get("eof.txt"), "End of file")) << tmp.Get("eof.txt");

  int exit_code = -1;
  const std::string dump = Tool(tmp, root, "dump", &exit_code);
  EXPECT_EQ(exit_code, 0) << dump;
  EXPECT_TRUE(Shows(dump, "3 records, 0 deleted")) << dump;
  EXPECT_TRUE(Shows(dump, "C101  Ann ")) << dump;
  EXPECT_TRUE(Shows(dump, "C102  Bob ")) << dump;
  EXPECT_TRUE(Shows(dump, "C103  Cid ")) << dump;
  const std::string check = Tool(tmp, root, "check", &exit_code);
  EXPECT_EQ(exit_code, 0) << check;
}

}  // namespace
}  // namespace vendalo
