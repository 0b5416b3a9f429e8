/*
 * Checks the helpers that read or write a file in one call, through the runtime over a file system
 * that can be told to fail. Reads leave their text on the result stack, so the tests watch its top
 * as well as the value. Writes are judged by the returned code and by the bytes then in the file.
 * Most tests end by checking that no stream is still open, since error paths must close their file
 * too.
 */
#include "data/whole_files.h"

#include <gtest/gtest.h>

#include "core/error_record.h"
#include "data/data_fixture.h"

namespace vendalo {
namespace {

using Op = FaultyFileSystem::Op;

class WholeFilesTest : public testing_support::DataTest {
 protected:
  // Reads through ReadWhole and checks the stack rule: one entry more for a present text, none for
  // a missing one. The text is copied into a std::string before ReleaseTo gives its entry up.
  std::string Whole(const char* name, std::uint32_t offset, std::uint16_t count,
                    std::uint16_t flags = open_flag::kReadOnly) {
    std::uint16_t mark = rt->results().TakeMark();
    TextValue t = ReadWhole(*rt, TextFromC(name), offset, count, flags);
    EXPECT_EQ(rt->results().top(), t.missing() ? mark : mark + 1) << name;
    std::string s = Str(t);
    rt->results().ReleaseTo(mark);
    return s;
  }
  static TextValue TextFromC(const char* s) { return TextValue::Of(s); }
};

TEST_F(WholeFilesTest, SizeAndReadWhole) {
  Put("f.txt", "0123456789");
  EXPECT_EQ(FileSize(*rt, "F.TXT"_tv), 10u);
  EXPECT_EQ(FileSize(*rt, "none.txt"_tv), 0u);
  EXPECT_EQ(rt->error().code, rc::kFileNotFound);  // recorded as an open failure
  // Cleared here so that the zero expected after the quiet open below shows that kQuiet records
  // nothing.
  ClearErrorRecord(*rt);

  // An exact count must be met in full: from offset 8 of 10 bytes 2 remain, so asking for 5 gives
  // missing. kRest takes what is there, which at or past the end is an empty text.
  struct Case {
    std::uint32_t offset;
    std::uint16_t count;
    const char* text;
  } cases[] = {
      {0, kRest, "0123456789"}, {3, kRest, "3456789"}, {3, 4, "3456"}, {10, kRest, ""},
      {20, kRest, ""},          {0, 0, ""},            {8, 5, "<missing 65535>"},  // fewer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Whole("f.txt", c.offset, c.count), c.text) << c.offset << "," << c.count;
  }
  EXPECT_EQ(Whole("none.txt", 0, kRest, open_flag::kReadOnly | open_flag::kQuiet),
            "<missing 65535>");
  EXPECT_EQ(rt->error().code, 0);
  EXPECT_EQ(rt->store<StreamTable>().open_files(), 0);  // every path closes its file
}

TEST_F(WholeFilesTest, ReadWholeNeedsRoomOnTheResultStack) {
  Put("big.bin", std::string(60000, 'b'));
  Put("huge.bin", std::string(70000, 'h'));
  // Fill the result stack so 60000 bytes no longer fit.
  std::uint16_t mark = rt->results().TakeMark();
  // Ends at the first push that does not fit, or once the top passes 80, so the loop is bounded
  // either way.
  while (rt->results().PushBytes(1000, 0).present()) {
    if (rt->results().top() > 80) break;
  }
  EXPECT_EQ(Whole("big.bin", 0, kRest), "<missing 145>");
  rt->results().ReleaseTo(mark);
  EXPECT_EQ(Whole("big.bin", 0, kRest).size(), 60000u);
  EXPECT_EQ(Whole("huge.bin", 0, kRest), "<missing 145>");  // more than one text holds
  // The offset does not fit in 16 bits, but the 10 bytes left of 70000 do fit in a text.
  EXPECT_EQ(Whole("huge.bin", 69990, kRest), "hhhhhhhhhh");  // beyond 64 KB
  EXPECT_EQ(rt->store<StreamTable>().open_files(), 0);
}

TEST_F(WholeFilesTest, ReadAsOneLine) {
  Put("calc.dat", "A=1\r\nB=2\nC=3\rD=4\r\n");
  std::uint16_t mark = rt->results().TakeMark();
  // CR LF and a lone LF each become the separator, also at the end of the file; a lone CR stays as
  // data.
  EXPECT_EQ(Str(ReadAsOneLine(*rt, "calc.dat"_tv, ";"_tv)), "A=1;B=2;C=3\rD=4;");
  EXPECT_EQ(rt->results().top(), mark + 1);
  rt->results().ReleaseTo(mark);
  EXPECT_EQ(Str(ReadAsOneLine(*rt, "calc.dat"_tv, ""_tv)), "A=1B=2C=3\rD=4");
  rt->results().ReleaseTo(mark);
  EXPECT_TRUE(ReadAsOneLine(*rt, "none"_tv, ";"_tv).missing());
  EXPECT_EQ(rt->results().top(), mark);
}

TEST_F(WholeFilesTest, WriteAtAndWriteText) {
  EXPECT_EQ(WriteAt(*rt, "w.txt"_tv, 0, "hello"_tv), 5);  // created when missing
  EXPECT_EQ(WriteAt(*rt, "w.txt"_tv, StreamTable::kAtEnd, " world"_tv), 6);
  // Writing at an offset overwrites in place and keeps the tail, whereas kNewFile below drops the
  // old 11 bytes.
  EXPECT_EQ(WriteAt(*rt, "w.txt"_tv, 0, "J"_tv), 1);
  EXPECT_EQ(Get("w.txt"), "Jello world");
  EXPECT_EQ(WriteAt(*rt, "w.txt"_tv, kNewFile, "new"_tv), 3);
  EXPECT_EQ(Get("w.txt"), "new");
  EXPECT_EQ(WriteAt(*rt, "w.txt"_tv, 0, TextValue::Missing(140)), StreamTable::kFailed);
  EXPECT_EQ(WriteText(*rt, "t.txt"_tv, 0, "abc"_tv), rc::kOk);
  EXPECT_EQ(Get("t.txt"), "abc");
  // WriteText reports a write that stops short as kFileIo, not as a byte count.
  faulty.LimitWrites(2);
  EXPECT_EQ(WriteText(*rt, "t.txt"_tv, 0, "xyz"_tv), rc::kFileIo);
  faulty.LimitWrites(0);
  faulty.FailAt(Op::kClose, 1, perr::kWriteFault);
  EXPECT_EQ(WriteText(*rt, "t.txt"_tv, 0, "abc"_tv), rc::kFileIo);  // lost on close
  EXPECT_EQ(WriteText(*rt, "\\no\\folder.txt"_tv, 0, "abc"_tv), rc::kFileIo);
  EXPECT_EQ(rt->store<StreamTable>().open_files(), 0);
}

// A new file's text replaces the old file in one step: whatever fails on
// the way, the old file is still whole and no temporary file is left.
TEST_F(WholeFilesTest, FailedReplacementKeepsTheOldFileWhole) {
  const std::string old_text = "a=1;b='two'";
  struct Case {
    const char* what;
    Op op;       // the call that fails (kCount: writes stop part-way)
    int nth;
  } cases[] = {
      {"temporary not made", Op::kOpen, 1},  {"write fails", Op::kWrite, 1},
      {"close fails", Op::kClose, 1},        {"rename fails", Op::kReplace, 1},
      {"disk full part-way", Op::kCount, 0},
  };
  for (const Case& c : cases) {
    Put("settings.dat", old_text);
    // Clears the previous round's fault before the next is armed.
    faulty.Reset();
    if (c.op == Op::kCount) {
      faulty.LimitWrites(4);
    } else {
      faulty.FailAt(c.op, c.nth, perr::kDiskFull);
    }
    EXPECT_EQ(WriteText(*rt, "settings.dat"_tv, kNewFile, "a=9;b='a longer text'"_tv),
              rc::kFileIo)
        << c.what;
    faulty.Reset();
    EXPECT_EQ(Get("settings.dat"), old_text) << c.what;
    // A leftover temporary file would show up as a second name in this listing.
    std::vector<FileInfo> left;
    EXPECT_EQ(mem.Find("*", &left), perr::kOk);
    std::string files;
    for (const FileInfo& i : left) {
      if (!(i.attributes & file_attr::kDirectory)) files += i.name + " ";
    }
    EXPECT_EQ(files, "settings.dat ") << c.what;
  }
  EXPECT_EQ(WriteText(*rt, "SETTINGS.DAT"_tv, kNewFile, "c=3"_tv), rc::kOk);
  EXPECT_EQ(Get("settings.dat"), "c=3");
  EXPECT_EQ(WriteText(*rt, "\\no\\folder.dat"_tv, kNewFile, "c=3"_tv), rc::kFileIo);
}

}  // namespace
}  // namespace vendalo
