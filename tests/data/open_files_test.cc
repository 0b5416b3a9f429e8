// The open-file table: open modes, lock files, record buffers and fields,
// file state, bounds, commit and log entries.
#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "data/log_entry.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "platform/lock_holder.h"
#include "engine_fixture.h"

namespace vendalo {
namespace {

using testing_support::EngineTest;
using testing_support::kClientLength;
using testing_support::kClients;
using testing_support::kLines;
using testing_support::kTiny;
using testing_support::kTypes;

// The tests share AddThree's data. Key 1 sorts by code (C1, C2, C3) and key 2 by name (Alpha,
// Bravo, Charlie), so the two keys run through the records in opposite orders: the bottom of key 1
// is C3, the bottom of key 2 is C1. The expected values below lean on this.
class OpenFilesTest : public EngineTest {
 protected:
  // The codes go in out of order, so that order in the data file and order by key differ.
  // ASSERT_EQ needs a void function, and a failure in it ends this helper but not the test that
  // called it.
  void AddThree() {
    ASSERT_EQ(OpenDataFile(*rt, kClients, 0), rc::kOk) << "mode 0 of a closed file";
    // End of file is the normal status here: the file is still empty, so the open has no first
    // record to read.
    ASSERT_EQ(OpenDataFile(*rt, kClients, openmode::kMakeCurrent), recstat::kEndOfFile);
    ASSERT_EQ(AddClient("C2", "Bravo"), 0);
    ASSERT_EQ(AddClient("C1", "Charlie"), 0);
    ASSERT_EQ(AddClient("C3", "Alpha"), 0);
  }
};

// The move to C3 is what makes this test tell: a close and reopen would read the first record of
// key 1, C1, and return to it.
TEST_F(OpenFilesTest, OpeningInTheSameModeChangesNothing) {
  AddThree();
  EXPECT_EQ(CurrentFile(*rt), kClients);
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kBottom), 0);
  std::string before = Rec(kClients, half::kBoth);
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kMakeCurrent), 0);
  EXPECT_EQ(Rec(kClients, half::kBoth), before);
  EXPECT_EQ(Trimmed(FieldText(kClients, 1)), "C3");
}

// A new mode means a full close and open, so the position and the chosen key are lost. Charlie is
// C1's own record, so the same record shows before and after the switch; the return of CurrentKey
// from 2 to 1 is what reveals the reset.
TEST_F(OpenFilesTest, OpeningInAnotherModeClosesFirst) {
  AddThree();
  ASSERT_EQ(SetCurrentKey(*rt, kClients, 2), 0);
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kBottom), 0);
  EXPECT_EQ(Trimmed(FieldText(kClients, 2)), "Charlie");
  ASSERT_EQ(OpenDataFile(*rt, kClients, openmode::kReadOnly), 0);
  EXPECT_EQ(CurrentKey(*rt, kClients), 1);
  EXPECT_EQ(Trimmed(FieldText(kClients, 1)), "C1") << "the first record of key 1";
  // The index was saved by the close and read back by the open.
  EXPECT_EQ(Index(kClients).n, 3u);
  ASSERT_EQ(OpenDataFile(*rt, kClients, openmode::kNoIndex), recstat::kEndOfFile);
  EXPECT_EQ(Rec(kClients, half::kBoth), std::string(2 * kClientLength, ' '));
  EXPECT_EQ(LastStatus(*rt, kClients), recstat::kEndOfFile);
  // Moving by key needs the index that this mode leaves out, so the move is refused with a command
  // error and not with end of file.
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kTop), rc::kIndexCmdError);
}

TEST_F(OpenFilesTest, OpenWithoutIndexReportsTheEndOfFile) {
  AddThree();
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  // Without an index there is no first record to read: the open's status
  // is end of file, as it is stored, and both halves are blank.
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kNoIndex), recstat::kEndOfFile);
  EXPECT_EQ(LastStatus(*rt, kClients), recstat::kEndOfFile);
  EXPECT_EQ(Rec(kClients, half::kBoth), std::string(2 * kClientLength, ' '));
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kNoIndex | openmode::kReadOnly),
            recstat::kEndOfFile);
}

TEST_F(OpenFilesTest, ExclusiveOpenHonoursTheLockFile) {
  // A lock file whose text names no holder still blocks the open.
  Put("\\clients.lock", " ");
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kExclusive), rc::kPermissionDenied);
  EXPECT_FALSE(IsFileOpen(*rt, kClients));
  ASSERT_EQ(mem.Delete("\\clients.lock"), perr::kOk);

  // With the lock file gone the open goes through; end of file means an empty file, not a refusal.
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kExclusive), recstat::kEndOfFile);
  // One space, then who holds the lock.
  LockHolder holder;
  ASSERT_TRUE(ParseLockFileText(Get("\\clients.lock"), &holder));
  EXPECT_EQ(holder.pid, ThisLockHolder().pid);
  EXPECT_EQ(holder.host, ThisLockHolder().host);
  // Its own lock file keeps this runtime from another exclusive mode.
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kExclusive | openmode::kMakeCurrent),
            rc::kPermissionDenied);
  // The refused switch leaves the file open in its old mode, so a caller must not take an error
  // from OpenDataFile to mean that the file is closed.
  EXPECT_TRUE(IsFileOpen(*rt, kClients));
  EXPECT_EQ(FileControl(*rt, kClients)->mode, openmode::kExclusive);
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  EXPECT_FALSE(Has("\\clients.lock"));
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kExclusive | openmode::kMakeCurrent),
            recstat::kEndOfFile);
  // Leaving exclusive mode for a shared one removes the lock as well.
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kReadOnly), recstat::kEndOfFile);
  EXPECT_FALSE(Has("\\clients.lock"));
}

TEST_F(OpenFilesTest, FailedOpenRemovesItsLockFile) {
  // A damaged index makes the open fail after the lock file was made.
  Put(DataName("clients"), std::string(kClientLength, 'x'));
  // The data file holds one record's length of bytes, so the damage is in the index alone: these
  // few bytes are fewer than the 8 that come before the entries in an index file.
  Put(IndexName("clients"), "\x01\x00\x00");
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kExclusive), rc::kDiskIo);
  EXPECT_FALSE(IsFileOpen(*rt, kClients));
  EXPECT_FALSE(Has("\\clients.lock"));
}

// The read-only mode limits changes to records, not the making of the file: the open leaves an
// empty data file behind.
TEST_F(OpenFilesTest, ReadOnlyOpenOfAMissingDataFileCreatesIt) {
  EXPECT_FALSE(Has(DataName("clients")));
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kReadOnly), recstat::kEndOfFile);
  EXPECT_EQ(Get(DataName("clients")), "");
  EXPECT_EQ(Index(kClients).n, 0u);
  // Read only means what it says.
  EXPECT_EQ(AddClient("C1", "x"), rc::kPermissionDenied);
  EXPECT_EQ(Index(kClients).n, 0u);
}

// Here the files themselves carry the read-only attribute, so the open must manage without write
// access to either the data file or the index.
TEST_F(OpenFilesTest, ReadOnlyFilesOpenReadOnlyAndRefuseWrites) {
  AddThree();
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  ASSERT_EQ(mem.SetAttributes(DataName("clients"), file_attr::kReadOnly), perr::kOk);
  ASSERT_EQ(mem.SetAttributes(IndexName("clients"), file_attr::kReadOnly), perr::kOk);
  ASSERT_EQ(OpenDataFile(*rt, kClients, openmode::kReadOnly | openmode::kMakeCurrent), 0);
  EXPECT_EQ(Trimmed(FieldText(kClients, 1)), "C1");
  EXPECT_EQ(Index(kClients).n, 3u);
  // The error record is emptied before the add and again before the delete, so that the code and
  // file name checked afterwards come from that call and not from an earlier one.
  ClearErrorRecord(*rt);
  EXPECT_EQ(AddClient("C4", "x"), rc::kPermissionDenied);
  EXPECT_EQ(rt->error().code, rc::kPermissionDenied);
  EXPECT_EQ(std::string(ErrorDetail(*rt).view()), DataName("clients"));
  ClearErrorRecord(*rt);
  EXPECT_EQ(DeleteRecord(*rt, kClients, 0), rc::kPermissionDenied);
  EXPECT_EQ(std::string(ErrorDetail(*rt).view()), DataName("clients"));
  // The close succeeds although the index file is read-only, and it empties the index in memory:
  // the count goes from 3 to 0.
  EXPECT_EQ(CloseDataFile(*rt, kClients), 0);
  EXPECT_EQ(Index(kClients).n, 0u);
}

TEST_F(OpenFilesTest, LockFileInTheWayIsNamedWithItsHolderAndTheWayOut) {
  const LockHolder me = ThisLockHolder();
  // `text` is what the lock file holds and `says` the part of the error detail it must lead to.
  // The large process number is beyond 32 bits and is paired with this host, so it is reported as
  // stale; a holder on another host is reported as holding the lock.
  struct Case {
    std::string text;
    std::string says;
  } cases[] = {
      {" ", "held by another program"},
      {LockFileText(me), "held by process " + std::to_string(me.pid) + " on " + me.host},
      {" 99999999999 " + me.host, "stale lock, left by process 99999999999"},
      {" 12 some-other-host", "held by process 12 on some-other-host"},
  };
  for (const Case& c : cases) {
    Put("\\clients.lock", c.text);
    ClearErrorRecord(*rt);
    EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kExclusive), rc::kPermissionDenied);
    std::string detail(ErrorDetail(*rt).view());
    // rfind with position 0 can match at the very start only, so this checks that the detail
    // begins with the lock file's name.
    EXPECT_EQ(detail.rfind("clients.lock: ", 0), 0u) << detail;
    EXPECT_NE(detail.find(c.says), std::string::npos) << detail;
    EXPECT_NE(detail.find("vendalo-tool fd unlock clients"), std::string::npos) << detail;
    EXPECT_EQ(Get("\\clients.lock"), c.text);  // reported, never removed on its own
  }
}

TEST_F(OpenFilesTest, DataFileThatCannotBeOpenedGives65535) {
  faulty.FailAt(FaultyFileSystem::Op::kOpen, 1, perr::kAccessDenied, true);
  // The returned code does not say why the open failed; the reason is in the error record, which
  // is checked below with its own code and module.
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kReadOnly), rc::kUnstated);
  faulty.Reset();
  EXPECT_FALSE(IsFileOpen(*rt, kClients));
  EXPECT_EQ(rt->error().code, rc::kFileNotFound);
  EXPECT_EQ(rt->error().module, module::kStreams);
}

TEST_F(OpenFilesTest, GetFieldOutOfRange) {
  AddThree();
  // Field numbers count from 1, so 0 is as much out of range as 4. The detail text names both the
  // file and the field asked for.
  for (std::uint16_t j : {std::uint16_t{0}, std::uint16_t{4}}) {
    ClearErrorRecord(*rt);
    EXPECT_EQ(FieldText(kClients, j), "<missing 168>");
    EXPECT_EQ(rt->error().code, rc::kBadFileNumber);
    EXPECT_EQ(rt->error().module, module::kBufferFld);
    EXPECT_EQ(Detail(), "(File:1, Field:" + std::to_string(j) + ")");
  }
  ClearErrorRecord(*rt);
  // Two codes come out of one failure: the call returns kDataOutBound while the error record holds
  // kBadFileNumber.
  EXPECT_EQ(SetField(*rt, kClients, 7, "x"_tv), rc::kDataOutBound);
  EXPECT_EQ(rt->error().code, rc::kBadFileNumber);
}

// A record buffer has a current and a saved half, and a record counts as changed while they
// differ. SetField writes the current half, UndoRecord brings the saved one back (Delta becomes
// Charlie again), and KeepRecord makes the current text the saved one.
TEST_F(OpenFilesTest, ChangedKeepAndUndo) {
  AddThree();
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kTop), 0);
  EXPECT_FALSE(RecordChanged(*rt, kClients));
  ASSERT_EQ(SetField(*rt, kClients, 2, "Delta"_tv), 0);
  EXPECT_TRUE(RecordChanged(*rt, kClients));
  EXPECT_EQ(Trimmed(FieldText(kClients, 2, half::kSaved)), "Charlie");
  ASSERT_EQ(UndoRecord(*rt, kClients), 0);
  EXPECT_FALSE(RecordChanged(*rt, kClients));
  EXPECT_EQ(Trimmed(FieldText(kClients, 2)), "Charlie");
  ASSERT_EQ(SetField(*rt, kClients, 2, "Delta"_tv), 0);
  ASSERT_EQ(KeepRecord(*rt, kClients), 0);
  EXPECT_FALSE(RecordChanged(*rt, kClients));
  EXPECT_EQ(Trimmed(FieldText(kClients, 2, half::kSaved)), "Delta");
}

// Each half of kTiny is 3 bytes, current first. Shorter text is filled with blanks and longer text
// cut: "ab" and "wxyz" give "ab " and "wxy". Text set for both halves goes into each of them.
TEST_F(OpenFilesTest, RecordHalvesAndClearing) {
  ASSERT_EQ(SetRecord(*rt, kTiny, half::kCurrent, "ab"_tv), 0);
  ASSERT_EQ(SetRecord(*rt, kTiny, half::kSaved, "wxyz"_tv), 0);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "ab wxy");
  ASSERT_EQ(SetRecord(*rt, kTiny, half::kBoth, "q"_tv), 0);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "q  q  ");
  ASSERT_EQ(ClearRecord(*rt, kTiny, half::kSaved), 0);
  // Clearing the saved half blanks the current one too and puts byte 0x1b at its front, so the
  // halves differ afterwards. Clearing both leaves six blanks and equal halves.
  EXPECT_EQ(Rec(kTiny, half::kBoth), "\x1b     ");
  ASSERT_EQ(ClearRecord(*rt, kTiny, half::kBoth), 0);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "      ");
  EXPECT_EQ(RecordView(*rt, kTiny, 4).code(), rc::kFileNotInit);
  EXPECT_EQ(RecordView(*rt, 9, 1).code(), rc::kDataOutBound);
  // A buffer of the wrong length is refused.
  ASSERT_EQ(rt->strings().Set(datalist::kRecordBuffers, kTiny - 1, "abc"_tv), 0);
  // "abc" would fill one half, but the buffer must hold both, 6 bytes. Reading and setting a field
  // both check this.
  EXPECT_EQ(RecordView(*rt, kTiny, 1).code(), rc::kFileNotInit);
  EXPECT_EQ(SetField(*rt, kTiny, 1, "x"_tv), rc::kFileNotInit);
}

TEST_F(OpenFilesTest, SetFieldStoresTheTypedForm) {
  // Field 1 is text, 6 wide: filled on the right and cut when too long. Fields 2, 3 and 5 are
  // numbers set to the right in 5, 8 and 3 places, field 3 with two decimals, so 12.345 is stored
  // as 12.35. Field 4 fills up with zeros on the right.
  struct Case {
    std::uint16_t field;
    const char* value;
    const char* stored;
  } cases[] = {
      {1, "AB", "AB    "},        {1, "ABCDEFGH", "ABCDEF"}, {2, "12", "   12"},
      {3, "12.345", "   12.35"}, {4, "12", "1200"},          {5, "7", "  7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(SetField(*rt, kTypes, c.field, TextValue::Of(c.value)), 0);
    EXPECT_EQ(FieldText(kTypes, c.field), c.stored);
  }
  std::string before = Rec(kTypes);
  ClearErrorRecord(*rt);
  // A number that does not fit is refused rather than stored without its
  // high digits or its sign.
  for (const char* value : {"12345", "-123", "1000"}) {
    // All three need more than the 3 places of field 5: five digits, a sign with three digits, and
    // four digits. Comparing the whole record shows that a refusal leaves the neighbouring fields
    // alone as well.
    EXPECT_EQ(SetField(*rt, kTypes, 5, TextValue::Of(value)), rc::kDataOutBound) << value;
    EXPECT_EQ(rt->error().code, rc::kBadFileNumber);
    EXPECT_EQ(Rec(kTypes), before);
  }
  EXPECT_EQ(SetField(*rt, kTypes, 5, "-12"_tv), 0);
  EXPECT_EQ(FieldText(kTypes, 5), "-12");
  // The width is judged after rounding: 9999.996 becomes 10000.00, exactly 8 places, while
  // 99999.996 becomes 100000.00, which needs 9.
  EXPECT_EQ(SetField(*rt, kTypes, 3, "9999.996"_tv), 0) << "rounding may add a digit";
  EXPECT_EQ(FieldText(kTypes, 3), "10000.00");
  EXPECT_EQ(SetField(*rt, kTypes, 3, "99999.996"_tv), rc::kDataOutBound) << "but not one too many";
  EXPECT_EQ(FieldText(kTypes, 3), "10000.00");
}

TEST_F(OpenFilesTest, SetFieldByReferenceAndKeyFields) {
  ASSERT_EQ(SetFieldByReference(*rt, "NAME{clients}"_tv, "Echo"_tv), 0);
  EXPECT_EQ(Trimmed(FieldText(kClients, 2)), "Echo");
  // A reference is a field name followed by the file name in braces. An empty field name and an
  // unknown one give the same syntax error.
  EXPECT_EQ(SetFieldByReference(*rt, "{clients}"_tv, "x"_tv), rc::kSyntaxError);
  EXPECT_EQ(SetFieldByReference(*rt, "NOPE{clients}"_tv, "x"_tv), rc::kSyntaxError);
  ResultMark mark(rt->results());
  // Key 2 is NAME (30) then CODE (6).
  ASSERT_EQ(SetKeyFields(*rt, kClients, 2, "Foxtrot"_tv), 0);
  EXPECT_EQ(Trimmed(FieldText(kClients, 2)), "Foxtrot");
  EXPECT_EQ(Trimmed(FieldText(kClients, 1)), "") << "the text was used up";
  // The name is filled to its full 30 places so that "C9" begins where CODE does; the key value
  // read back is 36 long, with C9 filled to 6.
  std::string key(30, ' ');
  key.replace(0, 4, "Golf");
  ASSERT_EQ(SetKeyFields(*rt, kClients, 2, TextValue::Of(key + "C9")), 0);
  EXPECT_EQ(Trimmed(FieldText(kClients, 1)), "C9");
  EXPECT_EQ(CurrentKeyValue(*rt, kClients, 2).str(), key + "C9    ");
}

// Without a flag the bound is an upper limit, with kDownwards a lower one; 0 means within and 2
// beyond. On C1 the bound C0 gives 2 going up, and C2 gives 2 going down. The bound itself is
// still within, and an empty bound sets no limit.
TEST_F(OpenFilesTest, WithinBound) {
  AddThree();
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kTop), 0);  // C1
  struct Case {
    std::uint16_t flags;
    const char* bound;
    std::uint16_t result;
  } cases[] = {
      {0, "", 0},   {0, "C1", 0},  {0, "C0", 2}, {0, "C2", 0}, {0, "D", 0},
      {navflag::kDownwards, "C1", 0}, {navflag::kDownwards, "C2", 2},
      {navflag::kDownwards, "B", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithinBound(*rt, kClients, c.flags, TextValue::Of(c.bound)), c.result)
        << c.bound << " flags " << c.flags;
  }
  // Status 1 is within the bounds' reach: the record read again decides.
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kPrevious | navflag::kReadNear), recstat::kNotFound);
  EXPECT_EQ(WithinBound(*rt, kClients, 0, "C0"_tv), 2);
  EXPECT_EQ(WithinBound(*rt, kClients, 0, "C1"_tv), 0);
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kBottom | navflag::kNew), recstat::kNewRecord);
  // A new record has no place in the key order yet, so its status comes back as the result, even
  // for an empty bound.
  EXPECT_EQ(WithinBound(*rt, kClients, 0, ""_tv), recstat::kNewRecord);
}

// In key 1 C2 is the second entry when the state is saved and the third once C0 is in. Going back
// by position would land on C1, so the restore has to go by the record number kept in the state.
TEST_F(OpenFilesTest, SavedStateComesBackAfterInsertsMoveTheEntries) {
  AddThree();
  ASSERT_EQ(SetCurrentKey(*rt, kClients, 1), 0);
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kTop), 0);
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kNext), 0);  // C2
  ResultMark mark(rt->results());
  FileState state;
  ASSERT_EQ(SaveFileState(*rt, kClients, &state), 0);
  ASSERT_EQ(SetCurrentKey(*rt, kClients, 2), 0);
  ASSERT_EQ(AddClient("C0", "Zulu"), 0);  // goes before C2 in key 1
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kBottom), 0);
  ASSERT_EQ(RestoreFileState(*rt, kClients, state), 0);
  EXPECT_EQ(CurrentKey(*rt, kClients), 1);
  EXPECT_EQ(Trimmed(FieldText(kClients, 1)), "C2");
  EXPECT_EQ(CurrentRecordNumber(*rt, kClients), state.record);
  // The step to C3 proves that the place in the index was restored too, not just the record's
  // text.
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kNext), 0);
  EXPECT_EQ(Trimmed(FieldText(kClients, 1)), "C3");
}

TEST_F(OpenFilesTest, CommitWritesTheIndexAndKeepsTheFileUsable) {
  AddThree();
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kBottom), 0);
  std::string before = Get(IndexName("clients"));
  // The three inserts have changed the index in memory, but the index file has nothing in it until
  // the commit.
  EXPECT_EQ(before, "");
  EXPECT_EQ(CommitDataFile(*rt, kClients, 0), 0);
  std::string after = Get(IndexName("clients"));
  // 8 bytes come first, then a 4-byte record number for each of 3 records in each of 2 keys: 32
  // bytes in all. The second 4 bytes hold the record count, low byte first. The expected string is
  // built with its length because it contains zero bytes.
  ASSERT_EQ(after.size(), 8u + 4 * 3 * 2);
  EXPECT_EQ(after.substr(0, 8), std::string("\0\0\0\0\3\0\0\0", 8));
  EXPECT_FALSE(Index(kClients).changed);
  EXPECT_EQ(Trimmed(FieldText(kClients, 1)), "C3");
  // The commit must keep the position as well as the record: one step back from C3 still gives C2.
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kPrevious), 0);
  EXPECT_EQ(Trimmed(FieldText(kClients, 1)), "C2");
  EXPECT_EQ(CommitDataFile(*rt, kClients, 122), 122) << "a given code is passed on";
  EXPECT_EQ(AddClient("C4", "Kilo"), 0);
}

TEST_F(OpenFilesTest, TemporaryFilesStartEmptyAndGoAtClose) {
  AddThree();
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  std::string data = Get(DataName("clients"));
  // The switch is set while the file is closed, so that the next open is the one that takes a
  // temporary file. That open reports end of file although the real file holds three records.
  SetWord(sysvar::kUpStat, 1 | databit::kUpTempFiles);
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kExclusive), recstat::kEndOfFile);
  EXPECT_FALSE(Has("\\clients.lock")) << "no lock for temporary files";
  ASSERT_EQ(AddClient("T1", "Temp"), 0);
  std::string temp = rt->store<OpenFiles>().slot(kClients)->data_file().str();
  EXPECT_EQ(temp.rfind("tmp", 0), 0u) << temp;
  EXPECT_TRUE(Has(temp));
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  EXPECT_FALSE(Has(temp));
  // The record T1 went away with the temporary file; the real data file is byte for byte what it
  // was before.
  EXPECT_EQ(Get(DataName("clients")), data);
}

TEST_F(OpenFilesTest, ControlRecordOfAnUndeclaredFileReportsTheAssertion) {
  EXPECT_EQ(FileControl(*rt, 9), nullptr);
  EXPECT_NE(Get("\\assertions.log").find("DataFileCtrl"), std::string::npos);
  // 0xFFFF stands for no key, here because the files 9 and 0 do not exist. SetCurrentKey accepts
  // the same value without an error, and the key then reads 1, while key 3 is refused because
  // kClients has two.
  EXPECT_EQ(CurrentKey(*rt, 9), 0xFFFF);
  EXPECT_EQ(CurrentKey(*rt, 0), 0xFFFF);
  EXPECT_EQ(SetCurrentKey(*rt, kClients, 3), rc::kDataOutBound);
  EXPECT_EQ(SetCurrentKey(*rt, kClients, 0xFFFF), 0);
  EXPECT_EQ(CurrentKey(*rt, kClients), 1);
}

// The entry is compared whole, so its date and time must come from a clock the test controls. An
// empty file name selects the default log, whose name here starts with the OR of OR0000.
TEST_F(OpenFilesTest, LogEntries) {
  ASSERT_EQ(rt->strings().Set(strlist::kEnvironment, 2, "OR0000"_tv), 0);
  ASSERT_EQ(LogEntry(*rt, "something happened"_tv, ""_tv), 0);
  const std::string entry =
      "*****************************\r\n Date:03-15-2024 - Time:10:20 - User:0\r\n"
      "something happened\r\n**********************\r\n\r\n";
  EXPECT_EQ(Get("\\ORlog.txt"), entry);
  // A name without a folder ends up in the root, the same file as the default, so the second entry
  // follows the first.
  ASSERT_EQ(LogEntry(*rt, "something happened"_tv, "ORlog.txt"_tv), 0);
  EXPECT_EQ(Get("\\ORlog.txt"), entry + entry) << "entries are appended";
  // A name in this string replaces the default log for calls that give no name of their own.
  ASSERT_EQ(rt->strings().Set(strlist::kMisc, 10, "\\My Documents\\app.log"_tv), 0);
  ASSERT_EQ(LogEntry(*rt, "x"_tv, ""_tv), 0);
  EXPECT_TRUE(Has("\\My Documents\\app.log"));
  // Logging makes a missing file but not a missing folder; the error detail names the full path
  // that failed.
  EXPECT_EQ(LogEntry(*rt, "x"_tv, "\\NoSuchFolder\\a.log"_tv), rc::kFileNotFound);
  EXPECT_EQ(Detail(), "\\NoSuchFolder\\a.log");
}

// The lookup goes by the field's name and returns its number, 2 in kLines. A file without such a
// field gives kNoField, which callers must tell apart from a real number.
TEST_F(OpenFilesTest, LineFieldIsTheFieldNamedNLine) {
  EXPECT_EQ(LineField(*rt, kLines), 2);
  EXPECT_EQ(LineField(*rt, kClients), kNoField);
}

}  // namespace
}  // namespace vendalo
