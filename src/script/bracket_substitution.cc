/*
 * Runs a statement text through the substitution provider, which is looked up anew on each call so
 * that late registration counts.
 */
#include "script/bracket_substitution.h"

#include "lang/operand_providers.h"

namespace vendalo {

namespace {
constexpr int kStatementFlags = 1;
}  // namespace

TextValue SubstituteBrackets(Runtime& rt, TextValue text) {
  auto substitute = Providers(rt).substitute;
  if (!substitute || text.missing()) return text;
  return substitute(rt, text, kStatementFlags);
}

}  // namespace vendalo
