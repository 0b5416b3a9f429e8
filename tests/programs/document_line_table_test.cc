// The line table of a document: cells, the limits of lines and columns,
// insert and delete with a full table, the conditional forms, trim, the
// mode from MODE$ and the status text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_blocks.h"
#include "core/result_stack.h"
#include "lang/system_variables.h"
#include "programs/document_line_table.h"
#include "programs/programs_fixture.h"

namespace vendalo::programs_testing {
namespace {

// Exercises the line table through its functions, which take the runtime and a table number. Make
// creates a table of three columns, Fill writes first cells, and Cell and Firsts read the result
// back. LiveBlocks counts memory blocks to show that nothing leaks, and LLst reads a state word
// that must agree with the lines in use. There is no teardown for tables here, so a test that
// makes one frees it itself; the runtime holds four at most.
class LineTableTest : public ProgramsTest {
 protected:
  // Columns of widths 3, 5 and 2.
  std::uint16_t Make(std::uint16_t max_lines = 10) {
    // The widths give the offsets 0, 3 and 8 and a line width of 10, which the tests below rely
    // on.
    const LineColumnSpec cols[] = {{3, 1}, {5, 2}, {2, 0}};
    std::uint16_t table = kNoLineTable;
    EXPECT_EQ(CreateLineTable(rt, cols, 3, 4, line_mode::kDocument, max_lines, &table), 0);
    return table;
  }
  std::string Cell(std::uint16_t table, std::uint16_t line, std::uint16_t column) {
    ResultMark mark(rt.results());
    return Str(ReadCell(rt, table, line, column));
  }
  // The first column of every line in use, joined with "|".
  std::string Firsts(std::uint16_t table) {
    // A blank first cell leaves nothing between the bars, so "a||b" is three lines. An empty
    // result means either no lines or one blank line; LinesInUse tells them apart.
    std::string out;
    for (std::uint16_t k = 1; k <= LinesInUse(rt, table); ++k) {
      if (k > 1) out += "|";
      out += Cell(table, k, 1);
    }
    return out;
  }
  // Lines count from 1, hence k + 1. An empty string also puts its line in use, and lines past the
  // end of the list are left as they are.
  void Fill(std::uint16_t table, const std::vector<std::string>& firsts) {
    for (std::size_t k = 0; k < firsts.size(); ++k)
      ASSERT_EQ(WriteCell(rt, table, static_cast<std::uint16_t>(k + 1), 1,
                          TextValue::Of(firsts[k])),
                0);
  }
  std::uint16_t LiveBlocks(std::uint16_t owner) {
    std::uint16_t n = 0;
    const MemoryBlocks::Entry* e = rt.blocks().entries();
    // Walks the whole capacity rather than stopping at the first entry without a block, since live
    // entries may follow it.
    for (std::uint16_t i = 0; i < rt.blocks().configured_capacity(); ++i)
      if (e[i].block && e[i].owner == owner) ++n;
    return n;
  }
  std::int32_t LLst() { return GetStateWord(rt, sysvar::kLLst); }
};

TEST_F(LineTableTest, ANewTableHasItsColumnsAndNoLines) {
  // The counts are compared with this starting value, so blocks the owner already holds do not
  // matter.
  const std::uint16_t before = LiveBlocks(kLineBlockOwner);
  const std::uint16_t table = Make();
  LineTable t;
  ASSERT_TRUE(ReadLineTable(rt, table, &t));
  EXPECT_EQ(t.column_count, 3);
  EXPECT_EQ(t.columns[1].offset, 3);
  EXPECT_EQ(t.columns[2].offset, 8);
  EXPECT_EQ(t.columns[1].extra, 2);
  EXPECT_EQ(t.line_width, 10);
  EXPECT_EQ(t.current_line, 0);
  EXPECT_EQ(t.lines_in_use, 0);
  EXPECT_EQ(t.file, 4);
  EXPECT_EQ(LiveBlocks(kLineBlockOwner), before + 1);
  EXPECT_EQ(FreeLineTable(rt, table), 0);
  EXPECT_EQ(LiveBlocks(kLineBlockOwner), before);
  EXPECT_FALSE(LineTableExists(rt, table));
}

TEST_F(LineTableTest, FreeingATableThatDoesNotExistIs141) {
  EXPECT_EQ(FreeLineTable(rt, kNoLineTable), rc::kInternalError);
  const std::uint16_t table = Make();
  ASSERT_EQ(FreeLineTable(rt, table), 0);
  EXPECT_EQ(FreeLineTable(rt, table), rc::kInternalError);
  EXPECT_EQ(SetCurrentLine(rt, table, 1), rc::kInternalError);
  EXPECT_EQ(WriteCell(rt, table, 1, 1, "x"_tv), rc::kInternalError);
  // Reading from a table that is gone gives empty text, whereas the writing calls return an error
  // code.
  EXPECT_EQ(Cell(table, 1, 1), "");
}

TEST_F(LineTableTest, BadColumnsAreRefusedAndNothingIsLeft) {
  const std::uint16_t before = LiveBlocks(kLineBlockOwner);
  const LineColumnSpec zero[] = {{3, 0}, {0, 0}};
  std::uint16_t table = kNoLineTable;
  EXPECT_EQ(CreateLineTable(rt, zero, 2, 4, 2, 10, &table), rc::kDataOutBound);
  EXPECT_EQ(CreateLineTable(rt, zero, 0, 4, 2, 10, &table), rc::kDataOutBound);
  const LineColumnSpec huge[] = {{60000, 0}};
  // Each number fits in 16 bits, but the lines would need 60000 * 60000 = 3,600,000,000 bytes.
  EXPECT_EQ(CreateLineTable(rt, huge, 1, 4, 2, 60000, &table), rc::kDataOutBound);
  // A failed create leaves the caller's table number untouched and keeps no block.
  EXPECT_EQ(table, kNoLineTable);
  EXPECT_EQ(LiveBlocks(kLineBlockOwner), before);
}

TEST_F(LineTableTest, AtMostFourTablesExistAtOnce) {
  std::vector<std::uint16_t> tables;
  for (int i = 0; i < 4; ++i) tables.push_back(Make());
  const LineColumnSpec cols[] = {{3, 0}};
  std::uint16_t fifth = kNoLineTable;
  const std::uint16_t before = LiveBlocks(kLineBlockOwner);
  EXPECT_EQ(CreateLineTable(rt, cols, 1, 4, 2, 10, &fifth), rc::kStructMemError);
  // The refusal for want of a free table must also give back any block taken on the way.
  EXPECT_EQ(LiveBlocks(kLineBlockOwner), before);
  for (std::uint16_t t : tables) EXPECT_EQ(FreeLineTable(rt, t), 0);
}

TEST_F(LineTableTest, CellsAreFormattedToTheirColumnAndOutsideReadsAreEmpty) {
  const std::uint16_t table = Make();
  struct Case {
    std::uint16_t line, column;
    const char* text;
    Code write;
    const char* read;  // what the cell reads back afterwards
  } cases[] = {
      {1, 1, "AB", 0, "AB"},        {1, 2, "toolong", 0, "toolo"},
      {1, 3, "", 0, ""},            {2, 3, "xy", 0, "xy"},
      {1, 0, "x", 168, ""},         {1, 4, "x", 168, ""},
      {0, 1, "x", 168, ""},         {11, 1, "x", 168, ""},
      {1, 1, "  lead", 0, "  l"},
  };
  // The cases share one table and run in order: the last one overwrites the "AB" of the first.
  // Text is cut to the column's width and keeps its leading blanks, so "  lead" becomes "  l" in
  // three characters.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + "," + std::to_string(c.column) + " " + c.text);
    EXPECT_EQ(WriteCell(rt, table, c.line, c.column, TextValue::Of(c.text)), c.write);
    EXPECT_EQ(Cell(table, c.line, c.column), c.read);
  }
  EXPECT_EQ(LinesInUse(rt, table), 2);
  // A line beyond those in use reads empty, and so does a column past the last.
  EXPECT_EQ(Cell(table, 3, 1), "");
  EXPECT_EQ(Cell(table, 2, 9), "");
  // A missing text carries an error code, and the write hands that code back.
  EXPECT_EQ(WriteCell(rt, table, 1, 1, TextValue::Missing(rc::kOutOfMemory)), rc::kOutOfMemory);
  EXPECT_EQ(FreeLineTable(rt, table), 0);
}

TEST_F(LineTableTest, WritingBeyondTheLinesInUseAppendsBlankLines) {
  const std::uint16_t table = Make();
  ASSERT_EQ(WriteCell(rt, table, 4, 2, "four"_tv), 0);
  EXPECT_EQ(LinesInUse(rt, table), 4);
  EXPECT_EQ(LLst(), 4);
  EXPECT_TRUE(IsLineBlank(rt, table, 2));
  EXPECT_FALSE(IsLineBlank(rt, table, 4));
  {
    ResultMark mark(rt.results());
    // Three blanks for column 1, "four" filled up to five characters, and two blanks for column 3:
    // ten in all.
    EXPECT_EQ(Str(ReadLine(rt, table, 4)), "   four   ");
  }
  EXPECT_EQ(FreeLineTable(rt, table), 0);
}

TEST_F(LineTableTest, MaxlinZeroHolds100LinesAndLine101Fails) {
  EXPECT_EQ(MaxLinesOf(0), 100);
  EXPECT_EQ(MaxLinesOf(-5), 100);
  EXPECT_EQ(MaxLinesOf(7), 7);
  const std::uint16_t table = Make(MaxLinesOf(0));
  EXPECT_EQ(WriteCell(rt, table, 100, 1, "c"_tv), 0);
  EXPECT_EQ(WriteCell(rt, table, 101, 1, "c"_tv), rc::kDataOutBound);
  EXPECT_EQ(LinesInUse(rt, table), 100);
  EXPECT_EQ(InsertLine(rt, table, 101), rc::kDataOutBound);
  EXPECT_EQ(FreeLineTable(rt, table), 0);
}

TEST_F(LineTableTest, InsertAndDeleteMoveTheFollowingLines) {
  const std::uint16_t table = Make(4);
  Fill(table, {"a", "b", "c"});
  ASSERT_EQ(ClearLineChanged(rt, table, 3), 0);
  struct Step {
    bool insert;
    std::uint16_t line;
    Code code;
    const char* firsts;
  } steps[] = {
      {true, 2, 0, "a||b|c"},   // blank line at 2
      {true, 1, 0, "|a||b"},    // full: c drops off
      {false, 1, 0, "a||b"},    // up again, the last freed
      {false, 4, 168, "a||b"},  // beyond the lines in use
      {false, 0, 168, "a||b"},
      {true, 5, 168, "a||b"},   // past lines in use + 1
      {true, 4, 0, "a||b|"},    // appends
      {false, 4, 0, "a||b"},
      {false, 2, 0, "a|b"},
  };
  // Each step works on the result of the one before. With a maximum of 4, the second insert turns
  // "a||b|c" into "|a||b": it succeeds and the last line is lost, so a caller that must keep that
  // line has to check for a full table first.
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.insert ? "insert " : "delete ") + std::to_string(s.line));
    EXPECT_EQ(s.insert ? InsertLine(rt, table, s.line) : DeleteLine(rt, table, s.line), s.code);
    EXPECT_EQ(Firsts(table), s.firsts);
    // The state word must agree after refused steps too.
    EXPECT_EQ(LLst(), LinesInUse(rt, table));
  }
  EXPECT_EQ(LineTableChanged(rt, table), line_changed::kEver | line_changed::kUnsaved);
  // The line freed by a delete is blank, so writing it again starts clean.
  ASSERT_EQ(WriteCell(rt, table, 3, 1, "z"_tv), 0);
  EXPECT_EQ(Cell(table, 3, 2), "");
  EXPECT_EQ(FreeLineTable(rt, table), 0);
}

TEST_F(LineTableTest, ConditionalFormsActOnlyWhenTheConditionHolds) {
  const std::uint16_t table = Make();
  Fill(table, {"a", "b"});
  ASSERT_EQ(SetCurrentLine(rt, table, 2), 0);
  ASSERT_EQ(SetStateWord(rt, sysvar::kUser02, 0), 0);
  // The text before the comma is the condition, and the part after it is evaluated only when the
  // condition holds. A false condition returns 0, so the code alone does not tell whether a line
  // was inserted.
  EXPECT_EQ(InsertLineIf(rt, table, "1>2,_USER02=5"_tv), 0);
  EXPECT_EQ(Firsts(table), "a|b");
  EXPECT_EQ(GetStateWord(rt, sysvar::kUser02), 0);
  EXPECT_EQ(InsertLineIf(rt, table, "2>1,_USER02=5"_tv), 0);
  EXPECT_EQ(Firsts(table), "a||b");
  EXPECT_EQ(GetStateWord(rt, sysvar::kUser02), 5);
  EXPECT_EQ(DeleteLineIf(rt, table, ",_USER02=_USER02+1"_tv), 0);  // empty: true
  EXPECT_EQ(Firsts(table), "a|b");
  EXPECT_EQ(GetStateWord(rt, sysvar::kUser02), 6);
  // An unreadable condition gives an error code and must not count as true, or a line would be
  // lost.
  EXPECT_GE(DeleteLineIf(rt, table, "1>(,"_tv), 122);  // a condition that cannot be read
  EXPECT_EQ(Firsts(table), "a|b");
  EXPECT_EQ(FreeLineTable(rt, table), 0);
}

TEST_F(LineTableTest, TrimDropsTrailingBlankLinesAndTheCurrentLineFollows) {
  const std::uint16_t table = Make();
  Fill(table, {"a", "", "b", "", "", ""});
  ASSERT_EQ(LinesInUse(rt, table), 6);
  ASSERT_EQ(SetCurrentLine(rt, table, 6), 0);
  ASSERT_EQ(TrimLines(rt, table), 0);
  EXPECT_EQ(Firsts(table), "a||b");
  EXPECT_EQ(CurrentLine(rt, table), 3);
  EXPECT_EQ(LLst(), 3);
  // The summary's current line stays.
  ASSERT_EQ(SetCurrentLine(rt, table, kSummaryLine), 0);
  ASSERT_EQ(ClearLines(rt, table), 0);
  Fill(table, {""});
  // Set again after ClearLines and Fill, so the check does not depend on what they do to the
  // current line.
  ASSERT_EQ(SetCurrentLine(rt, table, kSummaryLine), 0);
  ASSERT_EQ(TrimLines(rt, table), 0);
  EXPECT_EQ(LinesInUse(rt, table), 0);
  EXPECT_EQ(CurrentLine(rt, table), kSummaryLine);
  EXPECT_EQ(FreeLineTable(rt, table), 0);
}

TEST_F(LineTableTest, PendingUndoStepsLiveInOneBlockThatFreeingTheTableFrees) {
  const std::uint16_t before = LiveBlocks(kLineBlockOwner);
  const std::uint16_t table = Make();
  // Starts at 7 so that the 0 below proves the call wrote the size even with no steps pending.
  std::uint32_t size = 7;
  EXPECT_EQ(PendingUndo(rt, table, &size), nullptr);
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(SetPendingUndo(rt, table, "steps", 5), 0);
  ASSERT_EQ(SetPendingUndo(rt, table, "other steps", 11), 0);
  // One block for the table and one for the steps: the second call replaced the first text instead
  // of adding a third block.
  EXPECT_EQ(LiveBlocks(kLineBlockOwner), before + 2);
  const unsigned char* p = PendingUndo(rt, table, &size);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), size), "other steps");
  // Null with size 0 drops the steps and their block.
  ASSERT_EQ(SetPendingUndo(rt, table, nullptr, 0), 0);
  EXPECT_EQ(LiveBlocks(kLineBlockOwner), before + 1);
  // Puts steps back, so that freeing the table has two blocks to release.
  ASSERT_EQ(SetPendingUndo(rt, table, "x", 1), 0);
  EXPECT_EQ(SetPendingUndo(rt, kNoLineTable, "x", 1), rc::kInternalError);
  EXPECT_EQ(FreeLineTable(rt, table), 0);
  EXPECT_EQ(LiveBlocks(kLineBlockOwner), before);
}

TEST_F(LineTableTest, ModeComesFromModeText) {
  struct Case {
    const char* text;
    std::uint8_t mode;
  } cases[] = {{"ALONE", 1},      {"DOCUMENT", 2}, {"NAVIGATION", 4}, {" navigation ", 4},
               {"", 2},           {"NAVIGATE", 2}, {"ALONE,DOCUMENT", 2}};
  // The whole text must be one of the mode words, apart from case and surrounding blanks. Anything
  // else, such as "NAVIGATE" or a list of two words, falls back to 2.
  for (const Case& c : cases) EXPECT_EQ(LineModeOf(TextValue::Of(c.text)), c.mode) << c.text;
}

TEST_F(LineTableTest, StatusTextShowsTheCurrentLineOfTheLinesInUse) {
  const std::uint16_t table = Make();
  Fill(table, {"1", "2", "3", "4", "5", "6", "7"});
  ASSERT_EQ(SetCurrentLine(rt, table, 3), 0);
  ResultMark mark(rt.results());
  EXPECT_EQ(Str(LineStatusText(rt, table, 20)), " 3 / 7");
  // " 3 / 7" is exactly six characters and still fits in a width of 6; at 5 the short form without
  // blanks is used.
  EXPECT_EQ(Str(LineStatusText(rt, table, 6)), " 3 / 7");
  EXPECT_EQ(Str(LineStatusText(rt, table, 5)), "3/7");
  EXPECT_EQ(Str(LineStatusText(rt, kNoLineTable, 20)), "");
  EXPECT_EQ(FreeLineTable(rt, table), 0);
}

}  // namespace
}  // namespace vendalo::programs_testing
