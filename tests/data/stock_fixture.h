// A small stock application for the tests of scans, relational updates,
// relation operations, record lists and the data built-ins: items whose
// stock the order lines keep up to date through a relational update.
//   1 items: CODE A6, NAME A10, STOCK N6; key 1 CODE, key 2 NAME
//   2 lines: ORDER A6, N_LINE N3, ITEM A6, QTY N5; default key ORDER +
//            N_LINE; relation 1R1K1 = ITEM{2} (the line's item), relation
//            1R2K1 = the item trimmed (a key prefix)
//   3 notes: K A4, T A10; default key K
// The runtime is started as far as expressions over these files need:
// built-ins (with the data built-ins), field operands, relational updates
// and bracket substitution; application OR0000, document folder \App.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "data/data_constants.h"
#include "data/field_operands.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/record_lists.h"
#include "data/relational_updates.h"
#include "data/data_files_fixture.h"
#include "lang/builtin_table.h"
#include "lang/builtins_data.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"
#include "lang/system_variables.h"
#include "screen/bracket_substitution.h"
#include "shell/environment.h"

namespace vendalo::testing_support {

inline constexpr std::uint16_t kItems = 1;
inline constexpr std::uint16_t kLines = 2;
inline constexpr std::uint16_t kNotes = 3;

// Update 0 of the lines: the item's stock goes down by the quantity.
inline const char kStockUpdate[] = "0200FILEREL(2;1;1;0;STOCK{1}=STOCK{1}-_SGN*QTY{2})";

inline std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

class StockTest : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartEvaluation());
    std::vector<std::string> rel = {"62:1R1K1=ITEM{2}", "62:1R2K1=FN$TRIM(ITEM{2})"};
    ASSERT_EQ(Load({FileLine("items"), FieldLine(6, 'A', "CODE"), FieldLine(10, 'A', "NAME"),
                    FieldLine(6, 'N', "STOCK"), KeyLine(1, {{1, 6}}), KeyLine(1, {{7, 10}}),
                    FileLine("lines"), FieldLine(6, 'A', "ORDER"), FieldLine(3, 'N', "N_LINE"),
                    FieldLine(6, 'A', "ITEM"), FieldLine(5, 'N', "QTY"), FileLine("notes"),
                    FieldLine(4, 'A', "K"), FieldLine(10, 'A', "T")},
                   &rel),
              0);
  }
  void TearDown() override {
    EXPECT_EQ(ReleaseRecordLists(*rt), 0);
    EXPECT_EQ(CloseAllDataFiles(*rt), 0);
  }

  void PutUpdates(const std::vector<std::string>& lines) {
    Put("\\App\\ORRELUP.DAT", Lines(lines));
  }
  void Open(std::uint16_t f, std::uint8_t mode = openmode::kMakeCurrent) {
    Code c = OpenDataFile(*rt, f, mode);
    ASSERT_LE(c, recstat::kEndOfFile) << "file " << f;
  }

  // A new record with the given field values, inserted (no updates).
  Code Add(std::uint16_t f, const std::vector<std::string>& fields) {
    if (Code c = ClearRecord(*rt, f, half::kBoth)) return c;
    for (std::size_t j = 0; j < fields.size(); ++j) {
      if (Code c = SetField(*rt, f, static_cast<std::uint16_t>(j + 1), TextValue::Of(fields[j])))
        return c;
    }
    Code c = InsertRecord(*rt, f);
    if (IsError(c)) return c;
    return KeepRecord(*rt, f);
  }

  // "N <number>", "T <text>" or "E <code>", with " W<code>" for a warning.
  std::string Eval(const std::string& expression) {
    ResultStack& rs = rt->results();
    ResultMark mark(rs);
    Code r = Evaluate(*rt, TextValue::Of(expression));
    if (r >= 128 || r == rc::kUserCanceled) {
      EXPECT_EQ(rs.top(), mark.mark()) << expression;
      return "E " + std::to_string(r);
    }
    EXPECT_EQ(rs.top(), mark.mark() + 1) << expression;
    TextValue top = rs.TopText();
    std::string out = r == kTextResult ? "T " + top.str()
                                       : "N " + NumberToText(*rt, ResultStack::AsNumber(top)).str();
    if (r > kTextResult) out += " W" + std::to_string(r);
    return out;
  }
  std::int32_t Word(std::uint16_t n) { return GetStateWord(*rt, n); }
  std::uint16_t Base(std::uint16_t f) { return FileControl(*rt, f)->update_base; }
  // The stock of an item, found by key 1 (which moves the items file).
  std::string Stock(const std::string& code) {
    std::string key = code + std::string(code.size() < 6 ? 6 - code.size() : 0, ' ');
    if (Find(*rt, kItems, 1, TextValue::Of(key), 0) != 0) return "<no item " + code + ">";
    return Trimmed(FieldText(kItems, 3));
  }
  std::uint16_t LiveBlocks(std::uint16_t owner) {
    std::uint16_t n = 0;
    const MemoryBlocks::Entry* e = rt->blocks().entries();
    for (std::uint16_t i = 0; i < rt->blocks().configured_capacity(); ++i)
      if (e[i].block && e[i].owner == owner) ++n;
    return n;
  }
};

}  // namespace vendalo::testing_support
