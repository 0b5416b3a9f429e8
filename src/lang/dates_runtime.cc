// The runtime layer of lang/dates.h: the century rule and the blank-date
// bit from the state words, the date order from the language code, the
// month names and long date pattern from the locale texts, and today from
// the platform clock, all read afresh at every call.
#include "core/list_ops.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/dates.h"
#include "lang/locale_texts.h"
#include "lang/system_variables.h"
#include "platform/clock.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

// Environment element holding the current language code.
constexpr std::uint16_t kLanguageElement = 4;

}  // namespace

std::int32_t Today(Runtime& rt) {
  const DateTime now = ClockOf(rt.platform()).Now();
  // A clock that does not know the date gives 0 (not a valid date).
  if (!IsValidDate(now.year, now.month, now.day)) return 0;
  return now.year * kDateYear + now.month * kDateMonth + now.day;
}

bool LanguageDayFirst(Runtime& rt) {
  const TextValue language = rt.strings().Get(strlist::kEnvironment, kLanguageElement);
  return !language.empty() && ListFind("ES,FR,IT"_tv, language, ',') != 0;
}

DateSettings CurrentDateSettings(Runtime& rt) {
  DateSettings s;
  s.day_first = LanguageDayFirst(rt);
  s.base_year = GetStateWord(rt, sysvar::kBYear);
  s.break_year = GetStateWord(rt, sysvar::kBkYear);
  s.blank_empty = TestStateBits(rt, sysvar::kAuxStat, auxstat::kBlankDate);
  s.today = Today(rt);
  const LocaleTexts lt = CurrentLocaleTexts(rt);
  s.month_names = lt.month_names;
  s.long_date = lt.long_date;
  return s;
}

TextValue ReadDate(Runtime& rt, TextValue typed) {
  return ReadDate(rt, typed, CurrentDateSettings(rt));
}

TextValue ShowDate(Runtime& rt, TextValue stored, int form) {
  return ShowDate(rt, stored, form, CurrentDateSettings(rt));
}

}  // namespace vendalo
