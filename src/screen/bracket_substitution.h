// Bracket substitution: every "[name]" of a menu, message, command or
// report text is replaced by a value: an option of a given option text, an
// option of the command line, or the name evaluated as an expression.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Flags of Substitute.
namespace subst {
inline constexpr int kQuoteAware = 1;    // brackets inside quoted sections are not pairs
inline constexpr int kNoTrim = 2;        // keep the blanks around a value
inline constexpr int kOptions = 4;       // look the name up as an option first
inline constexpr int kKeepEmpty = 16;    // an empty evaluated value stays empty (else "0")
inline constexpr int kQuote = 32;        // wrap each value in quotes ...
inline constexpr int kDoubleQuote = 64;  // ... double quotes instead of single ones
inline constexpr int kRescan = 128;      // scan a substituted value again
inline constexpr int kEscapes = 256;     // finally "\{" becomes "[" and "\}" becomes "]"
inline constexpr int kCommon = 21;       // from an option text, quote-aware, empty stays empty
}  // namespace subst

// Substitutions in one text with kRescan before the text counts as running
// away: a value that keeps bringing back brackets would otherwise never end.
inline constexpr std::uint16_t kMaxSubstitutions = 4096;

// Replaces each bracket pair of `text`, left to right:
//  1. The next "[" and its matching "]" (nested pairs count; with
//     kQuoteAware pairs are looked for outside quoted sections only).  A "["
//     without its "]" ends the work; the rest stays as it is.
//  2. With kOptions the name between them is looked up as an option
//     parameter of `options` (KEY:value or KEY=value, its value as written),
//     then as an option of the command line (which retries the name in the
//     other letter case).  The host's environment variables hold nothing
//     on this platform.
//  3. A name not found there is evaluated as an expression (its value as
//     text); an empty result becomes "0" unless kKeepEmpty.  A pair that
//     directly follows "%" is not evaluated: it stays in the text as it is.
//  4. Unless kNoTrim the value is trimmed of blanks; with kQuote it is
//     wrapped in quotes.
//  5. The pair is replaced by the value; scanning goes on after the value,
//     or, with kRescan, at the value's start.
// An evaluation error (122 and above) stops the work and is the result;
// so is a text that would pass 65535 characters (146) and, with kRescan, a
// text that needs more than kMaxSubstitutions substitutions (129, the text
// as it stands then in the error detail).  With kEscapes "\{" and "\}" become
// "[" and "]" at the end, so that a written bracket escapes substitution.
// The result is one new temporary (return convention, core/result_stack.h)
// or a missing text carrying the code.  A missing `text` passes through;
// a missing `options` counts as empty.
TextValue Substitute(Runtime& rt, TextValue text, int flags, TextValue options);

// Makes Substitute (with no option text) the bracket substitution of the
// evaluator's operand providers (lang/operand_providers.h).
void RegisterBracketSubstitution(Runtime& rt);

}  // namespace vendalo
