/*
 * Exercises file search, times and attributes, and the making, renaming and deleting of files and
 * folders. FindFiles leaves its names on the runtime's result stack, while the other calls answer
 * through the return value, with MakeFolderTree also leaving a refused name as the error detail.
 * The folder tests expect the error record to stay at 0, so a caller learns of a failure from the
 * returned code.
 */
#include "data/file_queries.h"

#include <gtest/gtest.h>

#include "core/error_record.h"
#include "data/data_fixture.h"

namespace vendalo {
namespace {

using Op = FaultyFileSystem::Op;

class FileQueriesTest : public testing_support::DataTest {};

TEST_F(FileQueriesTest, FindPutsTheNamesOnTop) {
  Put("\\Data\\b.FD", "");
  Put("\\Data\\A.fd", "");
  Put("\\Data\\c.DIR", "");
  // A successful find adds one stack entry however many names it holds, hence mark + 1. The failed
  // finds at the end must add nothing.
  std::uint16_t mark = rt->results().TakeMark();
  ASSERT_EQ(FindFiles(*rt, "\\data\\*.FD"_tv), rc::kOk);
  EXPECT_EQ(rt->results().top(), mark + 1);
  // The names are joined by a zero byte and keep their stored case. The length 9 is 4 + 1 + 4;
  // without it the string would stop at the zero byte.
  EXPECT_EQ(rt->results().TopText().str(), std::string("A.fd\0b.FD", 9));
  rt->results().ReleaseTo(mark);
  ASSERT_EQ(FindFiles(*rt, "\\Data\\C.dir"_tv), rc::kOk);
  EXPECT_EQ(rt->results().TopText().str(), "c.DIR");
  rt->results().ReleaseTo(mark);
  EXPECT_EQ(FindFiles(*rt, "\\Data\\*.NDX"_tv), rc::kFileNotFound);
  EXPECT_EQ(FindFiles(*rt, "\\Nowhere\\*"_tv), rc::kFileNotFound);
  EXPECT_EQ(FindFiles(*rt, ""_tv), rc::kFileNotFound);
  EXPECT_EQ(rt->results().top(), mark);
}

TEST_F(FileQueriesTest, TimesAndAttributes) {
  Put("f.txt", "x");
  ASSERT_EQ(mem.SetWriteTime("f.txt", DateTime{2023, 11, 5, 1, 2, 3, 4}), perr::kOk);
  EXPECT_EQ(FileTime(*rt, "f.txt"_tv, file_time::kWritten, file_time::kDate), 20231105);
  // 01:02:03.004 is 3723 seconds and 4 ms, so 3723004.
  EXPECT_EQ(FileTime(*rt, "f.txt"_tv, file_time::kWritten, file_time::kMilliseconds),
            ((1 * 60 + 2) * 60 + 3) * 1000 + 4);
  EXPECT_EQ(FileTime(*rt, "f.txt"_tv, file_time::kCreated, file_time::kDate),
            DateNumber(clock.Now()));
  EXPECT_EQ(FileTime(*rt, "none"_tv, file_time::kWritten, file_time::kDate), 0);
  EXPECT_EQ(FileTime(*rt, "f.txt"_tv, 3, file_time::kDate), 0);
  EXPECT_EQ(FileTime(*rt, "f.txt"_tv, file_time::kWritten, 2), 0);
  EXPECT_EQ(FileAttributes(*rt, "f.txt"_tv), file_attr::kArchive);
  EXPECT_EQ(FileAttributes(*rt, "\\My Documents"_tv), file_attr::kDirectory);
  // The error code comes back in place of the attributes, so callers must tell the two apart.
  EXPECT_EQ(FileAttributes(*rt, "none"_tv), rc::kFileNotFound);
}

TEST_F(FileQueriesTest, FoldersDeleteRename) {
  EXPECT_EQ(MakeFolder(*rt, "\\New"_tv), rc::kOk);
  // An existing folder is a failure here, whereas MakeFolderTree accepts one.
  EXPECT_EQ(MakeFolder(*rt, "\\New"_tv), rc::kUnstated);
  EXPECT_EQ(MakeFolder(*rt, "\\a\\b"_tv), rc::kUnstated);
  Put("old.txt", "x");
  EXPECT_EQ(RenameFile(*rt, "old.txt"_tv, "\\New\\renamed.txt"_tv), rc::kOk);
  EXPECT_EQ(Get("\\New\\renamed.txt"), "x");
  EXPECT_EQ(RenameFile(*rt, "old.txt"_tv, "x.txt"_tv), rc::kUnstated);
  EXPECT_EQ(DeleteFile(*rt, "\\New\\renamed.txt"_tv), rc::kOk);
  EXPECT_EQ(DeleteFile(*rt, "\\New\\renamed.txt"_tv), rc::kFeatureRemoved);
  EXPECT_EQ(DeleteFile(*rt, "\\New"_tv), rc::kFeatureRemoved);
  EXPECT_EQ(rt->error().code, 0);
}

TEST_F(FileQueriesTest, FolderTree) {
  EXPECT_EQ(MakeFolderTree(*rt, "\\Backup\\Tevrin\\Backups"_tv), rc::kOk);
  FileInfo info;
  ASSERT_EQ(mem.Stat("\\Backup\\Tevrin\\Backups", &info), perr::kOk);
  EXPECT_NE(info.attributes & file_attr::kDirectory, 0u);
  EXPECT_EQ(MakeFolderTree(*rt, "\\Backup\\Tevrin\\Backups"_tv), rc::kOk);  // already there
  // The drive and the closing backslash drop out: the folder is found as \x\y.
  EXPECT_EQ(MakeFolderTree(*rt, "C:\\x\\y\\"_tv), rc::kOk);
  ASSERT_EQ(mem.Stat("\\x\\y", &info), perr::kOk);

  struct Bad {
    const char* name;
  } bad[] = {{""}, {"C:"}, {"\\"}};
  for (const Bad& b : bad) {
    // Cleared each round so that the detail checked below comes from this name.
    DeleteErrorDetail(*rt);
    EXPECT_EQ(MakeFolderTree(*rt, TextValue::Of(b.name)), rc::kBadInputData) << b.name;
    EXPECT_EQ(ErrorDetail(*rt).str(), b.name);
  }
  EXPECT_EQ(rt->error().code, 0);  // reported, not recorded

  // A refusal at the top is the result; nothing below is tried.
  faulty.FailAt(Op::kCreateFolder, 1, perr::kAccessDenied, true);
  EXPECT_EQ(MakeFolderTree(*rt, "\\P\\Q\\R"_tv), rc::kUnstated);
  EXPECT_FALSE(Exists(mem, "\\P"));
  faulty.Reset();
  // A path through a file cannot be made.
  Put("\\file", "");
  EXPECT_EQ(MakeFolderTree(*rt, "\\file\\sub\\deeper"_tv), rc::kUnstated);
}

}  // namespace
}  // namespace vendalo
