// The built-ins over data files and screens, called from expressions:
// FN#FLEN, FILEFIND, FILEREL, FILELOCATE, FILESEL, FN$FLDS, MACRO$, KEY$, IER.
#include "lang/builtins_data.h"

#include <gtest/gtest.h>

#include <string>

#include "core/string_area.h"
#include "data/dictionary.h"
#include "data/open_file_snapshots.h"
#include "data/stock_fixture.h"
#include "data/stream_table.h"
#include "lang/screen_field_hook.h"
#include "lang/array_variables.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"

namespace vendalo {
namespace {

using testing_support::kItems;
using testing_support::kLines;
using testing_support::kNotes;
using testing_support::kStockUpdate;
using testing_support::Trimmed;

// Evaluates the data-file built-ins as expression text and compares the one-line outcome with the
// expected value or code, then looks at the current record or the stored data to see the side
// effect. Selected files, record buffers, statuses and variables live in one runtime per test, so
// the expectations inside a test depend on the calls before them. SetUp leaves items (file 1)
// current on INK, with PEN and PENC after it, and lines (file 2) open and empty.
class DataBuiltinsTest : public testing_support::StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    ASSERT_EQ(Eval("FILESEL('lines,items')"), "N 2");  // items is empty
    ASSERT_EQ(Add(kItems, {"INK", "ink", "50"}), 0);
    ASSERT_EQ(Add(kItems, {"PEN", "pen", "100"}), 0);
    ASSERT_EQ(Add(kItems, {"PENC", "red pen", "7"}), 0);
    // Puts every test on INK, the lowest code, so that a first NXT reaches PEN.
    ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
  }
  // Reads the record buffer, not the stored file, so it is empty after NEW or after running off
  // the end. Trimming drops the padding of the fixed-width field.
  std::string CurrentCode() { return Trimmed(FieldText(kItems, 1)); }
};

// The rows form one walk, each starting where the row above stopped: INK, PEN, PENC, then past the
// end with status 2 and a blank buffer. Reordering or removing a row changes the results below it.
// The refused words after NEW leave the blank buffer as it is.
TEST_F(DataBuiltinsTest, FileLocateWordsAndTheirLongSpellings) {
  struct Case {
    const char* expression;
    const char* result;
    const char* code;
  } cases[] = {
      {"FILELOCATE('NXT')", "N 0", "PEN"},      {"FILELOCATE('next')", "N 0", "PENC"},
      {"FILELOCATE()", "N 2", ""},              {"FILELOCATE('top')", "N 0", "INK"},
      {"FILELOCATE('Bottom')", "N 0", "PENC"},  {"FILELOCATE('PRV';1)", "N 0", "PEN"},
      {"FILELOCATE('previous')", "N 0", "INK"},
      {"FILELOCATE('PRV')", "N 1", "INK"},      // before the first: read again (flag 2)
      {"FILELOCATE('RLD')", "N 0", "INK"},      {"FILELOCATE('NEW')", "N 0", ""},
      {"FILELOCATE('xyz')", "E 147", ""},       {"FILELOCATE('PRN')", "E 147", ""},
      {"FILELOCATE(36)", "N 0", "INK"},         {"FILELOCATE(.next)", "N 0", "PEN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
    EXPECT_EQ(CurrentCode(), c.code) << c.expression;
  }
}

// Each spelling starts again from TOP, and its status, record and _IER are joined into one string,
// so a difference in any of the three shows.
TEST_F(DataBuiltinsTest, FileLocateNextEqualsNxt) {
  std::string a, b;
  for (auto [word, out] : {std::pair{"next", &a}, std::pair{"NXT", &b}}) {
    ASSERT_EQ(Eval("FILELOCATE('TOP')"), "N 0");
    *out = Eval("FILELOCATE('" + std::string(word) + "')");
    *out += " " + CurrentCode();
    *out += " " + Eval("_IER");
  }
  EXPECT_EQ(a, b);
  // The literal is needed too, since two spellings failing in the same way would pass the
  // comparison above.
  EXPECT_EQ(a, "N 0 PEN N 0");
}

// PEN is the current record here, so DEL brings the count from 3 to 2 and leaves INK and PENC.
// Past the end DEL answers 5 and the count stays at 2.
TEST_F(DataBuiltinsTest, FileLocateDelDeletesTheCurrentRecordOfTheCurrentFile) {
  ASSERT_EQ(Eval("FILELOCATE('TOP')"), "N 0");
  ASSERT_EQ(Eval("FILELOCATE('NXT')"), "N 0");
  EXPECT_EQ(Eval("FILELOCATE('DEL')"), "N 0");
  EXPECT_EQ(Eval("FN#FLEN('items')"), "N 2");
  EXPECT_EQ(Stock("PEN"), "<no item PEN>");
  // The next record became current.
  ASSERT_EQ(Eval("FILELOCATE('TOP')"), "N 0");
  EXPECT_EQ(Eval("FILELOCATE('NXT')"), "N 0");
  EXPECT_EQ(CurrentCode(), "PENC");
  // With no record positioned there is nothing to delete.
  ASSERT_EQ(Eval("FILELOCATE('NXT')"), "N 2");
  EXPECT_EQ(Eval("FILELOCATE('DEL')"), "N 5");
  EXPECT_EQ(Eval("FN#FLEN('items')"), "N 2");
}

TEST_F(DataBuiltinsTest, FileLocateInsertAndSaveWithFieldAssignments) {
  // A comma list yields its last value, here the 3 assigned to STOCK. The assignments fill only
  // the buffer; INS stores it as a record.
  EXPECT_EQ(Eval("FILELOCATE('NEW'),CODE{1}='PAD',NAME{1}='pad',STOCK{1}=3"), "N 3");
  EXPECT_EQ(Eval("FILELOCATE('INS')"), "N 0");
  EXPECT_EQ(Stock("PAD"), "3");
  // SVE rewrites the record just inserted, so PAD changes from 3 to 4 and no second PAD appears.
  EXPECT_EQ(Eval("STOCK{1}=4,FILELOCATE('SVE')"), "N 0");
  EXPECT_EQ(Stock("PAD"), "4");
  // An existing key 1 refuses the insert (5).
  EXPECT_EQ(Eval("FILELOCATE('NEW'),CODE{1}='PAD',FILELOCATE('INS')"), "N 5");
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 4");
}

// A typed but unsaved new record is stored before the move itself is made. That order is visible
// here: CUP sorts before INK, so TOP can land on CUP only if it was already inserted.
TEST_F(DataBuiltinsTest, RecordTypedAfterNewIsInsertedByTheNextMove) {
  ASSERT_EQ(Eval("FILELOCATE('NEW'),CODE{1}='CUP',NAME{1}='cup'"), "T cup");
  EXPECT_EQ(Eval("FILELOCATE('TOP')"), "N 0");
  EXPECT_EQ(CurrentCode(), "CUP");
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 4");
  // A blank new record is left alone.
  ASSERT_EQ(Eval("FILELOCATE('NEW')"), "N 0");
  EXPECT_EQ(Eval("FILELOCATE('BOT')"), "N 0");
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 4");
}

// Status 0 means found, 1 that a higher key exists, 2 that the text lies beyond the last key. The
// arguments are key text, file, key number and flags.
TEST_F(DataBuiltinsTest, FileFindStatuses) {
  EXPECT_EQ(Eval("FILEFIND('PEN')"), "N 0");
  EXPECT_EQ(CurrentCode(), "PEN");
  EXPECT_EQ(Eval("FILEFIND('PENB')"), "N 1");  // between PEN and PENC
  EXPECT_EQ(Eval("FILEFIND('PENB';1;1;2)"), "N 1");  // flag 2 reads the next one
  EXPECT_EQ(CurrentCode(), "PENC");
  EXPECT_EQ(Eval("FILEFIND('ZZZ')"), "N 2");
  // The start of a key is enough for a match: 'red' finds "red pen". The search also leaves key 2
  // in force, which the check of CurrentKey confirms.
  EXPECT_EQ(Eval("FILEFIND('red';1;2)"), "N 0");  // key 2 is NAME
  EXPECT_EQ(CurrentCode(), "PENC");
  EXPECT_EQ(CurrentKey(*rt, kItems), 2);
  EXPECT_EQ(Eval("FILEFIND('PEN';1;9)"), "E 168");
  // The text 'x' plays no part with this flag: TOP under key 1 is INK and NXT gives PEN.
  EXPECT_EQ(Eval("FILEFIND('x';1;1;8)"), "N 0");  // flag 8: TOP, then NXT
  EXPECT_EQ(CurrentCode(), "PEN");
}

// ZIP lies after PENC, so the search would end with 2; flag 4 turns that into an insert and status
// 0. Only the key field is filled, which is why the stock reads blank.
TEST_F(DataBuiltinsTest, FileFindFlag4InsertsOnEndOfFile) {
  EXPECT_EQ(Eval("FILEFIND('ZIP';1;1;4)"), "N 0");
  EXPECT_EQ(CurrentCode(), "ZIP");
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 4");
  EXPECT_EQ(Stock("ZIP"), "");
  // Status 1 (between keys) does not insert, nor does an empty key text.
  EXPECT_EQ(Eval("FILEFIND('PENB';1;1;4)"), "N 1");
  EXPECT_EQ(Eval("FILEFIND('';1;1;4)"), "N 1");
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 4");
}

// Key texts come back padded to the field width: 6 for the code, 10 for the name. File 0 gives an
// empty text, while an unknown file or key number gives 168.
TEST_F(DataBuiltinsTest, KeyOfCurrentAndSavedRecords) {
  ASSERT_EQ(Eval("FILEFIND('PEN')"), "N 0");
  EXPECT_EQ(Eval("KEY$()"), "T PEN   ");
  EXPECT_EQ(Eval("KEY$(0)"), "T ");
  EXPECT_EQ(Eval("KEY$(1;2)"), "T pen       ");
  // The change stays in the buffer, which separates the two sources: a third argument of 1 builds
  // the key from the edited buffer, 2 from the record as saved.
  ASSERT_EQ(Eval("CODE{1}='NEW'"), "T NEW");
  EXPECT_EQ(Eval("KEY$(1;1;1)"), "T NEW   ");
  EXPECT_EQ(Eval("KEY$(1;1;2)"), "T PEN   ");
  EXPECT_EQ(Eval("KEY$(1;3)"), "E 168");
  EXPECT_EQ(Eval("KEY$(9)"), "E 168");
}

TEST_F(DataBuiltinsTest, KeyCutToItsFirstSegments) {
  // Lines is still empty and is named last, so its end-of-file status 2 is the answer.
  ASSERT_EQ(Eval("FILESEL('items,lines')"), "N 2");
  ASSERT_EQ(Add(kLines, {"A1", "7", "PEN", "1"}), 0);
  EXPECT_EQ(Eval("KEY$(2)"), "T A1      7");
  // The default key of the lines is one segment, so 1 segment is all.
  EXPECT_EQ(Eval("KEY$(2;1;1;1)"), "T A1      7");
}

// The argument may be a dictionary name in either case, a file number or a path. A path gives the
// size in bytes, and 0 when nothing is there; a dictionary file that is not open gives 169
// instead.
TEST_F(DataBuiltinsTest, FileLengthOfDictionaryAndOtherFiles) {
  Put("\\App\\some.txt", "0123456789");
  EXPECT_EQ(Eval("FN#FLEN('items')"), "N 3");
  EXPECT_EQ(Eval("FN#FLEN('ITEMS')"), "N 3");
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 3");
  EXPECT_EQ(Eval("FN#FLEN('\\App\\some.txt')"), "N 10");
  EXPECT_EQ(Eval("FN#FLEN('\\App\\none.txt')"), "N 0");
  EXPECT_EQ(Eval("FN#FLEN('notes')"), "E 169");  // not open
  // Without an index the data file's size counts, deleted records too.
  ASSERT_EQ(DeleteRecord(*rt, kItems, 0), 0);
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 2");
  // Flag 16 opens items without its index. One of three records is deleted, so the count is 2
  // through the index and 3 from the data file.
  ASSERT_EQ(Eval("FILESEL('items;16,lines')"), "N 2");
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 3");
}

// Selecting notes closes the files open before it, and RESTORE brings back both the open set and
// the current file.
TEST_F(DataBuiltinsTest, FileSelectSnapshotsAndStreams) {
  EXPECT_EQ(Eval("FILESEL('notes')"), "N 2");
  EXPECT_EQ(CurrentFile(*rt), kNotes);
  EXPECT_FALSE(IsFileOpen(*rt, kItems));
  EXPECT_EQ(Eval("FILESEL('RESTORE')"), "N 0");
  EXPECT_EQ(CurrentFile(*rt), kItems);
  EXPECT_TRUE(IsFileOpen(*rt, kLines));
  EXPECT_EQ(Eval("FILESEL('nosuch')"), "E 166");
  // Two arguments open a stream; a number closes it.
  ASSERT_EQ(Eval("(S=FILESEL('\\App\\out.txt';2))>2"), "N 1");
  EXPECT_EQ(Eval("WRITE(S;65535;'hello')"), "N 5");
  EXPECT_EQ(Eval("FILESEL(S)"), "N 0");
  EXPECT_EQ(Get("\\App\\out.txt"), "hello");
  EXPECT_EQ(Eval("FILESEL('\\App\\none.txt';8+128)"), "E 164");
}

// FN$FLDS takes its first argument as a name, not as a value. Were T$ evaluated first, the lookup
// would be for a variable called text. A second argument of 2 reads the saved record, so NAME
// shows pen there and changed without it.
TEST_F(DataBuiltinsTest, FieldsByNameWithoutEvaluation) {
  ASSERT_EQ(Eval("FILEFIND('PEN')"), "N 0");
  ASSERT_EQ(Eval("NAME{1}='changed'"), "T changed");
  const std::int32_t bound[] = {5};
  // The array gets its bound before A#(2) is assigned in the next expression.
  ASSERT_EQ(DimensionArray(*rt, "A#("_tv, bound, varkind::kNumber), 0);
  ASSERT_EQ(Eval("T$='text',N#=2.5,A#(2)=7"), "N 7");
  struct Case {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"FN$FLDS(NAME{1})", "T changed   "},
      {"FN$FLDS(NAME{1};2)", "T pen       "},
      {"FN$FLDS(NAME{items})", "T changed   "},
      {"FN$FLDS(T$)", "T text"},
      {"FN$FLDS(N#)", "T 2.5"},
      {"FN$FLDS(A#(2))", "T 7"},
      {"FN$FLDS('T$')", "T text"},
      {"FN$FLDS(NOSUCH$)", "E 147"},
      {"FN$FLDS({1})", "E 147"},
      {"FN$FLDS(X{9})", "E 161"},
      {"FN$FLDS()", "E 147"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

// Stands in for a screen that has one field. The mode selects the text, so a test can tell whether
// the second argument of FN$FLDS arrived; any other name is answered with an error.
TextValue ScreenField(Runtime& rt, TextValue name, int mode) {
  if (!name.Is("_SCRF1$")) return TextValue::Missing(rc::kBadInputData);
  return rt.results().PushCopy(mode == 2 ? "second"_tv : "first"_tv);
}

// A screen field gives 147 while no reader is set, and the same code when the reader does not know
// the name.
TEST_F(DataBuiltinsTest, FieldsOfTheScreenThroughHookZero) {
  EXPECT_EQ(Eval("FN$FLDS(_SCRF1$)"), "E 147");
  rt->hooks().SetAs(hook::kScreenFieldReader, &ScreenField);
  EXPECT_EQ(Eval("FN$FLDS(_SCRF1$)"), "T first");
  EXPECT_EQ(Eval("FN$FLDS(_SCRF1$;2)"), "T second");
  EXPECT_EQ(Eval("FN$FLDS(_SCRF2$)"), "E 147");
}

// Bracketed parts are replaced by their evaluated values. Flag 8 then evaluates the resulting
// text, so '[X]*2' becomes 4*2 and gives 8. Flag 4 takes the values from the list in the third
// argument, where K:7 E: makes E empty. With both, K becomes 1+1 and the result is 2.
TEST_F(DataBuiltinsTest, MacroSubstitutesAndEvaluates) {
  ASSERT_EQ(Eval("X=4"), "N 4");
  EXPECT_EQ(Eval("MACRO$('a[X]b')"), "T a4b");
  EXPECT_EQ(Eval("MACRO$('[X]*2';8)"), "T 8");  // evaluated as text
  EXPECT_EQ(Eval("MACRO$('[K]-[E]';4;'K:7 E:')"), "T 7-");
  EXPECT_EQ(Eval("MACRO$('[K]';4+8;'K:1+1')"), "T 2");
  EXPECT_EQ(Eval("MACRO$('[1+]')"), "E 147");
}

// Each file keeps its own last status: the search left 1 on items, while lines still has the 2
// from being opened empty.
TEST_F(DataBuiltinsTest, LastResultOfAFile) {
  ASSERT_EQ(Eval("FILEFIND('PENB')"), "N 1");
  EXPECT_EQ(Eval("IER()"), "N 1");
  EXPECT_EQ(Eval("IER(1)"), "N 1");
  EXPECT_EQ(Eval("IER(2)"), "N 2");
  EXPECT_EQ(Eval("IER(0)"), "E 168");
  EXPECT_EQ(Eval("IER(9)"), "E 168");
}

// The line exists only in the buffer of file 2, yet its ITEM is enough to find PEN. The expression
// runs on the item found: 100 - 3 = 97. Without an expression the relation is only followed.
TEST_F(DataBuiltinsTest, FileRelationRunsTheRelationOfTheLine) {
  ASSERT_EQ(Eval("FILELOCATE('NEW';2),ITEM{2}='PEN',QTY{2}=3"), "N 3");
  EXPECT_EQ(Eval("FILEREL(2;1;1;0;STOCK{1}=STOCK{1}-QTY{2})"), "N 0");
  EXPECT_EQ(Stock("PEN"), "97");
  EXPECT_EQ(Eval("FILEREL(2;1;1)"), "N 0");
  EXPECT_EQ(Eval("FILEREL(2;1)"), "E 147");
  EXPECT_EQ(Eval("FILEREL(2;1;'a')"), "E 147");
  EXPECT_EQ(Eval("FILEREL(2;1;5)"), "E 163");
  ASSERT_EQ(Eval("ITEM{2}='PAD'"), "T PAD");
  // No item PAD exists, so flag 4 creates it and the expression fills its name. The call still
  // answers 0; _RELRES is where the creation shows.
  EXPECT_EQ(Eval("FILEREL(2;1;1;4;NAME{1}='new pad')"), "N 0");
  EXPECT_EQ(Eval("_RELRES"), "N 4");
  EXPECT_EQ(Stock("PAD"), "");
  EXPECT_EQ(Trimmed(FieldText(kItems, 2)), "new pad");
}

// Packs its arguments into one code, so a single expected number checks them all. A text other
// than T adds 50, and results of 128 or more come out of Eval as errors.
Code RecordingRelationHook(Runtime& rt, std::uint16_t f, std::uint16_t target,
                           std::uint16_t relation, std::uint16_t flags, TextValue text) {
  (void)rt;
  return static_cast<Code>(f * 1000 + target * 100 + relation * 10 + (flags & 7) +
                           (text.Is("T") ? 0 : 50));
}

TEST_F(DataBuiltinsTest, FileRelationCreatingGoesToHookThreeWhenAsked) {
  rt->hooks().SetAs(hook::kRelationCreate, &RecordingRelationHook);
  // Only while _UPSTAT has bit 4; the blank line's item is not found (1).
  EXPECT_EQ(Eval("FILEREL(2;1;1;4;T)"), "N 1");
  ASSERT_EQ(Eval("_UPSTAT=1+4"), "N 5");
  // 2115 is file 2, target 1, relation 1 and low flag bits 5, with nothing added for the text.
  EXPECT_EQ(Eval("FILEREL(2;1;1;4;T)"), "E 2115");
  EXPECT_EQ(Eval("FILEREL(2;1;1;0;T)"), "N 1");  // no flag 4: the relation itself
}

// Stock follows the difference between the saved and the new line: 100 - 5 = 95, no change on an
// unedited save, 95 + 5 - 2 = 98 after the edit, and 98 + 2 = 100 once the line is deleted.
TEST_F(DataBuiltinsTest, OrderLinesKeepTheStockThroughFileLocate) {
  PutUpdates({kStockUpdate});
  // The items are written too: not read only.
  ASSERT_EQ(Eval("FILESEL('items;2,lines')"), "N 2");
  EXPECT_EQ(Eval("FILELOCATE('NEW'),ORDER{2}='A1',N_LINE{2}=1,ITEM{2}='PEN',QTY{2}=5,"
                 "FILELOCATE('INS')"),
            "N 0");
  EXPECT_EQ(Stock("PEN"), "95");
  EXPECT_EQ(Eval("FILELOCATE('SVE';2)"), "N 0");
  EXPECT_EQ(Stock("PEN"), "95");
  EXPECT_EQ(Eval("QTY{2}=2,FILELOCATE('SVE';2)"), "N 0");
  EXPECT_EQ(Stock("PEN"), "98");
  // Deleted; the end of the file that follows is no browse result: 0.
  EXPECT_EQ(Eval("FILELOCATE('DEL';2)"), "N 0");
  EXPECT_EQ(Stock("PEN"), "100");
  EXPECT_EQ(Eval("FN#FLEN('lines')"), "N 0");
}

// Too few and too many arguments give the same code. Eval also checks the depth of the argument
// stack, so a refused call must still drop what it was given.
TEST_F(DataBuiltinsTest, WrongArgumentCounts) {
  for (const char* e : {"FILEFIND()", "FILEFIND(1;2;3;4;5)", "FILELOCATE(1;2;3)", "FILESEL()",
                        "FN#FLEN()", "KEY$(1;2;3;4;5)", "IER(1;2)", "MACRO$()",
                        "FN$FLDS(A;B;C)"})
    EXPECT_EQ(Eval(e), "E 147") << e;
}

}  // namespace
}  // namespace vendalo
