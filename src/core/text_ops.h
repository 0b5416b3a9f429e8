// Text operations over text values: compare, search, cut, case, trim,
// replace, wrap, format.  Positions are 0-based; kNone (65535) is "none".
//
// A "view" result points into an argument (lifetime of the argument); a
// "copy" result is a new temporary on the result stack, returned by the
// return convention of core/result_stack.h (exactly one new slot above the
// caller's mark).  A missing argument passes through: the operation returns
// it (or a missing text of its own).  No operation allocates from the heap.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kNone = 0xFFFF;

// Search mode: plain sees every character; quote-aware skips characters
// inside quoted sections ('...' or "...", no escape, an unclosed section
// runs to the end).
enum class Scan : std::uint8_t { kPlain = 0, kQuoteAware = 1 };

// Closing character of "[({<" ("])}>"); any other character closes itself.
char ClosingChar(char open);

// View of a C string; missing 163 when `s` is null.
TextValue TextFromC(const char* s);
// Pointer to a NUL-terminated copy (a temporary of length + 1); a missing
// text, or a full stack, gives a constant empty string (nothing pushed).
const char* TextCString(Runtime& rt, TextValue t);
TextValue TextOrDefault(TextValue a, TextValue b);
// 1, 0 or -1 (unsigned bytes, then the shorter is smaller); 159 when
// either text is missing.
int TextCompare(TextValue a, TextValue b);
// View of `count` characters from `start`; negative start counts from the
// end and always takes the rest; count 65535 means to the end.  A start past
// the end gives an empty view at the end.
TextValue TextSub(TextValue t, std::int32_t start, std::uint16_t count = kNone);

std::uint16_t TextFindChar(TextValue t, std::uint16_t from, char c, Scan mode);
std::uint16_t TextFindAny(TextValue t, std::uint16_t from, TextValue set, Scan mode);
std::uint16_t TextFindLastChar(TextValue t, char c, Scan mode);
std::uint16_t TextFindLastAny(TextValue t, TextValue set, Scan mode);
// First position (at or after `from`) of the pattern; quote-aware: the
// occurrence's first character lies outside quoted sections.
std::uint16_t TextFind(TextValue t, TextValue pattern, Scan mode, std::uint16_t from = 0);
std::uint16_t TextFindLast(TextValue t, TextValue pattern, Scan mode);
// Non-overlapping occurrences; an empty pattern counts 0.
std::uint16_t TextCount(TextValue t, TextValue pattern, Scan mode);

// Copies with A-Z / a-z converted.
TextValue TextUpper(Runtime& rt, TextValue t);
TextValue TextLower(Runtime& rt, TextValue t);
// Views.  sides: 1 start, 2 end, 3 both.
TextValue TextTrimSet(TextValue t, TextValue set, int sides);
TextValue TextTrim(TextValue t, int sides = 3);
TextValue TextUnquote(TextValue t);
// Copy: trimmed and unquoted; upper-cased when neither removed anything.
TextValue TextClean(Runtime& rt, TextValue t);

// Copy with every non-overlapping occurrence replaced, left to right (a
// pattern of one quote character is searched plainly; an empty pattern
// replaces nothing).  When the temporary cannot be made, its code comes
// back as a missing text and the error record takes 160 (module 3).
TextValue TextReplace(Runtime& rt, TextValue t, TextValue pattern, TextValue replacement,
                      Scan mode);
// With g = len(from) / len(to): the k-th group of g characters of `from` is
// replaced (plainly) by the k-th character of `to`, k = 0, 1, ... in turn,
// each step on the previous result.  An empty `to` changes nothing.
TextValue TextReplaceGroups(Runtime& rt, TextValue t, TextValue from, TextValue to);
// Each character found in `from` becomes the one at the same index in `to`
// (left alone when `to` is shorter).
TextValue TextTranslate(Runtime& rt, TextValue t, TextValue from, TextValue to);
// Only the characters that belong to `set`, in order.
TextValue TextKeep(Runtime& rt, TextValue t, TextValue set);
// Every run of c reduced to one (quote-aware: runs inside quoted sections
// stay as they are).
TextValue TextSqueeze(Runtime& rt, TextValue t, char c, Scan mode);
// c + text + ClosingChar(c).
TextValue TextWrap(Runtime& rt, TextValue t, char c);
// Wrapped in q, or the other quote when the text holds q; missing 163 when
// it holds both.
TextValue TextQuote(Runtime& rt, TextValue t, char q);
// View of the contents of the first balanced pair opened by `open`; empty
// when there is none.
TextValue TextBracketed(TextValue t, char open, Scan mode);
bool TextEnclosedBy(TextValue t, char c);
// a + separator + b; just a + b when either is empty.
TextValue TextJoin(Runtime& rt, TextValue a, TextValue separator, TextValue b);
// name + "=" + value; missing 163 when either is empty.
TextValue TextAssign(Runtime& rt, TextValue name, TextValue value);
// printf-style into a temporary of at most `max_length` characters (65535
// counts as 65534); missing 146 (recorded with module 16) when the result
// would be longer, or for %n or an unknown conversion.  Conversions: %s
// (NUL-terminated; null prints nothing), %d %i %u %x %X %o %c %p %e %f %g
// %a with the usual flags, width, precision, '*' and length modifiers, %%.
// %v takes a TextValue* (this runtime's own extension, so that views need no
// copy): printed with its length, honouring '-', width and precision; a
// null pointer or a missing text prints nothing.
TextValue TextFormat(Runtime& rt, std::uint16_t max_length, const char* format, ...);
// TextFormat over an argument list (for callers that forward their own
// variadic arguments).  `ap` is not consumed: it is copied first.
TextValue TextFormatV(Runtime& rt, std::uint16_t max_length, const char* format, va_list ap);
TextValue TextRepeat(Runtime& rt, TextValue pattern, std::uint16_t count);
// Copy of t with `other` written over it from `position` (negative counts
// from the end, clamped at 0); other is cut to fit; the length stays.
TextValue TextOverlay(Runtime& rt, TextValue t, std::int32_t position, TextValue other);

// True for YES, SI, Y, S or ON after upper-casing.
bool IsYesWord(TextValue t);
// 1 for a yes-word, else the leading decimal integer (blanks, sign,
// digits; 0 when none).
std::int32_t TextInteger(TextValue t);

// Copy of `count` records of `record_size` bytes sorted ascending by
// unsigned bytes; equal records keep their order.
// Only whole records present in `data` take part (count is cut to
// data length / record_size).
TextValue SortRecords(Runtime& rt, TextValue data, std::uint16_t record_size,
                      std::uint16_t count);

}  // namespace vendalo
