// A mistake in a definition file, met while the application runs, is shown
// with the file and the line it is on: one fault planted per case in a
// seeded demo, the box (or the print's error detail) read back.
#include <gtest/gtest.h>

#include <string>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::RunCommandLine;
using testing_support::ShellQuoted;
using testing_support::TempFolder;

// The screen's text with the frames' "|" taken out and every run of blanks
// made one, so that a box text wrapped over two rows reads as one line.
std::string Flattened(const std::string& screen) {
  std::string out;
  for (char ch : screen) {
    if (ch == '|' || ch == '\n') ch = ' ';
    if (ch == ' ' && !out.empty() && out.back() == ' ') continue;
    out += ch;
  }
  return out;
}

struct PlantedError {
  const char* name;
  const char* file;
  const char* from;
  const char* to;
  // The vendalo keys that meet the fault (writing the screen to box.txt),
  // or empty: the demo's item list printed with vendalo-tool print.
  const char* keys;
  const char* shown;  // what the box (or the detail) says
};
void PrintTo(const PlantedError& e, std::ostream* os) { *os << e.name; }

class DefinitionErrorBox : public ::testing::TestWithParam<PlantedError> {};

TEST_P(DefinitionErrorBox, NamesTheFileAndTheLine) {
  const PlantedError& e = GetParam();
  TempFolder tmp;
  const std::string root = tmp / "root";
  ASSERT_NE(testing_support::SeedDemo(root).find("(all sound)"), std::string::npos);
  // An empty `from` writes the file with `to`.
  if (std::string(e.from).empty())
    tmp.Put(std::string("root/") + e.file, e.to);
  else
    ASSERT_NO_FATAL_FAILURE(testing_support::Plant(root + "/" + e.file, e.from, e.to));
  std::string shown;
  if (std::string(e.keys).empty()) {
    shown = RunCommandLine(ShellQuoted(VENDALO_TOOL_PATH) + " print --root " + ShellQuoted(root) +
                           " --dict OR --detail --file items out.txt ORITEMS.PRT 2>&1");
  } else {
    (void)RunCommandLine("cd " + ShellQuoted(tmp.path()) + " && " + ShellQuoted(VENDALO_PATH) +
                         " --root " + ShellQuoted(root) + " --lang EN --ui headless --keys " +
                         ShellQuoted(e.keys) + " </dev/null >/dev/null 2>&1");
    shown = Flattened(tmp.Get("box.txt"));
  }
  EXPECT_NE(shown.find(e.shown), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DefinitionErrorBox,
    ::testing::Values(
        PlantedError{"PanelLine", "ORCUST.PAN", "0110209010230A", "01102x9010230A",
                     "<Enter> <Down> <Enter> screen:box.txt answer:OK <Esc> <Esc>",
                     "Error BADINPUTDATA: ORCUST.PAN, line 5: 102x9010230A"},
        PlantedError{"MenuCommandOfUnknownType", "ORVIK-I.PMT", "MantMain ORITEM",
                     "Mantmain ORITEM", "<Down> <Enter> <Enter> screen:box.txt answer:OK <Esc> <Esc>",
                     "Process not defined (ORVIK-I.PMT, line 6: Mantmain ORITEM)"},
        PlantedError{"DictionaryLine", "ORDICC.DAT", "01       020 ACITY", "01       a2x ACITY",
                     "screen:box.txt answer:OK",
                     "Error BADINPUTDATA: ORDICC.DAT, line 6: 01 a2x ACITY"},
        PlantedError{"CalculationLine", "ORCLCUSR.DAT", "", "a=1\nb=(2+3\n",
                     "screen:box.txt answer:OK",
                     "Error Loop Failure(Streams): ORCLCUSR.DAT, line 2: b=(2+3"},
        PlantedError{"TemplateLine", "ORITEMS.PRT", "03001['']", "0x001['']", "",
                     "detail: ORITEMS.PRT, line 2: 0x001['']"}),
    [](const ::testing::TestParamInfo<PlantedError>& info) {
      return std::string(info.param.name);
    });

// A script names only the line in its details ("in line 2", "Line: 5"),
// which its readers compare as they are; the box adds the script's file on
// a line of its own.
TEST(DefinitionErrorBoxOfAScript, NamesTheScriptFileAndTheLine) {
  TempFolder tmp;
  const std::string root = tmp / "root";
  ASSERT_NE(testing_support::SeedDemo(root).find("(all sound)"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(testing_support::Plant(root + "/ORREPORT.PPN", "DOCNAME$=ORCUSLST.PRT",
                                                 "DOCNAME$='ORCUSLST.PRT;ORBAD.SCR'"));
  tmp.Put("root/ORBAD.SCR", "x = 1\nGOTO nowhere\n");
  (void)RunCommandLine("cd " + ShellQuoted(tmp.path()) + " && " + ShellQuoted(VENDALO_PATH) +
                       " --root " + ShellQuoted(root) +
                       " --lang EN --ui headless --keys '<Down> <Down> <Enter> <Enter> "
                       "screen:box.txt answer:OK <Esc> <Esc>' </dev/null >/dev/null 2>&1");
  const std::string shown = Flattened(tmp.Get("box.txt"));
  EXPECT_NE(shown.find("Label 'nowhere' in line 2 (+ remmarks) not found Script file ORBAD.SCR"),
            std::string::npos)
      << shown;
}

}  // namespace
}  // namespace vendalo
