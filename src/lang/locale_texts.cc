/*
 * Packs the locale settings into one string-area element and reads them back as views.
 * SetLocaleTexts writes the layout that ParseLocaleTexts splits at the NULs, and
 * CurrentLocaleTexts parses anew on each call, so a change shows at the next call. The accessors
 * then pick single letters, words or names out of those views.
 */
#include "lang/locale_texts.h"

#include <cstring>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"

namespace vendalo {

namespace {

TextValue QuotedField(TextValue list, std::uint16_t n) {
  return TextUnquote(ListField(list, ',', n));
}

}  // namespace

TextValue LocaleTexts::MonthName(std::int32_t m) const {
  if (m < 1 || m > 12) return TextValue();
  return ListField(month_names, ',', static_cast<std::uint16_t>(m));
}

char LocaleTexts::LogicalLetter(int which) const {
  if (which < 0 || which >= logical_letters.size()) return ' ';
  return logical_letters[static_cast<std::uint16_t>(which)];
}

TextValue LocaleTexts::LogicalWord(int which) const {
  if (which < 0 || which > 2) return TextValue();
  return ListField(logical_words, ',', static_cast<std::uint16_t>(which + 1));
}

LocaleTexts ParseLocaleTexts(TextValue element) {
  TextValue numbers = ListField(element, '\0', 1);
  TextValue dates = ListField(element, '\0', 2);
  if (numbers.empty()) numbers = kEnglishNumberSettings;
  if (dates.empty()) dates = kEnglishDateSettings;

  LocaleTexts lt;
  if (numbers.size() >= 1) lt.decimal = numbers[0];
  if (numbers.size() >= 2) lt.grouping = numbers[1];
  // The first two characters are dropped before the list is split, since the grouping character
  // may itself be a comma and would count as a separator.
  const TextValue lists = TextSub(numbers, 2);
  lt.accepted = QuotedField(lists, 1);
  lt.logical_letters = QuotedField(lists, 2);
  lt.logical_words = QuotedField(lists, 3);
  lt.month_names = QuotedField(dates, 1);
  lt.long_date = QuotedField(dates, 2);
  return lt;
}

LocaleTexts CurrentLocaleTexts(Runtime& rt) {
  return ParseLocaleTexts(rt.strings().Get(strlist::kEnvironment, 0));
}

Code SetLocaleTexts(Runtime& rt, TextValue number_settings, TextValue date_settings) {
  ResultMark mark(rt.results());
  // The 3 covers two NULs and the final blank; the sum is taken in 32 bits so that it can be
  // checked before narrowing.
  const std::uint32_t n = 3u + number_settings.size() + date_settings.size();
  if (n > 0xFFFF) return mark.Release(rc::kStringTooLong);
  TextValue slot = rt.results().PushBytes(static_cast<std::uint16_t>(n), 255);
  if (slot.missing()) return mark.Release(slot.code());
  char* p = rt.results().TopData();
  std::uint16_t at = 0;
  // An empty text may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (number_settings.size()) std::memcpy(p, number_settings.data(), number_settings.size());
  at = number_settings.size();
  p[at++] = '\0';
  if (date_settings.size()) std::memcpy(p + at, date_settings.data(), date_settings.size());
  at = static_cast<std::uint16_t>(at + date_settings.size());
  p[at++] = '\0';
  p[at++] = ' ';
  return mark.Release(rt.strings().Set(strlist::kEnvironment, 0, TextValue(p, at)));
}

}  // namespace vendalo
