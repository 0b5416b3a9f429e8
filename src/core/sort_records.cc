// SortRecords: a stable in-place exchange sort of fixed-size records.
#include <cstring>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"

namespace vendalo {

TextValue SortRecords(Runtime& rt, TextValue data, std::uint16_t record_size,
                      std::uint16_t count) {
  if (data.missing()) return data;
  // Never read past the data: only whole records that are there take part.
  if (record_size == 0) count = 0;
  if (record_size && count > data.len / record_size) count = data.len / record_size;
  const std::uint32_t n = static_cast<std::uint32_t>(record_size) * count;
  ResultStack& rs = rt.results();
  TextValue out = rs.PushCopy(TextValue(data.ptr, static_cast<std::uint16_t>(n)));
  if (out.missing()) return out;
  char* base = rs.TopData();
  // Exchange of neighbours: a pair out of order is swapped and the walk
  // steps back, so a record moves down until its left neighbour is not
  // greater; equal records are never swapped, which keeps the sort stable.
  // The swap goes byte by byte, so that no second temporary is needed.
  std::uint32_t i = 0;
  while (count > 1 && i < static_cast<std::uint32_t>(count) - 1) {
    unsigned char* a = reinterpret_cast<unsigned char*>(base + i * record_size);
    unsigned char* b = a + record_size;
    if (std::memcmp(a, b, record_size) > 0) {
      for (std::uint16_t k = 0; k < record_size; ++k) {
        unsigned char c = a[k];
        a[k] = b[k];
        b[k] = c;
      }
      if (i > 0) --i;
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace vendalo
