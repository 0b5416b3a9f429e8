// Built-ins over texts: FN$CHNG, FN$CHRS, FN$MASK, FN$MIDS, FN$PARM,
// FN$TRIM, ENVELOP$ and EXP$.
#include <cstdint>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/builtin_handlers.h"
#include "lang/edit_masks.h"
#include "lang/operand_reader.h"

namespace vendalo::builtins {

// FN$CHNG(text; what [; with] [; mode or set]).
Code Change(BuiltinCall& call) {
  if (Code r = call.ExpectCount(2, 4)) return r;
  Runtime& rt = call.rt();
  TextValue text, what;
  if (Code r = call.Text(1, TextValue(), &text)) return r;
  if (Code r = call.Text(2, TextValue(), &what)) return r;
  // The second argument is a mode word or the text to search for, so these words and FILTER act as
  // modes here and are not searched for as plain text.
  if (what.Is("UCASE")) return call.ReturnText(TextUpper(rt, text));
  if (what.Is("LCASE")) return call.ReturnText(TextLower(rt, text));
  if (what.Is("CLEAN")) return call.ReturnText(TextSqueeze(rt, text, ' ', Scan::kQuoteAware));
  TextValue with;
  if (Code r = call.Text(3, TextValue(), &with)) return r;
  if (what.Is("FILTER")) {
    // With three arguments the third is the set given to TextKeep; a fourth turns the call into a
    // replacement from one set to the other.
    if (call.count() < 4) return call.ReturnText(TextKeep(rt, text, with));
    TextValue to;
    if (Code r = call.Text(4, TextValue(), &to)) return r;
    return call.ReturnText(TextReplaceGroups(rt, text, with, to));
  }
  // The fourth argument is read as a number only here, because under FILTER it is a text. Mode 0,
  // also the default, leaves quoted parts to the quote-aware scan; any other number scans plainly.
  std::int32_t mode = 0;
  if (Code r = call.Integer(4, 0, &mode)) return r;
  Scan scan = mode == 0 ? Scan::kQuoteAware : Scan::kPlain;
  return call.ReturnText(TextReplace(rt, text, what, with, scan));
}

// FN$CHRS(character code or text [; count [1]]).
Code Characters(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 2)) return r;
  Runtime& rt = call.rt();
  std::int32_t count = 1;
  if (Code r = call.Integer(2, 1, &count)) return r;
  // Decided before argument 1 is read, so a count of 0 with character code 300 gives an empty text
  // and not a syntax error.
  if (count <= 0) return call.ReturnText(TextValue());
  // The count is narrowed to 16 bits below; without this check 65537 would become 1.
  if (count > 0xFFFF) return rc::kStringTooLong;
  TextValue pattern;
  // Declared outside the branch because `pattern` points at it until TextRepeat has run.
  char ch = 0;
  if (call.IsNumber(1)) {
    std::int32_t code = 0;
    if (Code r = call.Integer(1, 0, &code)) return r;
    if (code < 0 || code > 255) return rc::kSyntaxError;
    ch = static_cast<char>(code);
    pattern = TextValue(&ch, 1);
  } else if (Code r = call.Text(1, TextValue(), &pattern)) {
    return r;
  }
  return call.ReturnText(TextRepeat(rt, pattern, static_cast<std::uint16_t>(count)));
}

// FN$MASK(mask; value [; mode [255]]).
Code Mask(BuiltinCall& call) {
  if (Code r = call.ExpectCount(2, 3)) return r;
  Runtime& rt = call.rt();
  TextValue mask, value;
  std::int32_t mode = 255;
  if (Code r = call.Text(1, TextValue(), &mask)) return r;
  if (Code r = call.TextOrNumber(2, TextValue(), &value)) return r;
  if (Code r = call.Integer(3, 255, &mode)) return r;
  return call.ReturnText(ApplyMask(rt, mask, value, mode));
}

// FN$MIDS(text; start [; count [to the end]]): start 1 is the first
// character, -1 the last.
Code Middle(BuiltinCall& call) {
  if (Code r = call.ExpectCount(2, 3)) return r;
  TextValue text;
  std::int32_t start = 1, count = kNone;
  if (Code r = call.Text(1, TextValue(), &text)) return r;
  if (Code r = call.Integer(2, 1, &start)) return r;
  if (Code r = call.Integer(3, kNone, &count)) return r;
  // Turns `start` into an offset from 0. In a text of 5 characters, 2 gives 1 and -2 gives 3,
  // while 0 counts as the beginning. A start of -9 gives -4, which is raised to 0, and one past
  // the end is cut to the length, leaving nothing to return.
  std::int32_t from = start > 0 ? start - 1 : start < 0 ? text.len + start : 0;
  if (from < 0) from = 0;
  if (from > text.len) from = text.len;
  std::int32_t n = text.len - from;
  // The default count kNone is no smaller than any 16-bit length, so it leaves `n` at the rest of
  // the text. With 5 characters, start 2 and count 3, `n` falls from 4 to 3.
  if (count >= 0 && count < n) n = count;
  if (count < 0) n = 0;
  return call.ReturnText(TextValue(text.ptr + from, static_cast<std::uint16_t>(n)));
}

// FN$PARM(list [; n [65535]] [; separator code [44]]).
Code TextParam(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 3)) return r;
  TextValue list;
  std::int32_t n = kNone, separator = ',';
  if (Code r = call.Text(1, TextValue(), &list)) return r;
  if (Code r = call.Integer(2, kNone, &n)) return r;
  if (Code r = call.Integer(3, ',', &separator)) return r;
  if (separator < 0 || separator > 255) return rc::kSyntaxError;
  // Numbers outside the 16-bit range become field 0, since a plain cast would turn 65537 into
  // field 1.
  std::uint16_t field = n < 0 || n > kNone ? 0 : static_cast<std::uint16_t>(n);
  return call.ReturnText(ListField(list, static_cast<char>(separator), field));
}

// FN$TRIM(text or number [; mode ["BOTHTRIM"]]).
Code Trim(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 2)) return r;
  static constexpr TextValue kModes = "LEFTTRIM,RIGHTRIM,BOTHTRIM,FIT"_tv;
  TextValue text, mode;
  if (Code r = call.TextOrNumber(1, TextValue(), &text)) return r;
  if (Code r = call.Text(2, "BOTHTRIM"_tv, &mode)) return r;
  if (!call.Given(2)) mode = "BOTHTRIM"_tv;
  // The case numbers are the positions of the words in kModes, counted from 1, so the list and the
  // cases must change together.
  switch (ListFind(kModes, mode, ',')) {
    case 1:
      return call.ReturnText(TextTrim(text, 1));
    case 2:
      return call.ReturnText(TextTrim(text, 2));
    case 3:
      return call.ReturnText(TextTrim(text, 3));
    case 4:
      return call.ReturnText(TextClean(call.rt(), text));
    default:
      return rc::kSyntaxError;
  }
}

// ENVELOP$(text [; character code [39]]).
Code Envelop(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 2)) return r;
  TextValue text;
  std::int32_t code = '\'';
  if (Code r = call.Text(1, TextValue(), &text)) return r;
  if (Code r = call.Integer(2, '\'', &code)) return r;
  if (code < 0 || code > 255) return rc::kSyntaxError;
  return call.ReturnText(TextWrap(call.rt(), text, static_cast<char>(code)));
}

// EXP$(template; operands ...): the template with «$n_» replaced by the
// n-th operand of the rest of the argument list, as written.
Code Expand(BuiltinCall& call) {
  Runtime& rt = call.rt();
  ResultStack& rs = rt.results();
  // Taken before anything is pushed, so that each round can drop back to it and keep a single
  // text.
  const std::uint16_t base = rs.TakeMark();
  TextValue result;
  if (Code r = call.Text(1, TextValue(), &result)) return r;
  TextValue rest = call.RawFrom(2);
  std::uint16_t pos = 0;
  for (std::uint32_t n = 1; pos < rest.len; ++n) {
    Operand o;
    ReadOperand(rt, rest, pos, &o);
    TextValue operand(rest.ptr + o.start, o.extent());
    char digits[12];
    std::uint16_t len = 0;
    digits[len++] = '$';
    char tmp[10];
    std::uint16_t k = 0;
    // The digits come out lowest first and are copied back in reverse: operand 12 gives "21" in
    // `tmp` and "$12_" in `digits`. Ten places hold any 32-bit number, and twelve add the two
    // marks.
    for (std::uint32_t v = n; v; v /= 10) tmp[k++] = static_cast<char>('0' + v % 10);
    while (k) digits[len++] = tmp[--k];
    // The closing mark keeps "$1_" from matching the start of "$12_".
    digits[len++] = '_';
    // Keep only the latest text above the base, however many operands.
    TextValue replaced = TextReplace(rt, result, TextValue(digits, len), operand, Scan::kPlain);
    if (replaced.missing()) return replaced.code();
    result = rs.ReturnText(base, replaced);
    if (result.missing()) return result.code();
    // Stopping when the position does not advance keeps the loop from running forever on the same
    // operand.
    if (o.at_end || o.next <= pos) break;
    pos = o.next;
  }
  return call.ReturnText(result);
}

}  // namespace vendalo::builtins
