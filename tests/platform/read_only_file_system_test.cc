/*
 * Checks that the read-only wrapper lets reads through to the memory file system beneath it and
 * turns changes down with kAccessDenied. The fixture fills the base directly, since the wrapper
 * would refuse that, and lists it before the test body runs. One test reads through the wrapper; a
 * parameterised one sends a single change through it per case and then looks at the base directly,
 * so a wrapper that reports a refusal but still passes the call on is caught.
 */
#include "platform/read_only_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/memory_file_system.h"

namespace vendalo {
namespace {

class ReadOnlyFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mem.PutFile("f.txt", "0123456789"), perr::kOk);
    ASSERT_EQ(mem.CreateFolder("dir"), perr::kOk);
    ASSERT_EQ(mem.Find("*", &entries), perr::kOk);
  }
  std::vector<FileInfo> entries;
  // Declared before fs, which is given its address, so it is built first and destroyed last.
  MemoryFileSystem mem;
  ReadOnlyFileSystem fs{&mem};
};

TEST_F(ReadOnlyFileSystemTest, ReadsPassThrough) {
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Open("F.TXT", open_mode::kRead, &f), perr::kOk);
  char buf[16];
  std::size_t got = 0;
  ASSERT_EQ(f->Read(buf, sizeof buf, &got), perr::kOk);
  EXPECT_EQ(std::string(buf, got), "0123456789");
  // Starts at 7 so that the 0 expected below proves the refused write set it.
  std::size_t put = 7;
  EXPECT_EQ(f->Write("x", 1, &put), perr::kAccessDenied);
  EXPECT_EQ(put, 0u);
  std::vector<FileInfo> found;
  EXPECT_EQ(fs.Find("*.txt", &found), perr::kOk);
  EXPECT_EQ(found.size(), 1u);
  FileInfo info;
  EXPECT_EQ(fs.Stat("f.txt", &info), perr::kOk);
  EXPECT_EQ(info.size, 10u);
  // The write refused on the open file above does not show up in this count.
  EXPECT_EQ(fs.refused(), 0);
}

struct Change {
  const char* name;
  std::function<PlatformError(FileSystem&)> call;
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class ReadOnlyChangeTest : public ReadOnlyFileSystemTest,
                           public ::testing::WithParamInterface<Change> {};

TEST_P(ReadOnlyChangeTest, IsRefusedAndLeavesTheBaseAlone) {
  EXPECT_EQ(GetParam().call(fs), perr::kAccessDenied);
  // The fixture is built anew for each case, so the count starts from 0 every time.
  EXPECT_EQ(fs.refused(), 1);
  std::unique_ptr<File> f;
  // A rename that got through would fail here; the entry count compared below would not notice it.
  ASSERT_EQ(mem.Open("f.txt", open_mode::kRead, &f), perr::kOk);
  std::uint64_t size = 0;
  ASSERT_EQ(f->Size(&size), perr::kOk);
  // A "w" open that got through would have cut the file to 0 bytes.
  EXPECT_EQ(size, 10u);
  std::vector<FileInfo> all;
  ASSERT_EQ(mem.Find("*", &all), perr::kOk);
  EXPECT_EQ(all.size(), entries.size());  // nothing made or removed
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ReadOnlyChangeTest,
    ::testing::Values(
        Change{"OpenForWriting",
               [](FileSystem& fs) {
                 std::unique_ptr<File> f;
                 return fs.Open("f.txt", ParseOpenMode("r+"), &f);
               }},
        Change{"OpenTruncating",
               [](FileSystem& fs) {
                 std::unique_ptr<File> f;
                 return fs.Open("f.txt", ParseOpenMode("w"), &f);
               }},
        Change{"OpenCreating",
               [](FileSystem& fs) {
                 std::unique_ptr<File> f;
                 return fs.Open("new.txt", ParseOpenMode("a"), &f);
               }},
        Change{"CreateFolder", [](FileSystem& fs) { return fs.CreateFolder("x"); }},
        Change{"RemoveFolder", [](FileSystem& fs) { return fs.RemoveFolder("dir"); }},
        Change{"Delete", [](FileSystem& fs) { return fs.Delete("f.txt"); }},
        Change{"Rename", [](FileSystem& fs) { return fs.Rename("f.txt", "g.txt"); }},
        Change{"Copy", [](FileSystem& fs) { return fs.Copy("f.txt", "g.txt", false); }},
        Change{"Replace", [](FileSystem& fs) { return fs.Replace("f.txt", "g.txt"); }},
        Change{"SetWriteTime",
               [](FileSystem& fs) { return fs.SetWriteTime("f.txt", DateTime{}); }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vendalo
