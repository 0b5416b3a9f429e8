// The runtime layer of lang/numbers.h: reads _PRECIS and the locale texts
// afresh at every call and hands them to the parameterised functions.
#include "core/runtime.h"
#include "lang/locale_texts.h"
#include "lang/numbers.h"
#include "lang/system_variables.h"

namespace vendalo {

int Precision(Runtime& rt) { return ClampPrecision(GetStateWord(rt, sysvar::kPrecis)); }

std::int32_t Scale(Runtime& rt) { return Scale(Precision(rt)); }

NumberResult IntegerToNumber(Runtime& rt, std::int16_t i) {
  return IntegerToNumber(i, Precision(rt));
}

IntegerResult NumberToInteger(Runtime& rt, std::int32_t n) {
  return NumberToInteger(n, Precision(rt));
}

NumberResult ApplyNumberOperator(Runtime& rt, std::uint8_t op, std::int32_t a, std::int32_t c) {
  return ApplyNumberOperator(op, a, c, Precision(rt));
}

NumberResult TextIntegerToNumber(Runtime& rt, TextValue t) {
  return TextIntegerToNumber(t, Precision(rt));
}

NumberResult TextToNumber(Runtime& rt, TextValue t) { return TextToNumber(t, Precision(rt)); }

TextValue NumberToText(Runtime& rt, std::int32_t n) { return NumberToText(rt, n, Precision(rt)); }

TextValue CleanTypedNumber(Runtime& rt, TextValue typed) {
  return CleanTypedNumber(rt, typed, CurrentLocaleTexts(rt));
}

}  // namespace vendalo
