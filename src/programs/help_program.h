// The Help program (program type Help) and the field help of forms.
//
// HelpProgram: with any argument the about box (programs/help_about.h);
// without, the application's help pages: prefix + "index.html", else
// "index.html", looked for as help files are.  When neither exists an
// information box titled with message 0071 ("Help Pages") says 0072
// ("Help Page not defined"); a page that exists would be handed to the
// platform's browser, which this system does not have (148, not shown).
// Since no page can be shown, a menu that is open shows its page of the
// application's help file instead ("%sHELP.HLP"): section 1 for the first
// menu, 10 + the entry chosen in it for a menu opened from there (Sales,
// the first entry, is 11), and so on; the box only when that is missing.
// Always 0 to the dispatcher.
//
// ShowFieldHelp: the help of the current field of a window record (the help
// action 19 of forms, file maintenance and document windows).  The field's
// choices and what each runs are the screens' field windows
// (screen/field_windows.h): message 0070 ("Help") when the form has HELP$,
// then the field's WINDOWS$ entries; HELP$ on field 3 gives "Help
// ORHELP.HLP,3", HELP$ "ORHELP.HLP,5" gives "Help ORHELP.HLP,503", and that
// section of the help file is shown in a help page window
// (programs/help_files.h).  FieldHelpChoices and FieldHelpCommand spell the
// same choice rule out as texts.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code HelpProgram(Runtime& rt, TextValue arguments, std::uint16_t mode);

// The choice list, its entries joined by ";".
TextValue FieldHelpChoices(Runtime& rt, TextValue help, TextValue windows);

// The command field help runs for field `field` of a form with HELP$
// `help` and the field's WINDOWS$ entries `windows`; `*run` tells whether
// it is run (a choice was made, or it is a built-in form).  A copy, by the
// return convention; empty when there is nothing to offer.
TextValue FieldHelpCommand(Runtime& rt, TextValue help, TextValue windows, std::uint16_t field,
                           bool* run);

// The field help of window record `window_record` (kNoWindowRecord: the
// current one).  0 when no window is open; else the result of what ran.
[[nodiscard]] Code ShowFieldHelp(Runtime& rt, std::uint16_t window_record);

// Start-up: ShowFieldHelp becomes the forms' help hook (screen/field_help_hook.h)
// and ShowHelpSection the screens' way of showing a help choice.
void RegisterFieldHelp(Runtime& rt);

}  // namespace vendalo
