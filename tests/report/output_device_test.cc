#include "report/output_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/device_spec.h"
#include "data/stream_table.h"
#include "report/device_table.h"
#include "report/device_test_support.h"

namespace vendalo {
namespace {

using namespace device_kind;
using testing_support::DeviceTest;

class OutputDeviceTest : public DeviceTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(CloseDevice(*rt, d), 0);
    EXPECT_EQ(rt->results().top(), 0) << "a device operation left a temporary behind";
    DeviceTest::TearDown();
  }
  Code Open(const std::string& spec) { return OpenDevice(*rt, TextValue::Of(spec), &d); }
  Code Write(const std::string& text) { return WriteDevice(*rt, d, TextValue::Of(text)); }
  // Ends a print that went well: finished, then closed.
  void Done() {
    EXPECT_EQ(FinishDevice(*rt, d), 0);
    EXPECT_EQ(CloseDevice(*rt, d), 0);
  }
  // What the open device has written to `name` so far: while it rewrites
  // the file, the temporary file beside it holds the output.
  std::string Sent(const std::string& name) {
    return Get(!d.temporary.empty() && d.replaces == name ? d.temporary : name);
  }
  // Prints `lines` numbered lines on REPORT.TXT (held in blocks or written
  // through), finishing when every write went well, and closes the
  // device: the first failure, or 0.  The lines are added to `*text`.
  Code PrintLines(int lines, bool hold, std::string* text) {
    Code c = Open("REPORT.TXT");
    d.hold_output = hold;
    for (int i = 0; c == 0 && i < lines; ++i) {
      const std::string line = "line " + std::to_string(i) + "\r\n";
      c = Write(line);
      *text += line;
    }
    if (c == 0) c = FinishDevice(*rt, d);
    const Code closed = CloseDevice(*rt, d);
    return c ? c : closed;
  }
  // The temporary files of rewrites left in the root and \My Documents.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> left;
    for (const std::string folder : {"", "\\My Documents\\"}) {
      std::vector<FileInfo> found;
      if (mem.Find(folder + ".vendalo-new-*", &found) != perr::kOk) continue;
      for (const FileInfo& f : found) left.push_back(folder + f.name);
    }
    return left;
  }
  // page line column lines-per-page width, from the system variables.
  std::string Published() {
    return std::to_string(State(sysvar::kDevPag)) + " " + std::to_string(State(sysvar::kDevLin)) +
           " " + std::to_string(State(sysvar::kDevPos)) + " " +
           std::to_string(State(sysvar::kDevHig)) + " " + std::to_string(State(sysvar::kDevWid));
  }
  std::string Counters() {
    return std::to_string(d.page) + " " + std::to_string(d.line) + " " + std::to_string(d.column);
  }
  // A printer table whose type 1 sends "<n>" for entry n.
  void PutMarkedTable() {
    Put("KVPRNP00.DAT", TableFile({{"<0>", "<1>", "<2>", "<3>", "<4>", "<5>", "<6>", "<7>",
                                    "<8>", "<9>", "\x28", "\x14"}}));
  }

  DeviceRecord d;
};

// ---- Opening ------------------------------------------------------------

TEST_F(OutputDeviceTest, LinesPerPageAloneOpensTheConsole) {
  EXPECT_EQ(Open("/LP:60"), rc::kFeatureRemoved);
  EXPECT_EQ(d.name().str(), "CON");
  EXPECT_EQ(d.kind, kConsole | kAny);
  EXPECT_EQ(d.last_result, rc::kFeatureRemoved);
  EXPECT_EQ(Detail(), "DevConInit");
  EXPECT_EQ(rt->error().code, rc::kFeatureRemoved);
  EXPECT_EQ(rt->error().module, module::kDevices);
  EXPECT_EQ(Published(), "1 1 1 60 80");
  // The device refuses everything after that.
  EXPECT_EQ(Write("x"), rc::kFeatureRemoved);
  EXPECT_EQ(PositionDevice(*rt, d, 3, 3), rc::kFeatureRemoved);
  EXPECT_EQ(FinishDevice(*rt, d), rc::kFeatureRemoved);
}

TEST_F(OutputDeviceTest, DevicesThisSystemDoesNotHave) {
  struct Case {
    const char* spec;
    const char* detail;
    bool platform_printer;
  } cases[] = {
      {"CON", "DevConInit", false},
      {"OUT.PDF /WD:90", "Pdf_DevInit", false},
      {"WINPRN", "WINPRN", true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetStateWord(*rt, sysvar::kSysCompat, c.platform_printer ? 128 : 0), 0);
    DeleteErrorDetail(*rt);
    EXPECT_EQ(Open(c.spec), rc::kFeatureRemoved) << c.spec;
    EXPECT_EQ(Detail(), c.detail) << c.spec;
    EXPECT_FALSE(d.is_open()) << c.spec;
    EXPECT_EQ(CloseDevice(*rt, d), 0) << c.spec;
  }
  EXPECT_EQ(Get("OUT.PDF"), "<missing>");
  // Without the _SYSCOMPAT bit WINPRN is a plain file.
  ASSERT_EQ(SetStateWord(*rt, sysvar::kSysCompat, 0), 0);
  EXPECT_EQ(Open("WINPRN"), 0);
  EXPECT_EQ(Write("x"), 0);
  EXPECT_EQ(Sent("WINPRN"), "x");
}

TEST_F(OutputDeviceTest, PageSizeFromThePrinterTableUnlessGiven) {
  PutMarkedTable();                   // a record for type 1 only
  EXPECT_EQ(Open("LPT3 /WD:40"), 0);  // so type 3 reads type 0
  EXPECT_EQ(d.printer_type, 3);
  EXPECT_EQ(d.lines_per_page, 72);
  EXPECT_EQ(d.width, 40);
  EXPECT_EQ(Published(), "1 1 1 72 40");
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_EQ(Open("LPT1"), 0);
  EXPECT_EQ(d.lines_per_page, 20);
  EXPECT_EQ(d.width, 40);
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_EQ(Open("LPT1 /LP:0 /WD:0 /ST:2 /VW:Y"), 0);
  EXPECT_EQ(d.lines_per_page, 0);
  EXPECT_EQ(d.width, 0);
  EXPECT_EQ(d.step, 2);
  EXPECT_TRUE(d.view);
  EXPECT_EQ(Published(), "1 1 1 0 0");
}

TEST_F(OutputDeviceTest, PlainFilesAreRewrittenLogAndOutAppended) {
  Put("REPORT.TXT", "old");
  Put("TRACE.LOG", "old");
  Put("\\My Documents\\run.Out", "old");
  Put("LPT2", "old");
  for (const char* name : {"REPORT.TXT", "TRACE.LOG", "\\My Documents\\run.Out", "LPT2"}) {
    ASSERT_EQ(Open(name), 0) << name;
    EXPECT_EQ(Write("new"), 0) << name;
    EXPECT_EQ(FinishDevice(*rt, d), 0);
    EXPECT_EQ(CloseDevice(*rt, d), 0);
  }
  EXPECT_EQ(Get("REPORT.TXT"), "new");
  EXPECT_EQ(Get("TRACE.LOG"), "oldnew");
  EXPECT_EQ(Get("\\My Documents\\run.Out"), "oldnew");
  EXPECT_EQ(Get("LPT2"), "oldnew");  // a printer port is no plain file
  // Opened twice: rewritten again.  Until the print is done the old file
  // stays as it was (a print killed now leaves it whole).
  ASSERT_EQ(Open("REPORT.TXT"), 0);
  EXPECT_EQ(Write("again"), 0);
  EXPECT_EQ(Get("REPORT.TXT"), "new");
  EXPECT_EQ(Sent("REPORT.TXT"), "again");
  EXPECT_EQ(Leftovers().size(), 1u);
  Done();
  EXPECT_EQ(Get("REPORT.TXT"), "again");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(OutputDeviceTest, UnixPrinterNamesWriteToOneFile) {
  for (const char* name : {"lp0", "usb4", "lp3"}) {
    ASSERT_EQ(Open(name), 0) << name;
    EXPECT_EQ(Write(name), 0);
    EXPECT_EQ(CloseDevice(*rt, d), 0);
  }
  EXPECT_EQ(Get("unixprn.txt"), "lp0usb4");
  EXPECT_EQ(Get("lp3"), "lp3");
}

TEST_F(OutputDeviceTest, PrintToFileModeSendsPrinterDevicesToUnixprn) {
  SetEnv(1, "\\vendalo /MODE:PRNTOFILE");
  ASSERT_EQ(Open("COM1:9600,8,N,1"), 0);
  EXPECT_EQ(d.kind, kFile | kPrinterCodes | kAny);
  EXPECT_EQ(Write("caf\xE9"), 0);
  Done();
  EXPECT_EQ(Get("unixprn.txt"), "caf\x82");  // with printer codes
  EXPECT_FALSE(serial.port(1).open);
  EXPECT_EQ(serial.port(1).written, "");

  ASSERT_EQ(Open("LPT2"), 0);
  EXPECT_EQ(Write("!"), 0);
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_EQ(Get("unixprn.txt"), "caf\x82!");
  ASSERT_EQ(Open("REPORT.TXT"), 0);  // no printer codes: its own file
  EXPECT_EQ(Write("r"), 0);
  EXPECT_EQ(Sent("REPORT.TXT"), "r");
}

TEST_F(OutputDeviceTest, PrinterPortVariableRedirects) {
  SetTextVariable("LPT1$", "\\My Documents\\printer.prn");
  ASSERT_EQ(Open("LPT1"), 0);
  EXPECT_EQ(Write("to the variable"), 0);
  EXPECT_EQ(Get("\\My Documents\\printer.prn"), "to the variable");
  EXPECT_EQ(Get("LPT1"), "<missing>");
  EXPECT_EQ(d.printer_type, 1);
  EXPECT_EQ(CloseDevice(*rt, d), 0);

  SetTextVariable("LPT1$", "");  // empty: the port's own name
  ASSERT_EQ(Open("LPT1"), 0);
  EXPECT_EQ(Write("x"), 0);
  EXPECT_EQ(Get("LPT1"), "x");
  EXPECT_EQ(CloseDevice(*rt, d), 0);

  SetTextVariable("REPORT.TXT$", "elsewhere");  // only printer ports look
  ASSERT_EQ(Open("REPORT.TXT"), 0);
  EXPECT_EQ(Write("y"), 0);
  EXPECT_EQ(Sent("REPORT.TXT"), "y");
}

TEST_F(OutputDeviceTest, PrinterCodesAtOpenFinishAndClose) {
  PutMarkedTable();
  ASSERT_EQ(Open("LPT1 /WD:0"), 0);
  EXPECT_EQ(Get("LPT1"), "<1><3><5><7><9>");
  EXPECT_EQ(Write("a\x0F" "b"), 0);
  EXPECT_EQ(FinishDevice(*rt, d), 0);
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_EQ(Get("LPT1"), "<1><3><5><7><9>a<0>b<1><1><3><5><7><9>");
  // The sequences do not count as columns; the control character does.
  EXPECT_EQ(State(sysvar::kDevPos), 4);
}

TEST_F(OutputDeviceTest, FileThatCannotBeOpened) {
  EXPECT_EQ(Open("\\No Such Folder\\R.TXT"), rc::kUnstated);
  EXPECT_EQ(d.last_result, rc::kUnstated);
  EXPECT_FALSE(d.is_open());
  EXPECT_EQ(rt->error().code, rc::kFileNotFound);
  EXPECT_NE(Detail().find("\\No Such Folder\\R.TXT"), std::string::npos) << Detail();
  EXPECT_EQ(Write("x"), rc::kUnstated);
  EXPECT_EQ(Published(), "1 1 1 72 80");
}

TEST_F(OutputDeviceTest, HeldOutputReachesTheFileInBlocksAndAtClose) {
  ASSERT_EQ(Open("REPORT.TXT"), 0);
  d.hold_output = true;
  std::string all;
  for (int i = 0; i < 1000; ++i) {
    const std::string line = "line " + std::to_string(i) + "\r\n";
    ASSERT_EQ(Write(line), 0);
    all += line;
  }
  // Whole blocks are in the file, the rest is held; counters move at once.
  const std::string part = Sent("REPORT.TXT");
  EXPECT_LT(part.size(), all.size());
  EXPECT_EQ(all.compare(0, part.size(), part), 0);
  EXPECT_EQ(Counters(), "14 65 1");  // 1000 lines at 72 a page
  Done();
  EXPECT_EQ(Get("REPORT.TXT"), all);

  // A file that stops taking bytes: the held output fails at the close,
  // and the report printed before stays whole.
  ASSERT_EQ(Open("REPORT.TXT"), 0);
  d.hold_output = true;
  EXPECT_EQ(Write("abcdef"), 0);
  EXPECT_EQ(FinishDevice(*rt, d), 0);
  faulty.LimitWrites(3);
  EXPECT_EQ(CloseDevice(*rt, d), rc::kUnstated);
  EXPECT_EQ(d.last_result, rc::kUnstated);
  EXPECT_FALSE(d.is_open());
  EXPECT_EQ(Get("REPORT.TXT"), all);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(OutputDeviceTest, FileThatStopsTakingBytes) {
  ASSERT_EQ(Open("REPORT.TXT"), 0);
  faulty.LimitWrites(3);
  EXPECT_EQ(Write("abcdef"), rc::kUnstated);
  EXPECT_EQ(d.last_result, rc::kUnstated);
  EXPECT_EQ(Counters(), "1 1 1");  // nothing counted
  faulty.LimitWrites(0);
  EXPECT_EQ(Write("g"), rc::kUnstated);  // refused from now on
  EXPECT_EQ(FinishDevice(*rt, d), rc::kUnstated);
  EXPECT_EQ(Sent("REPORT.TXT"), "abc");
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_FALSE(d.is_open());
  // The half report is dropped: there was no file before, nor is there now.
  EXPECT_EQ(Get("REPORT.TXT"), "<missing>");
  EXPECT_TRUE(Leftovers().empty());
}

// ---- Rewriting: the old file stays whole until a print went well -------

TEST_F(OutputDeviceTest, AWriteThatFailsAnywhereLeavesTheOldFileWhole) {
  const std::string old = "the previous report\r\n";
  for (bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "held in blocks" : "written through");
    const int lines = hold ? 1200 : 40;  // held: more than one block
    Put("REPORT.TXT", old);
    faulty.Reset();
    std::string printed;
    ASSERT_EQ(PrintLines(lines, hold, &printed), 0);
    EXPECT_EQ(Get("REPORT.TXT"), printed);
    const int writes = faulty.calls(FaultyFileSystem::Op::kWrite);
    ASSERT_GT(writes, 2);
    for (int k = 1; k <= writes; ++k) {
      Put("REPORT.TXT", old);
      faulty.Reset();
      faulty.FailAt(FaultyFileSystem::Op::kWrite, k, perr::kDiskFull);
      std::string ignored;
      EXPECT_NE(PrintLines(lines, hold, &ignored), 0) << "write " << k;
      EXPECT_FALSE(d.is_open());
      EXPECT_EQ(Get("REPORT.TXT"), old) << "write " << k;
      EXPECT_EQ(Leftovers(), std::vector<std::string>()) << "write " << k;
    }
  }
}

TEST_F(OutputDeviceTest, TheOldFileStaysWholeUnlessTheCloseCompletesThePrint) {
  using Op = FaultyFileSystem::Op;
  struct Case {
    const char* what;
    const char* spec;
    const char* file;
    bool print_to_file;
    bool finish;
    Op fail;  // kCount: nothing fails
    Code code;
  } cases[] = {
      {"closed without finishing (a job that ended in error)", "REPORT.TXT", "REPORT.TXT",
       false, false, Op::kCount, 0},
      {"the same for a serial device printing to a file", "COM1:9600,8,N,1", "unixprn.txt",
       true, false, Op::kCount, 0},
      {"in a folder", "\\My Documents\\R.TXT", "\\My Documents\\R.TXT", false, false,
       Op::kCount, 0},
      {"the temporary file cannot be closed", "REPORT.TXT", "REPORT.TXT", false, true,
       Op::kClose, rc::kFileIo},
      {"the old file cannot be replaced", "\\My Documents\\R.TXT", "\\My Documents\\R.TXT",
       false, true, Op::kReplace, rc::kFileIo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetEnv(1, c.print_to_file ? "\\vendalo /MODE:PRNTOFILE" : "\\vendalo");
    Put(c.file, "old");
    faulty.Reset();
    DeleteErrorDetail(*rt);
    ASSERT_EQ(Open(c.spec), 0);
    ASSERT_EQ(Write("new"), 0);
    EXPECT_EQ(Get(c.file), "old");
    if (c.finish) {
      ASSERT_EQ(FinishDevice(*rt, d), 0);
    }
    if (c.fail != Op::kCount) faulty.FailAt(c.fail, 1);
    EXPECT_EQ(CloseDevice(*rt, d), c.code);
    EXPECT_FALSE(d.is_open());
    EXPECT_EQ(Get(c.file), "old");
    EXPECT_EQ(Leftovers(), std::vector<std::string>());
    if (c.code) {
      EXPECT_NE(Detail().find(c.file), std::string::npos) << Detail();
    }
  }
}

TEST_F(OutputDeviceTest, AppendedFilesAndPrinterPortsAreWrittenInPlace) {
  for (const char* name : {"TRACE.LOG", "\\My Documents\\run.out", "LPT1", "LPT3"}) {
    Put(name, "old");
    ASSERT_EQ(Open(name), 0) << name;
    EXPECT_EQ(Write("new"), 0);
    EXPECT_EQ(Get(name), "oldnew") << name;  // at once, in the file itself
    EXPECT_EQ(Leftovers(), std::vector<std::string>()) << name;
    EXPECT_EQ(CloseDevice(*rt, d), 0);
    EXPECT_EQ(Get(name), "oldnew") << name;
  }
}

TEST_F(OutputDeviceTest, AFileThatCannotBeReplacedIsRefusedAtTheOpen) {
  ASSERT_EQ(mem.CreateFolder("REPORT.TXT"), perr::kOk);
  Put("LOCKED.TXT", "kept");
  ASSERT_EQ(mem.SetAttributes("LOCKED.TXT", file_attr::kReadOnly), perr::kOk);
  for (const char* name : {"REPORT.TXT", "LOCKED.TXT"}) {
    DeleteErrorDetail(*rt);
    EXPECT_EQ(Open(name), rc::kUnstated) << name;
    EXPECT_EQ(rt->error().code, rc::kFileNotFound) << name;
    EXPECT_NE(Detail().find(name), std::string::npos) << Detail();
    EXPECT_EQ(CloseDevice(*rt, d), 0);
  }
  EXPECT_EQ(Get("LOCKED.TXT"), "kept");
  EXPECT_EQ(Leftovers(), std::vector<std::string>());
}

TEST_F(OutputDeviceTest, RecordLifecycle) {
  DeviceRecord fresh;
  EXPECT_EQ(WriteDevice(*rt, fresh, "x"_tv), rc::kFileNotInit);
  EXPECT_EQ(CloseDevice(*rt, fresh), 0);

  ASSERT_EQ(Open("A.TXT"), 0);
  EXPECT_EQ(WriteDevice(*rt, d, TextValue::Missing(rc::kStringTooLong)), rc::kStringTooLong);
  EXPECT_EQ(d.last_result, 0);  // the device goes on
  ASSERT_EQ(Open("B.TXT"), 0);  // the open record is closed first
  EXPECT_EQ(rt->store<StreamTable>().open_files(), 1);
  DeviceRecord moved = std::move(d);
  EXPECT_FALSE(d.is_open());
  EXPECT_EQ(moved.name().str(), "B.TXT");
  EXPECT_EQ(WriteDevice(*rt, moved, "m"_tv), 0);
  EXPECT_EQ(FinishDevice(*rt, moved), 0);
  EXPECT_EQ(CloseDevice(*rt, moved), 0);
  EXPECT_EQ(CloseDevice(*rt, moved), 0);  // twice is harmless
  EXPECT_EQ(Get("B.TXT"), "m");
  EXPECT_EQ(rt->store<StreamTable>().open_files(), 0);
  EXPECT_EQ(rt->results().top(), 0);
}

// ---- Writing, counters and paging ---------------------------------------

TEST_F(OutputDeviceTest, WidthSplitsLongText) {
  ASSERT_EQ(Open("REPORT.TXT /WD:40"), 0);
  const std::string hundred(100, 'x');
  EXPECT_EQ(Write(hundred), 0);
  EXPECT_EQ(Sent("REPORT.TXT"),
            std::string(40, 'x') + "\r\n" + std::string(40, 'x') + "\r\n" + std::string(20, 'x'));
  EXPECT_EQ(Counters(), "1 3 21");
  EXPECT_EQ(Published(), "1 3 21 72 40");
}

TEST_F(OutputDeviceTest, WritingCases) {
  struct Case {
    const char* spec;
    std::uint16_t start_column;  // reached first with blanks
    const char* text;
    const char* written;  // after the blanks
    const char* counters;
  } cases[] = {
      // Exactly up to the width: a line break follows at once.
      {"W.TXT /WD:5", 1, "abcde", "abcde\r\n", "1 2 1"},
      // The first line of the text decides the split.
      {"W.TXT /WD:5", 4, "abcd\r\nxy", "ab\r\ncd\r\nxy", "1 3 3"},
      // Later lines are not split; the counters follow the printer, which
      // goes on below at the width.
      {"W.TXT /WD:5", 1, "ab\r\ncdefgh", "ab\r\ncdefgh", "1 3 2"},
      // At the width itself nothing is split: the counters go on below.
      {"W.TXT /WD:5", 5, "abc", "abc", "1 2 3"},
      // No width: the column just grows.
      {"W.TXT /WD:0", 1, "abcdefgh", "abcdefgh", "1 1 9"},
      // Paging: past the last line the page turns.
      {"W.TXT /LP:3 /WD:0", 1, "a\r\nb\r\nc\r\nd", "a\r\nb\r\nc\r\nd", "2 1 2"},
      {"W.TXT /LP:0 /WD:0", 1, "a\r\nb\r\nc\r\nd", "a\r\nb\r\nc\r\nd", "1 4 2"},
      {"W.TXT /LP:2 /WD:3", 1, "abcdefg", "abc\r\ndef\r\ng", "2 1 2"},
      // Only CR LF pairs are line breaks; other bytes take a column each.
      {"W.TXT /WD:0", 1, "a\nb\rc\t", "a\nb\rc\t", "1 1 7"},
      {"W.TXT /WD:0", 1, "", "", "1 1 1"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(c.spec), 0) << c.spec;
    if (c.start_column > 1) {
      ASSERT_EQ(Write(std::string(c.start_column - 1u, ' ')), 0);
    }
    EXPECT_EQ(Write(c.text), 0) << c.text;
    EXPECT_EQ(Sent("W.TXT").substr(c.start_column - 1u), c.written) << c.spec << " " << c.text;
    EXPECT_EQ(Counters(), c.counters) << c.spec << " " << c.text;
    EXPECT_EQ(CloseDevice(*rt, d), 0);
  }
}

TEST_F(OutputDeviceTest, TranslationDependsOnTheDevice) {
  ASSERT_EQ(Open("LPT1"), 0);
  EXPECT_EQ(Write("\xE9"), 0);
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_EQ(Get("LPT1"), "\x82");
  ASSERT_EQ(Open("PLAIN.TXT"), 0);
  EXPECT_EQ(Write("\xE9\x12"), 0);
  Done();
  EXPECT_EQ(Get("PLAIN.TXT"), "\xE9 ");
}

// ---- Positioning -------------------------------------------------------

TEST_F(OutputDeviceTest, PositionCases) {
  struct Case {
    const char* spec;
    const char* before;  // written first
    std::uint16_t line, column;
    const char* written;  // by the positioning
    const char* counters;
  } cases[] = {
      {"P.TXT /LP:10 /WD:20", "", 3, 5, "\r\n\r\n    ", "1 3 5"},
      {"P.TXT /LP:10 /WD:20", "", 1, 1, "", "1 1 1"},
      {"P.TXT /LP:10 /WD:20", "", 0, 0, "", "1 1 1"},
      // Left of the current column: the next line (here the next page).
      {"P.TXT /LP:3 /WD:20", "abc", 1, 2, "\r\n\r\n\r\n ", "2 1 2"},
      {"P.TXT /LP:0 /WD:20", "abc", 1, 2, "\r\n ", "1 2 2"},
      // Above the current line: on through the end of the page.
      {"P.TXT /LP:4 /WD:20", "\r\n\r\n", 2, 1, "\r\n\r\n\r\n", "2 2 1"},
      // Without paging a line above is just "at least".
      {"P.TXT /LP:0 /WD:20", "\r\n\r\n", 2, 4, "   ", "1 3 4"},
      // A line past the page counts from the top of the next page ...
      {"P.TXT /LP:10 /WD:20", "", 12, 5, "\r\n    ", "1 2 5"},
      // ... and a column past the width on the next line.
      {"P.TXT /LP:10 /WD:20", "", 1, 25, "\r\n    ", "1 2 5"},
      // Both: line 10, column 45 becomes line 11, column 25, then line 1
      // (11 - 10), column 25, then line 2, column 5.  Line 9 gives line 1.
      {"P.TXT /LP:10 /WD:20", "", 10, 45, "\r\n    ", "1 2 5"},
      {"P.TXT /LP:10 /WD:20", "", 9, 45, "    ", "1 1 5"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(c.spec), 0) << c.spec;
    ASSERT_EQ(Write(c.before), 0);
    const std::size_t skip = Sent("P.TXT").size();
    EXPECT_EQ(PositionDevice(*rt, d, c.line, c.column), 0);
    EXPECT_EQ(Sent("P.TXT").substr(skip), c.written) << c.spec << " " << c.line << "," << c.column;
    EXPECT_EQ(Counters(), c.counters) << c.spec << " " << c.line << "," << c.column;
    EXPECT_EQ(State(sysvar::kDevPos), d.column);
    EXPECT_EQ(CloseDevice(*rt, d), 0);
  }
  ASSERT_EQ(Open("P.TXT /WD:0"), 0);  // a long run of blanks
  EXPECT_EQ(PositionDevice(*rt, d, 1, 200), 0);
  EXPECT_TRUE(Sent("P.TXT") == std::string(199, ' '));
  EXPECT_EQ(Counters(), "1 1 200");
}

// ---- Serial ports ------------------------------------------------------

TEST_F(OutputDeviceTest, SerialPortIsSetUp) {
  MemorySerialPorts::State& port = serial.port(2);
  port.line.speed = 1200;
  port.line.hardware_flow = true;
  port.line.software_flow = true;
  port.line.rts = true;
  ASSERT_EQ(Open("COM2:4800,7,E,2 /LP:10"), 0);
  EXPECT_EQ(d.kind, kSerial | kPrinterCodes | kAny);
  EXPECT_TRUE(port.open);
  EXPECT_EQ(port.line.speed, 4800u);
  EXPECT_EQ(port.line.data_bits, 7);
  EXPECT_EQ(port.line.parity, Parity::kEven);
  EXPECT_EQ(port.line.stop_bits, 2);
  EXPECT_TRUE(port.line.parity_check);
  EXPECT_TRUE(port.line.dtr);
  EXPECT_FALSE(port.line.rts);
  EXPECT_FALSE(port.line.hardware_flow);
  EXPECT_FALSE(port.line.software_flow);
  EXPECT_EQ(port.input_queue, 1024u);
  EXPECT_EQ(port.output_queue, 1024u);
  EXPECT_EQ(port.purges, 1);
  EXPECT_EQ(port.timeouts.read_interval, 0xFFFFFFFFu);
  EXPECT_EQ(port.timeouts.read_multiplier, 0u);
  EXPECT_EQ(port.timeouts.read_constant, 0u);
  EXPECT_EQ(port.timeouts.write_multiplier, 2u);
  EXPECT_EQ(port.timeouts.write_constant, 0u);
  EXPECT_EQ(port.written, "");  // nothing is sent on opening a port

  EXPECT_EQ(Write("caf\xE9\r\n"), 0);
  EXPECT_EQ(port.written, "caf\x82\r\n");
  EXPECT_EQ(Published(), "1 2 1 10 80");
  EXPECT_EQ(FinishDevice(*rt, d), 0);
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_FALSE(port.open);
  EXPECT_EQ(rt->store<DeviceTable>().serial_in_use(), 0);
}

TEST_F(OutputDeviceTest, SerialPortsThatCannotBeOpened) {
  struct Case {
    const char* spec;
    Code code;
    const char* detail;
  } cases[] = {
      {"COM0:9600", rc::kDeviceTimeout, "COM0:"},     // no such port
      {"COM1:0,8,N,1", rc::kUnstated, ""},            // speed refused
      {"COM1:9600,9,N,1", rc::kUnstated, ""},         // data bits refused
  };
  for (const Case& c : cases) {
    DeleteErrorDetail(*rt);
    EXPECT_EQ(Open(c.spec), c.code) << c.spec;
    EXPECT_EQ(Detail(), c.detail) << c.spec;
    EXPECT_FALSE(serial.port(1).open) << c.spec << ": a refused port is closed again";
    EXPECT_EQ(CloseDevice(*rt, d), 0);
  }
  EXPECT_EQ(rt->error().code, rc::kDeviceTimeout);
  EXPECT_EQ(rt->error().module, module::kDevices);
  EXPECT_EQ(rt->store<DeviceTable>().serial_in_use(), 0);
}

TEST_F(OutputDeviceTest, FourSerialPortsAtOnceNotShared) {
  DeviceRecord ports[4];
  for (int i = 0; i < 4; ++i) {
    std::string spec = "COM" + std::to_string(i + 1) + ":9600";
    ASSERT_EQ(OpenDevice(*rt, TextValue::Of(spec), &ports[i]), 0) << spec;
  }
  EXPECT_EQ(Open("COM5:9600"), rc::kUnstated);  // no slot left
  EXPECT_FALSE(serial.port(5).open);
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_EQ(CloseDevice(*rt, ports[3]), 0);
  EXPECT_EQ(Open("COM1:9600"), rc::kDeviceTimeout);  // in use
  EXPECT_EQ(Detail(), "COM1:");
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_EQ(Open("COM5:9600"), 0);
  for (auto& p : ports) EXPECT_EQ(CloseDevice(*rt, p), 0);
}

TEST_F(OutputDeviceTest, SerialWriteThatCannotCompleteTimesOut) {
  ASSERT_EQ(Open("COM3:9600,8,N,1"), 0);
  serial.port(3).accept = 3;  // then the port takes nothing more
  EXPECT_EQ(Write("abcdef"), rc::kDeviceTimeout);
  EXPECT_EQ(serial.port(3).written, "abc");
  EXPECT_EQ(Detail(), "COM3:");
  EXPECT_EQ(rt->error().code, rc::kDeviceTimeout);
  EXPECT_EQ(d.last_result, rc::kDeviceTimeout);
  EXPECT_EQ(Counters(), "1 1 1");
  EXPECT_EQ(Write("g"), rc::kDeviceTimeout);
  // A job that ended in error is closed without its closing codes.
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  EXPECT_FALSE(serial.port(3).open);
}

}  // namespace
}  // namespace vendalo
