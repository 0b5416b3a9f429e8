/*
 * Exercises the filters that take a number and a text out of a line, first by direct calls and
 * then through ReadLines, which puts the wanted lines of a file in the string list kLineQueue and
 * returns how many it kept, or kFailed. The tests write their input with Put and compare the list
 * through Queue, emptying it with ClearQueue between reads that find something. Where open_files
 * is looked at, it must be 0 after a failure just as after a success.
 */
#include "data/line_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/error_record.h"
#include "data/data_fixture.h"
#include "data/stream_table.h"

namespace vendalo {
namespace {

class LineReaderTest : public testing_support::DataTest {
 protected:
  std::vector<std::string> Queue() {
    std::vector<std::string> out;
    for (std::uint16_t i = 0; i < rt->strings().Count(strlist::kLineQueue); ++i) {
      out.push_back(rt->strings().Get(strlist::kLineQueue, i).str());
    }
    return out;
  }
  void ClearQueue() { ASSERT_EQ(rt->strings().Truncate(strlist::kLineQueue, 0), 0); }
};

using V = std::vector<std::string>;

// A filter decides where the number sits and where the text starts. Filter 1 takes the first two
// characters and skips one more, so "07 Seven" gives 7 and "Seven"; filter 4 skips nothing, so
// "12Text" gives 12 and "Text". Filter 6 reads five digits but still returns the whole line.
TEST_F(LineReaderTest, FilterFieldsAndParts) {
  struct Case {
    const char* line;
    std::uint16_t filter;
    std::int32_t number;
    const char* part;
  } cases[] = {
      {"0012 whole line", 0, 0, "0012 whole line"},
      {"0012 whole line", 5, 0, "0012 whole line"},
      {"07 Seven", 1, 7, "Seven"},
      {" 7 Seven", 1, 7, "Seven"},      // blanks count as zeros
      {"x07Seven!", 2, 7, "Seven"},     // less the last character
      {"0123 Text", 3, 123, "Text"},
      {"  12 Text", 3, 12, "Text"},
      {"12Text", 4, 12, "Text"},
      {"00042 five digits", 6, 42, "00042 five digits"},
      {"7", 1, 7, ""},                  // shorter than the field and the cut
      {"", 6, 0, ""},
      {"A1 x", 1, 0, "x"},              // not a number: 0
  };
  for (const Case& c : cases) {
    TextValue line = TextValue::Of(c.line);
    EXPECT_EQ(LineFilterNumber(line, c.filter), c.number) << c.line << " / " << c.filter;
    EXPECT_EQ(LineFilterPart(line, c.filter).str(), c.part) << c.line << " / " << c.filter;
  }
}

TEST_F(LineReaderTest, ReadsEveryLineWithFilterZero) {
  // The text mixes CR LF, LF and CR endings and leaves its last line unended. That makes four
  // lines, with no empty one between CR and LF.
  Put("msgs.txt", "one\r\ntwo\nthree\rfour");
  EXPECT_EQ(ReadLines(*rt, "msgs.txt"_tv, 0, 0), 4);
  EXPECT_EQ(Queue(), (V{"one", "two", "three", "four"}));
  EXPECT_EQ(rt->store<StreamTable>().open_files(), 0);
}

TEST_F(LineReaderTest, KeepsOnlyTheWantedNumber) {
  Put("keys.txt", "01 first\r\n02 second\r\n 1 again\r\n10 tenth\r\n");
  // Numbers are compared, not characters: " 1" equals "01", while "10" is another number.
  EXPECT_EQ(ReadLines(*rt, "keys.txt"_tv, 1, 1), 2);
  EXPECT_EQ(Queue(), (V{"first", "again"}));
  ClearQueue();
  EXPECT_EQ(ReadLines(*rt, "keys.txt"_tv, 1, 10), 1);
  EXPECT_EQ(Queue(), (V{"tenth"}));
  ClearQueue();
  EXPECT_EQ(ReadLines(*rt, "keys.txt"_tv, 1, 99), 0);
  EXPECT_EQ(Queue(), V{});
  EXPECT_EQ(ReadLines(*rt, "keys.txt"_tv, 0, 1), 0);  // filter 0 gives every line the number 0
  EXPECT_EQ(ReadLines(*rt, "keys.txt"_tv, 7, 0), StreamTable::kFailed);
}

TEST_F(LineReaderTest, BareNamesAreLookedForInTheDocumentFolder) {
  SetEnv(5, "\\Docs,\\More");
  // The file exists only in the second folder of the list, so the search has to go on past \Docs.
  Put("\\More\\screen.PPN", "line");
  EXPECT_EQ(ReadLines(*rt, "screen.PPN"_tv, 0, 0), 1);
  EXPECT_EQ(Queue(), V{"line"});
  EXPECT_EQ(rt->error().code, 0);
  // A name with a folder is not looked for elsewhere, and nothing is recorded.
  EXPECT_EQ(ReadLines(*rt, "\\Else\\screen.PPN"_tv, 0, 0), StreamTable::kFailed);
  EXPECT_EQ(rt->error().code, 0);
  // A bare name found nowhere is recorded with its own name.
  EXPECT_EQ(ReadLines(*rt, "absent.PPN"_tv, 0, 0), StreamTable::kFailed);
  EXPECT_EQ(rt->error().code, rc::kFileNotFound);
  EXPECT_EQ(rt->error().module, module::kStreams);
  EXPECT_EQ(ErrorDetail(*rt).str(), "absent.PPN");
  EXPECT_EQ(rt->store<StreamTable>().open_files(), 0);
}

TEST_F(LineReaderTest, AFailedAppendStopsWithTheLinesSoFar) {
  std::string text;
  // Twenty lines of 4000 characters are more than the list takes. Each line has its own letter, so
  // the first one kept can be recognized below.
  for (int i = 0; i < 20; ++i) text += std::string(4000, static_cast<char>('a' + i)) + "\n";
  Put("big.txt", text);
  EXPECT_EQ(ReadLines(*rt, "big.txt"_tv, 0, 0), StreamTable::kFailed);
  std::uint16_t kept = rt->strings().Count(strlist::kLineQueue);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 20);
  EXPECT_EQ(rt->strings().Get(strlist::kLineQueue, 0).str(), std::string(4000, 'a'));
  EXPECT_EQ(rt->store<StreamTable>().open_files(), 0);
}

}  // namespace
}  // namespace vendalo
