#include "screen/field_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_area.h"
#include "data/dictionary.h"
#include "data/record_buffer.h"
#include "lang/variable_store.h"
#include "screen/screen_builder.h"
#include "screen/screen_definition_fixture.h"

namespace vendalo::screen_testing {
namespace {

// A screen of four fields in a window: 1 CODE{customers} (bound to the
// screen's file 1), 2 a number with an ASSIGN$ item, 3 a text whose
// PERFORM$ sets a variable and whose UPDFIELDS$ shows field 2 again, 4 a
// logical field.
class FieldValuesTest : public ScreenDefinitionTest {
 protected:
  void SetUp() override {
    ScreenDefinitionTest::SetUp();
    LoadDemoDictionary();
    OpenPlain();
    std::vector<FieldRecord> f(4);
    const char types[] = "A2AL";
    const std::uint16_t widths[] = {6, 8, 10, 1};
    for (std::uint16_t i = 0; i < 4; ++i) {
      f[i].row = static_cast<std::uint16_t>(i + 1);
      f[i].column = 10;
      f[i].type = types[i];
      f[i].stored_width = f[i].shown_width = widths[i];
      f[i].edit_order = 1;
    }
    f[0].file = 1;
    f[0].field = 1;
    ScreenBuild b;
    b.name = "VALUES"_tv;
    b.options = TextValue::Of(options_);
    b.fields = f.data();
    b.field_count = 4;
    b.file = 1;
    ASSERT_NO_FATAL_FAILURE(ShowBuiltScreen(b, &screen_));
  }
  std::string First() {
    WindowRecord rec;
    EXPECT_TRUE(ReadCurrentWindowRecord(rt, &rec));
    return std::string(reinterpret_cast<const char*>(rec.first_values()), rec.values_size);
  }

  std::string options_ =
      "FD$=\"CODE$,_TOT#,_NOTE$,_OK#\":ASSIGN$=\",X#*2\":PERFORM$=\",,X#=X#+1\":"
      "UPDFIELDS$=\",,_TOT#\"";
  std::uint16_t screen_ = 0;
};

TEST_F(FieldValuesTest, TheScreenFieldReaderReadsAndWritesByName) {
  ASSERT_EQ(StoreField(rt, store_rule::kForce, 3, "hello"_tv), 0);
  EXPECT_EQ(Eval("_NOTE$"), "hello     ");
  // A write through an expression goes into the values, not the control.
  EXPECT_EQ(Eval("_TOT#=12.5"), "12.5");
  EXPECT_EQ(Eval("_TOT#+1"), "13.5");
  EXPECT_EQ(First().substr(6, 8), "   12.50");
  EXPECT_EQ(FieldText(2), "");
  // An "L" field still blank reads as 0; names that no field has are
  // ordinary variables.
  EXPECT_EQ(Eval("_OK#"), "0");
  EXPECT_EQ(Eval("_OTHER#=4"), "4");
  EXPECT_EQ(Eval("_OTHER#"), "4");
  EXPECT_EQ(Eval("_LASTKEY"), "4");
}

TEST_F(FieldValuesTest, StoreRulesShowStoreAndFollowTheFlags) {
  // Typed into the bound field: shown, stored, and written to the record.
  ASSERT_EQ(StoreField(rt, store_rule::kTyped, 1, "C1"_tv), 0);
  EXPECT_EQ(FieldText(1), "C1");
  EXPECT_EQ(First().substr(0, 6), "C1    ");
  {
    ResultMark mark(rt.results());
    EXPECT_EQ(GetField(rt, 1, 1).str(), "C1    ");
  }
  // A number is shown in its display form and stored right-aligned.
  ASSERT_EQ(StoreField(rt, store_rule::kTyped, 2, "7"_tv), 0);
  EXPECT_EQ(First().substr(6, 8), "    7.00");
  // PERFORM$ runs for a typed value; UPDFIELDS$ then shows _TOT# again from
  // its ASSIGN$ item.
  ASSERT_EQ(Eval("X#=0"), "0");
  ASSERT_EQ(StoreField(rt, store_rule::kTyped, 3, "note"_tv), 0);
  EXPECT_EQ(Eval("X#"), "1");
  EXPECT_EQ(First().substr(6, 8), "    2.00");
  // Unchanged values do nothing more, unless bit 128 forces the store.
  ASSERT_EQ(StoreField(rt, store_rule::kTyped, 3, "note"_tv), 0);
  EXPECT_EQ(Eval("X#"), "1");
  ASSERT_EQ(StoreField(rt, store_rule::kTyped | store_rule::kForce, 3, "note"_tv), 0);
  EXPECT_EQ(Eval("X#"), "2");
  // The clearing rule empties clearable fields.
  ASSERT_EQ(ShowFields(rt, store_rule::kClear, 1, 0xFFFF), 0);
  EXPECT_EQ(FieldText(1), "");
  EXPECT_EQ(First().substr(0, 6), "      ");
  // Showing after opening takes the record's field into the screen.
  ASSERT_EQ(SetField(rt, 1, 1, "ZZ9"_tv), 0);
  ASSERT_EQ(ShowFields(rt, store_rule::kShowAll, 1, 0xFFFF), 0);
  EXPECT_EQ(FieldText(1), "ZZ9");
  // Field numbers outside the screen.
  EXPECT_EQ(StoreField(rt, store_rule::kTyped, 9, "x"_tv), rc::kDataOutBound);
  EXPECT_EQ(Value(0, 0), "<168>");
}

TEST_F(FieldValuesTest, ScreenBackupSavesAndRestoresTheValues) {
  ASSERT_EQ(StoreField(rt, store_rule::kTyped, 1, "AB"_tv), 0);
  ASSERT_EQ(ScreenBackup(rt, "'SCRBACK=KEEP$'"_tv, true), 0);
  EXPECT_EQ(Eval("KEEP$").size(), 25u);
  EXPECT_EQ(Eval("KEEP$").substr(0, 6), "AB    ");
  ASSERT_EQ(ScreenBackup(rt, "SCRBACK=KEEP$"_tv, false), 0);
  EXPECT_EQ(Value(store_rule::kSecondBuffer, 1), "AB    ");
  // Not the SCRBACK form, or not a text variable: nothing happens.
  ASSERT_EQ(ScreenBackup(rt, "SCRBACK=KEEP#"_tv, true), 0);
  ASSERT_EQ(ScreenBackup(rt, "X#=1"_tv, true), 0);
  EXPECT_EQ(Eval("KEEP#"), "0");
}

TEST_F(FieldValuesTest, PreloadStoresTheValueAndShowsTheNamedFields) {
  ASSERT_EQ(Eval("X#=3"), "3");
  ASSERT_EQ(rt.strings().Append(34, "'K7':_TOT#"_tv), 0);
  WindowRecord rec;
  ASSERT_TRUE(ReadCurrentWindowRecord(rt, &rec));
  rec.current_field = 1;
  ASSERT_EQ(WriteWindowRecord(rt, CurrentWindowRecord(rt), rec), 0);
  ASSERT_EQ(PreloadField(rt), 0);
  EXPECT_EQ(FieldText(1), "K7");
  EXPECT_EQ(First().substr(6, 8), "    6.00");
  EXPECT_EQ(rt.strings().Count(34), 0);
  {
    ResultMark mark(rt.results());
    EXPECT_EQ(ReplaceDollar(rt, "\tReports,[$]%APNAME%report.ppn"_tv, "7"_tv).str(),
              "\tReports,7%APNAME%report.ppn");
  }
}

}  // namespace
}  // namespace vendalo::screen_testing
