// The names of the built-in functions and their lookup.
//
// A built-in is known by its 1-based position in the names list, which is
// kept in environment element 8 with NUL separators so that an application
// can extend it; when the element is empty it is filled from kBuiltinNames
// on first use.  A name is looked up exactly first and then upper-cased, so
// fn$trim and FN$TRIM are the same built-in.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr TextValue kBuiltinNames =
    "_#,FN#FLEN,FN#SLEN,FN#PARM,FN#VALN,FN#ACUM,CHK#,FILEFIND,FILEREL,FILELOCATE,FILESEL,"
    "FN$CHNG,FN$CHRS,FN$DATE,FN$FLDS,FN$MASK,FN$MIDS,FN$PARM,FN$TRIM,ENVELOP$,CHK$,SORT$,"
    "EXEC$,READ$,WRITE,MACRO$,ENVRON$,_$,KEY$,TIME$,IER,EXP$,SQLCHILD"_tv;
inline constexpr std::uint16_t kBuiltinCount = 33;
inline constexpr std::uint16_t kBuiltinNamesElement = 8;

namespace builtin {
inline constexpr std::uint16_t kAccumulator = 1;  // _#
}

// The built-in number of `name`, 0 when it is not a built-in (also when the
// names list cannot be made).  May fill environment element 8.
std::uint16_t FindBuiltin(Runtime& rt, TextValue name);

}  // namespace vendalo
