// The standard handlers of the built-in functions, one per built-in, in
// the order of the names list.  Each follows the contract of BuiltinHandler
// (lang/builtin_table.h); they are reached through the handler table only.
#pragma once

#include "core/result_code.h"
#include "lang/builtin_call.h"

namespace vendalo::builtins {

// Accumulator array and sums (accumulator.cc).
Code Accumulator(BuiltinCall& call);  // _#
Code Accumulate(BuiltinCall& call);   // FN#ACUM

// Values and choices (builtins_values.cc).
Code TextLength(BuiltinCall& call);   // FN#SLEN
Code NumberParam(BuiltinCall& call);  // FN#PARM
Code CheckNumber(BuiltinCall& call);  // CHK#
Code CheckText(BuiltinCall& call);    // CHK$

// Texts (builtins_text.cc).
Code Change(BuiltinCall& call);      // FN$CHNG
Code Characters(BuiltinCall& call);  // FN$CHRS
Code Mask(BuiltinCall& call);        // FN$MASK
Code Middle(BuiltinCall& call);      // FN$MIDS
Code TextParam(BuiltinCall& call);   // FN$PARM
Code Trim(BuiltinCall& call);        // FN$TRIM
Code Envelop(BuiltinCall& call);     // ENVELOP$
Code Expand(BuiltinCall& call);      // EXP$

// Dates and times (builtins_dates.cc).
Code ValueOf(BuiltinCall& call);  // FN#VALN
Code Date(BuiltinCall& call);     // FN$DATE
Code Time(BuiltinCall& call);     // TIME$

// Sorted lists (builtins_sort.cc).
Code Sort(BuiltinCall& call);  // SORT$

// Files and scripts (builtins_files.cc).
Code Execute(BuiltinCall& call);  // EXEC$
Code Read(BuiltinCall& call);     // READ$
Code Write(BuiltinCall& call);    // WRITE

// Environment, string area, SQL level (builtins_env.cc).
Code Environment(BuiltinCall& call);  // ENVRON$
Code StringAccess(BuiltinCall& call); // _$
Code SqlChild(BuiltinCall& call);     // SQLCHILD

}  // namespace vendalo::builtins
