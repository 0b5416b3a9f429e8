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
// FieldHelp: the help of the current field of a window record (the help
// action 19).  The choice list is message 0070 ("Help") when the form has
// HELP$, then the titles of the field's WINDOWS$ entries (comma field 9 of
// each ";" entry, else 0073 "Untitled Window #%s" with its number); with
// more than one entry no list is shown here (choice 0), so only the
// built-in calculator forms run then.  HELP$ on field 3 gives "Help
// ORHELP.HLP,3"; HELP$ "ORHELP.HLP,5" gives "Help ORHELP.HLP,503".  The
// entries "Calculator" and "Add_Applet" run the built-in forms and put the
// last value of their result into the field; other entries are called as
// programs from the field (default type MantMain; 0 becomes 32).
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
// The accept forms' help hook calls this.
using FieldHelpHook = Code (*)(Runtime& rt, std::uint16_t window_record);
[[nodiscard]] Code FieldHelp(Runtime& rt, std::uint16_t window_record);

}  // namespace vendalo
