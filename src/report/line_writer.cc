// The line writer.
#include "report/line_writer.h"

#include <cstdio>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/record_buffer.h"
#include "data/save_phase.h"
#include "lang/system_variables.h"

namespace vendalo {

Code WriteDocumentLines(Runtime& rt, std::uint16_t file, TextValue selection, std::int32_t first,
                        std::uint16_t count, FillLine fill, void* data) {
  // Resolved once, so a `file` of 0 means the same file for every line even if `fill` or the save
  // changes the current one.
  const std::uint16_t f = FileOrCurrent(rt, file);
  const std::uint16_t number_field = LineField(rt, f);
  for (std::uint16_t n = 1; n <= count; ++n) {
    ResultMark mark(rt.results());
    if (Code c = ClearRecord(rt, f, half::kBoth); c >= 128) return c;
    (void)SetStateWord(rt, sysvar::kLNum, n);
    if (number_field != kNoField) {
      char digits[16];
      const int len = std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(first) + n);
      if (Code c = SetField(rt, f, number_field, TextValue(digits, static_cast<std::uint16_t>(len)));
          c >= 128)
        return c;
    }
    // Comes after the numbering, so `fill` may still replace it; null leaves the other fields
    // blank.
    if (fill) {
      if (Code c = fill(rt, data, f, n); c >= 128) return c;
    }
    // When a later line fails, this loop does not take back the lines already inserted.
    if (Code c = SavePhase(rt, savebit::kInsert, f, selection, TextValue()); c >= 128) return c;
  }
  return 0;
}

}  // namespace vendalo
