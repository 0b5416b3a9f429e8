// Separated lists: the universal container of the runtime (option lists,
// keyword tables, message tables, records of fields).  Fields are numbered
// from 1 and split at one separator character, quote-aware for every
// separator except NUL (a NUL-separated list is split by plain search).
// View results point into the list; copies are temporaries returned by the
// return convention (core/result_stack.h).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// «a,b» has 2 fields, «a,b,» 3, «,» 2, «» 0.
std::uint16_t ListCount(TextValue list, char s);
// View of field n; empty when n is 0 or beyond the last field.
TextValue ListField(TextValue list, char s, std::uint16_t n);
// View of what follows the first separator; empty when there is none.
TextValue ListRest(TextValue list, char s);
// 1-based number of the first field equal to `item` byte for byte; 0 when
// absent (or either text is missing, or the item is longer than the list).
std::uint16_t ListFind(TextValue list, TextValue item, char s);
// ListFind on a NUL list; on a miss retried with the item upper-cased
// (fold 1) or lower-cased (fold 2).
std::uint16_t ListFindFolded(Runtime& rt, TextValue list, TextValue item, int fold);
// Copy with field n replaced (n >= 1), appended (n == 0) or field -n
// deleted (n < 0).
TextValue ListSetField(Runtime& rt, TextValue list, char s, std::int32_t n, TextValue value);
// Largest (which 0) or smallest (which 1) field length, each field measured
// without one pair of enclosing quotes.
std::uint16_t ListFieldWidth(TextValue list, char s, int which);

// The fields of a list as views, in a temporary array on the result stack:
// one new slot (aligned for TextValue inside it), valid until the caller
// releases below that slot; each view follows the lifetime of the list.
// On failure nothing is pushed, `items` is null and `code` says why (the
// list's own code when it is missing, 145 when the stack is full, 146 when
// the list has more than 4095 fields).
struct ListFields {
  const TextValue* items = nullptr;
  std::uint16_t count = 0;
  Code code = 0;  // 145 when the array could not be made
};
ListFields ListSplit(Runtime& rt, TextValue list, char s);

// a followed by the fields of b that a (as passed in) lacks, joined with a's
// separator; empty fields of b add nothing.
TextValue ListUnion(Runtime& rt, TextValue a, char sa, TextValue b, char sb);
// The fields of a that b lacks, in a's order, joined with a's separator.
TextValue ListMinus(Runtime& rt, TextValue a, char sa, TextValue b, char sb);
// TextInteger(TextClean(ListField(list, s, n))).
std::int32_t ListFieldInteger(Runtime& rt, TextValue list, char s, std::uint16_t n);
// «lo-hi»: lo <= v <= hi (first and last "-" fields); an empty range holds
// no number.
bool InRange(TextValue range, std::int32_t v);
// Number of the first comma field of `ranges` for which InRange holds (an
// empty field never does).
std::uint16_t RangeListFind(TextValue ranges, std::int32_t v);

}  // namespace vendalo
