// The handler table of the built-in functions: for each built-in number
// (its 1-based position in the names list, lang/builtin_names.h) how many of
// its arguments are evaluated before the handler runs, and the handler.
//
// The table is data, copied into each runtime's store at first use, so that
// a subsystem started later can fill its entries with
// RegisterBuiltinHandler: the built-ins over data files and screens
// (FN#FLEN, FILEFIND, FILEREL, FILELOCATE, FILESEL, FN$FLDS, MACRO$, KEY$
// and IER) start with a placeholder that answers 147 (SINTAXERROR) with the
// built-in's name as the error detail.  Numbers 34 to 49 (reachable only
// when environment element 8 holds a longer names list) form the extension
// table; an empty entry there answers 147 as well.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "lang/builtin_call.h"
#include "lang/builtin_names.h"

namespace vendalo {

// Built-in numbers (positions in kBuiltinNames).
namespace builtin {
inline constexpr std::uint16_t kFileLength = 2;      // FN#FLEN
inline constexpr std::uint16_t kTextLength = 3;      // FN#SLEN
inline constexpr std::uint16_t kNumberParam = 4;     // FN#PARM
inline constexpr std::uint16_t kValueOf = 5;         // FN#VALN
inline constexpr std::uint16_t kAccumulate = 6;      // FN#ACUM
inline constexpr std::uint16_t kCheckNumber = 7;     // CHK#
inline constexpr std::uint16_t kFileFind = 8;        // FILEFIND
inline constexpr std::uint16_t kFileRelation = 9;    // FILEREL
inline constexpr std::uint16_t kFileLocate = 10;     // FILELOCATE
inline constexpr std::uint16_t kFileSelect = 11;     // FILESEL
inline constexpr std::uint16_t kChange = 12;         // FN$CHNG
inline constexpr std::uint16_t kCharacters = 13;     // FN$CHRS
inline constexpr std::uint16_t kDate = 14;           // FN$DATE
inline constexpr std::uint16_t kFields = 15;         // FN$FLDS
inline constexpr std::uint16_t kMask = 16;           // FN$MASK
inline constexpr std::uint16_t kMiddle = 17;         // FN$MIDS
inline constexpr std::uint16_t kTextParam = 18;      // FN$PARM
inline constexpr std::uint16_t kTrim = 19;           // FN$TRIM
inline constexpr std::uint16_t kEnvelop = 20;        // ENVELOP$
inline constexpr std::uint16_t kCheckText = 21;      // CHK$
inline constexpr std::uint16_t kSort = 22;           // SORT$
inline constexpr std::uint16_t kExecute = 23;        // EXEC$
inline constexpr std::uint16_t kRead = 24;           // READ$
inline constexpr std::uint16_t kWrite = 25;          // WRITE
inline constexpr std::uint16_t kMacro = 26;          // MACRO$
inline constexpr std::uint16_t kEnvironment = 27;    // ENVRON$
inline constexpr std::uint16_t kStringArea = 28;     // _$
inline constexpr std::uint16_t kKey = 29;            // KEY$
inline constexpr std::uint16_t kTime = 30;           // TIME$
inline constexpr std::uint16_t kLastResult = 31;     // IER
inline constexpr std::uint16_t kExpand = 32;         // EXP$
inline constexpr std::uint16_t kSqlChild = 33;       // SQLCHILD
inline constexpr std::uint16_t kFirstExtension = 34;
inline constexpr std::uint16_t kExtensions = 16;
inline constexpr std::uint16_t kLast = kFirstExtension + kExtensions - 1;  // 49
}  // namespace builtin

// A handler reads its arguments from the call and leaves its result there
// (lang/builtin_call.h).  0, a warning (below 128, the result stands) or an
// error (any result is dropped).
using BuiltinHandler = Code (*)(BuiltinCall& call);

// Which arguments the protocol evaluates before the handler runs; the
// others the handler reads as written (BuiltinCall::Raw).
enum class ArgEvaluation : std::uint8_t {
  kAll,        // every argument (more than 16: 147)
  kNone,       // FN#ACUM, FN$FLDS
  kFirst,      // CHK#, CHK$, EXP$
  kFirstFour,  // FILEREL
};

struct BuiltinInfo {
  const char* name;
  ArgEvaluation evaluation;
  BuiltinHandler handler;  // the standard handler (a placeholder for the data built-ins)
};

// Indexed by built-in number; entry 0 is unused.
extern const BuiltinInfo kBuiltinTable[kBuiltinCount + 1];

// The built-ins' state in a runtime: the handler table and the argument
// stack's type bookkeeping.
class BuiltinStore final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kBuiltins;
  explicit BuiltinStore(Runtime& rt);

  ArgumentStack& arguments() { return arguments_; }
  // The handler of a number; null when nothing handles it.
  BuiltinHandler handler(std::uint16_t number) const;
  // How the arguments of a number are evaluated (kAll for extensions).
  ArgEvaluation evaluation(std::uint16_t number) const;
  // 0, or 147 for a number outside 1..49.
  [[nodiscard]] Code SetHandler(std::uint16_t number, BuiltinHandler handler);

  // A condition loop of FN#ACUM that never ends would hang the runtime:
  // after this many rounds it stops with 129 (Loop Failure).
  static constexpr std::uint32_t kDefaultMaxRounds = 1000000;
  std::uint32_t max_accumulate_rounds = kDefaultMaxRounds;

 private:
  BuiltinHandler handlers_[builtin::kLast + 1] = {};
  ArgumentStack arguments_;
};

// Start-up: makes the built-ins reachable from the evaluator (its built-in
// call provider and name lookup, lang/operand_providers.h).  0.
[[nodiscard]] Code RegisterBuiltins(Runtime& rt);

// Replaces the handler of a built-in number (1..49), for the subsystems
// that own files, records and screens.  A null handler restores the
// standard one (the placeholder for the data built-ins, nothing for the
// extensions).  0, or 147 for a number outside 1..49.
[[nodiscard]] Code RegisterBuiltinHandler(Runtime& rt, std::uint16_t number,
                                          BuiltinHandler handler);

// The placeholder of the data built-ins: 147 with the built-in's name as
// the error detail.
[[nodiscard]] Code UnavailableBuiltin(BuiltinCall& call);

}  // namespace vendalo
