// Loading along the document folder, the loaded-script table and unloading.
#include "script/script_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_test_support.h"

namespace vendalo {
namespace {

using Lines = std::vector<std::string>;

class ScriptLoaderTest : public testing_support::ScriptTest {};

// Load answers with the new table index, or with an error code in the same number. The name as
// given is tried first, then the folders in list order, so two.prc comes from \apps and the copy
// in \docs is passed over.
TEST_F(ScriptLoaderTest, TriesTheNameThenEachDocumentFolder) {
  SetEnv(5, "\\apps,\\docs");
  Put("docs\\one.prc", "a=1\r\n");
  Put("apps\\two.prc", "b=2\r\nc=3\r\n");
  Put("docs\\two.prc", "never read\r\n");
  Put("three.prc", "d=4\ne=5\rf=6");
  EXPECT_EQ(Load("one.prc"), 0);
  EXPECT_EQ(Load("two.prc"), 1);
  EXPECT_EQ(Load("three.prc"), 2);
  // The same file under its full path gets a second entry; loaded scripts are not merged by file.
  EXPECT_EQ(Load("\\docs\\one.prc"), 3);
  ASSERT_EQ(Store().count(), 4);
  EXPECT_EQ(Store().at(0)->Text(0).str(), "a=1");
  EXPECT_EQ(Store().at(1)->count, 2);  // the first folder that has it
  EXPECT_EQ(Store().at(2)->count, 3);  // LF, lone CR and no line end at the end
}

// The 0x1a after the last CR LF would otherwise count as a second statement.
TEST_F(ScriptLoaderTest, ALoneCtrlZAtTheEndIsNoLine) {
  Put("z.prc", "x=1\r\n\x1a");
  ASSERT_EQ(Load("z.prc"), 0);
  EXPECT_EQ(Store().at(0)->count, 1);
}

TEST_F(ScriptLoaderTest, MissingFileIs164WithTheNameAsWritten) {
  SetEnv(5, "\\apps");
  ClearErrorRecord(*rt);
  EXPECT_EQ(Load("Nowhere.PRC"), rc::kFileNotFound);
  EXPECT_EQ(Detail(), "Nowhere.PRC");
  EXPECT_EQ(rt->error().code, rc::kFileNotFound);
  EXPECT_EQ(rt->error().module, module::kExecCompiler);
  EXPECT_EQ(Store().count(), 0);
  EXPECT_EQ(Load(""), rc::kFileNotFound);
}

TEST_F(ScriptLoaderTest, UnreadableFileIs164) {
  Put("bad.prc", "x=1\r\n");
  // The file exists, so the error comes from the open itself; the caller sees the same code and
  // detail as for an absent file.
  faulty.FailAt(FaultyFileSystem::Op::kOpen, 1, perr::kGeneralFailure, true);
  EXPECT_EQ(Load("bad.prc"), rc::kFileNotFound);
  EXPECT_EQ(Detail(), "bad.prc");
  EXPECT_EQ(Store().count(), 0);
}

TEST_F(ScriptLoaderTest, TheLineQueueIsLeftAsItWasFound) {
  // The loader queues its lines in a list that may already hold other entries. A failed and a
  // successful load must both take away just their own, and b.prc must start at "x=1", not at this
  // line.
  ASSERT_EQ(rt->strings().Append(strlist::kLineQueue, "someone else's line"_tv), 0);
  Script("a.prc", {"x=1", "ENDIF"});
  EXPECT_EQ(Load("a.prc"), rc::kSyntaxError);
  Script("b.prc", {"x=1", "y=2"});
  EXPECT_EQ(Load("b.prc"), 0);
  EXPECT_EQ(List(strlist::kLineQueue), (Lines{"someone else's line"}));
  EXPECT_EQ(Store().at(0)->Text(0).str(), "x=1");
}

TEST_F(ScriptLoaderTest, AFileLargerThanTheStringAreaIs164) {
  Put("big.prc", std::string(70000, 'x'));
  // The size failure is reported as a file not found, and no half-read lines may stay in the
  // queue.
  EXPECT_EQ(Load("big.prc"), rc::kFileNotFound);
  EXPECT_EQ(Store().count(), 0);
  EXPECT_EQ(rt->strings().Count(strlist::kLineQueue), 0);
}

// Indexes above the removed one drop by one: c moves from 2 to 1. An index kept across an unload
// may therefore point at another script.
TEST_F(ScriptLoaderTest, UnloadMovesLaterScriptsDown) {
  for (const char* n : {"a", "b", "c"}) Script(std::string(n) + ".prc", {std::string(n) + "=1"});
  ASSERT_EQ(Load("a.prc"), 0);
  ASSERT_EQ(Load("b.prc"), 1);
  ASSERT_EQ(Load("c.prc"), 2);
  EXPECT_EQ(UnloadScript(*rt, 1), 0);
  ASSERT_EQ(Store().count(), 2);
  EXPECT_EQ(Store().at(0)->Text(0).str(), "a=1");
  EXPECT_EQ(Store().at(1)->Text(0).str(), "c=1");
  EXPECT_EQ(Load("b.prc"), 2);  // newest last
}

TEST_F(ScriptLoaderTest, UnloadOfAFailedLoadPassesItsCodeOn) {
  // Load's answer can go straight into UnloadScript: values from rc::kUserCanceled (122) up are
  // codes and come back unchanged, lower ones are table indexes.
  EXPECT_EQ(UnloadScript(*rt, Load("none.prc")), rc::kFileNotFound);
  EXPECT_EQ(UnloadScript(*rt, 122), 122);
  ClearErrorRecord(*rt);
  EXPECT_EQ(UnloadScript(*rt, 0), rc::kInternalError);  // no such entry
  EXPECT_EQ(rt->error().code, rc::kInternalError);
  Script("a.prc", {"a=1"});
  ASSERT_EQ(Load("a.prc"), 0);
  // With one script loaded, 0 is the last valid index; the refused call must leave that script in
  // place.
  EXPECT_EQ(UnloadScript(*rt, 1), rc::kInternalError);
  EXPECT_EQ(Store().count(), 1);
}

TEST_F(ScriptLoaderTest, TheTableGrowsAndEveryBlockGoesBack) {
  auto live = [this] {
    return rt->blocks().CountLive(0, rt->blocks().configured_capacity(),
                                  MemoryBlocks::CountKind::kLive);
  };
  const std::uint16_t before = live();
  Script("a.prc", {"a=1"});
  for (std::uint16_t k = 0; k < 40; ++k) ASSERT_EQ(Load("a.prc"), k);
  // However often the table grows it must end up as one block, so an old table block that was not
  // given back would show here as an extra one.
  EXPECT_EQ(live(), before + 40 + 1);  // forty scripts and the table
  while (Store().count()) ASSERT_EQ(UnloadScript(*rt, 0), 0);
  // Unloading the last script gives back the table's block too, otherwise one would remain.
  EXPECT_EQ(live(), before);
}

TEST_F(ScriptLoaderTest, NoBlockForTheStorageIs145) {
  Script("a.prc", {"a=1"});
  std::uint16_t k = 0;
  // Loads until the answer is a code instead of an index, with k counting the successes. Memory
  // has to run out before index 122, which would read as a code. The final count shows that the
  // failed load added no entry.
  Code c = 0;
  while ((c = Load("a.prc")) < rc::kUserCanceled) ++k;
  EXPECT_EQ(c, rc::kOutOfMemory);
  EXPECT_EQ(Store().count(), k);
}

}  // namespace
}  // namespace vendalo
