// The working record of one print-document run, shared by the record
// loop (print_document.cc), the printing of the template and its sections
// (print_template.cc) and the printing of one line (print_line.cc).
//
// Every text of the job lives on the result stack below the mark that
// PrintDocument holds for the whole run.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "report/device_record.h"
#include "report/template_line.h"

namespace vendalo {

class Runtime;

// High-byte bits of the job's line flags that end the record loop.
namespace jobflag {
inline constexpr std::uint16_t kRecordsEnded = 0x0800;  // a section ran out of records
inline constexpr std::uint16_t kEndMask = 0x7800;       // bit values 8 to 64 of the high byte
}  // namespace jobflag

struct PrintJob {
  Code result = 0;
  std::uint16_t flags = 0;       // low byte: kind of the current line; high byte: end requests
  std::uint16_t first_line = 0;  // template lines in list 8: first .. last - 1
  std::uint16_t last_line = 0;
  std::uint16_t current_line = 0;
  std::uint16_t row = 0, column = 0;
  std::uint16_t copies = 0;
  DeviceRecord* device = nullptr;
  std::uint16_t file = 0;  // the current data file (0: none open)

  TextValue document, key_text;
  TextValue settings[4];  // print, record, repeat, extra condition
  TextValue condition;    // field 4 joined with the caller's condition
  TextValue progress_mode;

  // Page continuation of the section being printed.
  bool continued_page = false;       // the template runs again on a new page
  std::uint16_t resume_line = 0xFFFF;  // the section that goes on there
  std::uint16_t section_lines = 0;   // lines the resumed section has printed
};

// Prints the template once (a document, or a copy of it).
[[nodiscard]] Code PrintTemplateOnce(Runtime& rt, PrintJob& job);

// An integer option of a line: false when it is not given (nor a variable
// of its name exists, see KeywordValue).
bool LineOption(Runtime& rt, const TemplateLine& line, std::uint16_t keyword, std::int32_t* value);

// The options that printing a line reads, read once per line and document.
struct LineSettings {
  bool has_width = false;
  std::int32_t width = 0;       // WD
  bool has_total_base = false;
  std::int32_t total_base = 0;  // TOTALBASE%
};
LineSettings ReadLineSettings(Runtime& rt, const TemplateLine& line);

// Prints one line at `row` (its column from the line); `detail` lets an
// empty expression take the field of the current file.
[[nodiscard]] Code PrintTemplateLine(Runtime& rt, PrintJob& job, const TemplateLine& line,
                                     const LineSettings& settings, std::uint16_t row, bool detail);

}  // namespace vendalo
