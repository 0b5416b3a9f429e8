// Option parameters: KEY:value and KEY=value items of definition texts.
//
// Normal form: a key counts at the start or right after one of ": &/"; the
// value runs to the next of those four outside quoted sections.  NUL form:
// parameters separated by NUL, a key counts at the start or after a NUL,
// searching is plain, the value runs to the next NUL.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

enum class ParamForm : std::uint8_t { kNormal = 0, kNul = 1 };

struct ParamSpan {
  std::uint16_t start = 0xFFFF;  // 0xFFFF: not found
  std::uint16_t length = 0;
  Code code = 0xFFFF;  // 0 when found; 65535 absent key; else result-stack code
};

ParamSpan ParamFind(Runtime& rt, TextValue options, TextValue key, ParamForm form);
// View of the value; how 1 removes one pair of enclosing quotes, how 3 gives
// TextClean of the value (a copy, one new slot, made for an absent key
// too); an absent key gives an empty text.  A missing `options` passes its
// code through as a missing text.
TextValue ParamValue(Runtime& rt, TextValue options, TextValue key, int how,
                     ParamForm form = ParamForm::kNormal);
// Pushes the value as a new temporary, unquoted unless the key contains "%".
// An absent key pushes an empty temporary and returns 0 (use ParamFind to
// tell absence apart); 145 when the push fails; a missing `options` pushes
// nothing and returns its code.
[[nodiscard]] Code PushParam(Runtime& rt, TextValue options, TextValue key);

}  // namespace vendalo
