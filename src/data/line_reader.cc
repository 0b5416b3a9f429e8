/*
 * Turns a text file into entries of the line queue by reading it piece by piece and keeping the
 * pieces whose number field matches. ReadLines drives the work: it opens the file, gives what it
 * reads to LineFilterNumber, and hands the cut from LineFilterPart to the string area. Both
 * helpers read the same row of kFilters, so a filter's test and its cut stay together.
 */
#include "data/line_reader.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/paths.h"
#include "data/stream_table.h"

namespace vendalo {

namespace {

struct Filter {
  std::uint16_t column, width;  // number field; width 0: none
  std::uint16_t from;           // first column appended
  bool drop_last;               // the last character is left out
};

constexpr Filter kFilters[kLineFilters] = {
    {0, 0, 0, false},  // 0
    {0, 2, 3, false},  // 1
    {1, 2, 3, true},   // 2
    {0, 4, 5, false},  // 3
    {0, 2, 2, false},  // 4
    {0, 0, 0, false},  // 5
    {0, 5, 0, false},  // 6
};

}  // namespace

// The first column may hold a sign, and parsing stops at the first other character that is no
// digit. With filter 2, "A 7Text|" gives 7, and LineFilterPart keeps "Text". A blank is turned
// into a zero before the sign test, so "- 5" in a wide enough field gives -5 while " -5" gives 0.
std::int32_t LineFilterNumber(TextValue line, std::uint16_t filter) {
  if (filter >= kLineFilters || line.missing()) return 0;
  const Filter& f = kFilters[filter];
  std::int32_t n = 0;
  bool negative = false;
  for (std::uint16_t i = 0; i < f.width; ++i) {
    std::uint32_t at = std::uint32_t{f.column} + i;
    // A line that ends inside the field keeps the digits read so far: with filter 1, "7" gives 7
    // but "7 " gives 70.
    if (at >= line.len) break;
    char c = line.ptr[at] == ' ' ? '0' : line.ptr[at];
    if (i == 0 && (c == '-' || c == '+')) {
      negative = c == '-';
      continue;
    }
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return negative ? -n : n;
}

TextValue LineFilterPart(TextValue line, std::uint16_t filter) {
  if (filter >= kLineFilters || line.missing()) return line;
  const Filter& f = kFilters[filter];
  // The line matched but has nothing at the cut, so an empty view is returned and ReadLines still
  // appends and counts it.
  if (f.from >= line.len) return TextValue(line.ptr + line.len, 0);
  TextValue rest(line.ptr + f.from, static_cast<std::uint16_t>(line.len - f.from));
  if (f.drop_last && rest.len > 0) --rest.len;
  return rest;
}

std::uint16_t ReadLines(Runtime& rt, TextValue name, std::uint16_t filter, std::int32_t wanted) {
  if (filter >= kLineFilters || name.missing()) return StreamTable::kFailed;
  ResultMark mark(rt.results());
  StreamTable& streams = rt.store<StreamTable>();
  std::uint16_t s = streams.Open(name, open_flag::kReadOnly | open_flag::kQuiet);
  if (s >= StreamTable::kEntries) {
    TextValue folder = SplitPath(rt, name, part::kFolder);
    if (folder.missing() || !folder.empty()) return StreamTable::kFailed;
    TextValue docs = rt.strings().Get(strlist::kEnvironment, 5);
    TextValue found = SearchPath(rt, docs, name);
    if (found.missing()) return StreamTable::kFailed;
    // Nothing found: open the name itself once more, so the failure is
    // recorded with the name that was asked for.
    s = streams.Open(found.empty() ? name : found, open_flag::kReadOnly);
    if (s >= StreamTable::kEntries) return StreamTable::kFailed;
  }
  char line[StreamTable::kLineBuffer];
  std::uint16_t appended = 0;
  bool failed = false;
  // Stopping at 65534 keeps the count distinct from kFailed.
  while (appended < 0xFFFE) {
    std::uint16_t n = streams.Read(s, StreamTable::kCurrent, StreamTable::kLineMode, line,
                                   sizeof line);
    if (n == StreamTable::kFailed) break;
    // A view of the buffer, which the next Read overwrites; the filter and the append must be done
    // with it before then.
    TextValue text(line, n);
    if (LineFilterNumber(text, filter) != wanted) continue;
    if (rt.strings().Append(strlist::kLineQueue, LineFilterPart(text, filter)) != rc::kOk) {
      failed = true;
      break;
    }
    ++appended;
  }
  streams.Close(s);
  return failed ? StreamTable::kFailed : appended;
}

}  // namespace vendalo
