/*
 * Writes small layout, options and definition files to the in-memory device and checks how they
 * become screen records, from single lines up to whole screens. Small helpers produce lines in the
 * formats the readers take; LoadScreenTest makes a CUST pair of files from them and loads it
 * through LoadScreen, while Build hands field records straight to BuildScreen. String lists,
 * system variables and window records live in the fixture's runtime and outlast a call, so the
 * order of loads and SetWord calls within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_area.h"
#include "data/dictionary.h"
#include "data/record_buffer.h"
#include "lang/variable_store.h"
#include "screen/definition_file.h"
#include "screen/option_keywords.h"
#include "screen/panel_layout.h"
#include "screen/screen_builder.h"
#include "screen/screen_definition_fixture.h"

namespace vendalo::screen_testing {
namespace {

// A panel layout line of section s (layout 2: the section in characters
// 2-3, the item from character 4, one character dropped at the end).
std::string PanLine(int section, const std::string& item) {
  // The modulo holds the section to two digits, so that the item starts at character 4: section 5
  // with "0x1Bad" gives " 050x1Bad|", and the "|" is the character the reader drops.
  char head[8];  // room for a negative section too
  std::snprintf(head, sizeof head, " %02d", section % 100);
  return head + item + "|\r\n";
}
std::string Label(int section, int row, int column, const std::string& text) {
  // The leading 0 marks a label: row 1, column 2 and "Code:" give "00102Code:".
  char item[8];
  std::snprintf(item, sizeof item, "0%02d%02d", row, column);
  return PanLine(section, item + text);
}
std::string Field(int section, int row, int column, int file, int field, int width, char type) {
  // The leading 1 marks a field; five two-digit numbers and the type follow. Row 1, column 10,
  // file 1, field 1, width 6 and type A give "10110010106A". File 0 with field 0 leaves the field
  // unbound.
  char item[16];
  std::snprintf(item, sizeof item, "1%02d%02d%02d%02d%02d%c", row, column, file, field, width,
                type);
  return PanLine(section, item);
}
// An options line of section s (layout 1).
std::string PpnLine(int section, const std::string& text) {
  // Here the section stands in characters 1-2 and the text begins at character 4, after the blank.
  char head[8];  // room for a negative section too
  std::snprintf(head, sizeof head, "%02d ", section % 100);
  return head + text + "\r\n";
}

using Lines = std::vector<std::string>;

// Copies the queued lines without taking them off, so a test has to empty the list itself before
// the next read.
Lines Queue(Runtime& rt) {
  Lines out;
  for (std::uint16_t i = 0; i < rt.strings().Count(strlist::kLineQueue); ++i)
    out.push_back(rt.strings().Get(strlist::kLineQueue, i).str());
  return out;
}

TEST_F(ScreenDefinitionTest, SectionsOfEveryLineLayout) {
  struct Case {
    std::uint16_t layout;
    const char* file;
    std::uint16_t section;
    Lines want;
  } cases[] = {
      {0, "a\r\n02 b\r\n", 0, {"a", "02 b"}},
      {1, "01 one\r\n02 two\r\n01 three\r\n", 1, {"one", "three"}},
      {1, " 2 two\r\n", 2, {"two"}},  // a blank counts as a zero
      {2, "x01label|\r\nx02other|\r\n", 1, {"label"}},
      {3, "0012 twelve\r\n0013 thirteen\r\n", 12, {"twelve"}},
      {4, "07seven\r\n08eight\r\n", 8, {"eight"}},
      {5, "00 all\r\n", 0, {"00 all"}},
      {6, "00042 line\r\n00043 other\r\n", 42, {"00042 line"}},
  };
  // The layouts differ in where the section number stands, how many digits it has and whether it
  // is cut from the line. Layout 3 takes four digits and a blank off "0012 twelve"; layout 6
  // selects by five digits but keeps "00042 line" whole.
  for (const Case& c : cases) {
    Put("\\DEF.TXT", c.file);
    ASSERT_EQ(rt.strings().Truncate(strlist::kLineQueue, 0), 0);
    EXPECT_EQ(ReadDefinitionSection(rt, "DEF.TXT"_tv, c.layout, c.section), c.want.size())
        << "layout " << c.layout;
    EXPECT_EQ(Queue(rt), c.want) << "layout " << c.layout;
  }
  ASSERT_EQ(rt.strings().Truncate(strlist::kLineQueue, 0), 0);
  // A missing file gives kNoLines in place of a count of lines.
  EXPECT_EQ(ReadDefinitionSection(rt, "NONE.TXT"_tv, 1, 1), kNoLines);
}

TEST_F(ScreenDefinitionTest, OptionsFileIsJoinedOntoTheDefinitionStack) {
  Put("\\CUST.PPN", PpnLine(1, "FD$=\"A$,B$\"") + PpnLine(2, "X$=2") + PpnLine(1, "KEYMAP%=1"));
  ASSERT_EQ(PushScreenOptions(rt, "CUST"_tv, 1), 0);
  // The two lines of section 1 are joined by ":", which separates options; X$=2 belongs to section
  // 2 and is left out.
  EXPECT_EQ(rt.strings().Top(strlist::kDefinitionStack).str(), "FD$=\"A$,B$\":KEYMAP%=1");
  EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0);
  std::uint16_t lines = 0;
  ASSERT_EQ(PushScreenOptions(rt, "MISSING"_tv, 1, &lines), 0);
  // A missing options file is no error: the call returns 0 and leaves an empty text on top of the
  // stack, so the line count is what tells the caller.
  EXPECT_EQ(lines, kNoLines);
  EXPECT_EQ(rt.strings().Top(strlist::kDefinitionStack).str(), "");
}

TEST_F(ScreenDefinitionTest, KeywordCodesAndNames) {
  struct Case {
    std::uint16_t code;
    const char* name;
  } cases[] = {{51, "FD$"}, {52, "ALARM$"}, {65, "IK$(1)"}, {11, "SCREENSIZE$"}, {29, "VOIDMODE%"},
               {9, "STATMSG$"}, {42, "BOUNDS$"}, {47, "BEGINFLD%"}, {81, "WD"}, {93, "ACBOUND$"},
               {101, "ACCEPT_PRC%"}, {116, "STRUCT$"}, {50, ""}, {100, ""}, {10, ""}, {117, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(OptionKeyword(c.code).str(), c.name) << c.code;
    // The codes have gaps, such as 10 and 50, which give an empty name. They are left out of the
    // lookup from name back to code.
    if (*c.name) {
      EXPECT_EQ(OptionKeywordCode(TextValue::Of(c.name)), c.code);
    }
  }
  // With _AUX set the full name is qualified by the prefix list.
  ASSERT_EQ(rt.strings().Set(strlist::kMisc, 8, "ONE,TWO"_tv), 0);
  // The value 2 picks the second entry of "ONE,TWO", so FD$ becomes TWO.FD$. OptionValue then
  // takes the qualified option although a plain FD$ stands before it, and removes the quotes
  // around the value.
  SetWord(sysvar::kAux, 2);
  EXPECT_EQ(Eval("1"), "1");
  ResultMark mark(rt.results());
  EXPECT_EQ(OptionKeywordFullName(rt, kw::kFd).str(), "TWO.FD$");
  EXPECT_EQ(OptionValue(rt, "FD$=A$:TWO.FD$=\"B$,C$\""_tv, kw::kFd).str(), "B$,C$");
}

TEST_F(ScreenDefinitionTest, PanelLines) {
  struct Case {
    const char* line;
    Code code;
    PanelItem::Kind kind;
    int row, column, file, field, width;
    char type;
    const char* text;
  } cases[] = {
      {"00102Code:", 0, PanelItem::kLabel, 1, 2, 0, 0, 0, 0, "Code:"},
      {"0 1 2Code:", 0, PanelItem::kLabel, 1, 2, 0, 0, 0, 0, "Code:"},
      {"00102", 0, PanelItem::kLabel, 1, 2, 0, 0, 0, 0, ""},
      {"10312010206A", 0, PanelItem::kField, 3, 12, 1, 2, 6, 'A', ""},
      {"10312000008D", 0, PanelItem::kField, 3, 12, 0, 0, 8, 'D', ""},
      {"9 anything", 0, PanelItem::kIgnored, 0, 0, 0, 0, 0, 0, ""},
      {"", 0, PanelItem::kIgnored, 0, 0, 0, 0, 0, 0, ""},
      {"0x102Code", 163, PanelItem::kIgnored, 0, 0, 0, 0, 0, 0, ""},
      {"001", 163, PanelItem::kIgnored, 0, 0, 0, 0, 0, 0, ""},
      {"10312010206", 163, PanelItem::kIgnored, 0, 0, 0, 0, 0, 0, ""},
      {"10312010206Q", 163, PanelItem::kIgnored, 0, 0, 0, 0, 0, 0, ""},
  };
  // A blank within a number counts as a zero, and an empty line or one of another kind is ignored
  // with code 0. Code 163 is for label and field lines that are malformed: a letter among the
  // digits, too few characters, no type or an unknown one.
  for (const Case& c : cases) {
    PanelItem item;
    ASSERT_EQ(ParsePanelLine(TextValue::Of(c.line), &item), c.code) << c.line;
    // For a refused line the item is not compared, so the zeros in those cases say nothing about
    // what the parser leaves in it.
    if (c.code) continue;
    EXPECT_EQ(item.kind, c.kind) << c.line;
    EXPECT_EQ(item.row, c.row) << c.line;
    EXPECT_EQ(item.column, c.column) << c.line;
    EXPECT_EQ(item.file, c.file) << c.line;
    EXPECT_EQ(item.field, c.field) << c.line;
    EXPECT_EQ(item.width, c.width) << c.line;
    EXPECT_EQ(item.type, c.type) << c.line;
    EXPECT_EQ(item.text.str(), c.text) << c.line;
  }
}

// Loads sections of one CUST screen. Section 1 has a title, labels and three fields, the third of
// them unbound and not named in FD$; section 2 has one field and a KEYMAP%. A test that rewrites
// CUST.PAN loses these sections for later loads, but not the screens already built from them.
class LoadScreenTest : public ScreenDefinitionTest {
 protected:
  // The dictionary is loaded before any screen because field lines bind to its file 1 and take
  // their stored widths from it.
  void SetUp() override {
    ScreenDefinitionTest::SetUp();
    LoadDemoDictionary();
    Put("\\CUST.PPN",
        PpnLine(1, "FD$=\"CODE$,NAME$\"") + PpnLine(1, "ALARM$=\"'Code?';CODE$<>''\"") +
            PpnLine(1, "SCREENSIZE$=\"50,8\"") + PpnLine(2, "KEYMAP%=1"));
    Put("\\CUST.PAN", Label(1, 0, 0, "<?>Customers") + Label(1, 1, 2, "Code:") +
                          Field(1, 1, 10, 1, 1, 6, 'A') + Label(1, 2, 2, "Name:") +
                          Field(1, 2, 10, 1, 2, 20, 'A') + Label(1, 3, 2, "Since:") +
                          Field(1, 3, 10, 0, 0, 10, 'D') + Label(2, 1, 1, "Other") +
                          Field(2, 1, 8, 0, 0, 4, 'N'));
  }
  Code Load(std::uint16_t section, std::uint16_t* k, std::uint8_t file = 1) {
    LoadScreenArgs a;
    a.name = "CUST"_tv;
    a.section = section;
    a.file = file;
    return LoadScreen(rt, a, k);
  }
};

TEST_F(LoadScreenTest, LabelsFieldsAndTheScreenRecord) {
  const WindowHandle w = OpenPlain();
  std::uint16_t k = 0;
  ASSERT_EQ(Load(1, &k), 0) << ErrorDetail(rt).str();
  ASSERT_EQ(CreateScreenControls(rt, 0), 0);
  const ScreenRecord s = Screen(k);
  EXPECT_EQ(s.field_count, 3);
  EXPECT_EQ(s.use_count, 1);
  EXPECT_EQ(s.file, 1);
  EXPECT_EQ(s.values_size, 6 + 30 + 8);  // bound fields store the file's width; "D" at most 8
  EXPECT_EQ(s.options().str(),
            "FD$=\"CODE$,NAME$,_SCRF3$\":ALARM$=\"'Code?';CODE$<>''\":SCREENSIZE$=\"50,8\"");
  // SCREENSIZE$ has narrowed the 60 columns that OpenPlain asked for.
  EXPECT_EQ(wm().geometry().active().columns, 50);
  // Offsets add up stored widths, not shown ones: the third field starts at 6 + 30 = 36 although
  // 20 characters of NAME$ are shown. Flags 2 and 16 are on the two fields bound to file 1, and
  // 1024 on the one with an ALARM$ item.
  struct Want {
    std::uint16_t row, column, stored, shown, offset, flags, order;
    const char* fd;
  } want[] = {
      {1, 10, 6, 6, 0, 1 | 2 | 16 | 512 | 1024, 1, "CODE$"},
      {2, 10, 30, 20, 6, 1 | 2 | 16 | 512, 2, "NAME$"},
      {3, 10, 8, 10, 36, 1 | 512, 3, "_SCRF3$"},
  };
  for (std::uint16_t n = 1; n <= 3; ++n) {
    const FieldRecord& f = *s.Field(n);
    const Want& x = want[n - 1];
    EXPECT_EQ(f.row, x.row) << n;
    EXPECT_EQ(f.column, x.column) << n;
    EXPECT_EQ(f.stored_width, x.stored) << n;
    EXPECT_EQ(f.shown_width, x.shown) << n;
    EXPECT_EQ(f.values_offset, x.offset) << n;
    EXPECT_EQ(f.flags, x.flags) << n;
    EXPECT_EQ(f.edit_order, x.order) << n;
    EXPECT_EQ(s.Item(n, item::kFd).str(), x.fd) << n;
    EXPECT_NE(ws.GetControl(w, FieldControlId(n)), kNoWindow) << n;
  }
  // The "<?>" line titles the window; the others are labels.
  EXPECT_EQ(Text(w), "Customers");
  EXPECT_EQ(Text(ws.GetControl(w, LabelControlId(2, 2, 50))), "Name:");
  WindowRecord rec;
  ASSERT_TRUE(ReadCurrentWindowRecord(rt, &rec));
  EXPECT_EQ(rec.screen, k);
  EXPECT_EQ(rec.values_size, 44);
  EXPECT_EQ(rec.record_size, RecordLength(rt, 1));
  EXPECT_EQ(rt.strings().Count(strlist::kDefinitionStack), 0);
  EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0);
}

TEST_F(LoadScreenTest, ASecondLoadReusesTheScreenAndTheLastUseFreesIt) {
  OpenPlain();
  std::uint16_t a = 0, b = 0, c = 0;
  ASSERT_EQ(Load(1, &a), 0);
  ASSERT_EQ(Load(1, &b), 0);
  ASSERT_EQ(Load(2, &c), 0);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Name and section identify a screen: the second load of section 1 raises the use count to 2,
  // while section 2 gets a screen of its own. The three loads still give three window records, 0
  // to 2.
  EXPECT_EQ(Screen(a).use_count, 2);
  EXPECT_EQ(Screen(c).keymap_row, 1);
  EXPECT_EQ(Word(sysvar::kKeyMap), 1);  // the record of section 2 is current
  // Going from the top down, record 2 ends the use of section 2's screen, record 1 takes the count
  // of the other from 2 to 1, and record 0 ends its last use, after which no screen is live.
  ASSERT_EQ(RemoveWindowRecord(rt, 2), 0);
  ASSERT_EQ(RemoveWindowRecord(rt, 1), 0);
  EXPECT_EQ(Screen(a).use_count, 1);
  ASSERT_EQ(RemoveWindowRecord(rt, 0), 0);
  ScreenRecord gone;
  EXPECT_FALSE(ReadScreen(rt, a, &gone));
  EXPECT_EQ(rt.store<ScreenStore>().live, 0);
}

TEST_F(LoadScreenTest, BadLayoutsStopWithTheirCodeAndKeepWhatWasThere) {
  OpenPlain();
  std::uint16_t good = 0;
  ASSERT_EQ(Load(1, &good), 0);
  // The detail names the layout file and the line of the file that failed.
  struct Case {
    std::string pan;
    Code code;
    std::string detail;
  } cases[] = {
      {Label(5, 1, 1, "ok") + PanLine(5, "0x1Bad"), 163, "CUST.PAN, line 2: 0x1Bad"},
      {Field(5, 1, 1, 1, 9, 6, 'A'), 168, "CUST.PAN, line 1: 1010101090" "6A"},  // field 9 of a 3-field file
      {Field(5, 1, 1, 7, 1, 6, 'A'), 168, "CUST.PAN, line 1: 10101070106A"},  // no file 7
      {Field(5, 1, 1, 0, 0, 6, 'Q'), 163, "CUST.PAN, line 1: 1010100000" "6Q"},  // no type Q
      {PanLine(5, "1010100"), 163, "CUST.PAN, line 1: 1010100"},  // a field line cut short
      // Lines of other sections count: the line is the file's.
      {PanLine(4, "0x1Other") + PanLine(5, "0x1Bad"), 163, "CUST.PAN, line 2: 0x1Bad"},
  };
  // The bad lines go into section 5, for which the options file has no lines. The expected detail
  // holds the item without its section digits and closing "|".
  for (const Case& c : cases) {
    Put("\\CUST.PAN", c.pan);
    // The value 0xFFFF shows whether k was written: a failed load must leave the caller's variable
    // alone, and no half-built screen for FindScreen to return.
    std::uint16_t k = 0xFFFF;
    EXPECT_EQ(Load(5, &k), c.code) << c.detail;
    EXPECT_EQ(ErrorDetail(rt).str(), c.detail);
    EXPECT_EQ(k, 0xFFFF);
    EXPECT_EQ(FindScreen(rt, "CUST"_tv, 5), kNoScreenRecord);
    EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0);
    EXPECT_EQ(rt.strings().Count(strlist::kDefinitionStack), 0);
  }
  // The first screen keeps its three fields although CUST.PAN has been overwritten, as it lives in
  // its record and not in the file.
  EXPECT_EQ(Screen(good).field_count, 3);
  // A missing layout file is 164 unless the caller allows it.
  LoadScreenArgs a;
  a.name = "NOPAN"_tv;
  EXPECT_EQ(LoadScreen(rt, a), 164);
  a.flags = load_screen::kLayoutOptional;
  std::uint16_t k = 0;
  ASSERT_EQ(LoadScreen(rt, a, &k), 0);
  EXPECT_EQ(Screen(k).field_count, 0);
  // With load flag 2 a bad field number is a warning kept in its record.
  Put("\\CUST.PAN", Field(6, 1, 1, 1, 9, 6, 'A'));
  // Set right before the load, since a load clears these flag bits at its end. The field that
  // would otherwise stop the load with 168 stays in the screen, with 124 as its error.
  SetWord(sysvar::kScrStat, 2);
  ASSERT_EQ(Load(6, &k), 0);
  EXPECT_EQ(Screen(k).Field(1)->error, 124);
}

TEST_F(LoadScreenTest, LoadFlag4BindsUnboundFieldsToTheScreenFileByName) {
  OpenPlain();
  // Field 1 is bound by its line; CITY$ and NAME are found by name (with
  // or without the type suffix); _X$ names no field of the file.
  const std::string pan = Field(3, 1, 10, 1, 4, 10, 'D') + Field(3, 2, 10, 0, 0, 4, 'N') +
                          Field(3, 3, 10, 0, 0, 4, 'N') + Field(3, 4, 10, 0, 0, 4, 'N');
  Put("\\CUST.PAN", pan);
  Put("\\CUST.PPN", PpnLine(3, "FD$=\"SINCE$,CITY$,NAME,_X$\""));
  SetWord(sysvar::kScrStat, 4);
  std::uint16_t k = 0;
  ASSERT_EQ(Load(3, &k), 0) << ErrorDetail(rt).str();
  EXPECT_EQ(Word(sysvar::kScrStat) & 7, 0);  // the load flags are cleared at the end
  ScreenRecord s = Screen(k);
  // Fields found by name take width and type from the dictionary in place of the line's 4 and "N":
  // CITY$ becomes field 3 with 20 characters, NAME field 2 with 30. The unmatched _X$ keeps what
  // its line gave.
  EXPECT_EQ(s.load_flags, 4);
  struct Want {
    std::uint8_t file;
    std::uint16_t field, width;
    char type;
  } want[] = {{1, 4, 8, 'D'}, {1, 3, 20, 'A'}, {1, 2, 30, 'A'}, {0, 0, 4, 'N'}};
  for (std::uint16_t n = 1; n <= 4; ++n) {
    const FieldRecord& f = *s.Field(n);
    EXPECT_EQ(f.file, want[n - 1].file) << n;
    EXPECT_EQ(f.field, want[n - 1].field) << n;
    EXPECT_EQ(f.stored_width, want[n - 1].width) << n;
    EXPECT_EQ(f.type, want[n - 1].type) << n;
    EXPECT_EQ((f.flags & field_flag::kOwnFile) != 0, want[n - 1].file != 0) << n;
  }
  // Without the flag the same lines stay unbound.
  Put("\\CUST.PAN", pan + Field(4, 1, 10, 0, 0, 4, 'N'));
  // The load before has cleared flag 4, so CITY$ is not looked up by name here.
  Put("\\CUST.PPN", PpnLine(4, "FD$=\"CITY$\""));
  ASSERT_EQ(Load(4, &k), 0);
  EXPECT_EQ(Screen(k).Field(1)->file, 0);

  // The record buffer is shown in display form and stored back in its
  // stored form.
  (void)MakeWindowRecordCurrent(rt, 0);
  SetWord(sysvar::kCurFil, 1);
  ASSERT_EQ(SetField(rt, 1, 4, "20261219"_tv), 0);
  ASSERT_EQ(SetField(rt, 1, 3, "Lyon"_tv), 0);
  // Source 2 gives the record buffer's field in display form. The date format is left open: the
  // checks ask for the day, 19, and for a text other than the stored one.
  const std::string shown = Value(2, 1);
  EXPECT_NE(shown.find("19"), std::string::npos) << shown;
  EXPECT_NE(shown, "20261219");
  EXPECT_EQ(Value(2, 2), "Lyon" + std::string(16, ' '));
  // The controls must exist before ShowFields puts the display form into them. Source 0 then reads
  // the screen's own values, where the date is in its stored form again.
  ASSERT_EQ(CreateScreenControls(rt, 0), 0);
  ASSERT_EQ(ShowFields(rt, store_rule::kBrowse, 1, 0xFFFF), 0);
  EXPECT_EQ(FieldText(1), shown);
  EXPECT_EQ(Value(0, 1), "20261219");
  EXPECT_EQ(FieldText(2), "Lyon");
}

// Field records for BuildScreen: field n in row n, type from `types`.
std::vector<FieldRecord> Records(const std::string& types, int file = 0) {
  // With a file given, record n is bound to its field n; otherwise the records stay unbound. The
  // edit orders all start at 1, so the numbers the tests find come from BuildScreen.
  std::vector<FieldRecord> out;
  for (std::size_t i = 0; i < types.size(); ++i) {
    FieldRecord f;
    f.row = static_cast<std::uint16_t>(i + 1);
    f.column = 10;
    f.stored_width = f.shown_width = 5;
    f.type = types[i];
    f.edit_order = 1;
    f.file = static_cast<std::uint8_t>(file);
    f.field = file ? static_cast<std::uint16_t>(i + 1) : 0;
    out.push_back(f);
  }
  return out;
}

std::uint16_t Build(Runtime& rt, const std::vector<FieldRecord>& fields, const char* options,
                    std::uint8_t file = 0) {
  // No window record is made for the screen, so it stays until TearDown releases the screens. The
  // check below is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
  // value.
  ScreenBuild b;
  b.name = "T"_tv;
  b.options = TextValue::Of(options);
  b.fields = fields.data();
  b.field_count = static_cast<std::uint16_t>(fields.size());
  b.file = file;
  std::uint16_t k = kNoScreenRecord;
  EXPECT_EQ(BuildScreen(rt, b, &k), 0) << options;
  return k;
}

TEST_F(ScreenDefinitionTest, EditOrderFromHiddenNoEditEditAndTheEditingStart) {
  struct Case {
    const char* options;
    std::vector<std::uint16_t> orders;
  } cases[] = {
      {"", {1, 2, 3, 4}},
      {"FD$=\"A$,B$,C$,D$\":HIDDEN$=\"B$\"", {1, 81, 3, 4}},
      {"FD$=\"A$,B$,C$,D$\":NOEDIT$=\"A$,C$\"", {0, 2, 0, 4}},
      {"FD$=\"A$,B$,C$,D$\":EDIT$=\"D$,C$\"", {1, 2, 2, 1}},
      // The editing-start field (BEGINFLD% - 1) stays editable.
      {"FD$=\"A$,B$,C$,D$\":NOEDIT$=\"A$,B$\":BEGINFLD%=3", {0, 2, 3, 4}},
      // Unnamed fields get the default names, which NOEDIT$ may list.
      {"NOEDIT$=_SCRF2$", {1, 0, 3, 4}},
  };
  // Without options the fields are numbered by position. NOEDIT$ gives 0 and HIDDEN$ gives 81 to
  // field 2. EDIT$ gives the listed fields their place in the list, D$ 1 and C$ 2, so numbers can
  // occur twice beside those of A$ and B$.
  for (const Case& c : cases) {
    const std::uint16_t k = Build(rt, Records("AAAA"), c.options);
    const ScreenRecord s = Screen(k);
    for (std::uint16_t n = 1; n <= 4; ++n)
      EXPECT_EQ(s.Field(n)->edit_order, c.orders[n - 1]) << c.options << " field " << n;
  }
  // A field bound to another file than the screen's is shown read-only.
  LoadDemoDictionary();
  const std::uint16_t k = Build(rt, Records("AA", 2), "FD$=\"X$,Y$\"", 1);
  EXPECT_EQ(Screen(k).Field(1)->edit_order, 0);
}

TEST_F(ScreenDefinitionTest, FieldFlagsAndDefaultVariables) {
  const std::uint16_t k = Build(
      rt, Records("ANDL"),
      "FD$=\"A$\":CLEAR$=\",1\":ASSIGN$=\",,_SCRF1$\":ALARM$=\"1\":PERFORM$=\",,,X#=1\":"
      "UPDFIELDS$=\",,,A$\":WINDOWS$=\"Calculator,;Calc;\":WIDTHS$=\"2,,99\":BEGINFLD%=2:"
      "UNICNDX%=1:AUTONDX%=1:BOUNDS$=\"_SCRF2#,_SCRF3$\"");
  const ScreenRecord s = Screen(k);
  // List items go to the fields by position, and an empty one sets nothing: WIDTHS$ "2,,99" gives
  // field 1 a width of 2 and leaves field 2 its 5. FD$ names one field, so the others get default
  // names, ending in # for types N and L and in $ for D.
  struct Want {
    std::uint16_t flags, edit_width;
    const char* fd;
  } want[] = {
      {1 | 512 | 1024 | 256, 2, "A$"},
      {512, 5, "_SCRF2#"},           // CLEAR$ 1 keeps the value; "N" is a number
      {1 | 512 | 4, 70, "_SCRF3$"},  // 99 ends past the grid: 80 columns - column 10
      {1 | 512 | 32 | 64, 5, "_SCRF4#"},
  };
  for (std::uint16_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(s.Field(n)->flags, want[n - 1].flags) << n;
    EXPECT_EQ(s.Field(n)->edit_width, want[n - 1].edit_width) << n;
    EXPECT_EQ(s.Item(n, item::kFd).str(), want[n - 1].fd) << n;
  }
  // BEGINFLD% is kept as one less than the option's number, so 2 becomes 1.
  EXPECT_EQ(s.editing_start, 1);
  // UNICNDX% and AUTONDX% set a bit each, 1 and 2, which make 3.
  EXPECT_EQ(s.index_flags, 3);
  // BOUNDS$ names its first and last field, here by their default names, and the screen keeps them
  // as field numbers.
  EXPECT_EQ(s.line_first, 2);
  EXPECT_EQ(s.line_last, 3);
}

}  // namespace
}  // namespace vendalo::screen_testing
