/*
 * Converts field values between typed, stored and displayed text, steered by a one-letter type.
 * NormaliseInput cleans typed text by type and then has FitToWidth size it; ShowValue goes the
 * other way, choosing a date form, a locale word or a numeric mask. Intermediate texts live on the
 * shared result stack, and a ResultMark opened near entry drops them when the result leaves
 * through Return or Release. VariableFieldType and VariableDecimals resolve types and decimal
 * counts held in variables or state words.
 */
#include "lang/field_types.h"

#include <cstring>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/dates.h"
#include "lang/edit_masks.h"
#include "lang/locale_texts.h"
#include "lang/numbers.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"

namespace vendalo {

namespace {

bool IsLeftAligned(char t) { return t == 'A' || t == 'B' || t == 'C' || t == 'P'; }
// '0' is no number type here: NormaliseInput leaves such a value unmasked and at most fits it.
bool IsNumberType(char t) { return t == 'N' || (t >= '1' && t <= '9'); }

// v followed by blanks, cut to w characters.
TextValue PadRight(Runtime& rt, TextValue v, std::uint16_t w) {
  TextValue out = rt.results().PushBytes(w, ' ');
  if (out.missing()) return out;
  std::memcpy(rt.results().TopData(), v.ptr, v.size() < w ? v.size() : w);
  return out;
}

// Blanks in front so that v is right-aligned in w characters (v fits).
TextValue PadLeft(Runtime& rt, TextValue v, std::uint16_t w) {
  TextValue out = rt.results().PushBytes(w, ' ');
  if (out.missing()) return out;
  // w - v.size() must not go negative, or the copy would start before the buffer; FitToWidth gets
  // here only after its branch for longer texts has returned.
  std::memcpy(rt.results().TopData() + (w - v.size()), v.ptr, v.size());
  return out;
}

// Keeps only digits and blanks.
TextValue DigitsAndBlanks(Runtime& rt, TextValue v) {
  return TextKeep(rt, v, "0123456789 "_tv);
}

}  // namespace

TextValue FitToWidth(Runtime& rt, char type, TextValue v, std::uint16_t w) {
  if (v.missing()) return v;
  ResultMark mark(rt.results());
  if (type == 'V') return mark.Return(v);
  if (IsLeftAligned(type)) return mark.Return(PadRight(rt, v, w));
  if ((type == 'D' || type == 'F') && w == 6 && v.size() == 8)
    return mark.Return(TextSub(v, 2, 6));
  TextValue t = TextTrim(v, 3);
  // A text that is too long can only give up decimals, so its point must lie inside the width.
  // "123.456" in width 5 has p = 3 and room for one decimal, giving the mask "###.#"; "1234.5" has
  // p = 4 and room for none, so the mask stays "#####"; "12345.6" has p = 5 and is refused.
  if (t.size() > w) {
    std::uint16_t p = TextFindChar(t, 0, '.', Scan::kPlain);
    if (p == kNone || p >= w) return mark.Return(TextValue::Missing(rc::kDataOutBound));
    int decimals = static_cast<int>(w) - p - 1;
    TextValue m = rt.results().PushBytes(w, '#');
    if (m.missing()) return mark.Return(m);
    if (decimals > 0) rt.results().TopData()[p] = '.';
    return mark.Return(ApplyNumericMask(rt, m, t, true));
  }
  return mark.Return(PadLeft(rt, t, w));
}

TextValue FormatWithDecimals(Runtime& rt, int decimals, TextValue number, std::uint16_t width) {
  ResultMark mark(rt.results());
  char type = static_cast<char>('0' + (decimals < 1 ? 0 : decimals > 9 ? 9 : decimals));
  // A count below 1 takes the mask of 'N', so the '0' computed above is not used; a count of 12
  // uses '9'.
  TextValue m = decimals < 1 ? MaskOfType(rt, 'N', width, true) : MaskOfType(rt, type, width, true);
  if (m.missing()) return mark.Return(m);
  return mark.Return(ApplyNumericMask(rt, m, number, true));
}

TextValue NormaliseInput(Runtime& rt, char type, TextValue v, std::uint16_t w) {
  if (v.missing()) return v;
  ResultMark mark(rt.results());
  TextValue s = v;
  switch (type) {
    case 'B':
    case 'C': {
      s = DigitsAndBlanks(rt, v);
      if (s.missing()) return mark.Return(s);
      if (w != 0xFFFF) {
        s = FitToWidth(rt, type, s, w);
        if (s.missing()) return mark.Return(s);
      }
      // Comes after the fitting so that the padding turns into zeros too: "12 3" in width 6 is
      // first "12 3  " and then "120300". An entirely blank value stays blank and thus distinct
      // from zero.
      if (type == 'C' && !TextTrim(s, 3).empty()) {
        s = TextTranslate(rt, s, " "_tv, "0"_tv);
      }
      return mark.Return(s);
    }
    case 'D':
    case 'F':
      s = ReadDate(rt, v);
      break;
    case 'L': {
      LocaleTexts loc = CurrentLocaleTexts(rt);
      char c = v.empty() ? ' ' : v[0];
      // Only ASCII letters are folded. With the English letters " NY", "y" is stored as "1" and
      // "n" as "0"; a letter that matches none is stored as blank.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      const char* out = " ";
      if (c == loc.LogicalLetter(0))
        out = " ";
      else if (c == loc.LogicalLetter(1))
        out = "0";
      else if (c == loc.LogicalLetter(2))
        out = "1";
      s = TextValue(out, 1);
      break;
    }
    default:
      if (IsNumberType(type)) {
        TextValue clean = CleanTypedNumber(rt, v);
        if (clean.missing()) return mark.Return(clean);
        // 65535 stands for no fitting and is not meant as a mask width, so 20 is used, which is
        // also the most characters CleanTypedNumber keeps.
        std::uint16_t mw = w == 0xFFFF ? static_cast<std::uint16_t>(20) : w;
        TextValue m = MaskOfType(rt, type, mw, true);
        if (m.missing()) return mark.Return(m);
        s = ApplyNumericMask(rt, m, clean, true);
      }
      break;
  }
  if (s.missing()) return mark.Return(s);
  if (w != 0xFFFF) s = FitToWidth(rt, type, s, w);
  return mark.Return(s);
}

TextValue ShowValue(Runtime& rt, char type, TextValue v, std::uint16_t w) {
  if (v.missing()) return v;
  ResultMark mark(rt.results());
  switch (type) {
    case 'D':
    case 'F': {
      // A blank F value shows as blanks, whereas a blank D value still goes to ShowDate.
      if (type == 'F' && TextTrim(v, 3).empty()) return mark.Return(rt.results().PushBytes(w, ' '));
      if (w == 8) return mark.Return(ShowDate(rt, v, 1));
      if (w == 10) return mark.Return(ShowDate(rt, v, 2));
      return mark.Return(rt.results().PushBytes(w, ' '));
    }
    case 'L': {
      LocaleTexts loc = CurrentLocaleTexts(rt);
      char c = v.empty() ? ' ' : v[0];
      // An unknown stored character counts as false, unlike on input, where an unknown letter
      // becomes blank.
      int which = c == ' ' ? 0 : c == '0' ? 1 : c == '1' ? 2 : 1;
      return mark.Return(FitToWidth(rt, 'A', loc.LogicalWord(which), w));
    }
    default:
      break;
  }
  if (IsNumberType(type)) {
    // The mask keeps "." as its decimal point: a mask built with a locale
    // decimal of "," would read as grouping.  Mode 255 writes the locale's
    // characters.
    TextValue m = MaskOfType(rt, type, w, true);
    if (m.missing()) return mark.Return(m);
    return mark.Return(ApplyMask(rt, m, TextTrim(v, 3), 255));
  }
  if (w != v.size()) return mark.Return(FitToWidth(rt, type, v, w));
  return mark.Return(v);
}

Code VariableFieldType(Runtime& rt, std::uint16_t n, FieldType* out) {
  ResultMark mark(rt.results());
  TextValue name = TextFormat(rt, 5, "_V%u$", static_cast<unsigned>(n));
  if (name.missing()) return mark.Release(rc::kVariableScreenField);
  if (FindVariable(rt, name).index == kNoVariable) return mark.Release(rc::kVariableScreenField);
  if (Code c = ReadVariable(rt, name); c) return mark.Release(rc::kVariableScreenField);
  TextValue v = rt.results().TopText();
  if (v.empty()) return mark.Release(rc::kVariableScreenField);
  // "N12" gives type 'N' and width 12. The width is clamped to 0..65535 before it is narrowed, and
  // *out is written only on success.
  std::int32_t w = TextInteger(TextSub(v, 1));
  out->type = v[0];
  out->width = static_cast<std::uint16_t>(w < 0 ? 0 : w > 0xFFFF ? 0xFFFF : w);
  return mark.Release(rc::kOk);
}

TextValue VariableDecimals(Runtime& rt, TextValue mask) {
  if (mask.missing()) return mask;
  ResultMark mark(rt.results());
  std::uint16_t at = TextFind(mask, ",."_tv, Scan::kQuoteAware);
  // When ",." is not found, at + 2 wraps round to 1, so `at` itself has to be tested and not just
  // `from`.
  std::uint16_t from = static_cast<std::uint16_t>(at + 2);
  if (at == kNone || from >= mask.size()) return mark.Return(mask);
  std::uint16_t last = kNone;
  for (std::uint16_t i = mask.size(); i-- > 0;) {
    char c = mask[i];
    if (c == '#' || (c >= '0' && c <= '9')) {
      last = i;
      break;
    }
  }
  if (last == kNone || last < from) return mark.Return(mask);
  std::int32_t count = 0;
  if (mask[from] == '#') {
    count = GetStateWord(rt, sysvar::kDx);
    if (count == 0) count = GetStateWord(rt, sysvar::kPrecis);
  } else {
    FieldType ft;
    std::int32_t n = TextInteger(TextSub(mask, from));
    if (n < 0 || n > 99 || VariableFieldType(rt, static_cast<std::uint16_t>(n), &ft))
      return mark.Return(mask);
    count = (ft.type >= '0' && ft.type <= '9') ? ft.type - '0' : 0;
  }
  std::uint16_t places = static_cast<std::uint16_t>(last - from + 1);
  TextValue out = rt.results().PushCopy(mask);
  if (out.missing()) return mark.Return(out);
  char* w = rt.results().TopData();
  std::uint32_t v = count < 0 ? 0 : static_cast<std::uint32_t>(count);
  // Writes the count right-aligned with leading zeros, so the mask keeps its length: "#,.##" with
  // a count of 3 has from = 3 and two places and becomes "#,.03". Digits that exceed the places
  // are lost on the left.
  for (std::uint16_t i = places; i-- > 0;) {
    w[from + i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return mark.Return(out);
}

}  // namespace vendalo
