/*
 * Exercises a file system that wraps another one and injects errors and short transfers by
 * operation. The fixture puts it over an in-memory base holding a ten-byte file; the tests plan
 * faults with FailAt, LimitReads or LimitWrites, then check both the returned error and what
 * reached the base. A plan has to be set before the call it should hit, and calls are counted per
 * operation. Files opened through the wrapper follow its plans too, even when they were opened
 * earlier.
 */
#include "platform/faulty_file_system.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/memory_file_system.h"

namespace vendalo {
namespace {

using Op = FaultyFileSystem::Op;

class FaultyFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(mem.PutFile("f.txt", "0123456789"), perr::kOk); }
  // Declared before fs, which is given its address, so it is built first and destroyed last.
  MemoryFileSystem mem;
  FaultyFileSystem fs{&mem};
};

TEST_F(FaultyFileSystemTest, FailsTheNthOpenOnce) {
  fs.FailAt(Op::kOpen, 2, perr::kSharingViolation);
  std::unique_ptr<File> f;
  EXPECT_EQ(fs.Open("f.txt", open_mode::kRead, &f), perr::kOk);
  EXPECT_EQ(fs.Open("f.txt", open_mode::kRead, &f), perr::kSharingViolation);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(fs.Open("f.txt", open_mode::kRead, &f), perr::kOk);
  // The failed second call counts as well: two successes and one failure make 3.
  EXPECT_EQ(fs.calls(Op::kOpen), 3);
}

TEST_F(FaultyFileSystemTest, StickyFaultKeepsFailingUntilCleared) {
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Open("f.txt", ParseOpenMode("r+"), &f), perr::kOk);  // opened before the plan
  fs.FailAt(Op::kWrite, 1, perr::kDiskFull, true);
  std::size_t put;
  EXPECT_EQ(f->Write("x", 1, &put), perr::kDiskFull);
  EXPECT_EQ(f->Write("x", 1, &put), perr::kDiskFull);
  EXPECT_EQ(put, 0u);
  fs.FailAt(Op::kWrite, 0);
  // The failed writes left the position at 0, so this one replaces the first byte of the file.
  EXPECT_EQ(f->Write("x", 1, &put), perr::kOk);
  std::string data;
  ASSERT_TRUE(mem.GetFile("f.txt", &data));
  EXPECT_EQ(data, "x123456789");  // the failed writes reached nothing
}

TEST_F(FaultyFileSystemTest, ShortReadsAndShortWrites) {
  fs.LimitReads(3);
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Open("f.txt", ParseOpenMode("r+"), &f), perr::kOk);
  char buf[16];
  std::size_t got;
  ASSERT_EQ(f->Read(buf, sizeof buf, &got), perr::kOk);
  EXPECT_EQ(std::string(buf, got), "012");
  ASSERT_EQ(f->Read(buf, sizeof buf, &got), perr::kOk);
  EXPECT_EQ(std::string(buf, got), "345");

  fs.LimitWrites(2);
  std::size_t put;
  ASSERT_EQ(f->Seek(0), perr::kOk);
  // Two of the four bytes go through before the error, so put has a meaning even when Write fails.
  EXPECT_EQ(f->Write("abcd", 4, &put), perr::kDiskFull);
  EXPECT_EQ(put, 2u);
  std::string data;
  ASSERT_TRUE(mem.GetFile("f.txt", &data));
  EXPECT_EQ(data, "ab23456789");
}

TEST_F(FaultyFileSystemTest, ReadSeekAndFileSystemCalls) {
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Open("f.txt", open_mode::kRead, &f), perr::kOk);
  fs.FailAt(Op::kRead, 2, perr::kReadFault);
  fs.FailAt(Op::kSeek, 1, perr::kSeek);
  char buf[4];
  std::size_t got;
  EXPECT_EQ(f->Read(buf, 4, &got), perr::kOk);
  EXPECT_EQ(f->Read(buf, 4, &got), perr::kReadFault);
  EXPECT_EQ(f->Seek(0), perr::kSeek);
  EXPECT_EQ(f->Seek(0), perr::kOk);

  struct Case {
    Op op;
    std::function<PlatformError()> call;
  } cases[] = {
      {Op::kFind, [&] { std::vector<FileInfo> v; return fs.Find("*", &v); }},
      {Op::kStat, [&] { FileInfo i; return fs.Stat("f.txt", &i); }},
      {Op::kCreateFolder, [&] { return fs.CreateFolder("d"); }},
      {Op::kDelete, [&] { return fs.Delete("f.txt"); }},
      {Op::kRename, [&] { return fs.Rename("f.txt", "g.txt"); }},
      {Op::kCopy, [&] { return fs.Copy("f.txt", "h.txt", false); }},
  };
  for (const Case& c : cases) {
    // None of these operations has been called before its turn, so the plan for call 1 hits the
    // very next one.
    fs.FailAt(c.op, 1, perr::kAccessDenied);
    EXPECT_EQ(c.call(), perr::kAccessDenied) << static_cast<int>(c.op);
  }
  EXPECT_TRUE(Exists(mem, "f.txt"));  // nothing reached the base
  EXPECT_FALSE(Exists(mem, "d"));
  fs.Reset();
  EXPECT_EQ(fs.calls(Op::kFind), 0);
  EXPECT_EQ(fs.Copy("f.txt", "h.txt", false), perr::kOk);
}

}  // namespace
}  // namespace vendalo
