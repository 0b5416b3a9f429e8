/*
 * Takes field values from buffers, file records and expressions, and stores texts back with the
 * effects that follow. FieldValue fetches a value, StoreField converts, shows and saves it, and
 * ShowFields runs the two in turn over a range of fields. StoreField calls ShowFields again for
 * dependent fields, with bits taken out of the rule so that the recursion ends. A window record
 * must be current before a value is moved, and intermediate texts live on the result stack under a
 * ResultMark.
 */
#include "screen/field_values.h"

#include <cstring>

#include "core/catalog.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/record_buffer.h"
#include "lang/evaluator.h"
#include "lang/field_types.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "screen/bracket_substitution.h"
#include "screen/field_controls.h"
#include "screen/option_keywords.h"
#include "screen/screen_record.h"
#include "screen/window_links.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

// PreloadField pops this string list; kHandedBack in field_windows.cc is the same list, so the two
// numbers must agree.
constexpr std::uint16_t kPreloads = 34;
constexpr std::int32_t kAuxStatCheckBoxes = 0x10;
constexpr std::uint16_t kWarningScreens = 2;  // option flags bit: a bad field number is 124

struct Context {
  WindowRecord rec;
  ScreenRecord screen;
  FieldRecord* field = nullptr;
};

// The current window record, its screen and field n.
Code Locate(Runtime& rt, std::uint16_t n, Context* c) {
  if (!ReadCurrentWindowRecord(rt, &c->rec) || !ReadScreen(rt, c->rec.screen, &c->screen))
    return rc::kBadInputData;
  c->field = c->screen.Field(n);
  if (!c->field)
    return (c->screen.creation_flags & kWarningScreens) ? rc::kUndefWarning : rc::kDataOutBound;
  return rc::kOk;
}

TextValue Buffer(const WindowRecord& rec, const FieldRecord& f, bool second) {
  const unsigned char* base = second ? rec.second_values() : rec.first_values();
  // A field reaching past the buffer reads as empty, not missing, so no error arises: offset 10
  // and width 5 need 15 bytes and fail a values_size of 14. StoreField refuses the same field with
  // an error.
  if (!base || f.values_offset + f.stored_width > rec.values_size) return TextValue();
  return TextValue(reinterpret_cast<const char*>(base + f.values_offset), f.stored_width);
}

// The value-handling type of a field ("P" is stored as "A").
char ValueType(const FieldRecord& f) { return f.type == 'P' ? 'A' : f.type; }

// Message 0017 with the field number and the text, added to the detail.
void NoteBadField(Runtime& rt, std::uint16_t n, TextValue text) {
  ResultMark mark(rt.results());
  TextValue format = rt.results().PushCopy(CatalogMessage(rt, "0017"_tv));
  if (format.missing() || format.empty()) format = "Bad params for screen field %s\r\n (%s)"_tv;
  const char* f = TextCString(rt, format);
  char number[8];
  std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(n));
  const char* t = TextCString(rt, text.missing() ? TextValue() : text);
  TextValue line = TextFormat(rt, 1024, f, number, t);
  if (line.present()) (void)SetErrorDetail(rt, 0, line, true);
}

// The stored form of a text for the field: an "L" value already stored
// ("0", "1" or blank) stays as it is.
TextValue StoredForm(Runtime& rt, const FieldRecord& f, TextValue text) {
  const char type = ValueType(f);
  if (type == 'L' && text.len <= 1 && (text.empty() || text[0] == '0' || text[0] == '1' ||
                                       text[0] == ' ')) {
    ResultMark mark(rt.results());
    // Pads to the stored width: "1" in width 3 becomes "1" and two blanks, an empty text three
    // blanks.
    TextValue one = rt.results().PushBytes(f.stored_width ? f.stored_width : 1, ' ');
    if (one.missing()) return mark.Return(one);
    if (text.len) rt.results().TopData()[0] = text[0];
    return mark.Return(rt.results().TopText());
  }
  return NormaliseInput(rt, type, text, f.stored_width);
}

}  // namespace

TextValue FieldValue(Runtime& rt, std::uint16_t s, std::uint16_t n) {
  ResultMark mark(rt.results());
  Context c;
  if (Code code = Locate(rt, n, &c)) return mark.Return(TextValue::Missing(code));
  const FieldRecord& f = *c.field;
  TextValue v;
  // The order of the tests decides when several bits match. With s = 118 (source bits 2 and 4) a
  // field with both flags is read from the record buffer while its file is current, otherwise from
  // ASSIGN$; with s = 116 (source bit 4 alone) it comes from ASSIGN$ in either case.
  if (s == 0) {
    v = rt.results().PushCopy(Buffer(c.rec, f, false));
  } else if (s & store_rule::kSecondBuffer) {
    v = rt.results().PushCopy(Buffer(c.rec, f, true));
  } else if ((s & f.flags & field_flag::kFileBound) && f.file == CurrentFile(rt)) {
    // The record buffer holds the stored form; the screen takes the value
    // as it is shown, which StoreField turns back into the stored form.
    v = GetField(rt, f.file, f.field, half::kCurrent);
    if (v.present()) v = ShowValue(rt, ValueType(f), v, f.shown_width);
  } else if (s & f.flags & field_flag::kAssigned) {
    const TextValue assign = c.screen.Item(n, item::kAssign);
    TextValue expr = Substitute(rt, assign, subst::kCommon | subst::kNoTrim, c.screen.options());
    v = expr.missing() ? expr : EvaluateAsText(rt, expr);
    if (v.missing()) NoteBadField(rt, n, assign);
  } else if ((s & 1) || f.file == 0) {
    v = rt.results().PushCopy(TextValue());
  } else {
    v = GetField(rt, f.file, f.field, half::kCurrent);
  }
  // A failing ASSIGN$ item was noted above with its expression; the test keeps the message from
  // being added twice.
  if (v.missing() && (s & f.flags & field_flag::kAssigned) == 0)
    NoteBadField(rt, n, TextValue());
  return mark.Return(v);
}

Code StoreField(Runtime& rt, std::uint16_t r, std::uint16_t n, TextValue text) {
  ResultMark mark(rt.results());
  Context c;
  if (Code code = Locate(rt, n, &c)) return mark.Release(code);
  FieldRecord f = *c.field;
  if (f.error) return mark.Release(f.error);
  if (text.missing()) return mark.Release(text.code());
  text = rt.results().PushCopy(text);
  if (text.missing()) return mark.Release(text.code());

  // Step 2.
  TextValue shown, stored;
  if (r & f.flags & field_flag::kClearable) {
    shown = TextValue();
    stored = text;
  } else {
    stored = StoredForm(rt, f, text);
    if (stored.missing()) return mark.Release(stored.code());
    shown = ShowValue(rt, ValueType(f), stored, f.shown_width);
    if (shown.missing()) return mark.Release(shown.code());
    if (f.type != 'F') shown = TextTrim(shown, 2);
  }
  // Step 3.
  if (f.edit_order != kHiddenField) {
    // Bit value 0x10 marks a check box and 1 its state: a stored "1" gives 0x11, "0" or blank
    // 0x10. The control is filled before the comparison in step 4, so a retyped value that is
    // stored unchanged still gets its display form back.
    std::uint16_t check = 0;
    if (f.type == 'L' && TestStateBits(rt, sysvar::kAuxStat, kAuxStatCheckBoxes))
      check = 0x10 | (stored.len && stored[0] == '1' ? 1 : 0);
    (void)SetFieldText(rt, n, shown, check);
  }
  // Step 4.
  unsigned char* base = c.rec.first_values();
  if (!base || f.values_offset + f.stored_width > c.rec.values_size) {
    // A field of stored width 0 has no bytes to place, so it ends here with 0, without steps 5 to
    // 7.
    if (f.stored_width == 0) return mark.Release(rc::kOk);
    return mark.Release(rc::kDataOutBound);
  }
  const std::uint16_t w = f.stored_width;
  TextValue buffer = rt.results().PushBytes(w, ' ');
  if (buffer.missing()) return mark.Release(buffer.code());
  char* fitted = rt.results().TopData();
  // Cuts or pads to the stored width: for width 5, "AB" gains three blanks and "ABCDEFG" becomes
  // "ABCDE". Trailing blanks therefore do not count as a change below.
  std::memcpy(fitted, stored.ptr, stored.len < w ? stored.len : w);
  // An unchanged value also skips PERFORM$ and UPDFIELDS$; rules 230 and 244 contain bit 128 and
  // get past this test.
  if (!(r & store_rule::kForce) && std::memcmp(base + f.values_offset, fitted, w) == 0)
    return mark.Release(rc::kOk);
  // Step 5.
  std::memcpy(base + f.values_offset, fitted, w);
  // Step 6.
  if ((r & f.flags & field_flag::kOwnFile) && f.file) {
    // Buffer and record are written before PERFORM$ runs, so an expression that reads the field
    // finds the new value.
    if (Code code = SetField(rt, f.file, f.field, TextValue(fitted, w)); IsError(code))
      return mark.Release(code);
  }
  // Step 7.
  if (r & f.flags & (field_flag::kPerform | field_flag::kUpdFields)) {
    const TextValue perform = c.screen.Item(n, item::kPerform);
    if (!perform.empty()) {
      TextValue expr = Substitute(rt, perform, 0, TextValue());
      if (expr.missing()) return mark.Release(expr.code());
      if (Code code = EvaluateForEffect(rt, expr)) return mark.Release(code);
    }
    if (r & f.flags & field_flag::kUpdFields) {
      // Without bit 64 the fields shown again do not update further fields in turn. Rule 118
      // becomes 54, which keeps both value sources and still runs PERFORM$.
      const std::uint16_t again = static_cast<std::uint16_t>(r & ~field_flag::kUpdFields);
      const TextValue names = c.screen.Item(n, item::kUpdFields);
      const TextValue fd = OptionValue(rt, c.screen.options(), kw::kFd);
      const std::uint16_t count = ListCount(names, ';');
      for (std::uint16_t i = 1; i <= count; ++i) {
        // A name's position in the FD option is its field number: in "CODE,NAME,CITY", "CITY"
        // gives 3. An unknown name gives 0 and is passed over without an error.
        const std::uint16_t m = ListFind(fd, TextTrim(ListField(names, ';', i)), ',');
        if (!m) continue;
        if (Code code = ShowFields(rt, again, m, m)) return mark.Release(code);
      }
      // The mask takes out 2, 32 and 64, so 118 becomes 20 (4 and 16). Of the fields bound to the
      // screen's file, only those with flag 4 are then worked out again, without their PERFORM$;
      // flag 16 still carries a changed result into the record.
      const std::uint16_t dependent = static_cast<std::uint16_t>(r & 0xFF9D);
      for (std::uint16_t m = 1; m <= c.screen.field_count && c.screen.file; ++m) {
        const FieldRecord* g = c.screen.Field(m);
        if (m == n || !g || g->file != c.screen.file) continue;
        if (Code code = ShowFields(rt, dependent, m, m)) return mark.Release(code);
      }
    }
  }
  return mark.Release(rc::kOk);
}

Code ShowFields(Runtime& rt, std::uint16_t r, std::uint16_t first, std::uint16_t last) {
  Context c;
  if (!ReadCurrentWindowRecord(rt, &c.rec) || !ReadScreen(rt, c.rec.screen, &c.screen))
    return rc::kBadInputData;
  if (last == 0xFFFF || last > c.screen.field_count) last = c.screen.field_count;
  if (first == 0) first = 1;
  // Rule 116 has only source bit 4, so a field without that flag is skipped and keeps what was
  // typed. A rule with none of the three bits skips no field.
  const std::uint16_t sources = r & 7;
  for (std::uint16_t n = first; n <= last; ++n) {
    // A mark for each field releases its texts before the next one, so they do not pile up on a
    // long screen.
    ResultMark mark(rt.results());
    const FieldRecord* f = c.screen.Field(n);
    if (!f) break;
    if (sources && !(sources & f->flags)) continue;
    TextValue v = FieldValue(rt, r, n);
    if (v.missing()) return mark.Release(v.code());
    if (Code code = StoreField(rt, r, n, v); IsError(code)) return mark.Release(code);
  }
  return rc::kOk;
}

Code EvaluateOption(Runtime& rt, std::uint16_t keyword, std::uint16_t n) {
  ResultMark mark(rt.results());
  Context c;
  if (!ReadCurrentWindowRecord(rt, &c.rec) || !ReadScreen(rt, c.rec.screen, &c.screen))
    return rc::kBadInputData;
  TextValue options = rt.results().PushCopy(c.screen.options());
  if (options.missing()) return mark.Release(options.code());
  TextValue value = OptionValue(rt, options, keyword);
  if (n) value = ListField(value, ',', n);
  if (TextTrim(value).empty()) return mark.Release(rc::kOk);
  return mark.Release(EvaluateForEffect(rt, value));
}

Code PreloadField(Runtime& rt) {
  StringArea& sa = rt.strings();
  if (sa.Count(kPreloads) == 0) return rc::kOk;
  ResultMark mark(rt.results());
  // The element leaves the list before anything is stored, so a value that the store refuses is
  // not tried again.
  TextValue top = sa.PopValue(kPreloads);
  if (top.missing()) return mark.Release(top.code());
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec)) return mark.Release(rc::kBadInputData);
  const std::uint16_t n = rec.current_field ? rec.current_field : 1;
  const TextValue value = TextUnquote(TextTrim(ListField(top, ':', 1)));
  const TextValue names = ListRest(top, ':');
  Code code = StoreField(rt, store_rule::kTyped, n, value);
  if (IsError(code) || names.empty()) return mark.Release(code);
  ScreenRecord s;
  if (!ReadScreen(rt, rec.screen, &s)) return mark.Release(rc::kOk);
  const TextValue fd = OptionValue(rt, s.options(), kw::kFd);
  // One semicolon outside quotes makes it the separator for the whole text: "NAME,CITY" gives two
  // names, but "A,B;C" gives "A,B" and "C".
  const char sep = TextFindChar(names, 0, ';', Scan::kQuoteAware) != kNone ? ';' : ',';
  const std::uint16_t count = ListCount(names, sep);
  for (std::uint16_t i = 1; i <= count; ++i) {
    const std::uint16_t m = ListFind(fd, TextTrim(ListField(names, sep, i)), ',');
    if (!m) continue;
    // Rule 116 lacks source bit 2, so a named field is worked out from ASSIGN$ and not reread from
    // the record.
    if (Code c = ShowFields(rt, store_rule::kPaging, m, m); IsError(c)) return mark.Release(c);
  }
  return mark.Release(rc::kOk);
}

Code ScreenBackup(Runtime& rt, TextValue option, bool save) {
  if (option.missing()) return rc::kOk;
  ResultMark mark(rt.results());
  TextValue v = TextUnquote(TextTrim(option));
  constexpr TextValue kForm = "SCRBACK="_tv;
  if (v.len <= kForm.len || TextSub(v, 0, kForm.len).view() != kForm.view())
    return mark.Release(rc::kOk);
  const TextValue name = TextTrim(TextSub(v, kForm.len));
  if (KindOfName(name) != varkind::kText) return mark.Release(rc::kOk);
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec) || !rec.block) return mark.Release(rc::kOk);
  if (save) {
    // The variable receives the raw bytes without field borders, so the values fit only a screen
    // with the same offsets and widths.
    const TextValue values(reinterpret_cast<const char*>(rec.first_values()), rec.values_size);
    return mark.Release(AssignFromText(rt, name, values, false));
  }
  if (Code c = ReadVariable(rt, name); IsError(c)) return mark.Release(c);
  const TextValue saved = rt.results().TopText();
  // A shorter value overwrites only the start of the buffer; a longer one is ignored with result
  // 0. The fields themselves do not change until they are shown with a rule that has bit 512.
  if (saved.len <= rec.values_size) std::memcpy(rec.second_values(), saved.ptr, saved.len);
  return mark.Release(rc::kOk);
}

TextValue ReplaceDollar(Runtime& rt, TextValue text, TextValue value) {
  return TextReplace(rt, text, "[$]"_tv, value, Scan::kPlain);
}

}  // namespace vendalo
