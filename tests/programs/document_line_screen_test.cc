// A line table made from a lines screen, and lines moved between the table
// and the screen: the screen fields, a computed column (LNASSIGN$), a line
// beyond the maximum, and the record of the lines file filled on load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/dictionary_loader.h"
#include "data/record_buffer.h"
#include "programs/document_line_screen.h"
#include "programs/document_line_table.h"
#include "screen/screen_builder.h"
#include "screen/screen_definition_fixture.h"
#include "screen/window_records.h"

namespace vendalo::screen_testing {
namespace {

// Moves lines between a three-field screen and a line table in both directions and checks both
// ends. SetUp loads the dictionary first and then shows the screen, whose first two fields refer
// to that dictionary's file. A test makes its table with FromScreen or WithComputedColumn, puts
// text in the fields with Type, and calls StoreScreenInLine or LoadLineIntoScreen. Cells then
// reads the table side and Trimmed the screen side. Both makers note the table in tables_, from
// which TearDown frees it.
constexpr const char kLinesDictionary[] =
    "01*                    *01lines\r\n"
    "01       006 AORDER\r\n"
    "01       003 NN_LINE\r\n"
    "01       006 AITEM\r\n"
    "01       005 NQTY\r\n";

// The lines screen: 1 ITEM and 2 QTY bound to the lines file, 3 a note
// that only the table keeps.
class LineScreenTest : public ScreenDefinitionTest {
 protected:
  // The bound numbers count the dictionary's field lines from 1: 3 is AITEM and 4 is NQTY, so the
  // widths 6 and 5 must agree with the dictionary above.
  void SetUp() override {
    ScreenDefinitionTest::SetUp();
    Put("\\ORDICC.DAT", kLinesDictionary);
    ASSERT_EQ(LoadDictionary(rt, "\\"_tv, "OR"_tv, "\\My Documents"_tv), 0);
    OpenPlain();
    std::vector<FieldRecord> f(3);
    const char types[] = "ANA";
    const std::uint16_t widths[] = {6, 5, 10};
    const std::uint16_t bound[] = {3, 4, 0};
    for (std::uint16_t i = 0; i < 3; ++i) {
      f[i].row = 1;
      // Starts the fields at columns 1, 13 and 25, far enough apart for widths 6, 5 and 10.
      f[i].column = static_cast<std::uint16_t>(1 + i * 12);
      f[i].type = types[i];
      f[i].stored_width = f[i].shown_width = widths[i];
      f[i].edit_order = static_cast<std::uint16_t>(i + 1);
      f[i].file = bound[i] ? 1 : 0;
      f[i].field = bound[i];
    }
    ScreenBuild b;
    b.name = "LINES"_tv;
    b.options = TextValue::Of(options_);
    b.fields = f.data();
    b.field_count = 3;
    b.file = 1;
    // A fatal failure inside a helper only returns from that helper; the wrapper makes SetUp stop
    // as well.
    ASSERT_NO_FATAL_FAILURE(ShowBuiltScreen(b, &screen_));
  }
  void TearDown() override {
    for (std::uint16_t t : tables_) {
      // A test may have freed its table already, and freeing it twice would return an error. The
      // base TearDown comes last because this loop still uses rt.
      if (LineTableExists(rt, t)) {
        EXPECT_EQ(FreeLineTable(rt, t), 0);
      }
    }
    ScreenDefinitionTest::TearDown();
  }
  std::uint16_t FromScreen() {
    std::uint16_t t = kNoLineTable;
    EXPECT_EQ(CreateLineTableFromScreen(rt, screen_, &t), 0);
    tables_.push_back(t);
    return t;
  }
  // The screen's three fields and a fourth, computed column.
  std::uint16_t WithComputedColumn() {
    // Each pair is a width and the bound field number. The first three repeat the screen's fields;
    // the fourth has no field behind it.
    const LineColumnSpec cols[] = {{6, 3}, {5, 4}, {10, 0}, {4, 0}};
    std::uint16_t t = kNoLineTable;
    EXPECT_EQ(CreateLineTable(rt, cols, 4, 1, line_mode::kDocument, 5, &t), 0);
    tables_.push_back(t);
    return t;
  }
  // A failed ASSERT_EQ leaves only this helper, so the calling test runs on with the fields partly
  // set.
  void Type(const std::string& item, const std::string& qty, const std::string& note) {
    ASSERT_EQ(StoreField(rt, store_rule::kTyped, 1, TextValue::Of(item)), 0);
    ASSERT_EQ(StoreField(rt, store_rule::kTyped, 2, TextValue::Of(qty)), 0);
    ASSERT_EQ(StoreField(rt, store_rule::kTyped, 3, TextValue::Of(note)), 0);
  }
  std::string Cells(std::uint16_t t, std::uint16_t line) {
    LineTable lt;
    EXPECT_TRUE(ReadLineTable(rt, t, &lt));
    std::string out;
    for (std::uint16_t i = 1; i <= lt.column_count; ++i) {
      ResultMark mark(rt.results());
      // The cell is copied into the string while its mark is in scope. A blank line of three
      // columns reads "||".
      out += (i > 1 ? "|" : "") + ReadCell(rt, t, line, i).str();
    }
    return out;
  }
  std::string Trimmed(std::uint16_t n) {
    ResultMark mark(rt.results());
    std::string s = FieldValue(rt, 0, n).str();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
  }

  // MODE$ and MAXLIN%=5 reach the table only through FromScreen; WithComputedColumn passes its own
  // mode and maximum.
  std::string options_ =
      "FD$=\"ITEM$,QTY#,_NOTE$\":LNASSIGN$=\"_N#*2\":MODE$=NAVIGATION:MAXLIN%=5";
  std::uint16_t screen_ = 0;
  std::vector<std::uint16_t> tables_;
};

TEST_F(LineScreenTest, ATableFromTheScreenHasOneColumnPerField) {
  const std::uint16_t t = FromScreen();
  LineTable lt;
  ASSERT_TRUE(ReadLineTable(rt, t, &lt));
  EXPECT_EQ(lt.column_count, 3);
  EXPECT_EQ(lt.columns[0].width, 6);
  // The offset is the sum of the widths before it: 6 + 5 = 11.
  EXPECT_EQ(lt.columns[2].offset, 11);
  EXPECT_EQ(lt.columns[0].extra, 3);
  EXPECT_EQ(lt.columns[1].extra, 4);
  EXPECT_EQ(lt.columns[2].extra, 0) << "not bound to the lines file";
  EXPECT_EQ(lt.mode, line_mode::kNavigation);
  EXPECT_EQ(lt.max_lines, 5);
  EXPECT_EQ(lt.file, 1);
  std::uint16_t none = kNoLineTable;
  EXPECT_EQ(CreateLineTableFromScreen(rt, 77, &none), rc::kDataOutBound);
}

TEST_F(LineScreenTest, TheScreenIsStoredIntoALineAndLoadedBack) {
  const std::uint16_t t = FromScreen();
  Type("PEN", "12", "blue");
  ASSERT_EQ(StoreScreenInLine(rt, t, 2), 0);
  EXPECT_EQ(LinesInUse(rt, t), 2) << "line 1 appended blank";
  EXPECT_EQ(Cells(t, 1), "||");
  const std::string stored = Cells(t, 2);
  EXPECT_EQ(stored.substr(0, 4), "PEN|");
  // Only the digits are looked for, so the test does not depend on how the number is aligned in
  // its five characters.
  EXPECT_NE(stored.find("12"), std::string::npos);
  EXPECT_EQ(stored.substr(stored.size() - 5), "|blue");

  // Overwrites the screen first, so that the values found after the load can only come from the
  // line.
  Type("INK", "3", "red");
  ASSERT_EQ(LoadLineIntoScreen(rt, t, 2), 0);
  EXPECT_EQ(Trimmed(1), "PEN");
  EXPECT_EQ(Trimmed(3), "blue");
  {
    ResultMark mark(rt.results());
    EXPECT_EQ(GetField(rt, 1, 3).str(), "PEN   ") << "the bound field goes into the record";
  }
  // A line beyond those in use loads the fields' empty values.
  ASSERT_EQ(LoadLineIntoScreen(rt, t, 4), 0);
  EXPECT_EQ(Trimmed(1), "");
  EXPECT_EQ(Trimmed(3), "");
  EXPECT_EQ(LinesInUse(rt, t), 2) << "loading appends nothing";
}

TEST_F(LineScreenTest, ALineOutsideTheMaximumIsRefused) {
  const std::uint16_t t = FromScreen();
  Type("PEN", "1", "x");
  EXPECT_EQ(StoreScreenInLine(rt, t, 6), rc::kDataOutBound);
  EXPECT_EQ(StoreScreenInLine(rt, t, 0), rc::kDataOutBound);
  EXPECT_EQ(LinesInUse(rt, t), 0);
  EXPECT_EQ(StoreScreenInLine(rt, kNoLineTable, 1), rc::kInternalError);
  EXPECT_EQ(LoadLineIntoScreen(rt, kNoLineTable, 1), rc::kInternalError);
}

TEST_F(LineScreenTest, AColumnBeyondTheFieldsIsComputedByLnassign) {
  const std::uint16_t t = WithComputedColumn();
  ASSERT_EQ(Eval("_N#=21"), "21");
  Type("PEN", "1", "x");
  ASSERT_EQ(StoreScreenInLine(rt, t, 1), 0);
  EXPECT_EQ(Cells(t, 1).substr(Cells(t, 1).rfind('|') + 1), "42");
  // Loading evaluates the item for effect.
  ASSERT_EQ(Eval("_N#=1"), "1");
  // The table has four columns and the screen three fields: the load must still succeed and fill
  // the fields.
  ASSERT_EQ(LoadLineIntoScreen(rt, t, 1), 0);
  EXPECT_EQ(Trimmed(1), "PEN");
}

}  // namespace
}  // namespace vendalo::screen_testing
