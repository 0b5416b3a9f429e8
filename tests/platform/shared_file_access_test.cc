// What programs sharing files rely on: positioned transfers, replacing a
// file in one step, advisory locks between two opens, and views that
// survive a file made shorter.  Run against the host and the in-memory
// file system where both have the behaviour.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "platform/host_file_system.h"
#include "platform/memory_file_system.h"
#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

class SharedFileAccess : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      ASSERT_EQ(HostFileSystem::Create(tmp.path(), &host), perr::kOk);
      fs = host.get();
    } else {
      fs = &mem;
    }
  }
  std::unique_ptr<File> Open(const std::string& name, unsigned mode) {
    std::unique_ptr<File> f;
    EXPECT_EQ(fs->Open(name, mode, &f), perr::kOk) << name;
    return f;
  }
  void Put(const std::string& name, const std::string& data) {
    auto f = Open(name, open_mode::kWrite | open_mode::kCreate | open_mode::kTruncate);
    std::size_t put = 0;
    ASSERT_EQ(f->WriteAt(0, data.data(), data.size(), &put), perr::kOk);
    ASSERT_EQ(put, data.size());
  }
  std::string Get(const std::string& name) {
    std::unique_ptr<File> f;
    if (fs->Open(name, open_mode::kRead, &f) != perr::kOk) return "<missing>";
    char buf[64];
    std::size_t got = 0;
    EXPECT_EQ(f->ReadAt(0, buf, sizeof buf, &got), perr::kOk);
    return std::string(buf, got);
  }

  TempFolder tmp;
  std::unique_ptr<HostFileSystem> host;
  MemoryFileSystem mem;
  FileSystem* fs = nullptr;
};

TEST_P(SharedFileAccess, PositionedTransfers) {
  Put("f", "0123456789");
  auto f = Open("f", open_mode::kRead | open_mode::kWrite);
  std::size_t n = 0;
  ASSERT_EQ(f->WriteAt(12, "ab", 2, &n), perr::kOk);  // past the end: a gap of zeros
  char buf[16] = {};
  ASSERT_EQ(f->ReadAt(8, buf, sizeof buf, &n), perr::kOk);
  EXPECT_EQ(std::string(buf, n), std::string("89\0\0ab", 6));
  ASSERT_EQ(f->ReadAt(100, buf, 4, &n), perr::kOk);
  EXPECT_EQ(n, 0u) << "at the end a read gets nothing, and no error";
}

TEST_P(SharedFileAccess, ReplaceSwapsInTheNewFileInOneStep) {
  Put("index", "old");
  Put("index~", "new!");
  auto held = Open("index", open_mode::kRead);
  ASSERT_EQ(fs->Replace("index~", "index"), perr::kOk);
  EXPECT_EQ(Get("index"), "new!");
  EXPECT_EQ(Get("index~"), "<missing>");
  char buf[8];
  std::size_t n = 0;
  ASSERT_EQ(held->ReadAt(0, buf, sizeof buf, &n), perr::kOk);
  EXPECT_EQ(std::string(buf, n), "old") << "an open file keeps the data it had";
  // To a missing name it is a rename; a folder is refused either way.
  ASSERT_EQ(fs->Replace("index", "other"), perr::kOk);
  EXPECT_EQ(Get("other"), "new!");
  ASSERT_EQ(fs->CreateFolder("dir"), perr::kOk);
  EXPECT_EQ(fs->Replace("other", "dir"), perr::kAccessDenied);
  EXPECT_EQ(fs->Replace("dir", "other"), perr::kAccessDenied);
  EXPECT_EQ(fs->Replace("none", "other"), perr::kNotFound);
}

INSTANTIATE_TEST_SUITE_P(Files, SharedFileAccess, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "host" : "memory";
                         });

class HostSharedFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(HostFileSystem::Create(tmp.path(), &fs), perr::kOk); }
  std::unique_ptr<File> Open(const std::string& name) {
    std::unique_ptr<File> f;
    EXPECT_EQ(fs->Open(name, open_mode::kRead | open_mode::kWrite | open_mode::kCreate, &f),
              perr::kOk);
    return f;
  }
  TempFolder tmp;
  std::unique_ptr<HostFileSystem> fs;
};

// Two opens of one file exclude each other even in one process: an
// exclusive lock waits until the other open gives its lock back.
TEST_F(HostSharedFiles, LocksOfTwoOpensExcludeEachOther) {
  auto a = Open("j"), b = Open("j");
  ASSERT_EQ(a->Lock(FileLock::kShared), perr::kOk);
  ASSERT_EQ(b->Lock(FileLock::kShared), perr::kOk) << "shared locks go together";
  ASSERT_EQ(b->Lock(FileLock::kNone), perr::kOk);
  pid_t pid = fork();
  if (pid == 0) {
    // The child's own open waits for the parent's shared lock to go.
    std::unique_ptr<File> c;
    if (fs->Open("j", open_mode::kRead | open_mode::kWrite, &c) != perr::kOk) _exit(2);
    auto start = std::chrono::steady_clock::now();
    if (c->Lock(FileLock::kExclusive) != perr::kOk) _exit(3);
    auto waited = std::chrono::steady_clock::now() - start;
    _exit(waited >= std::chrono::milliseconds(150) ? 0 : 4);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(a->Lock(FileLock::kNone), perr::kOk);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A view shows writes made through the file at once; when the file is
// made shorter, a copy from the part that is gone fails instead of ending
// the process.
TEST_F(HostSharedFiles, AViewSurvivesAFileMadeShorter) {
  auto f = Open("data");
  std::string page(3 * 4096, 'x');
  std::size_t n = 0;
  ASSERT_EQ(f->WriteAt(0, page.data(), page.size(), &n), perr::kOk);
  std::unique_ptr<FileMapping> view;
  ASSERT_EQ(f->Map(1 << 16, &view), perr::kOk);
  ASSERT_EQ(f->WriteAt(8192, "new", 3, &n), perr::kOk);
  char buf[3];
  ASSERT_TRUE(view->Copy(8192, buf, 3));
  EXPECT_EQ(std::string(buf, 3), "new");
  std::filesystem::resize_file(tmp / "data", 100);
  EXPECT_FALSE(view->Copy(8192, buf, 3)) << "the page is gone";
  EXPECT_TRUE(view->Copy(0, buf, 3));
  EXPECT_FALSE(view->Copy((1 << 16) - 1, buf, 3)) << "beyond the view";
}

}  // namespace
}  // namespace vendalo
