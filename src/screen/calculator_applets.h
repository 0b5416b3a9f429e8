// The two built-in calculator applets a field reaches through its WINDOWS$
// item: each is an Accept command (program type word and an accept
// specification) that captures two numbers of width 6 with 2 decimals, the
// second computed from the first through ASSIGN$.
//   "Calculator": Kgs is added to the running total Tot (_SUM#$ lists the
//                 field shown again when Kgs is entered).
//   "Add_Applet": Kgs is added to Tot and starts again from 0 (the
//                 _SCRF1#$ key shows Tot, then Kgs, again); Tot cannot be
//                 typed in; WRITE$ keeps the total in _clc#.
// Confirmed, the last value of the form (Tot) becomes the field's value.
#pragma once

#include "core/text_value.h"

namespace vendalo {

inline constexpr TextValue kAppletNames = "Calculator,Add_Applet"_tv;

inline constexpr TextValue kCalculatorCommand =
    "Accept 'Kgs:':'26','Tot:':'26' /FD$=\"_SUM#,_TOT#\":ASSIGN$=\",_SUM#+_TOT#\":"
    "_SUM#$=\"_TOT#\":NO_EDIT$=\"_TOT#\""_tv;

inline constexpr TextValue kAddAppletCommand =
    "Accept 'Kgs:':'26':,'Tot:':'26' /ASSIGN$=\"0,_SCRF1#+_SCRF2#\":"
    "_SCRF1#$=\"_SCRF2#,_SCRF1#\":NOEDIT$=\"_SCRF2#\":WRITE$=\"_clc#=_SCRF2#\""_tv;

// The command of an applet entry (the whole entry, exact case), or an
// empty text when the entry names no applet.
TextValue AppletCommand(TextValue entry);

}  // namespace vendalo
