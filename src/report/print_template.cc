// Printing the template once: each line set up and printed, sections
// repeated over the records of the current file, and pages continued when
// a section fills one.
#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/scans.h"
#include "data/stream_table.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "report/condition_join.h"
#include "report/report_keywords.h"
#include "report/output_device.h"
#include "report/print_document.h"
#include "report/print_job.h"
#include "report/template_loader.h"
#include "screen/bracket_substitution.h"
#include "screen/definition_file.h"

namespace vendalo {
namespace {

// Element of list 9 joined into every section's condition.
constexpr std::uint16_t kSectionConditionElement = 1;
constexpr std::uint16_t kStreamLines = 30;  // string list of the lines a stream fed
constexpr std::int32_t kUpStatStatMove = 4;

Code OutOfPage(Runtime& rt, TextValue what) {
  RecordError(rt, 1, module::kDevices, rc::kDataOutBound, 0);
  return SetErrorDetail(rt, rc::kDataOutBound, what);
}

// A text option of a section line, or `fallback` when it is not given.
// One temporary.
TextValue SectionText(Runtime& rt, const TemplateLine& line, std::uint16_t keyword,
                      TextValue fallback) {
  ResultMark mark(rt.results());
  TextValue v = KeywordValue(rt, keyword, 0, line.options);
  if (v.missing()) return mark.Return(v);
  return mark.Return(TextTrim(v).empty() ? fallback : v);
}

// BRKEND$ with the key text in place of "[$]", then bracket-substituted.
TextValue BreakEnd(Runtime& rt, const PrintJob& job, const TemplateLine& line) {
  ResultMark mark(rt.results());
  TextValue t = SectionText(rt, line, kw::kBrkEnd, kDefaultBreakEnd);
  if (t.missing()) return mark.Return(t);
  t = TextReplace(rt, t, "[$]"_tv, job.key_text, Scan::kPlain);
  if (t.missing()) return mark.Return(t);
  if (TextFindChar(t, 0, '[', Scan::kPlain) != kNone) t = Substitute(rt, t, subst::kCommon, TextValue());
  return mark.Return(t);
}

// The settings of a section, read once each time it starts.
struct Section {
  TextValue condition, break_end, brk, at_end;
  std::uint16_t stream_depth = 0;  // string list 30 when the section began
  std::int32_t max_line = 0;  // 0: no limit
  std::int32_t line_step = 1;
  std::int32_t extra_step = 0;
  std::int32_t continue_row = 0, continue_back = 0;
};

Code ReadSection(Runtime& rt, const PrintJob& job, const TemplateLine& line, Section* s) {
  ResultStack& rs = rt.results();
  TextValue cond = KeywordValue(rt, kw::kCond, 0, line.options);
  if (cond.missing()) return cond.code();
  TextValue extra = rs.PushCopy(rt.strings().Get(strlist::kMisc, kSectionConditionElement));
  if (extra.missing()) return extra.code();
  s->condition = JoinConditions(rt, {cond, job.condition, extra});
  s->break_end = BreakEnd(rt, job, line);
  s->brk = SectionText(rt, line, kw::kBreak, kDefaultBreak);
  s->at_end = SectionText(rt, line, kw::kAtEnd,
                          TestStateBits(rt, sysvar::kUpStat, kUpStatStatMove) ? kStatMoveAtEnd
                                                                               : TextValue());
  for (TextValue t : {s->condition, s->break_end, s->brk, s->at_end})
    if (t.missing()) return t.code();

  const DeviceRecord& d = *job.device;
  std::int32_t v = 0;
  if (LineOption(rt, line, kw::kMaxLine, &v) && v != 0 && d.lines_per_page > 0) {
    if (v < 0) v += d.lines_per_page;
    if (v <= 0 || v > d.lines_per_page) return OutOfPage(rt, "MAXLINE%"_tv);
    s->max_line = v;
  }
  s->line_step = d.step ? d.step : 1;
  if (LineOption(rt, line, kw::kLineStep, &v) && v > 0) s->line_step = v;
  if (LineOption(rt, line, kw::kExtraStep, &v) && v > 0) s->extra_step = v;
  TextValue cont = TextUnquote(TextTrim(KeywordValue(rt, kw::kContinue, 0, line.options)));
  if (!cont.empty()) {
    const std::uint16_t colon = TextFindChar(cont, 0, ':', Scan::kPlain);
    if (colon != kNone) {
      s->continue_row = TextInteger(TextSub(cont, 0, colon));
      s->continue_back = TextInteger(TextSub(cont, colon + 1));
    }
  }
  return 0;
}

// The next record of the section: ATEND$ decides when given (skipping
// records that fail the condition); otherwise the scan steps on inside the
// key bound.  The status (0 on a record, 2 or more at the end) or a code.
// The line stream named by _INHND, or 0 when none is open.
std::uint16_t InputLineStream(Runtime& rt) {
  const std::int32_t in = GetStateWord(rt, sysvar::kInHnd);
  if (in < StreamTable::kFirstFile || in >= StreamTable::kEntries) return 0;
  const auto stream = static_cast<std::uint16_t>(in);
  return rt.store<StreamTable>().file(stream) ? stream : 0;
}

Code NextRecord(Runtime& rt, PrintJob& job, const Section& s) {
  if (s.at_end.empty()) {
    // An open line stream feeds the section instead of the file: each next
    // line is pushed on string list 30 in place of the one before (the
    // section keeps one there, removed when it ends); the stream's end
    // (130) ends the section.
    if (const std::uint16_t stream = InputLineStream(rt)) {
      ResultMark mark(rt.results());
      const TextValue line = rt.store<StreamTable>().ReadLine(stream);
      if (line.missing())
        return mark.Release(line.code() == rc::kDiskIo ? Code{recstat::kEndOfFile} : line.code());
      if (Code c = rt.strings().Truncate(kStreamLines, s.stream_depth)) return mark.Release(c);
      return mark.Release(rt.strings().Append(kStreamLines, line));
    }
    if (job.file == 0) return recstat::kEndOfFile;
    return Scan(rt, job.file, navflag::kNext, s.condition, job.key_text, nullptr, true);
  }
  for (;;) {
    Code goes_on = ConditionTest(rt, s.at_end);
    if (goes_on >= 122) return goes_on;
    if (goes_on == 0) return recstat::kEndOfFile;
    Code fits = ConditionTest(rt, s.condition);
    if (fits >= 122) return fits;
    if (fits) return 0;
  }
}

// Steps back over up to `count` printed records, so that they are printed
// again at the top of a continued page; the number stepped back.
std::uint16_t StepBack(Runtime& rt, PrintJob& job, const Section& s, std::uint16_t count) {
  std::uint16_t back = 0;
  while (back < count && job.file != 0) {
    if (Scan(rt, job.file, navflag::kPrevious, s.condition, TextValue(), nullptr, true) != 0) {
      // Before the first record: return to the one the walk stood on.
      (void)Scan(rt, job.file, navflag::kNext, s.condition, TextValue(), nullptr, true);
      break;
    }
    ++back;
  }
  return back;
}

// Prints a section starting at `row`.  *page_full is set when the rows of
// the page are used up with records left: the job then goes on on a new
// page from the current record.
Code PrintSectionRecords(Runtime& rt, PrintJob& job, const TemplateLine& line, std::uint16_t index,
                         std::int32_t row, bool* page_full, const Section& s);

Code PrintSection(Runtime& rt, PrintJob& job, const TemplateLine& line, std::uint16_t index,
                  std::int32_t row, bool* page_full) {
  ResultMark mark(rt.results());
  Section s;
  if (Code c = ReadSection(rt, job, line, &s)) return mark.Release(c);
  s.stream_depth = rt.strings().Count(kStreamLines);
  const Code ended = PrintSectionRecords(rt, job, line, index, row, page_full, s);
  (void)rt.strings().Truncate(kStreamLines, s.stream_depth);
  return mark.Release(ended);
}

Code PrintSectionRecords(Runtime& rt, PrintJob& job, const TemplateLine& line, std::uint16_t index,
                         std::int32_t row, bool* page_full, const Section& s) {
  ResultMark mark(rt.results());
  const LineSettings settings = ReadLineSettings(rt, line);
  LineSettings carried = settings;
  carried.has_total_base = false;  // lines printed again add nothing twice

  Code status = 0;
  std::uint16_t carry = 0;
  const bool resumed = job.continued_page && job.resume_line == index;
  if (resumed) {
    if (s.continue_back > 0 && row < s.continue_row)
      carry = StepBack(rt, job, s, static_cast<std::uint16_t>(
                                       s.continue_back < job.section_lines ? s.continue_back
                                                                           : job.section_lines));
  } else {
    job.section_lines = 0;
    status = job.file == 0 ? Code{recstat::kEndOfFile}
                           : Scan(rt, job.file, navflag::kNext, s.condition, job.key_text);
  }
  job.resume_line = kNone;
  std::uint16_t on_page = 0;
  // The default BREAK$ is the constant 0: not evaluated for every record.
  const bool never_breaks = TextTrim(s.brk).Is("0");
  for (;;) {
    if (status >= 122) return mark.Release(status);
    if (status > recstat::kNotFound) {
      job.flags |= jobflag::kRecordsEnded;
      break;
    }
    Code end = ConditionTest(rt, s.break_end);
    if (end >= 122) return mark.Release(end);
    if (end) break;
    end = never_breaks ? 0 : ConditionTest(rt, s.brk);
    if (end >= 122) return mark.Release(end);
    if (end) break;
    row += s.extra_step;
    if (s.max_line && row > s.max_line) {
      if (on_page == 0) return mark.Release(OutOfPage(rt, "MAXLINE%"_tv));
      *page_full = true;
      job.resume_line = index;
      return mark.Release(0);
    }
    // Rows past a page are on the next one (the device positions them so);
    // without paging the counters stop at 65535 and every line still goes
    // on a line of its own.
    if (job.device->lines_per_page > 0 && !s.max_line) {
      while (row > job.device->lines_per_page) row -= job.device->lines_per_page;
    }
    if (row > 0xFFFF) row = 0xFFFF;
    if (Code c = PrintTemplateLine(rt, job, line, carry ? carried : settings,
                                   static_cast<std::uint16_t>(row), true);
        c >= 128)
      return mark.Release(c);
    ++on_page;
    if (carry) {
      --carry;
    } else if (job.section_lines < 0xFFFF) {
      ++job.section_lines;
    }
    row += s.line_step;
    status = NextRecord(rt, job, s);
  }
  return mark.Release(0);
}

}  // namespace

Code PrintTemplateOnce(Runtime& rt, PrintJob& job) {
  ResultStack& rs = rt.results();
  DeviceRecord& d = *job.device;
  // A device that draws documents would be told here that one begins.
  job.continued_page = false;
  job.resume_line = kNone;
  std::uint16_t index = job.first_line;
  while (index < job.last_line) {
    ResultMark one(rs);
    TextValue text = rs.PushCopy(rt.strings().Get(kTemplateList, index));
    if (text.missing()) return text.code();
    TemplateLine line;
    if (Code c = ParseTemplateLine(rt, text, &line)) {
      // The box names the document and, when the line is its own (not one
      // of a file it includes), the line.
      const TextValue document = rs.PushCopy(job.document);
      if (document.missing()) return c;
      return SetDefinitionErrorDetail(rt, c, document, FileLineHolding(rt, document, text), text);
    }
    job.current_line = index;
    job.flags = static_cast<std::uint16_t>((job.flags & 0xFF00) | (line.kind & 0xFF));
    if ((line.kind & linekind::kDoubled) && job.continued_page) {
      ++index;
      continue;
    }
    std::int32_t row = line.relative() ? d.line + line.row : line.row;
    if (line.conditional) {
      Code c = ConditionTest(rt, line.condition);
      if (c >= 122) return c;
      if (c == 0) {
        ++index;
        continue;
      }
    }
    job.row = static_cast<std::uint16_t>(row > 0xFFFF ? 0xFFFF : row);
    job.column = line.column;
    if (line.section()) {
      bool page_full = false;
      if (Code c = PrintSection(rt, job, line, index, row, &page_full)) return c;
      if (page_full) {
        if (Code c = PositionDevice(rt, d, 1, 1); c >= 128) return c;
        job.continued_page = true;
        index = job.first_line;
        continue;
      }
    } else {
      if (row > 0xFFFF) row = 0xFFFF;  // counters stop there; the line still comes next
      if (Code c = PrintTemplateLine(rt, job, line, ReadLineSettings(rt, line),
                                     static_cast<std::uint16_t>(row), false);
          c >= 128)
        return c;
    }
    ++index;
  }
  Code c = PositionDevice(rt, d, 1, 1);
  return c >= 128 ? c : 0;
}

}  // namespace vendalo
