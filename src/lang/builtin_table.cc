/*
 * Ties each built-in number to the code that runs it. The constant table supplies the standard
 * handler and the evaluation mode; BuiltinStore copies just the handlers, so a replacement affects
 * one runtime and leaves the mode as it was. RegisterBuiltins gives the evaluator the name lookup
 * and the call function, and the number found by the first selects the row used by the second.
 */
#include "lang/builtin_table.h"

#include "core/error_record.h"
#include "core/text_ops.h"
#include "lang/builtin_handlers.h"
#include "lang/operand_providers.h"

namespace vendalo {

using E = ArgEvaluation;

// ORDER: the names list of lang/builtin_names.h.
const BuiltinInfo kBuiltinTable[kBuiltinCount + 1] = {
    {"", E::kAll, nullptr},
    {"_#", E::kAll, builtins::Accumulator},
    {"FN#FLEN", E::kAll, UnavailableBuiltin},
    {"FN#SLEN", E::kAll, builtins::TextLength},
    {"FN#PARM", E::kAll, builtins::NumberParam},
    {"FN#VALN", E::kAll, builtins::ValueOf},
    {"FN#ACUM", E::kNone, builtins::Accumulate},
    {"CHK#", E::kFirst, builtins::CheckNumber},
    {"FILEFIND", E::kAll, UnavailableBuiltin},
    {"FILEREL", E::kFirstFour, UnavailableBuiltin},
    {"FILELOCATE", E::kAll, UnavailableBuiltin},
    {"FILESEL", E::kAll, UnavailableBuiltin},
    {"FN$CHNG", E::kAll, builtins::Change},
    {"FN$CHRS", E::kAll, builtins::Characters},
    {"FN$DATE", E::kAll, builtins::Date},
    {"FN$FLDS", E::kNone, UnavailableBuiltin},
    {"FN$MASK", E::kAll, builtins::Mask},
    {"FN$MIDS", E::kAll, builtins::Middle},
    {"FN$PARM", E::kAll, builtins::TextParam},
    {"FN$TRIM", E::kAll, builtins::Trim},
    {"ENVELOP$", E::kAll, builtins::Envelop},
    {"CHK$", E::kFirst, builtins::CheckText},
    {"SORT$", E::kAll, builtins::Sort},
    {"EXEC$", E::kAll, builtins::Execute},
    {"READ$", E::kAll, builtins::Read},
    {"WRITE", E::kAll, builtins::Write},
    {"MACRO$", E::kAll, UnavailableBuiltin},
    {"ENVRON$", E::kAll, builtins::Environment},
    {"_$", E::kAll, builtins::StringAccess},
    {"KEY$", E::kAll, UnavailableBuiltin},
    {"TIME$", E::kAll, builtins::Time},
    {"IER", E::kAll, UnavailableBuiltin},
    {"EXP$", E::kFirst, builtins::Expand},
    {"SQLCHILD", E::kAll, builtins::SqlChild},
};

Code UnavailableBuiltin(BuiltinCall& call) {
  std::uint16_t n = call.number();
  // Numbers above kBuiltinCount have no row in the table, so the name written in the call is
  // reported for them.
  TextValue name = n >= 1 && n <= kBuiltinCount ? TextFromC(kBuiltinTable[n].name) : call.name();
  return SetErrorDetail(call.rt(), rc::kSyntaxError, name);
}

BuiltinStore::BuiltinStore(Runtime& rt) : arguments_(rt) {
  // Starts at 1, so slot 0 stays null and a call with number 0, the lookup's answer for an unknown
  // name, is refused by RunBuiltinCall.
  for (std::uint16_t n = 1; n <= kBuiltinCount; ++n) handlers_[n] = kBuiltinTable[n].handler;
}

BuiltinHandler BuiltinStore::handler(std::uint16_t number) const {
  return number <= builtin::kLast ? handlers_[number] : nullptr;
}

ArgEvaluation BuiltinStore::evaluation(std::uint16_t number) const {
  return number >= 1 && number <= kBuiltinCount ? kBuiltinTable[number].evaluation
                                                : ArgEvaluation::kAll;
}

Code BuiltinStore::SetHandler(std::uint16_t number, BuiltinHandler handler) {
  if (number < 1 || number > builtin::kLast) return rc::kSyntaxError;
  // For an extension number a null handler stays null, which empties its slot.
  if (!handler && number <= kBuiltinCount) handler = kBuiltinTable[number].handler;
  // Only the handler changes: a new one for FILEREL still gets just its first four arguments
  // evaluated and must read the others as written.
  handlers_[number] = handler;
  return 0;
}

Code RegisterBuiltins(Runtime& rt) {
  (void)rt.store<BuiltinStore>();
  OperandProviders& p = Providers(rt);
  p.call_builtin = CallBuiltin;
  p.find_builtin = FindBuiltin;
  return 0;
}

Code RegisterBuiltinHandler(Runtime& rt, std::uint16_t number, BuiltinHandler handler) {
  return rt.store<BuiltinStore>().SetHandler(number, handler);
}

}  // namespace vendalo
