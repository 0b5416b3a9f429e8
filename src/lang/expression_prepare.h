// Preparation of an expression text: the checks and rewrites done once,
// before anything of the text is evaluated.
//
//   1 the parentheses outside quoted sections must balance      (else 129)
//   2 every run of blanks outside quoted sections must follow an
//     operator character or be followed by one                  (else 147)
//   3 every blank outside quoted sections is removed
//   4 the macro calls _ACCEPT#( and then _ACCEPT$( are replaced by the
//     formulas that read an item of the current dialog's result list
//
// A blank is the character 32 only (tabs are ordinary characters here).
// Quoted sections are those of core/text_ops.h: ' or " up to the same
// character, no escape, an unclosed section runs to the end.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The operator characters of expressions; the last byte is 0xF7 (the
// division-like operator "less per cent").
inline constexpr TextValue kOperatorChars = "*/!%\xF7+-(;,:)=><&@|"_tv;
bool IsOperatorChar(unsigned char ch);

// The replacement formulas of the macros, a comma list: field 1 for
// _ACCEPT$(, field 2 for _ACCEPT#( (field 3 is not used); "%s" stands for
// the macro's first argument.
inline constexpr TextValue kAcceptPatterns =
    "FN$TRIM(FN$PARM(_$(.envvar;.dialog);%s);'FIT'),"
    "FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);%s);'FIT')),"
    "puretest(%s)+puretest(%s)"_tv;

// Prepares `text`.  The result is `text` itself when nothing had to change,
// else one new temporary above the caller's mark (return convention of
// core/result_stack.h).  Failures give a missing text with the code and
// set the error detail (nothing is recorded in the error record; that is
// the caller's business):
//   129 unbalanced parentheses        detail: the whole text
//   147 misplaced blank               detail: the text from that blank on
//   146 the rewritten text would pass 65535 characters
//   145 the result stack is full
// A missing `text` passes through.
TextValue PrepareExpression(Runtime& rt, TextValue text);

}  // namespace vendalo
