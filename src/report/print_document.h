// Print documents: a template printed once per selected record of the
// current data file on an output device, with sections that repeat over
// records, accumulators for totals and page continuation.  The template
// format is in docs/PRINT_TEMPLATES.md.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "report/device_record.h"

namespace vendalo {

class Runtime;

// Text of catalog message 0010, the detail of an empty document name.
inline constexpr std::uint16_t kNotDefinedMessage = 10;
// Default end of a section: the first record whose key no longer starts
// with the document key ("[$]" stands for the key text).
inline constexpr TextValue kDefaultBreakEnd = "(KEY$()>'[$]~')"_tv;
inline constexpr TextValue kDefaultBreak = "0"_tv;
inline constexpr TextValue kStatMoveAtEnd = "StatMove('NEXT')==0"_tv;
// The repeat condition of a document over a file with a field "N_LINE";
// the key text goes in place of %.*s.
inline constexpr const char kLineRepeatFormat[] = "(IER()<2&&KEY$()<='%.*s'+'z')";
// Room the result stack must have before each copy.
inline constexpr std::uint16_t kCopyRoom = 36;

struct PrintRequest {
  TextValue device_spec;     // used when `device` is null
  TextValue document;        // the template's file name
  TextValue settings;        // DOCSETS$: print, record, repeat and extra condition
  TextValue condition;       // the caller's condition, joined with field 4
  TextValue key_text;        // the bound of the record walk
  bool key_given = false;    // false: field 1 of the current record
  std::uint16_t flags = 0;   // reserved for the callers' own bits
  TextValue progress_mode;   // PROG_MODE$ (no progress display here)
  std::uint16_t copies = 0;  // extra copies of each document
  DeviceRecord* device = nullptr;  // an open device to print on, or null
};

// Prints the document:
//  1. the accumulator _# is made (257 elements) when missing; _AUX is 0
//     for the run and restored at the end;
//  2. an empty document name: 164 with the text of message 0010 as detail;
//  3. a background image "pdf_<database>_<document>.png", else
//     "pdf_<document>.png", is looked for along the document folder and
//     kept in string 3 of list 9 for devices that draw images;
//  4. settings field 1 false: 127 (Out of Data), nothing is opened;
//  5. the device is opened (unless handed in), the template loaded into
//     list 8, the record loop run, the template lines removed again, the
//     device finished (after success) and closed (unless handed in).
// Result: 0 (a result below 123 counts as 0), 122 when cancelled, or the
// first error; the device is closed in every case it was opened here.
[[nodiscard]] Code PrintDocument(Runtime& rt, const PrintRequest& request);

}  // namespace vendalo
