// Relational updates: loading the definitions into list 7, selections,
// collecting, applying and undoing, and their run through the save phase.
#include "data/relational_updates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_area.h"
#include "data/dictionary.h"
#include "data/save_phase.h"
#include "data/stock_fixture.h"
#include "lang/builtins_data.h"
#include "lang/system_variables.h"

namespace vendalo {
namespace {

using testing_support::kItems;
using testing_support::kLines;
using testing_support::kNotes;
using testing_support::kStockUpdate;
using testing_support::Lines;
using testing_support::Trimmed;

// Definitions start as lines of a text file: two digits for the data file, two for the update
// number, then an expression. Loading joins them into one string per update in list 7 and keeps a
// base index for each data file; collecting evaluates a selection and joins the chosen strings
// with semicolons. Undo evaluates the result on the saved record and apply on the current one,
// with opposite signs in _SGN. The last tests send all this through the save phase and watch the
// stock of the items.
class UpdatesTest : public testing_support::StockTest {
 protected:
  std::string List7(std::uint16_t i) {
    return rt->strings().Get(datalist::kUpdateDefinitions, i).str();
  }
  std::uint16_t Count7() { return rt->strings().Count(datalist::kUpdateDefinitions); }
  // The text is copied into a std::string while the mark is still in scope. A missing value is
  // shown with its error code, so that a table of cases can expect errors as well.
  std::string Collect(std::uint16_t f, const std::string& selection) {
    ResultMark mark(rt->results());
    TextValue t = CollectUpdates(*rt, f, TextValue::Of(selection));
    return t.missing() ? "<missing " + std::to_string(t.code()) + ">" : t.str();
  }
  // The mark is the length of list 7 before a load; the strings above it are the ones that the
  // load added.
  std::string Resolve(std::uint16_t f, const std::string& selection, std::uint16_t mark) {
    ResultMark m(rt->results());
    return ResolveUpdateSelection(*rt, f, TextValue::Of(selection), mark).str();
  }
};

TEST_F(UpdatesTest, LoadJoinsTheLinesOfOneUpdateAndSkipsOtherFiles) {
  // Only the 02 lines count. B and D share update 0 and are joined although an 0201 line stands
  // between them, so the result is three strings.
  PutUpdates({"0100A=1", "0200B=1", "0201  \tC=1", "0200D=2", "0301E=1", "0202F=1"});
  // An entry is already in the list, so the base of the lines is 1 and not 0, and the count
  // becomes 1 + 3 = 4.
  ASSERT_EQ(rt->strings().Append(datalist::kUpdateDefinitions, "someone else's"_tv), 0);
  ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  EXPECT_EQ(Base(kLines), 1);
  EXPECT_EQ(Count7(), 4);
  EXPECT_EQ(List7(1), "B=1;D=2");
  EXPECT_EQ(List7(2), "C=1");  // leading blanks and tabs removed
  EXPECT_EQ(List7(3), "F=1");
  // The line queue is left as it was.
  EXPECT_EQ(rt->strings().Count(strlist::kLineQueue), 0);
  // Loaded once: a second load adds nothing.
  ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  EXPECT_EQ(Count7(), 4);
}

TEST_F(UpdatesTest, NoneLoadsNothing) {
  PutUpdates({"0200B=1"});
  ASSERT_EQ(LoadUpdates(*rt, kLines, "NONE"_tv), 0);
  // NONE leaves the file without a base, unlike a load that finds no definitions, which gives it a
  // base with no strings behind it.
  EXPECT_EQ(Base(kLines), kNoUpdateBase);
  EXPECT_EQ(Count7(), 0);
  EXPECT_EQ(Collect(kLines, "NONE"), "");
}

TEST_F(UpdatesTest, MissingFileLoadsNothingQuietly) {
  ClearErrorRecord(*rt);
  ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  EXPECT_EQ(Base(kLines), 0);
  EXPECT_EQ(rt->error().code, 0);
  EXPECT_EQ(Collect(kLines, "1"), "");
}

TEST_F(UpdatesTest, FilesNeverReadEachOthersStrings) {
  // The notes have only update 0; the lines loaded after them own their own
  // strings, so notes' update 1 is not the lines' update 0.
  PutUpdates({"0300N=0", "0200L=0", "0201L=1"});
  ASSERT_EQ(LoadUpdates(*rt, kNotes, ""_tv), 0);
  ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  // Notes has base 0 and one string. Its update 1 would be index 1, which holds L=0 of the lines,
  // so the lookup must stop at the file's own count.
  EXPECT_EQ(Collect(kNotes, "1"), "N=0");
  EXPECT_EQ(Collect(kLines, "1"), "L=0;L=1");
}

TEST_F(UpdatesTest, SqlFileWithAuxStatBit) {
  Put("\\App\\ORRELUPSQL.DAT", Lines({"0200S=1"}));
  PutUpdates({"0200P=1"});
  // This bit makes the load read the SQL definitions, so S=1 is collected and P=1 is not.
  SetWord(sysvar::kAuxStat, updbit::kAuxSql);
  ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  EXPECT_EQ(Collect(kLines, ""), "S=1");
}

TEST_F(UpdatesTest, UnloadForgetsFilesAtOrAboveTheMark) {
  PutUpdates({"0100I=0", "0200L=0"});
  ASSERT_EQ(LoadUpdates(*rt, kItems, ""_tv), 0);
  // Items holds index 0, so the mark is 1. Unloading cuts the list back to that length and forgets
  // the lines, whose base is not below it, while items keeps its base.
  const std::uint16_t mark = UpdateMark(*rt);
  ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  ASSERT_EQ(UnloadUpdates(*rt, mark), 0);
  EXPECT_EQ(Base(kLines), kNoUpdateBase);
  EXPECT_EQ(Base(kItems), 0);
  EXPECT_EQ(Count7(), mark);
  EXPECT_EQ(Collect(kItems, ""), "I=0");
  // Loaded again, the lines get a new base.
  ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  EXPECT_EQ(Base(kLines), mark);
  EXPECT_EQ(Collect(kLines, ""), "L=0");
}

TEST_F(UpdatesTest, CollectTakesUpdateZeroAndTheSelectedOne) {
  // Update 0 is taken for every selection but NONE or a faulty one. The selection is an
  // expression, so "1+1" picks update 2. Number 9 does not exist and adds nothing, and "0" does
  // not take Z=0 twice.
  PutUpdates({"0200Z=0", "0201O=1", "0202T=2"});
  ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  struct Case {
    const char* selection;
    const char* expected;
  } cases[] = {
      {"", "Z=0"},        {"1", "Z=0;O=1"},  {"2", "Z=0;T=2"}, {"1+1", "Z=0;T=2"},
      {"0", "Z=0"},       {"9", "Z=0"},      {"NONE", ""},     {"''", "Z=0"},
      {"1+", "<missing 147>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Collect(kLines, c.selection), c.expected) << c.selection;
}

TEST_F(UpdatesTest, CollectWithNothingLoadedDoesNotEvaluate) {
  // The same faulty selection gives error 147 once updates are loaded; the empty result shows that
  // it was not evaluated.
  EXPECT_EQ(Collect(kLines, "1+"), "");
}

TEST_F(UpdatesTest, EmptySelectionFollowsWhatTheLoadAdded) {
  struct Case {
    std::uint16_t added;
    std::uint16_t file;
    const char* selection;
    const char* expected;
  } cases[] = {
      {0, kLines, "", ""},
      {1, kLines, "", "1"},
      {2, kLines, "", "1"},
      {3, kLines, "", "1+(N_LINE{2}>0)"},
      {3, kItems, "", ""},  // no N_LINE field
      {3, kLines, "NONE", "NONE"},
      {0, kLines, "7", "7"},
  };
  for (const Case& c : cases) {
    // Every case starts from an empty list, so with mark 0 the count of added strings is exactly
    // c.added.
    ASSERT_EQ(rt->strings().Truncate(datalist::kUpdateDefinitions, 0), 0);
    for (std::uint16_t i = 0; i < c.added; ++i)
      ASSERT_EQ(rt->strings().Append(datalist::kUpdateDefinitions, "x"_tv), 0);
    // An empty selection becomes "1" for one or two added strings. Three give an expression on the
    // line number, provided the file has that field. A selection that was given is passed through
    // unchanged.
    EXPECT_EQ(Resolve(c.file, c.selection, 0), c.expected) << c.added << " " << c.selection;
  }
}

TEST_F(UpdatesTest, DefaultSelectionOfLineRecords) {
  PutUpdates({"0200Z=0", "0201O=1", "0202T=2"});
  ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  ResultMark mark(rt->results());
  EXPECT_EQ(DefaultUpdateSelection(*rt, kLines).str(), "1+(N_LINE{2}>0)");
}

TEST_F(UpdatesTest, ApplySeesTheCurrentRecordAndUndoTheSavedOne) {
  Open(kLines);
  ASSERT_EQ(SetField(*rt, kLines, 4, "3"_tv), 0);
  // Puts quantity 3 into the saved half; the field is then set to 5 in the current half only.
  ASSERT_EQ(KeepRecord(*rt, kLines), 0);
  ASSERT_EQ(SetField(*rt, kLines, 4, "5"_tv), 0);
  ASSERT_EQ(Eval("S#=100"), "N 100");
  // Undo sees the saved quantity with sign -1: 100 - 3 = 97. Apply then sees the current one with
  // sign +1: 97 + 5 = 102.
  ASSERT_EQ(UndoUpdates(*rt, kLines, "S#=S#+_SGN*QTY{2}"_tv), 0);
  EXPECT_EQ(Eval("S#"), "N 97");
  // The current record is back after the undo.
  EXPECT_EQ(Trimmed(FieldText(kLines, 4)), "5");
  ASSERT_EQ(ApplyUpdates(*rt, kLines, "S#=S#+_SGN*QTY{2}"_tv), 0);
  EXPECT_EQ(Eval("S#"), "N 102");
  EXPECT_EQ(Word(sysvar::kSgn), 0);
}

TEST_F(UpdatesTest, StateWordsDuringAndAfterAnUpdate) {
  Open(kLines);
  SetWord(sysvar::kAuxStat, updbit::kAuxSql);
  ASSERT_EQ(ApplyUpdates(*rt, kLines, "U=_UPSTAT,G=_SGN"_tv), 0);
  // While an update runs, the state word is its usual 1 plus 32 for the SQL bit. It is back to 1
  // as soon as the call returns.
  EXPECT_EQ(Eval("U"), "N 33");
  EXPECT_EQ(Eval("G"), "N 1");
  EXPECT_EQ(Word(sysvar::kUpStat), 1);
  ASSERT_EQ(UndoUpdates(*rt, kLines, "G=_SGN"_tv), 0);
  EXPECT_EQ(Eval("G"), "N -1");
  EXPECT_EQ(Word(sysvar::kSgn), 0);
}

TEST_F(UpdatesTest, ErrorsComeBackAndTheStateWordsAreReset) {
  Open(kLines);
  ASSERT_EQ(SetField(*rt, kLines, 4, "5"_tv), 0);
  EXPECT_EQ(UndoUpdates(*rt, kLines, "1+"_tv), rc::kSyntaxError);
  EXPECT_EQ(Word(sysvar::kSgn), 0);
  // Undo works on the saved record, so even after an error the current one has to come back, or
  // the user's changes would be lost.
  EXPECT_EQ(Trimmed(FieldText(kLines, 4)), "5");
}

TEST_F(UpdatesTest, UpStatOffEvaluatesNothing) {
  SetWord(sysvar::kUpStat, 0);
  ASSERT_EQ(Eval("S#=1"), "N 1");
  // With the state word at 0, the call succeeds without evaluating the text, so S# keeps its 1.
  EXPECT_EQ(ApplyUpdates(*rt, kLines, "S#=2"_tv), 0);
  EXPECT_EQ(Eval("S#"), "N 1");
}

// The stock of the items through the save phase of FILELOCATE's record
// operations: undo for the record as it was, apply for the record as it is.
class StockUpdatesTest : public UpdatesTest {
 protected:
  void SetUp() override {
    UpdatesTest::SetUp();
    PutUpdates({kStockUpdate});
    Open(kItems);
    ASSERT_EQ(Add(kItems, {"PEN", "pen", "100"}), 0);
    ASSERT_EQ(Add(kItems, {"INK", "ink", "50"}), 0);
    Open(kLines);
  }
  Code NewLine(const std::string& order, const std::string& n, const std::string& item,
               const std::string& qty) {
    // The saved half is cleared too, so nothing of an earlier line can be undone by the insert.
    // The first call that fails ends the helper with its code.
    if (Code c = ClearRecord(*rt, kLines, half::kBoth)) return c;
    for (auto [j, v] : std::vector<std::pair<std::uint16_t, std::string>>{
             {1, order}, {2, n}, {3, item}, {4, qty}})
      if (Code c = SetField(*rt, kLines, j, TextValue::Of(v))) return c;
    return RunRecordOperation(*rt, kLines, 0x0D00);  // INS
  }
};

TEST_F(StockUpdatesTest, InsertAppliesChangeUndoesAndAppliesDeleteUndoes) {
  ASSERT_EQ(NewLine("A1", "1", "PEN", "5"), 0);
  EXPECT_EQ(Stock("PEN"), "95");
  // A save without a change of the quantity leaves the stock unchanged.
  ASSERT_EQ(RunRecordOperation(*rt, kLines, 0x0F00), 0);  // SVE
  EXPECT_EQ(Stock("PEN"), "95");
  ASSERT_EQ(SetField(*rt, kLines, 4, "7"_tv), 0);
  ASSERT_EQ(RunRecordOperation(*rt, kLines, 0x0F00), 0);
  EXPECT_EQ(Stock("PEN"), "93");
  // Moving the line to another item takes the quantity back from the first.
  ASSERT_EQ(SetField(*rt, kLines, 3, "INK"_tv), 0);
  ASSERT_EQ(RunRecordOperation(*rt, kLines, 0x0F00), 0);
  EXPECT_EQ(Stock("PEN"), "100");
  EXPECT_EQ(Stock("INK"), "43");
  ASSERT_EQ(RunRecordOperation(*rt, kLines, 0x0642), 0);  // DEL
  EXPECT_EQ(Stock("INK"), "50");
  EXPECT_EQ(Eval("FN#FLEN(2)"), "N 0");
}

TEST_F(StockUpdatesTest, UpStatOffSavesWithoutUpdates) {
  SetWord(sysvar::kUpStat, 0);
  ASSERT_EQ(NewLine("A1", "1", "PEN", "5"), 0);
  EXPECT_EQ(Stock("PEN"), "100");
  // The line itself is saved; only its effect on the stock is left out.
  EXPECT_EQ(Eval("FN#FLEN(2)"), "N 1");
}

TEST_F(StockUpdatesTest, ErrorOfAnUpdateIsTheOperationsResult) {
  // The files are already open, and the new text still takes effect: the definitions are not read
  // before the first save.
  PutUpdates({"0200NOPE{9}=1"});
  EXPECT_EQ(NewLine("A1", "1", "PEN", "5"), rc::kFileOutBound);
}

}  // namespace
}  // namespace vendalo
