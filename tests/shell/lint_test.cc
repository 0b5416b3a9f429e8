// The linter on copies of the demo application with faults planted in
// them, on the demo itself, on garbled applications, and the promise that
// a lint leaves the folder as it found it.
#include "shell/lint_application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// The demo in the source tree itself. TheDemoIsClean lints it in place; a test that plants or
// damages something works on a copy, so the sources stay as they are.
const std::string kDemo = std::string(VENDALO_SOURCE_DIR) + "/examples/vendalo";

// Copies the regular files at the top of the demo folder and leaves out subfolders. copy_file
// throws when the target exists, so call this once per folder, before a test puts files of its own
// there.
void CopyDemo(const TempFolder& to) {
  for (const auto& e : fs::directory_iterator(kDemo))
    if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(to.path()) / e.path().filename());
}

// Lints the application in folder `app` below `root`, or in `root` itself when `app` is empty. A
// false return marks the test as failed but does not stop it, so the caller goes on with whatever
// the report holds.
LintReport Lint(const std::string& root, const std::string& app = "") {
  LintReport report;
  std::string error;
  EXPECT_TRUE(LintApplication({root, app}, &report, &error)) << error;
  return report;
}

// Gives the problems as text, one per line, for the failure messages of the tests.
std::string Lines(const LintReport& r) {
  std::string out;
  for (const LintProblem& p : r.problems()) out += LintReport::Format(p) + "\n";
  return out;
}

// The line (from 1) of `file` that holds `text`; 0 when none does.
std::uint32_t LineHolding(const TempFolder& app, const std::string& file, const std::string& text) {
  const std::string data = app.Get(file);
  std::uint32_t line = 1;
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t end = data.find('\n', at);
    // On a last line without a line break `end` is npos; the length is then far too large and
    // substr cuts it to the rest of the data.
    if (data.substr(at, end - at).find(text) != std::string::npos) return line;
    if (end == std::string::npos) break;
    at = end + 1;
    ++line;
  }
  return 0;
}

TEST(LintDemo, TheDemoIsClean) {
  const LintReport r = Lint(kDemo);
  EXPECT_TRUE(r.clean()) << Lines(r);
  // An empty report would also come from a lint that read nothing, so the number of files read is
  // checked too.
  EXPECT_GT(r.files(), 5);
}

// One fault planted in a copy of the demo: `from` replaced by `to` in
// `file` (or `file` written with `to` when `from` is empty); the lint must
// report it on the line that holds `mark`, with `code`.
struct PlantedFault {
  // Becomes the last part of the test's name, so it has to be unique in the list and made of
  // letters and digits.
  const char* name;
  const char* file;
  const char* from;
  const char* to;
  // Looked up after the fault is planted, so it must be in the changed text. It may be on another
  // line than the change: DocumentHeaderAndLinesInOneFile edits the 01 FILEDEF$ line and expects
  // the report on the 02 one.
  const char* mark;
  Code code;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const PlantedFault& f, std::ostream* os) { *os << f.name; }

class LintPlantedFault : public ::testing::TestWithParam<PlantedFault> {};

// Plants one fault in a fresh copy, works out the line from the mark and looks for a problem with
// the same file, line and code. No line numbers are written in the table, so the demo's files can
// gain or lose lines without a change here.
TEST_P(LintPlantedFault, IsReportedWithItsFileAndLine) {
  const PlantedFault& f = GetParam();
  TempFolder app;
  CopyDemo(app);
  if (std::string(f.from).empty())
    app.Put(f.file, f.to);
  else
    ASSERT_NO_FATAL_FAILURE(testing_support::Plant(app / f.file, f.from, f.to));
  const std::uint32_t line = LineHolding(app, f.file, f.mark);
  // A mark that is not in the file gives 0, which is also the line the linter uses for a fault of
  // a whole file, so the test stops here rather than match one of those.
  ASSERT_NE(line, 0u);
  const LintReport r = Lint(app.path());
  // One match is enough. A planted fault may lead to further problems, and these neither fail the
  // test nor have their messages compared.
  bool found = false;
  for (const LintProblem& p : r.problems())
    found = found || (p.file == f.file && p.line == line && p.code == f.code);
  EXPECT_TRUE(found) << "expected " << f.file << ":" << line << ": " << f.code << "\ngot:\n"
                     << Lines(r);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, LintPlantedFault,
    ::testing::Values(
        PlantedFault{"MenuCommandOfUnknownType", "ORVIK-I.PMT", "MantMain ORCUST",
                     "Mantmain ORCUST", "Mantmain", 163},
        PlantedFault{"MenuNamingAMissingMenu", "ORVIK-I.PMT", "Help,Help",
                     "Help,Help\n\tMore,Menu ORNOSUCH,1", "ORNOSUCH", 164},
        PlantedFault{"MenuLevelSkipped", "ORVIK-I.PMT", "\tItems,MantMain ORITEM",
                     "\t\t\tItems,MantMain ORITEM", "Items,", 163},
        PlantedFault{"MaintenanceOfAMissingScreen", "ORVIK-I.PMT", "MantMain ORITEM",
                     "MantMain ORNOITEM", "ORNOITEM", 164},
        PlantedFault{"ScreenFieldNamingAMissingFileField", "ORCUST.PAN", "0110209010230A",
                     "0110209010930A", "0110209010930A", 168},
        PlantedFault{"ScreenFieldWiderThanItsFileField", "ORCUST.PAN", "0110209010230A",
                     "0110209010240A", "0110209010240A", 168},
        PlantedFault{"ScreenFieldPastTheGrid", "ORITEM.PAN", "0110209020230A",
                     "0110255020230A", "0110255020230A", 168},
        PlantedFault{"GarbledPanelLine", "ORITEM.PAN", "0110409020407N", "01104x9020407N",
                     "01104x9020407N", 163},
        PlantedFault{"OptionExpressionUnbalanced", "ORITEM.PPN", "_SCRF3#>=0", "(_SCRF3#>=0",
                     "(_SCRF3#", 129},
        PlantedFault{"UnknownOptionKeyword", "ORCUST.PPN", "HELP$=", "HALP$=", "HALP$", 163},
        PlantedFault{"ScriptWithAnUnknownLabel", "ORTEST.PRC", "",
                     "; a script\nx = 1\nGOTO nowhere\n:here\nEND\n", "GOTO", 147},
        PlantedFault{"DictionaryKeyPastTheRecord", "ORDICC.DAT", "31<0001006>", "31<0001099>",
                     "31<0001099>", 168},
        PlantedFault{"DictionaryBadFieldWidth", "ORDICC.DAT", "01       020 ACITY",
                     "01       a2x ACITY", "a2x ACITY", 163},
        PlantedFault{"RelationNamingAMissingField", "ORREL.DAT", "CUST{3}", "CUSTX{3}",
                     "CUSTX{3}", 147},
        PlantedFault{"RelationNamingAMissingFile", "ORREL.DAT", "64:2R1K1", "64:9R1K1",
                     "9R1K1", 161},
        PlantedFault{"CalculationUnbalanced", "ORCLCUSR.DAT", "", "a=1\nb=(2+3\n", "b=", 129},
        PlantedFault{"MessagesOutOfOrder", "KV_LANG_ES.MSJ", "", "0005 cinco\n0003 tres\n",
                     "0003", 163},
        PlantedFault{"TemplateExpressionUnbalanced", "ORINVOIC.PRT", "QTY{4}*PRICE{4}",
                     "(QTY{4}*PRICE{4}", "(QTY", 129},
        PlantedFault{"TemplateConditionUnbalanced", "ORITEMS.PRT", "03001['']",
                     "00001(STOCK{2}>0\t['']", "00001(STOCK", 129},
        PlantedFault{"TemplateLineGarbled", "ORITEMS.PRT", "03001['']", "0x001['']", "0x001",
                     163},
        PlantedFault{"TemplateConditionalLineWithoutTab", "ORITEMS.PRT", "03001['']",
                     "00001['']", "00001['']", 163},
        PlantedFault{"TemplateMaskThatIsNoMask", "ORCUSTOR.PRT", "|########.##\x18",
                     "|Sum\x18", "|Sum", 163},
        PlantedFault{"TemplateUnknownLineOption", "ORCUSTOR.PRT", "/TOTALBASE%:1",
                     "/TOTALBAS%:1", "TOTALBAS%", 163},
        PlantedFault{"TemplateIncludeOfAMissingFile", "ORTEST.PRT", "",
                     "01001Top\n01001:INCLUDE ORNOSUCH.PRT\n", "ORNOSUCH", 164},
        PlantedFault{"TemplateIncludingItself", "ORTEST.PRT", "",
                     "01001Top\n01001:INCLUDE 'ortest.prt'\n", ":INCLUDE", 129},
        PlantedFault{"ReportDocumentMissing", "ORREPORT.PPN", "DOCNAME$=ORITEMS.PRT",
                     "DOCNAME$=ORNOSUCH.PRT", "ORNOSUCH", 164},
        PlantedFault{"ReportScriptMissing", "ORREPORT.PPN", "DOCNAME$=ORCUSTOR.PRT",
                     "DOCNAME$='ORCUSTOR.PRT;ORNOSUCH.SCR'", "ORNOSUCH", 164},
        PlantedFault{"ReportUnknownKeyword", "ORREPORT.PPN", "INDEX%=2", "INDEKS%=2", "INDEKS",
                     163},
        PlantedFault{"ReportOpeningAMissingDataFile", "ORREPORT.PPN", "OPEN$=items",
                     "OPEN$=itemz", "itemz", 161},
        PlantedFault{"ReportLimitsUnbalanced", "ORREPORT.PPN", "LIMITS$='_cust$,_cust$'",
                     "LIMITS$='(_cust$,_cust$'", "(_cust$", 129},
        PlantedFault{"ReportAcceptLabelNamingAMissingField", "ORREPORT.PPN", "DATE{3}>=:A10",
                     "DATEX{3}>=:A10", "DATEX", 147},
        PlantedFault{"ReportAcceptTargetNamingAMissingField", "ORREPORT.PPN", ":A6:_cust$",
                     ":A6:CUSTX{1}", "CUSTX", 147},
        PlantedFault{"ReportAcceptTypeUnknown", "ORREPORT.PPN", ":A6:_cust$", ":X6:_cust$",
                     ":X6:", 163},
        PlantedFault{"ReportAcceptTooManyParts", "ORREPORT.PPN", ":A6:_cust$", ":A6:_cust$:1:a:b",
                     ":1:a:b", 163},
        PlantedFault{"ReportAcceptWithoutALabel", "ORREPORT.PPN", "'Customer:':A6", "'':A6",
                     "'':A6", 163},
        PlantedFault{"ReportAcceptQuoteNeverClosed", "ORREPORT.PPN", "'Customer:':A6",
                     "'Customer::A6", "'Customer::A6", 163},
        PlantedFault{"MenuReportOfAMissingDefinition", "ORVIK-I.PMT", "Report ORREPORT.PPN,6",
                     "Report ORNOSUCH.PPN,1", "ORNOSUCH", 164},
        PlantedFault{"MenuReportOfAMissingSection", "ORVIK-I.PMT", "Report ORREPORT.PPN,6",
                     "Report ORREPORT.PPN,9", "ORREPORT.PPN,9", 164},
        PlantedFault{"MenuReportOfAMissingDocument", "ORVIK-I.PMT", "Report ORREPORT.PPN,6",
                     "Report LPT1:ORNOSUCH.PRT", "ORNOSUCH", 164},
        PlantedFault{"HelpSectionMissing", "ORCUST.PPN", "ORHELP.HLP,5", "ORHELP.HLP,7",
                     "HELP$", 164},
        PlantedFault{"FieldWindowOpeningAMissingScreen", "ORITEM.PPN", ",,Calculator\"",
                     ",,'Calculator;ORNOSUCH,1'\"", "ORNOSUCH", 164},
        PlantedFault{"HelpFileMissing", "ORITEM.PPN", "ORHELP.HLP,6", "ORNOHELP.HLP,6",
                     "ORNOHELP", 164},
        // Documents with lines (MantMovs): the three sections, their files,
        // their keywords.
        PlantedFault{"DocumentOfAMissingScreen", "ORVIK-I.PMT", "MantMovs ORORDER",
                     "MantMovs ORNOORD", "ORNOORD", 164},
        PlantedFault{"DocumentWithoutItsSummarySection", "ORVIK-I.PMT", "MantMovs ORORDER",
                     "MantMovs ORORDER,2", "ORORDER,2", 164},
        PlantedFault{"DocumentLineFieldNamingAMissingFileField", "ORORDER.PAN", "0210112040308A",
                     "0210112040908A", "0210112040908A", 168},
        PlantedFault{"DocumentAlarmUnbalanced", "ORORDER.PPN", "FILEFIND(_SCRF3$;1)==0",
                     "(FILEFIND(_SCRF3$;1)==0", "(FILEFIND", 129},
        PlantedFault{"DocumentFitUnbalanced", "ORORDER.PPN", "_ordtot#=_ordtot#+QTY{4}",
                     "_ordtot#=(_ordtot#+QTY{4}", "(_ordtot#", 129},
        PlantedFault{"DocumentFitNamingAMissingField", "ORORDER.PPN", "_ordtot#+QTY{4}",
                     "_ordtot#+QTTY{4}", "QTTY{4}", 147},
        PlantedFault{"DocumentTemplateMissing", "ORORDER.PPN", "DOC$=ORINVOIC.PRT",
                     "DOC$=ORNOINV.PRT", "ORNOINV", 164},
        PlantedFault{"DocumentKeywordInTheWrongSection", "ORORDER.PPN", "03 FITCLC$",
                     "01 FITCLC$", "01 FITCLC$", 163},
        PlantedFault{"DocumentMaximumLinesNotANumber", "ORORDER.PPN", "MAXLIN%=20",
                     "MAXLIN%=2O", "MAXLIN%=2O", 163},
        PlantedFault{"DocumentModeUnknown", "ORORDER.PPN", "02 MAXLIN%=20",
                     "02 MAXLIN%=20\n02 MODE$=LIST", "MODE$=LIST", 163},
        PlantedFault{"DocumentHeaderWithoutAFile", "ORORDER.PPN", "01 FILEDEF$=\",,,3\"",
                     "01 FILEDEF$=\",,3\"", "01 FILEDEF$", 161},
        PlantedFault{"DocumentHeaderAndLinesInOneFile", "ORORDER.PPN", "01 FILEDEF$=\",,,3\"",
                     "01 FILEDEF$=\",,,4\"", "02 FILEDEF$", 163},
        PlantedFault{"DocumentLinesFileWithoutLineNumbers", "ORORDER.PPN",
                     "02 FILEDEF$=\",,,,4\"", "02 FILEDEF$=\",,,,2\"", "02 FILEDEF$", 168},
        // FILEDEF$ gives the file as its item after the fields: item 2 of
        // the one-field summary.
        PlantedFault{"DocumentSummaryFileNotDeclared", "ORORDER.PPN", "03 FILEDEF$=\",3\"",
                     "03 FILEDEF$=\",9\"", "03 FILEDEF$", 161},
        PlantedFault{"DocumentOpeningAMissingDataFile", "ORORDER.PPN", "lines;2\"",
                     "linez;2\"", "linez", 161},
        // The document key (the order number) is laid over the start of
        // the lines' key 1: a key 1 beginning with N_LINE, or one no
        // longer than the order number, loses the document's lines.
        PlantedFault{"DocumentLinesKeyNotBeginningWithTheDocumentKey", "ORDICC.DAT",
                     "34<0001009>", "34<0007011>", "34<0007011>", 168},
        PlantedFault{"DocumentLinesKeyWithoutRoomForTheLineNumber", "ORDICC.DAT",
                     "34<0001009>", "34<0001006>", "34<0001006>", 168}),
    [](const ::testing::TestParamInfo<PlantedFault>& info) {
      // GoogleTest accepts only letters, digits and underscores here and refuses a name used
      // twice.
      return std::string(info.param.name);
    });

// Every entry of a folder with its bytes and its last-write time.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  // Maps the path of each entry, relative to the root, to its kind, bytes and time. Comparing two
  // such maps shows entries added, removed or changed, and a file rewritten with the same bytes
  // shows by its time.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // The kind is part of the value, so a file replaced by a folder of the same name counts as a
    // change.
    std::string value = e.is_regular_file() ? "file " : "dir ";
    if (e.is_regular_file()) {
      // Opened as binary so that the bytes are compared as stored, without any translation of line
      // ends.
      std::ifstream in(e.path(), std::ios::binary);
      value += std::string(std::istreambuf_iterator<char>(in), {});
    }
    value += " @" + std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
    out[fs::relative(e.path(), root).string()] = value;
  }
  return out;
}

// Adds files that lead the linter through scripts, calculations, reports and nested templates,
// then compares the folder before and after. Several of them name data files in FILESEL, whose run
// would touch the device.
TEST(LintDemo, LeavesTheFolderByteIdentical) {
  TempFolder root;
  TempFolder app;
  CopyDemo(app);
  // Scripts, calculation files and relations all read, faulty or not.
  app.Put("ORTEST.PRC", "x = 1\nGOTO nowhere\n");
  app.Put("ORCLCUSR.DAT", "a=1\nb=FILESEL('customers')\n");
  // A report whose document's script is compiled, templates that include.
  app.Put("ORREPORT.PPN", app.Get("ORREPORT.PPN") + "04 DOCNAME$='ORTEST.PRT;ORRPT.SCR'\n");
  app.Put("ORRPT.SCR", "x = FILESEL('items')\nEND\n");
  // The literal is split after \x17 because a hex escape takes in every hex digit that follows:
  // joined, the F of FILESEL would become part of the character.
  app.Put("ORTEST.PRT", "01001:INCLUDE ORITEMS.PRT\n01001|###\x17" "FILESEL('orders') /COND$:x=1\n");
  // Taken after the last Put and right before the lint, so that a difference can only come from
  // the lint.
  const auto before = Snapshot(app.path());
  const LintReport r = Lint(app.path());
  // The unknown label in ORTEST.PRC has to be reported; a lint that skipped the files would leave
  // the folder unchanged too and prove nothing.
  EXPECT_FALSE(r.clean());
  EXPECT_EQ(Snapshot(app.path()), before);
  // The snapshot lists folders as well, so a new one already fails the comparison above; this
  // check names the folder in the failure.
  EXPECT_FALSE(app.Has("My Documents"));
}

// Puts the application two folders below the root with a single fault in it. Exactly one problem
// shows that the rest of the demo is still found and sound when it is not at the root.
TEST(LintDemo, FindsTheApplicationInAFolderOfTheRoot) {
  TempFolder root;
  fs::create_directories(root / "apps/demo");
  for (const auto& e : fs::directory_iterator(kDemo))
    if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(root / "apps/demo") / e.path().filename());
  root.Put("apps/demo/ORTEST.PRC", "GOTO nowhere\n");
  const LintReport r = Lint(root.path(), "apps/demo");
  ASSERT_EQ(r.problems().size(), 1u) << Lines(r);
  // The file is named relative to the application folder, without "apps/demo/" before it.
  EXPECT_EQ(r.problems()[0].file, "ORTEST.PRC");
  EXPECT_EQ(r.problems()[0].line, 1u);
}

// The accept form AcceptRun NAME,SECTION opens: its ACBOUND$ is read by
// the runtime's accept-specification parser, every fault on its line.
TEST(LintAcceptForms, TheAcceptSpecificationOfAnAcceptRunFormIsChecked) {
  // `spec` is the text between the double quotes of ACBOUND$, or null to leave that keyword out.
  // An empty `expected` means that the lint must be clean.
  struct Case {
    const char* name;
    const char* spec;
    const char* expected;  // a piece of the one problem's message; "" none
  };
  // Fields are separated by commas and counted from 1, so in "'Code:':A6,,'Name:':A20" the empty
  // one between the two commas is field 2.
  const Case cases[] = {
      {"sound", "'Code:':A6:_code$,CODE{1}", ""},
      {"label naming a missing field", "CODEX{1}", "no field 'CODEX' in file 1"},
      {"target naming a missing file", "'Code:':A6:CODE{nofile}", "no data file 'nofile'"},
      {"type that is none", "'Code:':'A300'", "'A300' is not a type"},
      {"empty field", "'Code:':A6,,'Name:':A20", "field 2 is empty"},
      {"variable type", "'Code:':'V3'", ""},
      {"no ACBOUND$", nullptr, "has no ACBOUND$"},
  };
  for (const Case& c : cases) {
    // Adds the case's name to each failure below. A failed ASSERT still leaves the whole test, so
    // the cases after it are not run.
    SCOPED_TRACE(c.name);
    TempFolder app;
    CopyDemo(app);
    // The new entry goes at the end of the demo's menu file and opens section 2 of ORASK. Without
    // it no menu entry would lead to that form.
    app.Put("ORVIK-I.PMT", app.Get("ORVIK-I.PMT") + "\tAsk,AcceptRun ORASK,2\n");
    app.Put("ORASK.PPN", std::string("01 WINNAME$='Other'\n02 WINNAME$='Ask'\n") +
                             (c.spec ? std::string("02 ACBOUND$=\"") + c.spec + "\"\n"
                                     : "02 ACCEPT_PRC%=1\n"));
    const LintReport r = Lint(app.path());
    if (std::string(c.expected).empty()) {
      EXPECT_TRUE(r.clean()) << Lines(r);
      continue;
    }
    ASSERT_EQ(r.problems().size(), 1u) << Lines(r);
    // A missing ACBOUND$ is the command's fault, on the menu line.
    EXPECT_EQ(r.problems()[0].file, c.spec ? "ORASK.PPN" : "ORVIK-I.PMT");
    EXPECT_EQ(r.problems()[0].line, c.spec ? 3u : 18u);
    EXPECT_NE(r.problems()[0].message.find(c.expected), std::string::npos) << Lines(r);
  }
}

// The fault is in the script, yet it is reported on the report line that names the script, with
// the compiler's detail in the message. Exactly one problem means that it is not listed a second
// time under ORRPT.SCR.
TEST(LintReports, AReportScriptThatDoesNotCompileIsShownWithItsDetail) {
  TempFolder app;
  CopyDemo(app);
  app.Put("ORREPORT.PPN", app.Get("ORREPORT.PPN") + "04 DOCNAME$='ORITEMS.PRT;ORRPT.SCR'\n");
  app.Put("ORRPT.SCR", "GOTO nowhere\n");
  const LintReport r = Lint(app.path());
  ASSERT_EQ(r.problems().size(), 1u) << Lines(r);
  EXPECT_EQ(r.problems()[0].file, "ORREPORT.PPN");
  EXPECT_EQ(r.problems()[0].line, LineHolding(app, "ORREPORT.PPN", "ORRPT.SCR"));
  EXPECT_EQ(r.problems()[0].code, 147);
  EXPECT_NE(r.problems()[0].message.find("ORRPT.SCR does not compile: Label 'nowhere'"),
            std::string::npos)
      << r.problems()[0].message;
}

// F1 on a menu shows the help section of the open levels: 1, then 11 to
// 14 for the levels of Sales, Stock, Reports and Maintenance.
TEST(LintHelp, EveryMenuLevelHasItsHelpSection) {
  // Takes help pages away in two steps and ends with HTML pages in their place. `help` keeps the
  // original text, so the second step starts from all the sections and not from what the first one
  // left.
  TempFolder app;
  CopyDemo(app);
  std::string help = app.Get("ORHELP_en.HLP"), kept;
  for (std::size_t at = 0; at < help.size();) {
    const std::size_t end = help.find('\n', at) + 1;
    // Copies each line except those beginning with "12 ", which removes the page of the Stock
    // level and leaves the other sections as they were.
    if (help.compare(at, 3, "12 ") != 0) kept += help.substr(at, end - at);
    at = end;
  }
  app.Put("ORHELP_en.HLP", kept);
  LintReport r = Lint(app.path());
  ASSERT_EQ(r.problems().size(), 1u) << Lines(r);
  EXPECT_EQ(r.problems()[0].file, "ORVIK-I.PMT");
  // A missing page of a level is reported on the menu line that opens the level, here the one
  // holding "Stock".
  EXPECT_EQ(r.problems()[0].line, LineHolding(app, "ORVIK-I.PMT", "Stock"));
  EXPECT_NE(r.problems()[0].message.find("help section 12 of ORHELP_en.HLP"), std::string::npos);
  // Without the first menu's page: the menu file as a whole.
  std::string renumbered = help;
  // Walks from line start to line start and turns "01" into "02", so no section 1 is left. Only
  // one character is replaced, the length stays the same and the positions hold.
  for (std::size_t at = 0; at < renumbered.size(); at = renumbered.find('\n', at) + 1) {
    // "01 text", or "01" alone (an empty line of the page).
    if (renumbered.compare(at, 2, "01") == 0 && at + 2 < renumbered.size() &&
        (renumbered[at + 2] == ' ' || renumbered[at + 2] == '\r'))
      renumbered[at + 1] = '2';
    // On a last line without a line break the loop's step would be npos + 1, which wraps to 0 and
    // starts the file over, so the loop is left before it.
    if (renumbered.find('\n', at) == std::string::npos) break;
  }
  app.Put("ORHELP_en.HLP", renumbered);
  r = Lint(app.path());
  ASSERT_EQ(r.problems().size(), 1u) << Lines(r);
  EXPECT_EQ(r.problems()[0].file, "ORVIK-I.PMT");
  EXPECT_EQ(r.problems()[0].line, 0u);
  EXPECT_NE(r.problems()[0].message.find("help section 1 of"), std::string::npos) << Lines(r);
  // With help pages F1 opens those instead: the sections are not asked for.
  app.Put("index.html", "<p>Help</p>\n");
  // Section 1 is still missing at this point, so a clean report shows that index.html alone turns
  // the check off. The second lint runs only when the first is not clean, to print its problems.
  EXPECT_TRUE(Lint(app.path()).clean()) << Lines(Lint(app.path()));
}

// Each of the three templates includes the next and the last includes the first, so the circle
// could be met from any of them. It must still give one problem, not three.
TEST(LintTemplates, ACircleOfInclusionsIsReportedOnce) {
  TempFolder app;
  CopyDemo(app);
  app.Put("ORA.PRT", "01001A\n01001:INCLUDE ORB.PRT\n");
  app.Put("ORB.PRT", "01001:INCLUDE ORC.PRT\n");
  app.Put("ORC.PRT", "01001:INCLUDE ORA.PRT\n");
  const LintReport r = Lint(app.path());
  ASSERT_EQ(r.problems().size(), 1u) << Lines(r);
  EXPECT_EQ(r.problems()[0].code, 129);
  // The chain is expected to begin and end with ORA.PRT, so the file from which the circle is
  // first walked matters here.
  EXPECT_NE(r.problems()[0].message.find("ORA.PRT -> ORB.PRT -> ORC.PRT -> ORA.PRT"),
            std::string::npos)
      << Lines(r);
}

// Random damage to the demo's files: the lint must end, answer, and never
// crash (the sanitizer build checks the memory).
TEST(LintFuzz, GarbledApplicationsNeverBreakTheLinter) {
  // The fixed seed gives the same numbers on every run. The order in which directory_iterator
  // lists files is not specified, so the files these numbers pick can differ between machines.
  std::mt19937 rng(20261219);
  // Characters that have a meaning in the demo's formats, along with control bytes and digits.
  // There is a zero byte in the middle, so the length comes from sizeof less the closing zero, not
  // from strlen. The literal is split after \xFF to keep the digits out of the hex escape.
  const char kNasty[] = "\t{}()'\",;:=$#%<>\r\n\0\x1A\xFF" "0123456789";
  // Names of the demo's files that may be damaged, without the .md ones. ORINC.PRT is not among
  // them, since it is written anew in each round.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(kDemo))
    if (e.is_regular_file() && e.path().extension() != ".md") files.push_back(e.path().filename());
  // Each round starts from a fresh copy and makes six edits, 240 in all. Edits to the same file
  // add up within a round, because each one reads back what the last one wrote.
  for (int round = 0; round < 40; ++round) {
    TempFolder app;
    CopyDemo(app);
    // Files for the template, report and help checks to walk: an inclusion
    // and a report the menu opens.
    app.Put("ORINC.PRT", "01001:INCLUDE ORITEMS.PRT\n00001STOCK{2}>0\tLow|###\x17,STOCK{2}\n");
    app.Put("ORVIK-I.PMT", app.Get("ORVIK-I.PMT") + "\tItem report,Report ORREPORT.PPN,1\n");
    for (int edits = 0; edits < 6; ++edits) {
      // One edit in four goes to ORINC.PRT or the menu, which would otherwise be hit seldom or not
      // at all. Both branches give a string by value, and the reference keeps it alive to the end
      // of the pass.
      const std::string& file =
          rng() % 4 == 0 ? std::string(rng() % 2 ? "ORINC.PRT" : "ORVIK-I.PMT")
                         : files[rng() % files.size()];
      std::string data = app.Get(file);
      switch (rng() % 4) {
        case 0:  // a byte changed
          // The test for empty data is needed because an earlier edit may have cut the file to
          // nothing, and a remainder by 0 is undefined.
          if (!data.empty()) data[rng() % data.size()] = kNasty[rng() % (sizeof kNasty - 1)];
          break;
        case 1:  // cut short
          // The new size is at most one less than the old, so at least one byte goes: 100 bytes
          // become 0 to 99.
          data.resize(data.empty() ? 0 : rng() % data.size());
          break;
        case 2:  // a run of one character
          // Inserts 0 to 599 copies of one character before an existing byte, or at 0 in an empty
          // file. This makes very long numbers, deep brackets or many empty lines.
          data.insert(data.empty() ? 0 : rng() % data.size(), std::string(rng() % 600, kNasty[rng() % (sizeof kNasty - 1)]));
          break;
        default:  // a line doubled
          // Appends a copy of the first line to the end of the file. Without a line break find
          // gives npos, npos + 1 is 0, and nothing is added.
          data += data.substr(0, data.find('\n') + 1);
          break;
      }
      app.Put(file, data);
    }
    const LintReport r = Lint(app.path());
    // What is reported depends on the damage, so only the file name is checked. Lint itself
    // already expects LintApplication to return true for each damaged folder.
    for (const LintProblem& p : r.problems()) EXPECT_FALSE(p.file.empty());
  }
}

}  // namespace
}  // namespace vendalo
