/*
 * Checks the backup side of maintenance on an in-memory file system with a settable clock and
 * injected faults. BackupIsDue decides from the files in the backup folder and also makes that
 * folder, so the copy tests call it before CopyFolder. CopyFolder goes one way or the other by its
 * flag, and RunMaintenance picks its work from a bit mask, which the last test uses for lock
 * removal and reorganising.
 */
#include "shell/maintenance_backup.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "data/engine_fixture.h"
#include "data/paths.h"
#include "shell/maintenance_program.h"

namespace vendalo {
namespace {

using testing_support::EngineTest;
using testing_support::kClients;
using Op = FaultyFileSystem::Op;

class BackupTest : public EngineTest {
 protected:
  // The path is copied into a std::string before the mark goes out of scope, so it does not depend
  // on the result stack afterwards.
  std::string Backups() {
    ResultMark mark(rt->results());
    return FolderOfKind(*rt, folder_kind::kBackup).str();
  }
  void PutDated(const std::string& name, const DateTime& when) {
    Put(name, "x");
    ASSERT_EQ(mem.SetWriteTime(name, when), perr::kOk);
  }
};

TEST_F(BackupTest, ABackupIsDueUnlessAnFdFileWasWrittenToday) {
  const DateTime today = clock.Now();
  const DateTime earlier{2024, 3, 1, 9, 0, 0, 0};
  // One FD file of today is enough among older ones. The extension is compared with its case: a.fd
  // written today leaves the backup due.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, DateTime>> files;
    bool due;
  } cases[] = {
      {"empty folder", {}, true},
      {"older FD files only", {{"a.FD", earlier}, {"b.FD", earlier}}, true},
      {"an FD file of today", {{"a.FD", earlier}, {"b.FD", today}}, false},
      {"today, but not FD", {{"a.fd", today}, {"b.DIR", today}}, true},
  };
  EXPECT_FALSE(Exists(mem, Backups()));
  EXPECT_TRUE(BackupIsDue(*rt)) << "missing folder";
  EXPECT_TRUE(Exists(mem, Backups())) << "made with its parents";
  for (const Case& c : cases) {
    std::vector<FileInfo> old;
    (void)mem.Find(Backups() + "\\*", &old);
    // Without this, b.FD of today from the third case would still be there in the fourth and make
    // its backup not due.
    for (const FileInfo& f : old) ASSERT_EQ(mem.Delete(Backups() + "\\" + f.name), perr::kOk);
    for (const auto& [name, when] : c.files) PutDated(Backups() + "\\" + name, when);
    EXPECT_EQ(BackupIsDue(*rt), c.due) << c.what;
  }
}

TEST_F(BackupTest, BackupAndRestoreCopyTheSharedFolder) {
  Put("\\My Documents\\clients.FD", "live");
  ASSERT_EQ(mem.CreateFolder("\\My Documents\\sub"), perr::kOk);
  (void)BackupIsDue(*rt);
  EXPECT_EQ(CopyFolder(*rt, true), rc::kFileNotFound) << "nothing to restore";
  ASSERT_EQ(CopyFolder(*rt, false), 0);
  EXPECT_EQ(Get(Backups() + "\\clients.FD"), "live");
  EXPECT_FALSE(Exists(mem, Backups() + "\\sub")) << "folders are not copied";
  // Both ticked: restore wins.
  Put(Backups() + "\\clients.FD", "saved");
  // A backup run first would have overwritten "saved" with "live", and the restore would then have
  // brought back "live".
  ASSERT_EQ(RunMaintenance(*rt, maintenance::kBackup | maintenance::kRestore), 0);
  EXPECT_EQ(Get("\\My Documents\\clients.FD"), "saved");
}

TEST_F(BackupTest, AFailedCopyStopsWithItsMappedCode) {
  Put("\\My Documents\\clients.FD", "live");
  (void)BackupIsDue(*rt);
  struct Case {
    PlatformError error;
    Code code;
  } cases[] = {{perr::kNotFound, rc::kFileNotFound},
               {perr::kAccessDenied, rc::kPermissionDenied},
               {perr::kDiskFull, rc::kUnstated}};
  for (const Case& c : cases) {
    faulty.FailAt(Op::kCopy, 1, c.error);
    // Cleared so that the detail checked below comes from this case's failure and not from the one
    // before.
    ClearErrorRecord(*rt);
    EXPECT_EQ(CopyFolder(*rt, false), c.code) << c.error;
    EXPECT_EQ(std::string(ErrorDetail(*rt).view()), "clients.FD");
    faulty.Reset();
  }
}

TEST_F(BackupTest, MaintenanceReorganisesEveryFileAndRemovesLocks) {
  ASSERT_LE(OpenDataFile(*rt, kClients, openmode::kMakeCurrent), 2);
  ASSERT_EQ(AddClient("C1", "x"), 0);
  ASSERT_EQ(AddClient("C2", "y"), 0);
  ASSERT_EQ(DeleteRecord(*rt, kClients, 0), 0);
  ASSERT_EQ(CloseAllDataFiles(*rt), 0);
  Put("clients.lock", " ");
  ASSERT_EQ(RunMaintenance(*rt, maintenance::kUnlock | maintenance::kReorganise), 0);
  EXPECT_FALSE(Has("clients.lock"));
  // Two records were added and record 0 deleted, so exactly one record length remains.
  EXPECT_EQ(Get(DataName("clients")).size(), testing_support::kClientLength);
  // Files without a data file have nothing to reorganise: none is made.
  for (const char* name : {"lines", "tiny", "types"}) EXPECT_FALSE(Has(DataName(name))) << name;
}

}  // namespace
}  // namespace vendalo
