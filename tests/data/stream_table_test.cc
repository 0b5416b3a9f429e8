/*
 * Checks the table of open streams: opening, reading by line or by count, writing, positions,
 * console streams and closing. Open gives an entry number that the other calls take until Close
 * frees it; the numbers below kFirstFile are not file entries. A failed open returns its error
 * code when quiet, and otherwise returns kFailed and fills the runtime's error record. Most tests
 * run on a file system that can be told to fail or to come back short, and compare file contents
 * by name afterwards. The last one uses real folders through the host file system.
 */
#include "data/stream_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/error_record.h"
#include "data/data_fixture.h"
#include "data/whole_files.h"
#include "platform/host_file_system.h"
#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using Op = FaultyFileSystem::Op;

class StreamTableTest : public testing_support::DataTest {
 protected:
  StreamTable& streams() { return rt->store<StreamTable>(); }
  // Reads a whole file line by line and checks the result stack on the way: a line adds exactly
  // one result, while the end adds none and comes as a missing value with kDiskIo.
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> out;
    std::uint16_t s = streams().Open(TextValue::Of(name), open_flag::kReadOnly);
    EXPECT_LT(s, StreamTable::kEntries) << name;
    // Bounds the loop in case ReadLine never reports the end.
    for (int guard = 0; guard < 10000; ++guard) {
      std::uint16_t mark = rt->results().TakeMark();
      TextValue line = streams().ReadLine(s);
      if (line.missing()) {
        EXPECT_EQ(line.code(), rc::kDiskIo);
        EXPECT_EQ(rt->results().top(), mark);
        break;
      }
      EXPECT_EQ(rt->results().top(), mark + 1);
      out.push_back(line.str());
      rt->results().ReleaseTo(mark);
    }
    streams().Close(s);
    return out;
  }
};

using V = std::vector<std::string>;

TEST_F(StreamTableTest, LineEndsAllReadTheSame) {
  // The lengths sit around a 512-byte chunk and the line buffer. With x511 the CR is byte 512 and
  // the LF opens the next chunk; 5000 is longer than kLineBuffer, so that line comes in two
  // pieces.
  std::string x511(511, 'x'), x512(512, 'x'), y600(600, 'y'), z5000(5000, 'z');
  struct Case {
    std::string data;
    V lines;
  } cases[] = {
      {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
      {"a\nb\nc\n", {"a", "b", "c"}},
      {"a\rb\rc\r", {"a", "b", "c"}},
      {"a\r\nb\nc\r", {"a", "b", "c"}},
      {"a\nb", {"a", "b"}},                  // last line without an end
      {"a", {"a"}},
      {"", {}},
      {"\n\n", {"", ""}},
      {"\r\n\r\n", {"", ""}},
      {"\r\r", {"", ""}},
      {"\n\r", {"", ""}},                     // LF then a lone CR: two ends
      {"a\r\n\x1a", {"a"}},                   // a lone Ctrl-Z at the end is no line
      {"\x1a", {}},
      {"a\x1a", {"a\x1a"}},                   // not alone: it is data
      {"a\r\n\x1a" "b\r\n", {"a", "\x1a" "b"}},
      {x511 + "\r\nb", {x511, "b"}},          // CR LF across the first chunk's end
      {x512 + "\x1a", {x512}},                 // a chunk of a lone Ctrl-Z ends a long line too
      {x512 + "\x1a" "b", {x512 + "\x1a" "b"}},
      {y600 + "\n" + y600, {y600, y600}},
      {z5000, {std::string(StreamTable::kLineBuffer, 'z'),
               std::string(5000 - StreamTable::kLineBuffer, 'z')}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    Put("t.txt", c.data);
    EXPECT_EQ(Lines("t.txt"), c.lines) << testing::PrintToString(c.data);
    // Reads that come back short must not change a thing.
    faulty.LimitReads(1);
    EXPECT_EQ(Lines("t.txt"), c.lines) << "short reads: " << testing::PrintToString(c.data);
    faulty.LimitReads(3);
    EXPECT_EQ(Lines("t.txt"), c.lines) << "short reads: " << testing::PrintToString(c.data);
    faulty.LimitReads(0);
  }
}

TEST_F(StreamTableTest, ReadWithCountPositionAndSmallBuffer) {
  Put("f.txt", "0123456789\r\nnext");
  std::uint16_t s = streams().Open("f.txt"_tv, open_flag::kReadOnly);
  char buf[32];
  EXPECT_EQ(streams().Read(s, 2, 3, buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "234");
  EXPECT_EQ(streams().Tell(s), 5u);
  // 16 bytes in all less position 5 leaves 11: a count beyond the end is cut down, not refused.
  EXPECT_EQ(streams().Read(s, StreamTable::kCurrent, 100, buf, sizeof buf), 11);  // to the end
  EXPECT_EQ(std::string(buf, 11), "56789\r\nnext");
  EXPECT_TRUE(streams().AtEnd(s));
  // With nothing left the answer is kFailed and not 0, which is what a request for 0 bytes gets.
  EXPECT_EQ(streams().Read(s, StreamTable::kCurrent, 1, buf, sizeof buf), StreamTable::kFailed);
  // Line mode into a buffer smaller than the line: the line comes in pieces.
  EXPECT_EQ(streams().Read(s, 0, StreamTable::kLineMode, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  // The second piece is 6 bytes, but the CR LF is passed over too, so the position is 12 and not
  // 10.
  EXPECT_EQ(streams().Read(s, StreamTable::kCurrent, StreamTable::kLineMode, buf, 32), 6);
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(streams().Tell(s), 12u);
  EXPECT_FALSE(streams().AtEnd(s));
  EXPECT_EQ(streams().Read(s, StreamTable::kCurrent, 0, buf, 32), 0);
  EXPECT_EQ(streams().Read(s, StreamTable::kCurrent, 5, nullptr, 0), StreamTable::kFailed);
  // 39 is the highest entry number, so it is in range and fails because nothing is open there.
  EXPECT_EQ(streams().Read(39, 0, 5, buf, 32), StreamTable::kFailed);  // not open
  streams().Close(s);
}

TEST_F(StreamTableTest, WriteSeekSizeAtEnd) {
  std::uint16_t s = streams().Open("w.dat"_tv, open_flag::kWrite);
  ASSERT_EQ(s, StreamTable::kFirstFile);
  std::string big(2000, 'b');
  EXPECT_EQ(streams().Write(s, StreamTable::kAtEnd, TextValue::Of(big)), 2000);
  EXPECT_EQ(streams().Write(s, 0, "AB"_tv), 2);
  // Lands at offset 2000 although the last write ended at 2: kAtEnd goes to the end of the file,
  // not to the current position.
  EXPECT_EQ(streams().Write(s, StreamTable::kAtEnd, "Z"_tv), 1);
  // A position past 64 KB is a real position, not a marker.
  EXPECT_EQ(streams().Write(s, 70000, "far"_tv), 3);
  EXPECT_EQ(streams().Size(s), 70003u);
  // 65535 lies in the gap between 2001 and 70000 and equals 0xFFFF, yet it is used as a position;
  // the size stays 70003.
  EXPECT_EQ(streams().Write(s, 65535, "!"_tv), 1);
  EXPECT_EQ(streams().Seek(s, 1), 0);
  EXPECT_EQ(streams().Size(s), 70003u);
  EXPECT_EQ(streams().Tell(s), 1u);  // Size leaves the position alone
  EXPECT_FALSE(streams().AtEnd(s));
  EXPECT_EQ(streams().Seek(s, 70003), 0);
  EXPECT_TRUE(streams().AtEnd(s));
  EXPECT_EQ(streams().Write(s, 0, TextValue::Missing(rc::kBadExpression)), StreamTable::kFailed);
  EXPECT_EQ(streams().Write(s, 0, ""_tv), 0);
  streams().Close(s);
  std::string data = Get("w.dat");
  ASSERT_EQ(data.size(), 70003u);
  EXPECT_EQ(data.substr(0, 3), "ABb");
  EXPECT_EQ(data[2000], 'Z');
  EXPECT_EQ(data[65535], '!');
  EXPECT_EQ(data.substr(70000), "far");

  EXPECT_EQ(streams().Seek(s, 0), rc::kDiskIo);  // closed
  EXPECT_EQ(streams().Size(s), 0xFFFFu);
  // A closed entry counts as at the end, so a loop that reads until AtEnd stops.
  EXPECT_TRUE(streams().AtEnd(s));
  EXPECT_EQ(streams().Size(StreamTable::kStdOut), 0xFFFFu);
  EXPECT_FALSE(streams().AtEnd(StreamTable::kStdIn));
}

TEST_F(StreamTableTest, PlatformFailures) {
  Put("f.txt", "data");
  std::uint16_t s = streams().Open("f.txt"_tv, open_flag::kReadWrite);
  faulty.FailAt(Op::kSeek, 1, perr::kSeek);
  EXPECT_EQ(streams().Seek(s, 2), rc::kDiskIo);
  faulty.LimitWrites(100);  // the first chunk is written short
  std::string text(1000, 'w');
  // A partial write counts as a failure; the caller isn't told how much went out.
  EXPECT_EQ(streams().Write(s, 0, TextValue::Of(text)), StreamTable::kFailed);
  faulty.LimitWrites(0);
  faulty.FailAt(Op::kWrite, 1, perr::kDiskFull);
  EXPECT_EQ(streams().Write(s, 0, "x"_tv), StreamTable::kFailed);
  faulty.FailAt(Op::kClose, 1, perr::kWriteFault);
  // Close frees the entry even when the platform's close fails; otherwise each such failure would
  // use up one of the 37.
  EXPECT_EQ(streams().Close(s), rc::kFileIo);
  EXPECT_EQ(streams().open_files(), 0);  // freed all the same
  EXPECT_EQ(rt->error().code, 0);        // none of these records anything
}

TEST_F(StreamTableTest, OpenFlags) {
  std::uint16_t s = streams().Open("new.txt"_tv, open_flag::kReadOnly | open_flag::kQuiet);
  // A quiet open returns the error code in the place of an entry number, so a caller tells the two
  // apart by comparing with kEntries.
  EXPECT_EQ(s, rc::kFileNotFound);
  EXPECT_EQ(Get("new.txt"), "<missing>");  // read-only never creates
  s = streams().Open("new.txt"_tv, open_flag::kReadWrite);  // update creates it empty
  ASSERT_LT(s, StreamTable::kEntries);
  EXPECT_EQ(streams().Write(s, 0, "abc"_tv), 3);
  streams().Close(s);
  EXPECT_EQ(Get("new.txt"), "abc");
  s = streams().Open("NEW.TXT"_tv, open_flag::kAppend);
  EXPECT_EQ(streams().Write(s, 0, "d"_tv), 1);  // appends wherever it is placed
  char buf[8];
  EXPECT_EQ(streams().Read(s, 0, 8, buf, sizeof buf), 4);  // "+": also readable
  streams().Close(s);
  EXPECT_EQ(Get("new.txt"), "abcd");
  s = streams().Open("new.txt"_tv, open_flag::kReadOnly);
  EXPECT_EQ(streams().Write(s, 0, "x"_tv), StreamTable::kFailed);  // no update access
  streams().Close(s);
  s = streams().Open("new.txt"_tv, open_flag::kWrite);  // created empty
  streams().Close(s);
  EXPECT_EQ(Get("new.txt"), "");
  // Update access creates a missing file but not a missing folder.
  EXPECT_EQ(streams().Open("\\nofolder\\x"_tv, open_flag::kReadWrite | open_flag::kQuiet),
            rc::kFileNotFound);
  EXPECT_EQ(rt->error().code, 0);
}

TEST_F(StreamTableTest, AFailedUpdateOpenNeverEmptiesAnExistingFile) {
  Put("keep.dat", "precious");
  // The first open fails for a file that exists. Taking that for a missing file and creating it
  // would empty it.
  faulty.FailAt(Op::kOpen, 1, perr::kSharingViolation);
  std::uint16_t s = streams().Open("keep.dat"_tv, open_flag::kReadWrite);
  ASSERT_LT(s, StreamTable::kEntries);  // the second try succeeds
  streams().Close(s);
  EXPECT_EQ(Get("keep.dat"), "precious");
  // The last argument makes the failure last, so the second try fails as well and the open gives
  // up with the file untouched.
  faulty.FailAt(Op::kOpen, 1, perr::kSharingViolation, true);
  EXPECT_EQ(streams().Open("keep.dat"_tv, open_flag::kReadWrite | open_flag::kQuiet),
            rc::kFileNotFound);
  faulty.Reset();
  EXPECT_EQ(Get("keep.dat"), "precious");
}

TEST_F(StreamTableTest, ConsoleUsesNoEntry) {
  // In this table kWrite, alone or with kQuiet, leads to stream 1, the output. Reading, updating,
  // appending, and kWrite combined with kReadOnly give stream 0, the input.
  struct Case {
    std::uint16_t flags;
    std::uint16_t stream;
  } cases[] = {{open_flag::kWrite, 1},
               {open_flag::kWrite | open_flag::kQuiet, 1},
               {open_flag::kReadWrite, 0},
               {open_flag::kReadOnly, 0},
               {open_flag::kAppend, 0},
               {open_flag::kWrite | open_flag::kReadOnly, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(streams().Open("CON"_tv, c.flags), c.stream) << c.flags;
  }
  EXPECT_EQ(streams().open_files(), 0);
  EXPECT_EQ(streams().Write(StreamTable::kStdOut, 0, "to the console"_tv), 14);
  EXPECT_EQ(mem.console_output(), "to the console");
  streams().Close(StreamTable::kStdOut);  // ignored
  // The console stream still works after its close, and the position has no effect: text just goes
  // out in order.
  EXPECT_EQ(streams().Write(StreamTable::kStdOut, StreamTable::kAtEnd, "!"_tv), 1);
  EXPECT_EQ(mem.console_output(), "to the console!");
  // "con" is a file like any other name.
  EXPECT_EQ(streams().Open("con"_tv, open_flag::kWrite), StreamTable::kFirstFile);
}

TEST_F(StreamTableTest, ConsoleInputLines) {
  mem.SetConsoleInput("first\r\nsecond\rthird");
  ASSERT_EQ(streams().Open("CON"_tv, open_flag::kReadOnly), StreamTable::kStdIn);
  std::vector<std::string> got;
  for (;;) {
    TextValue line = streams().ReadLine(StreamTable::kStdIn);
    if (line.missing()) break;
    got.push_back(line.str());
  }
  // The last line has no line end but is still a line; the missing value comes after it.
  EXPECT_EQ(got, (V{"first", "second", "third"}));
}

TEST_F(StreamTableTest, ThirtySevenFilesThen168) {
  std::vector<std::uint16_t> open;
  for (int i = 0; i < 37; ++i) {
    std::uint16_t s = streams().Open(TextValue::Of("f" + std::to_string(i)), open_flag::kWrite);
    // Entries are handed out in rising order from 3, so 37 files fill 3 to 39.
    ASSERT_EQ(s, StreamTable::kFirstFile + i);
    open.push_back(s);
  }
  EXPECT_EQ(streams().open_files(), 37);
  EXPECT_EQ(streams().Open("more"_tv, open_flag::kWrite | open_flag::kQuiet),
            rc::kDataOutBound);
  EXPECT_EQ(streams().Open("CON"_tv, open_flag::kWrite | open_flag::kQuiet),
            rc::kDataOutBound);  // the free entry is looked for first
  EXPECT_EQ(rt->error().code, 0);
  EXPECT_EQ(streams().Open("more"_tv, open_flag::kWrite), StreamTable::kFailed);
  EXPECT_EQ(rt->error().code, rc::kDataOutBound);
  EXPECT_EQ(rt->error().module, module::kStreams);
  // The open was refused for want of an entry before it could create the file.
  EXPECT_EQ(Get("more"), "<missing>");
  // Closing one frees exactly that entry for the next open.
  streams().Close(open[10]);
  EXPECT_EQ(streams().Open("again"_tv, open_flag::kWrite), open[10]);
  // Numbers 0 to 2 and 40 up are ignored by close.
  for (std::uint16_t n : {0, 1, 2, 40, 65535}) EXPECT_EQ(streams().Close(n), rc::kOk);
  EXPECT_EQ(streams().open_files(), 37);
}

TEST_F(StreamTableTest, FailuresAreRecordedUnlessQuiet) {
  std::string long_name(StreamTable::kMaxName, 'n');
  struct Case {
    std::string name;
    Code code;
  } cases[] = {
      {"", rc::kBadInputData},
      {long_name, rc::kBadInputData},
      {"missing.txt", rc::kFileNotFound},
      {"\\no\\folder.txt", rc::kFileNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(streams().Open(TextValue::Of(c.name), open_flag::kReadOnly | open_flag::kQuiet),
              c.code)
        << c.name;
  }
  EXPECT_EQ(rt->error().code, 0);
  EXPECT_EQ(ErrorDetail(*rt).str(), "");
  // The code carried by the missing value is not passed on: a missing name is simply bad input.
  EXPECT_EQ(streams().Open(TextValue::Missing(rc::kBadExpression), open_flag::kQuiet),
            rc::kBadInputData);
  // 383 characters is still a name.
  EXPECT_EQ(streams().Open(TextValue::Of(long_name.substr(1)),
                           open_flag::kReadOnly | open_flag::kQuiet),
            rc::kFileNotFound);

  EXPECT_EQ(streams().Open("missing.txt"_tv, open_flag::kReadOnly), StreamTable::kFailed);
  EXPECT_EQ(rt->error().code, rc::kFileNotFound);
  EXPECT_EQ(rt->error().module, module::kStreams);
  EXPECT_EQ(ErrorDetail(*rt).str(), "missing.txt");
  // The first error stays; the next name is appended to the detail.
  EXPECT_EQ(streams().Open(""_tv, open_flag::kReadOnly), StreamTable::kFailed);
  EXPECT_EQ(streams().Open("other.txt"_tv, open_flag::kReadOnly), StreamTable::kFailed);
  EXPECT_EQ(rt->error().code, rc::kFileNotFound);
  EXPECT_EQ(ErrorDetail(*rt).str(), "missing.txt\r\nother.txt");
  // A failed open takes no entry.
  EXPECT_EQ(streams().open_files(), 0);
}

TEST_F(StreamTableTest, RuntimeClosesWhatIsLeftOpen) {
  std::uint16_t s = streams().Open("left.txt"_tv, open_flag::kWrite);
  EXPECT_EQ(streams().Write(s, 0, "kept"_tv), 4);
  // Destroying the runtime closes the stream that the test left open, and its text must have
  // reached the file by then.
  rt.reset();
  EXPECT_EQ(Get("left.txt"), "kept");
}

// Through the host file system: no device name reaches outside the root.
TEST(StreamTableOnHost, DotDotCannotLeaveTheRoot) {
  testing_support::TempFolder tmp;
  // The secret lies beside the root, not under it, so a name that climbs one level too far would
  // reach it.
  tmp.Put("outside/secret", "secret");
  std::filesystem::create_directory(tmp / "root");
  // A link inside the root that points outside leads to the same folder without any dots in the
  // name.
  std::filesystem::create_directory_symlink("../outside", tmp / "root/link");
  // The file system is declared before the runtime, so the runtime is destroyed first and can
  // still close its streams.
  std::unique_ptr<HostFileSystem> fs;
  ASSERT_EQ(HostFileSystem::Create(tmp / "root", &fs), perr::kOk);
  Platform p;
  p.files = fs.get();
  Runtime rt(p);
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  StreamTable& streams = rt.store<StreamTable>();
  const char* names[] = {"..\\outside\\secret", "\\..\\..\\outside\\secret",
                         "C:..\\outside\\secret", "../outside/secret", "link\\secret",
                         "\\My Documents\\..\\..\\outside\\secret"};
  for (const char* name : names) {
    // The last three flags may create or change a file, so a name that got through could also show
    // as a changed secret below.
    std::uint16_t flags[] = {open_flag::kReadOnly, open_flag::kReadWrite, open_flag::kWrite,
                             open_flag::kAppend};
    for (std::uint16_t f : flags) {
      std::uint16_t s = streams.Open(TextValue::Of(name), f | open_flag::kQuiet);
      EXPECT_EQ(s, rc::kFileNotFound) << name << " flags " << f;
    }
    EXPECT_EQ(WriteAt(rt, TextValue::Of(name), kNewFile, "pwned"_tv), StreamTable::kFailed)
        << name;
  }
  EXPECT_EQ(tmp.Get("outside/secret"), "secret");
  // The same steps inside the root land at the root.
  std::uint16_t s = streams.Open("..\\..\\inside.txt"_tv, open_flag::kWrite);
  ASSERT_LT(s, StreamTable::kEntries);
  EXPECT_EQ(streams.Write(s, 0, "in"_tv), 2);
  streams.Close(s);
  // Each step up from the root stays at the root, so both are dropped and the file lands directly
  // in it.
  EXPECT_EQ(tmp.Get("root/inside.txt"), "in");
}

}  // namespace
}  // namespace vendalo
