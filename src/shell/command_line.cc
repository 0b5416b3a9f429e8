/*
 * Turns the process's command line into option values in two stages. The wide line is narrowed to
 * 8-bit text and normalised, and that result must be stored as environment element 1 before
 * OptionValue, OptionByNumber or OptionPosition can find anything. Temporaries are held on the
 * result stack under a mark, and failures travel as missing texts, except in OptionPosition, which
 * answers 0 for them.
 */
#include "shell/command_line.h"

#include "core/list_ops.h"
#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "shell/environment.h"

namespace vendalo {

std::string JoinCommandWords(std::span<const std::string_view> words) {
  std::string line;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) line += ' ';
    line += words[i];
  }
  // The cast matters where char is signed: a last byte of 128 or above would be negative and be
  // dropped as well.
  if (!line.empty() && static_cast<unsigned char>(line.back()) <= 13) line.pop_back();
  return line;
}

TextValue WideToText(Runtime& rt, std::u16string_view wide) {
  // Count the characters first: a surrogate pair gives one.
  std::size_t n = 0;
  for (std::size_t i = 0; i < wide.size(); ++i, ++n) {
    char16_t u = wide[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF)
      ++i;
  }
  // Checked before the cast below, which would turn 65536 into 0.
  if (n > 0xFFFF) return TextValue::Missing(rc::kStringTooLong);
  TextValue out = rt.results().PushBytes(static_cast<std::uint16_t>(n), 255);
  if (out.missing()) return out;
  char* p = rt.results().TopData();
  // Must pair surrogates exactly as the counting loop does, since only n bytes were reserved. For
  // a pair, u stays the high half, so it gives one "?".
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char16_t u = wide[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF)
      ++i;
    *p++ = u <= 0xFF ? static_cast<char>(u) : '?';
  }
  return out;
}

TextValue CommandLineNormalForm(Runtime& rt, TextValue line) {
  if (line.missing()) return line;
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  TextValue t = TextTrim(line, 3);
  // Each round halves the runs of blanks; the previous round's copy is
  // dropped so that a long line does not pile up on the stack.
  while (TextFind(t, "  "_tv, Scan::kQuoteAware) != kNone) {
    TextValue shorter = TextReplace(rt, t, "  "_tv, " "_tv, Scan::kQuoteAware);
    if (shorter.missing()) return mark.Return(shorter);
    // Without progress the loop would never end.
    if (shorter.size() >= t.size()) break;
    t = rs.ReturnText(mark.mark(), shorter);
  }
  // The longer pattern goes first; otherwise " --TRACE" would become " /-TRACE".
  t = TextReplace(rt, t, " --"_tv, " /"_tv, Scan::kQuoteAware);
  t = TextReplace(rt, t, " -"_tv, " /"_tv, Scan::kQuoteAware);
  return mark.Return(t);
}

namespace {

// One spelling of an option.  `found` tells whether NAME: or NAME= occurred
// at a counting position at all (whatever its value).
TextValue LookUpSpelling(Runtime& rt, TextValue line, TextValue name, bool* found) {
  if (name.empty()) return TextValue();
  ParamSpan span = ParamFind(rt, line, name, ParamForm::kNormal);
  // Not found leaves *found alone, so the caller can tell an absent option from one with an empty
  // value.
  if (span.code == kNone) return TextValue();
  if (span.code != 0) return TextValue::Missing(span.code);
  *found = true;
  return TextClean(rt, TextSub(line, span.start, span.length));
}

}  // namespace

TextValue OptionValueIn(Runtime& rt, TextValue command_line, TextValue name) {
  if (command_line.missing()) return command_line;
  if (name.missing()) return name;
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  bool found = false;
  const std::uint16_t spellings = ListCount(name, ';');
  for (std::uint16_t k = 1; k <= spellings; ++k) {
    TextValue spelling = ListField(name, ';', k);
    TextValue value = LookUpSpelling(rt, command_line, spelling, &found);
    if (value.missing()) return mark.Return(value);
    if (!value.empty()) return mark.Return(value);
    rs.ReleaseTo(mark.mark());
    if (spelling.empty()) continue;
    // "`" is the character just before "a": APNAME is retried as apname, and a name starting with
    // "a" in upper case.
    TextValue folded =
        spelling.at(0) <= '`' ? TextLower(rt, spelling) : TextUpper(rt, spelling);
    if (folded.missing()) return mark.Return(folded);
    value = LookUpSpelling(rt, command_line, folded, &found);
    if (value.missing()) return mark.Return(value);
    if (!value.empty()) return mark.Return(value);
    rs.ReleaseTo(mark.mark());
  }
  // Compares with the whole first entry, "?;HELP", so asking for "HELP" alone never gives YES.
  if (found && name.Is(ListField(kOptionTable, ',', opt::kHelp).view()))
    return mark.Return("YES"_tv);
  return mark.Return(TextValue());
}

TextValue OptionValue(Runtime& rt, TextValue name) {
  return OptionValueIn(rt, EnvironmentElement(rt, env::kCommandLine), name);
}

TextValue OptionByNumber(Runtime& rt, std::uint16_t n) {
  if (n < 1 || n > opt::kCount) {
    ResultMark mark(rt.results());
    return mark.Return(TextValue());
  }
  return OptionValue(rt, ListField(kOptionTable, ',', n));
}

std::uint16_t OptionPosition(Runtime& rt, std::uint16_t n, TextValue list) {
  ResultMark mark(rt.results());
  TextValue value = OptionByNumber(rt, n);
  // With MODE:prntofile the cleaned value is PRNTOFILE, which gives 2 in kModeValues.
  if (value.missing() || value.empty()) return 0;
  return ListFind(list, value, ',');
}

}  // namespace vendalo
