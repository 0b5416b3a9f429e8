// vendalo-tool fd, run as a user runs it on a device folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

#include "data/index_file.h"
#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

// check's last line after a fault, and the exit status.
const std::string kRebuildHint =
    "rebuild: 'vendalo-tool fd rebuild clients' makes a new index from the data file\n<exit 1>";

// Standard error is merged into the output because the refusals ("fd: ...") are compared along
// with the normal lines. A failing exit shows up as "<exit N>" at the end of the text.
std::string RunTool(const testing_support::TempFolder& root, const std::string& args) {
  const std::string cmd = "'" VENDALO_TOOL_PATH "' fd --root '" + root.path() + "' " + args +
                          " 2>&1";
  return testing_support::RunCommandLine(cmd);
}

// Packs the numbers as little-endian 32-bit words, so that a test can spell out an index file.
// Words({1, 3, 2}) gives 12 bytes.
std::string Words(std::initializer_list<std::uint32_t> words) {
  std::string out;
  for (std::uint32_t w : words) {
    unsigned char b[4];
    WriteLe32(b, w);
    out.append(reinterpret_cast<char*>(b), 4);
  }
  return out;
}

// A record of the file "clients": CODE (4) and NAME (6).
std::string Rec(const std::string& code, const std::string& name) {
  std::string c = code, n = name;
  // Padding with blanks, or cutting a longer value, keeps a record at exactly 10 bytes. The record
  // numbers in the tests depend on that length.
  c.resize(4, ' ');
  n.resize(6, ' ');
  return c + n;
}

// A device folder with one dictionary, a four-record data file and its index. The index words are
// F (deleted), N (live), the F deleted record numbers, then N record numbers for each key in key
// order. Two keys with F=1 and N=3 thus take 2 + 1 + 2*3 = 9 words, or 36 bytes. A test that wants
// a fault overwrites one of these files before it calls Run.
class FdCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 31 lines give the keys with positions counted from 1: <0005006> starts at byte 5 and is
    // 6 long, which the tool lists as 4+6.
    root.Put("apps/demo/ORDICC.DAT",
             "01*               *01Clients\r\n01       004 ACODE\r\n01       006 ANAME\r\n"
             "31<0001004>\r\n31<0005006>\r\n");
    // A deleted record has 0x1B in place of its first byte. substr(1) drops the C of C3 to make
    // room for it, so record 2 still fills 10 bytes and record 3 starts at byte 30.
    root.Put("My Documents/clients.FD",
             Rec("C2", "bravo") + Rec("C1", "delta") + "\x1b" + Rec("C3", "x").substr(1) +
                 Rec("C4", "alpha"));
    // Live 0, 1, 3; record 2 deleted.  Key 1 by code, key 2 by name.
    root.Put("My Documents/clients.DIR", Words({1, 3, 2, 1, 0, 3, 3, 0, 1}));
  }
  std::string Run(const std::string& args) { return RunTool(root, "--app apps/demo " + args); }
  testing_support::TempFolder root;
};

TEST_F(FdCommandTest, ListsFilesFieldsAndKeys) {
  EXPECT_EQ(Run("list OR"),
            "file 1 clients  folder \\My Documents  record 10  fields 2  keys 2  class 01\n"
            "  field 1 CODE A 4 at 0\n"
            "  field 2 NAME A 6 at 4\n"
            "  key 1: 0+4  (4 bytes)\n"
            "  key 2: 4+6  (6 bytes)\n");
  // The two letters given to list choose the dictionary, here XXDICC.DAT. The literal stands for
  // doubled backslashes in the printed folder name.
  EXPECT_EQ(
      Run("list XX"),
      "fd: dictionary XXDICC.DAT: 164 File Not Found (XXDICC.DAT[\\\\apps\\\\demo])\n<exit 1>");
}

TEST_F(FdCommandTest, DumpsInKeyOrderAndMarksDeletedRecords) {
  // Without --key the order is that of key 1. Deleted records are in no key, so they follow the
  // live ones, marked D, with the byte 0x1B shown as \x1B before the 3 that remains of the code.
  EXPECT_EQ(Run("dump clients"),
            "file 1 clients: 3 records, 1 deleted, key 1\n"
            "       1 C1  delta \n"
            "       0 C2  bravo \n"
            "       3 C4  alpha \n"
            "D      2 \\x1B3  x     \n");
  // A file can be named by its number as well. By name the order is alpha, bravo, delta: records
  // 3, 0, 1.
  EXPECT_EQ(Run("dump 1 --key 2"),
            "file 1 clients: 3 records, 1 deleted, key 2\n"
            "       3 C4  alpha \n"
            "       0 C2  bravo \n"
            "       1 C1  delta \n"
            "D      2 \\x1B3  x     \n");
  EXPECT_EQ(Run("dump clients --key 3"), "fd: file 1 has 2 keys\n<exit 1>");
  EXPECT_EQ(Run("dump nofile"), "fd: no file 'nofile' in the dictionary\n<exit 1>");
  EXPECT_EQ(root.Get("My Documents/clients.DIR"), Words({1, 3, 2, 1, 0, 3, 3, 0, 1}))
      << "dump writes nothing";
}

TEST_F(FdCommandTest, CheckOfASoundFile) {
  EXPECT_EQ(Run("check clients"),
            "file 1 clients: 4 records in the data file; index present, N=3 F=1, 2 keys\nok\n");
}

TEST_F(FdCommandTest, CheckFindsTheFaults) {
  // Key 1 out of order, and record 1 twice in key 2 (record 0 missing from it).
  root.Put("My Documents/clients.DIR", Words({1, 3, 2, 0, 1, 3, 3, 1, 1}));
  // Places count from 0. Key 1 now lists 0, 1, 3, that is C2, C1, C4, so the break is at place 1.
  // Key 2 lists 3, 1, 1, so place 2 repeats record 1 and leaves no room for record 0.
  EXPECT_EQ(Run("check clients"),
            "file 1 clients: 4 records in the data file; index present, N=3 F=1, 2 keys\n"
            "FAULT key 1 place 1: record 1 is out of order (\"C1  \" after \"C2  \")\n"
            "FAULT key 2 place 2: record 1 is in the list twice\n"
            "FAULT record 0 is missing from key 2\n"
            "faults found\n" + kRebuildHint);
}

TEST_F(FdCommandTest, CheckFindsALaggingIndexAndAPartialRecord) {
  root.Put("My Documents/clients.FD",
           root.Get("My Documents/clients.FD") + Rec("C5", "echo") + "torn");
  // 40 bytes plus a 10-byte record plus "torn" make 54: five whole records and 4 bytes over. The
  // index covers N + F = 4 records, which leaves out record 4, and with no journal to name it that
  // is a fault.
  EXPECT_EQ(Run("check clients"),
            "file 1 clients: 5 records in the data file; index present, N=3 F=1, 2 keys\n"
            "FAULT data file: 54 bytes is not a whole number of 10-byte records (4 bytes after "
            "record 5)\n"
            "FAULT record 4 is not in the index\n"
            "FAULT the index lags behind the data file: 1 records not in it\n"
            "faults found\n" + kRebuildHint);
}

TEST_F(FdCommandTest, CheckOfADamagedIndex) {
  root.Put("My Documents/clients.DIR", Words({1, 3, 2}));
  // The three words announce F=1 and N=3 but end before the key lists. The index then counts as
  // empty (N=0 F=0), so each live record is reported. Record 2 carries its deletion mark in the
  // data file, so it earns only a note and stays out of the lag of 3.
  EXPECT_EQ(Run("check clients"),
            "file 1 clients: 4 records in the data file; index present, N=0 F=0, 2 keys\n"
            "FAULT index file: 12 bytes, but F=1 and N=3 with 2 keys need 36\n"
            "FAULT record 0 is not in the index\n"
            "FAULT record 1 is not in the index\n"
            "note  record 2 is deleted but not on the free list\n"
            "FAULT record 3 is not in the index\n"
            "FAULT the index lags behind the data file: 3 records not in it\n"
            "faults found\n" + kRebuildHint);
  // Unlike check, dump gives up on such an index, and neither of them alters the file.
  EXPECT_EQ(Run("dump clients"), "fd: open: 130 Disk I/O\n<exit 1>");
  EXPECT_EQ(root.Get("My Documents/clients.DIR"), Words({1, 3, 2}));
}

// Data and index files nobody may write still dump (opened read only).
TEST_F(FdCommandTest, DumpsReadOnlyFiles) {
  ASSERT_EQ(chmod((root / "My Documents/clients.FD").c_str(), 0444), 0);
  ASSERT_EQ(chmod((root / "My Documents/clients.DIR").c_str(), 0444), 0);
  // 43 characters are just the heading, enough to show that both files were opened and counted.
  EXPECT_EQ(Run("dump clients").substr(0, 43), "file 1 clients: 3 records, 1 deleted, key 1");
}

TEST_F(FdCommandTest, UnlockRemovesALeftLockFile) {
  // The lock file lies in the device root under the dictionary's file name, not beside the data in
  // My Documents.
  root.Put("clients.lock", " 99999999999 elsewhere");
  EXPECT_EQ(Run("unlock clients"), "removed clients.lock\n");
  EXPECT_FALSE(root.Has("clients.lock"));
  EXPECT_EQ(Run("unlock clients"), "fd: clients has no lock file\n<exit 1>");
  EXPECT_EQ(Run("unlock nothing"), "fd: no file 'nothing' in the dictionary\n<exit 1>");
}

TEST_F(FdCommandTest, CheckCountsJournaledRecordsAsPending) {
  // Record 4 was written by a program that was stopped before the index
  // file caught up; the journal names it, so the next open takes it in.
  root.Put("My Documents/clients.FD", root.Get("My Documents/clients.FD") + Rec("C5", "echo"));
  root.Put("My Documents/clients.DIR.jnl", "VIJ1" + Words({0, 0, 0, 5, 0}));
  // Record 4 lies beyond the N + F = 4 records of the index here too, but the journal accounts for
  // it. It becomes a note, and check still ends with ok and no failing exit.
  EXPECT_EQ(Run("check clients"),
            "file 1 clients: 5 records in the data file; index present, N=3 F=1, 2 keys\n"
            "note  1 records changed since the index file was written (in its journal); the next "
            "open brings the index up to date\n"
            "ok\n");
  // dump already takes record 4 in: four live records, with C5 in its place by code.
  EXPECT_EQ(Run("dump clients"),
            "file 1 clients: 4 records, 1 deleted, key 1\n"
            "       1 C1  delta \n       0 C2  bravo \n       3 C4  alpha \n       4 C5  echo  \n"
            "D      2 \\x1B3  x     \n");
}

TEST_F(FdCommandTest, RebuildRepairsWhatCheckFinds) {
  // A damaged index, and an index that belongs to another file: after the
  // rebuild both check clean, and the new index is the sound file's.
  const std::string sound = root.Get("My Documents/clients.DIR");
  // The second index has the right length for F=0 and N=3 (8 words), but both its keys list 3, 2,
  // 1: the deleted record 2 is in and the live record 0 is out.
  for (const std::string& bad : {Words({1, 3, 2}), Words({0, 3, 3, 2, 1, 3, 2, 1})}) {
    root.Put("My Documents/clients.DIR", bad);
    // The fault has to show before the rebuild, or the clean check afterwards would prove nothing.
    EXPECT_NE(Run("check clients").find("faults found"), std::string::npos);
    EXPECT_EQ(Run("rebuild clients"),
              "file 1 clients: index rebuilt from 4 records: 3 live, 1 deleted\n");
    EXPECT_EQ(Run("check clients"),
              "file 1 clients: 4 records in the data file; index present, N=3 F=1, 2 keys\nok\n");
    // The comparison is byte for byte, so a rebuild must give the same deleted list and key orders
    // as the index written in SetUp.
    EXPECT_EQ(root.Get("My Documents/clients.DIR"), sound);
  }
  EXPECT_FALSE(root.Has("My Documents/clients.DIR~"));
}

}  // namespace
}  // namespace vendalo
