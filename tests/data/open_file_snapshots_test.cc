// Open-file snapshots: building them from a list of files with modes, the
// stack in string list 33, and RESTORE.
#include "data/open_file_snapshots.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/stock_fixture.h"
#include "script/script_loader.h"
#include "script/script_runner.h"

namespace vendalo {
namespace {

using testing_support::kItems;
using testing_support::kLines;
using testing_support::kNotes;

class SnapshotTest : public testing_support::StockTest {
 protected:
  // The snapshot of a text as a string of mode numbers, "1 8 0".
  std::string Built(const std::string& text) {
    ResultMark mark(rt->results());
    TextValue snap;
    Code c = BuildSnapshot(*rt, TextValue::Of(text), &snap);
    if (c) return "E " + std::to_string(c);
    std::string out;
    for (std::uint16_t i = 0; i < snap.size(); ++i)
      out += (i ? " " : "") + std::to_string(snap.at(i));
    return out;
  }
  // The open modes of the three files now, as Built writes them.
  std::string Modes() {
    std::string out;
    for (std::uint16_t f = 1; f <= 3; ++f)
      out += (f > 1 ? " " : "") + std::to_string(FileSlot(*rt, f)->control.mode);
    return out;
  }
};

TEST_F(SnapshotTest, BuildGivesEachListedFileItsMode) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"items", "8 0 0"},                  // the last item: mode 0 + 8
      {"items,lines", "1 8 0"},            // earlier items: read only
      {"ITEMS;16,3", "16 0 8"},            // names in any case, numbers
      {"items;2,notes;1", "2 0 9"},
      {" items ; 1 , lines ", "1 8 0"},
      {"notes,items,notes", "1 0 8"},      // the last mention counts
      {"nosuch", "E 166"},
      {"items,9", "E 166"},
  };
  for (const Case& c : cases) EXPECT_EQ(Built(c.text), c.expected) << c.text;
}

TEST_F(SnapshotTest, UnusableFileNamesTheFileInTheDetail) {
  ClearErrorRecord(*rt);
  EXPECT_EQ(OpenFileSnapshot(*rt, "items,nosuch;1"_tv), rc::kFileOpening);
  EXPECT_EQ(Detail(), "nosuch");
  EXPECT_EQ(rt->error().code, rc::kFileOpening);
  // Nothing was pushed or opened.
  EXPECT_EQ(SnapshotDepth(*rt), 0);
  EXPECT_EQ(Modes(), "0 0 0");
}

TEST_F(SnapshotTest, PushAppliesAndRestoreGoesBack) {
  ASSERT_EQ(OpenFileSnapshot(*rt, "items,lines"_tv), 2);  // lines is empty
  EXPECT_EQ(Modes(), "1 8 0");
  EXPECT_EQ(CurrentFile(*rt), kLines);
  EXPECT_EQ(SnapshotDepth(*rt), 1);

  ASSERT_EQ(OpenFileSnapshot(*rt, "notes"_tv), 2);
  EXPECT_EQ(Modes(), "0 0 8");
  EXPECT_EQ(CurrentFile(*rt), kNotes);
  EXPECT_EQ(SnapshotDepth(*rt), 2);

  ASSERT_EQ(OpenFileSnapshot(*rt, "RESTORE"_tv), 2);
  EXPECT_EQ(Modes(), "1 8 0");
  EXPECT_EQ(CurrentFile(*rt), kLines);
  EXPECT_EQ(SnapshotDepth(*rt), 1);

  ASSERT_EQ(OpenFileSnapshot(*rt, "RESTORE"_tv), 0);
  EXPECT_EQ(Modes(), "0 0 0");
  EXPECT_EQ(SnapshotDepth(*rt), 0);
}

TEST_F(SnapshotTest, RestoreOnAnEmptyStackIs141) {
  EXPECT_EQ(OpenFileSnapshot(*rt, "RESTORE"_tv), rc::kInternalError);
  EXPECT_EQ(Detail(), "RESTORE");
}

TEST_F(SnapshotTest, ResultIsTheStatusOfTheCurrentFile) {
  Open(kItems);
  ASSERT_EQ(Add(kItems, {"PEN", "pen", "1"}), 0);
  ASSERT_EQ(CloseDataFile(*rt, kItems), 0);
  EXPECT_EQ(OpenFileSnapshot(*rt, "lines,items"_tv), 0);
  EXPECT_EQ(LastStatus(*rt, kItems), 0);
  EXPECT_EQ(LastStatus(*rt, kLines), 2);
}

TEST_F(SnapshotTest, AFileAlreadyOpenInItsModeStaysWhereItIs) {
  Open(kItems, openmode::kReadOnly);
  ASSERT_EQ(CloseDataFile(*rt, kItems), 0);
  Open(kItems, openmode::kMakeCurrent);
  ASSERT_EQ(Add(kItems, {"INK", "ink", "1"}), 0);
  ASSERT_EQ(Add(kItems, {"PEN", "pen", "1"}), 0);
  ASSERT_EQ(Find(*rt, kItems, 1, "PEN   "_tv, 0), 0);
  ASSERT_EQ(OpenFileSnapshot(*rt, "items"_tv), 0);
  EXPECT_EQ(testing_support::Trimmed(FieldText(kItems, 1)), "PEN");
}

TEST_F(SnapshotTest, ErrorWhileApplyingStopsIt) {
  // An exclusive open fails while another holder's lock file exists.
  Put("\\items.lock", " ");
  EXPECT_EQ(OpenFileSnapshot(*rt, "notes,items;2"_tv), rc::kPermissionDenied);
  // From the last file down: notes is open before items fails.
  EXPECT_EQ(Modes(), "0 0 1");
  EXPECT_EQ(SnapshotDepth(*rt), 1);
}

TEST_F(SnapshotTest, RestoreToADepthUndoesWhatWasPushedSince) {
  ASSERT_LE(OpenFileSnapshot(*rt, "items"_tv), 2);
  const std::uint16_t depth = SnapshotDepth(*rt);
  ASSERT_LE(OpenFileSnapshot(*rt, "lines"_tv), 2);
  ASSERT_LE(OpenFileSnapshot(*rt, "notes"_tv), 2);
  ASSERT_EQ(RestoreSnapshotsTo(*rt, depth), 2);  // the items file is empty
  EXPECT_EQ(SnapshotDepth(*rt), depth);
  EXPECT_EQ(Modes(), "8 0 0");
  // Nothing to undo: nothing changes.
  ASSERT_EQ(RestoreSnapshotsTo(*rt, 5), 0);
  EXPECT_EQ(Modes(), "8 0 0");
}

}  // namespace
}  // namespace vendalo

namespace vendalo {
namespace {

TEST_F(SnapshotTest, AWholeScriptRunUndoesTheSnapshotsItPushed) {
  LinkSnapshotsToScripts(*rt);
  ASSERT_LE(OpenFileSnapshot(*rt, "items"_tv), 2);
  Put("\\App\\s.prc", "FILESEL('lines')\r\nFILESEL('notes')\r\n");
  EXPECT_EQ(RunScript(*rt, TextValue(), "\\App\\s.prc"_tv, 0), 0);
  EXPECT_EQ(SnapshotDepth(*rt), 1);
  EXPECT_EQ(Modes(), "8 0 0");
  EXPECT_EQ(ReleaseScripts(*rt), 0);
}

}  // namespace
}  // namespace vendalo
