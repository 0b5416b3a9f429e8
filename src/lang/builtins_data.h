// The built-in functions over data files, records and screens: FN#FLEN,
// FILEFIND, FILEREL, FILELOCATE, FILESEL, FN$FLDS, MACRO$, KEY$ and IER.
// They follow the calling protocol of lang/builtin_call.h; the work is done
// by the data-file modules (src/data) and the bracket substitution
// (src/screen).  A file argument is a dictionary file number; when it is
// not given the current file (_CURFIL) is meant.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "lang/builtin_call.h"

namespace vendalo {

class Runtime;

// Hook 3: takes over FILEREL calls that create records while _UPSTAT has
// the bit of value 4 (an application's own relation handling).  Same
// arguments and result as RelationOperation (data/relation_operation.h).
namespace hook {
inline constexpr std::uint8_t kRelationCreate = 3;
}
using RelationCreateFn = Code (*)(Runtime& rt, std::uint16_t f, std::uint16_t target,
                                  std::uint16_t relation, std::uint16_t flags, TextValue text);
inline constexpr std::int32_t kUpStatRelationHook = 4;

// The record operations of the words FILELOCATE knows, in the order of
// "NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,DDE,PRN,TSL";
// kNoRecordOperation for the words that have none.
inline constexpr TextValue kLocateWords =
    "NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,DDE,PRN,TSL"_tv;
inline constexpr std::uint16_t kNoRecordOperation = 0x00FF;
extern const std::uint16_t kLocateOperations[18];

// The operation code of an action word (letter case ignored; NEXT,
// PREVIOUS and BOTTOM stand for NXT, PRV and BOT); kNoRecordOperation for
// a word without one, 0xFFFF for a word that is not in the list.
std::uint16_t LocateOperation(TextValue word);

// The combined record operation of FILELOCATE on file f:
//  1. With save-phase bits: a file on no record (last status above 1) with
//     bit 0x0200 gives 5 when bit 0x0100 is missing (nothing is written),
//     else the 0x0200 bit is dropped, which turns a save of changes (kind
//     7) into an insert (kind 5): the record typed after NEW is stored by
//     the next move.  Then the save phase, with the file's relational
//     updates (loaded on first use) and its default selection.  After an
//     insert or a save the saved record equals the current one.
//  2. Below 122: a result of 5 or more re-reads the current record; code 0
//     gives the file's last status; a navigation byte moves by it (its
//     status goes to _IER); save-phase bits without one set _IER to 0.
//  3. Results 1 to 4 count as 0 unless the code browses (bits 0x30).
[[nodiscard]] Code RunRecordOperation(Runtime& rt, std::uint16_t f, std::uint16_t operation);

// Fills the nine handler slots of the built-in table (RegisterBuiltins
// must have made the table reachable; the order does not matter).  0.
[[nodiscard]] Code RegisterDataBuiltins(Runtime& rt);

namespace builtins {
Code FileLength(BuiltinCall& call);    // FN#FLEN
Code FileFind(BuiltinCall& call);      // FILEFIND
Code FileRelation(BuiltinCall& call);  // FILEREL
Code FileLocate(BuiltinCall& call);    // FILELOCATE
Code FileSelect(BuiltinCall& call);    // FILESEL
Code Fields(BuiltinCall& call);        // FN$FLDS
Code Macro(BuiltinCall& call);         // MACRO$
Code Key(BuiltinCall& call);           // KEY$
Code LastResult(BuiltinCall& call);    // IER
}  // namespace builtins

}  // namespace vendalo
