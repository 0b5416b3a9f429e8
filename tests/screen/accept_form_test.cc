#include "screen/accept_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/string_area.h"
#include "data/stream_table.h"
#include "lang/builtin_table.h"
#include "lang/variable_store.h"
#include "platform/temp_folder.h"
#include "screen/accept_spec.h"
#include "screen/field_help_hook.h"
#include "screen/field_windows.h"
#include "screen/option_keywords.h"
#include "screen/window_activation.h"
#include "screen/screen_definition_fixture.h"

namespace vendalo::screen_testing {
namespace {

class AcceptFormTest : public ScreenDefinitionTest {
 protected:
  // Runs an accept form on a key script (a "screen:" step writes the
  // screen as the script reaches it; Screen() reads it back).
  AcceptResult Run(const std::string& spec, const std::string& keys, bool collect = true,
                   const std::string& title = "") {
    KeyScript parsed;
    std::string error;
    EXPECT_EQ(ParseKeyScript(keys, parsed, error), rc::kOk) << error;
    front = std::make_unique<HeadlessFrontEnd>(ws, std::move(parsed));
    front->Attach(display_columns, display_rows);
    // A window below the form, as a menu would be: the stack never runs
    // empty (which would end every later loop).
    if (wm().stack().Top() == kNoWindow) OpenPlain();
    return RunAccept(rt, TextValue::Of(title), TextValue::Of(spec), collect);
  }
  std::string ScreenPath() { return folder / "screen.txt"; }
  std::string Dump() {
    std::ifstream in(ScreenPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Var(const std::string& name) { return Eval(name); }

  testing_support::TempFolder folder;
};

TEST_F(AcceptFormTest, EnterOnTheLastFieldConfirmsAndCollects) {
  const AcceptResult r = Run("'Name:':'A20':n$,'Qty:':'N4':q#",
                             "Ana <Tab> 12 screen:" + ScreenPath() + " <Enter>");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.last_key, 0);
  EXPECT_EQ(r.values.str(), "'Ana','  12'");
  EXPECT_EQ(r.condition.str(), "");
  EXPECT_EQ(Var("n$"), "Ana");
  EXPECT_EQ(Var("q#"), "12");
  EXPECT_EQ(rt.strings().Get(strlist::kMisc, 7).str(), "'Ana','  12'");
  // The dialog as it stood before Enter: labels in column 1, the fields
  // one column after the longest label, "Ok" on the last row.
  const std::string screen = Dump();
  EXPECT_NE(screen.find("|  Name:Ana___"), std::string::npos) << screen;
  EXPECT_NE(screen.find("|  Qty: __12 "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Ok"), std::string::npos) << screen;
  EXPECT_EQ(WindowRecordCount(rt), 0);
  EXPECT_EQ(rt.store<ScreenStore>().live, 0);
}

TEST_F(AcceptFormTest, AcceptMacrosReadTheLastValueList) {
  ASSERT_EQ(RegisterBuiltins(rt), 0);
  const AcceptResult r = Run("'Name:':'A20':n$,'Qty:':'26':q#", "\"Ana Lee\" <Tab> 12.5 <Enter>");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.values.str(), "'Ana Lee',' 12.50'");
  struct Case {
    const char* expression;
    const char* value;
  } cases[] = {
      {"_ACCEPT$(1)", "Ana Lee"},
      {"_ACCEPT$(2)", " 12.50"},  // the quotes go; a number keeps its alignment
      {"_ACCEPT#(2)*2", "25"},
      {"_ACCEPT$(1)+'!'", "Ana Lee!"},
      {"_ACCEPT$(3)", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
  // A cancelled form leaves the list, and what the macros read, alone.
  ASSERT_EQ(Run("'Name:':'A20':n$", "Bob <Esc>").code, rc::kUserCanceled);
  EXPECT_EQ(Eval("_ACCEPT$(1)"), "Ana Lee");
}

struct SpecCase {
  const char* spec;
  Code code;
  std::uint16_t fields;
  const char* types;       // type letter of each field
  const char* widths;      // width of each field, comma separated
  const char* fd;          // the completed FD$ of the screen
};
void PrintTo(const SpecCase& c, std::ostream* os) { *os << c.spec; }

class AcceptSpecTest : public AcceptFormTest, public ::testing::WithParamInterface<SpecCase> {};

TEST_P(AcceptSpecTest, BuildsTheScreenOfAnAcceptSpec) {
  const SpecCase& c = GetParam();
  OpenPlain();
  std::uint16_t k = kNoScreenRecord;
  ASSERT_EQ(BuildAcceptScreen(rt, TextValue::Of(c.spec), 0, &k), c.code) << ErrorDetail(rt).str();
  EXPECT_EQ(rt.strings().Count(strlist::kDefinitionStack), 0);
  if (c.code) {
    EXPECT_EQ(ErrorDetail(rt).str(), c.spec);
    return;
  }
  const ScreenRecord s = Screen(k);
  ASSERT_EQ(s.field_count, c.fields);
  std::string types, widths;
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    types += s.Field(n)->type;
    widths += (n > 1 ? "," : "") + std::to_string(s.Field(n)->shown_width);
  }
  EXPECT_EQ(types, c.types);
  EXPECT_EQ(widths, c.widths);
  EXPECT_EQ(OptionValue(rt, s.options(), kw::kFd).str(), c.fd);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptSpecTest,
    ::testing::Values(
        SpecCase{"'Kgs:':'26','Tot:':'26'", 0, 2, "22", "6,6", "_SCRF1#,_SCRF2#"},
        SpecCase{"'Remember (Y/N):':'L1'", 0, 1, "L", "1", "_SCRF1#"},
        SpecCase{"'Password:':'P30'", 0, 1, "P", "30", "_SCRF1$"},
        SpecCase{"'Host;';'A30'", 0, 1, "A", "30", "_SCRF1$"},
        SpecCase{"'A:':'A3','N:':'N4','D:':'D10'", 0, 3, "AND", "3,4,10", "_SCRF1$,_SCRF2#,_SCRF3$"},
        SpecCase{"'Kgs:':'26' /FD$=\"_SUM#\":NOEDIT$=\"_SCRF2#\"", 0, 1, "2", "6", "_SUM#"},
        SpecCase{"'Qty:':'N4'/ROW 3/COL 20", 0, 1, "N", "4", "_SCRF1#"},
        SpecCase{"'Open:", 163, 0, "", "", ""},
        SpecCase{"'Bad:':'Q4'", 163, 0, "", "", ""},
        SpecCase{"'Bad:':'A4x'", 163, 0, "", "", ""},
        SpecCase{"'a':'A1':b$:c:d$:e", 163, 0, "", "", ""}));

TEST_F(AcceptFormTest, PlacementAndEditOrderOfFields) {
  OpenPlain();
  std::uint16_t k = 0;
  ASSERT_EQ(BuildAcceptScreen(rt, "'Qty:':'N4'/ROW 3/COL 20,'{5,2}Code:':'A6',Plain"_tv, 0, &k), 0);
  const ScreenRecord s = Screen(k);
  EXPECT_EQ(s.Field(1)->row, 3);
  EXPECT_EQ(s.Field(1)->column, 20);
  EXPECT_EQ(s.Field(2)->row, 5);
  EXPECT_EQ(s.Field(2)->column, 2 + 5);  // after its placed label
  EXPECT_EQ(s.Field(1)->edit_order, 1);
  EXPECT_EQ(s.Field(3)->edit_order, 0);  // no type: shown read-only
  EXPECT_EQ(s.Field(3)->shown_width, 0);
  EXPECT_EQ(s.name().str(), "QtCoPl");  // 8 / 3 fields: two characters of each label
}

TEST_F(AcceptFormTest, EscGives122AndKeepsThePreviousValues) {
  AcceptResult r = Run("'Name:':'A20':n$", "Ana <Enter>");
  ASSERT_EQ(r.code, 0);
  r = Run("'Name:':'A20':n$", "Bob <Esc>");
  EXPECT_EQ(r.code, rc::kUserCanceled);
  EXPECT_EQ(r.values.str(), "'Ana'");
  EXPECT_EQ(Var("n$"), "Ana");
  // An empty default takes the previous value at the same place.
  r = Run("'Name:':'A20':n$:", "<Enter>");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.values.str(), "'Ana'");
  // A default of its own wins.
  r = Run("'Name:':'A20':n$:'Eve'", "<Enter>");
  EXPECT_EQ(r.values.str(), "'Eve'");
}

TEST_F(AcceptFormTest, ComparisonTargetsMakeTheCondition) {
  struct Case {
    const char* spec;
    const char* keys;
    const char* values;
    const char* condition;
  } cases[] = {
      {"'From:':'N4':q#>=,'To:':'N4':q#<=", "5 <Tab> 9 <Enter>", "'   5','   9'", "q#>=5&&q#<=9"},
      {"'Name:':'A10':n$==", "Ana <Enter>", "'Ana'", "n$=='Ana'"},
      {"'Name:':'A10':n$==:' ','Qty:':'N4':q#>", "<Tab> 3 <Enter>", "'','   3'", "q#>3"},
      {"'Name:':'A10':n$:'':m$", "Zed <Enter>", "'Zed'", ""},
  };
  for (const Case& c : cases) {
    const AcceptResult r = Run(c.spec, c.keys);
    EXPECT_EQ(r.code, 0) << c.spec;
    EXPECT_EQ(r.values.str(), c.values) << c.spec;
    EXPECT_EQ(r.condition.str(), c.condition) << c.spec;
  }
  EXPECT_EQ(Var("m$"), "Zed");  // the assignee receives the value
}

TEST_F(AcceptFormTest, BatchModeReadsTheValueListAndShowsNoDialog) {
  ASSERT_EQ(fs.PutFile("\\IN.TXT", "'7','x'\r\n"), perr::kOk);
  const std::uint16_t s = rt.store<StreamTable>().Open("\\IN.TXT"_tv, open_flag::kReadOnly);
  ASSERT_LT(s, StreamTable::kEntries);
  SetWord(sysvar::kInHnd, s);
  AcceptResult r = Run("'Qty:':'N4':q#", "");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.values.str(), "'7','x'");
  EXPECT_EQ(ws.ScreenText().find("Qty"), std::string::npos);
  r = Run("'Qty:':'N4':q#", "");
  EXPECT_EQ(r.code, rc::kUserCanceled);  // the input is used up
  EXPECT_EQ(rt.store<StreamTable>().Close(s), 0);
  SetWord(sysvar::kInHnd, 0);
}

TEST_F(AcceptFormTest, FlagsFormSetsTheBitsOfASystemVariable) {
  SetWord(sysvar::kUser01, 2);
  KeyScript parsed;
  std::string error;
  ASSERT_EQ(ParseKeyScript("Y <Tab> N <Enter>", parsed, error), 0);
  front = std::make_unique<HeadlessFrontEnd>(ws, std::move(parsed));
  front->Attach(display_columns, display_rows);
  OpenPlain();
  ASSERT_EQ(AcceptFlags(rt, "Options"_tv, "First,Second"_tv, sysvar::kUser01), 0);
  // Item 1 was typed yes over its default; Tab selected item 2's value, so
  // the N typed there replaced it.
  EXPECT_EQ(rt.strings().Get(strlist::kMisc, 7).str(), "'1','0'");
  EXPECT_EQ(Word(sysvar::kUser01), 1);
  EXPECT_EQ(AcceptFlags(rt, "Options"_tv, ""_tv, sysvar::kUser01), rc::kUserCanceled);
}

TEST_F(AcceptFormTest, ADateFieldTakesWhatIsTypedIntoIt) {
  // Tab into an empty date field used to take its blank text as typed:
  // stored as today, shown again, and the selection that entering made was
  // gone, so that every key typed into the full field was refused.  With
  // and without the application's first font (which the runtime's start
  // pushes).
  struct Case {
    const char* spec;
    const char* keys;
    const char* values;
  } cases[] = {
      {"'C:':A6:c$,'Date:':D8:d$", "C1 <Tab> 20240315 <Enter>", "'C1','20240315'"},
      {"'C:':A6:c$,'From:':D8:d$,'To:':D8:e$", "C1 <Tab> 20240101 <Tab> 20240630 <Enter>",
       "'C1','20240101','20240630'"},
      {"'Date:':D8:d$,'C:':A6:c$", "20240315 <Tab> C1 <Enter>", "'20240315','C1'"},
      // Nothing typed: an empty date reads as today (31 December 2024).
      {"'C:':A6:c$,'Date:':D8:d$", "C1 <Tab> <Enter>", "'C1','20241231'"},
  };
  for (bool font : {false, true}) {
    if (font) (void)wm().fonts().Push(&ws, 26, 9, 1, "System");
    for (const Case& c : cases) {
      const AcceptResult r = Run(c.spec, std::string(c.keys));
      EXPECT_EQ(r.code, 0) << c.spec;
      EXPECT_EQ(r.values.str(), c.values) << c.spec << " " << c.keys << (font ? " (font)" : "");
      // No previous values: each case starts from empty fields.
      ASSERT_EQ(rt.strings().Set(strlist::kMisc, 7, TextValue()), 0);
    }
  }
}

TEST_F(AcceptFormTest, TheFieldThatEndsTheFormTakesItsWholeWidth) {
  // The form is as wide as its rightmost field; that field kept losing the
  // characters of the column offset at its end.
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  struct Case {
    const char* spec;
    std::string keys;
    std::string values;
  } cases[] = {
      {"'Name:':'A30':n$", letters.substr(0, 30), "'" + letters.substr(0, 30) + "'"},
      {"'Code:':A6:c$,'Note:':A40:t$", "C1 <Tab> " + letters,
       "'C1','" + letters + "'"},
      {"'{2,20}At:':A8:a$", "12345678", "'12345678'"},
  };
  for (const Case& c : cases) {
    const AcceptResult r = Run(c.spec, c.keys + " screen:" + ScreenPath() + " <Enter>");
    EXPECT_EQ(r.code, 0) << c.spec;
    EXPECT_EQ(r.values.str(), c.values) << c.spec;
    const std::string last = c.values.substr(c.values.rfind('\'', c.values.size() - 2) + 1);
    EXPECT_NE(Dump().find(last.substr(0, last.size() - 1)), std::string::npos)
        << "the whole value is shown\n" << Dump();
    ASSERT_EQ(rt.strings().Set(strlist::kMisc, 7, TextValue()), 0);
  }
}

TEST_F(AcceptFormTest, KeysTypedAfterANestedFormIsLeftReachTheFormBelow) {
  // F1 opens the field's calculator over the form; after Esc the focus used
  // to stay on the form's window instead of its field, and the keys typed
  // next reached no field.
  rt.hooks().SetAs(hook::kFieldHelp, &FieldWindowHelp);
  struct Case {
    const char* keys;
    const char* values;
  } cases[] = {
      {"<F1> <Esc> Ana <Enter> <Enter>", "'Ana','B1'"},
      {"<F1> 4 <Esc> Ana <Tab> B2 <Enter>", "'Ana','B2'"},
      {"<F1> <Esc> <Tab> B3 <Enter>", "'Zed','B3'"},
  };
  for (const Case& c : cases) {
    const AcceptResult r =
        Run("'Name:':A10:n$:'Zed','B:':A6:b$:'B1' /WINDOWS$=\"Calculator\"", c.keys);
    EXPECT_EQ(r.code, 0) << c.keys;
    EXPECT_EQ(r.values.str(), c.values) << c.keys;
    ASSERT_EQ(rt.strings().Set(strlist::kMisc, 7, TextValue()), 0);
  }
}

TEST_F(AcceptFormTest, TheWindowBelowGetsItsFocusAndItsRecordBack) {
  // A window with a window record and a focused control below the form (a
  // menu and its entry): left with Esc or confirmed, the form gives that
  // control the focus again and makes the window's record current, so that
  // the entry chosen next reaches the window's handler.
  const WindowHandle window = OpenPlain();
  WindowRecordSpec below;
  below.window = window;
  std::uint16_t below_record = kNoWindowRecord;
  ASSERT_EQ(CreateWindowRecord(rt, below, &below_record), 0);
  Activate(rt, window);
  WindowSpec spec;
  spec.class_name = "BUTTON";
  spec.text = "Entry";
  spec.style = style::kChild | style::kVisible | style::kTabStop;
  spec.width = 60;
  spec.height = 26;
  spec.parent = window;
  spec.id = 7;
  const WindowHandle entry = ws.Create(spec);
  ASSERT_NE(entry, kNoWindow);
  (void)ws.SetFocus(entry);
  ASSERT_EQ(ws.GetFocus(), entry);
  for (const char* keys : {"<Esc>", "Ana <Enter>"}) {
    (void)Run("'Name:':A10:n$", keys);
    EXPECT_EQ(ws.GetFocus(), entry) << keys;
    EXPECT_EQ(CurrentWindowRecord(rt), below_record) << keys;
  }
}

}  // namespace
}  // namespace vendalo::screen_testing
