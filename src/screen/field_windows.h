// Field sub-windows: the windows a screen attaches to a field through its
// WINDOWS$ option, reached by the help key and by Enter on a linked field.
//
// The list of field n: item n of WINDOWS$ holds entries separated by ";".
// An entry is a calculator applet's name ("Calculator", "Add_Applet",
// screen/calculator_applets.h) or the arguments of a maintenance command (a
// comma list whose ninth element is the entry's title, quoted inside the
// comma list of WINDOWS$: ",'CUST,1,,,,,,,Customers'").  The choices are
// message 0070 ("Help") when the screen has a HELP$ option, then the
// entries.
//
// OpenFieldWindow (field n, choice):
// 1 _CUREDFLD becomes n.  Choice 0 asks the choosing step: one choice is
//   taken; with more there is no list to choose from, so the step answers
//   0, which with HELP$ is the last entry and without it the help choice.
// 2 The help choice (1 with HELP$) is "Help " + HELP$ and the field number
//   (after a comma when HELP$ is one comma element, else in two digits); an
//   applet gives its command; any other entry "MantMain " + the entry.
// 3 The command is parsed (programs/program_types.h); when the choosing
//   step answered for several choices only an Accept command runs.
// 4 Accept: the form runs with forced collection; confirmed with a value
//   list, its last value (unquoted) is stored into field n with rule 118.
//   Esc stores nothing and answers 0.
// 5 Help: the help section is shown (RegisterHelpSection); when that fails
//   with 128 or more (or nothing can show it) a box captioned 0071 ("Help
//   Pages") says 0072 ("Help Page not defined"), a line break and the page.
// 6 Anything else runs as a sub-command: the registered program of its type
//   with mode 102; 0 becomes 32 (the focus moved).  A sub-window hands a
//   value back by leaving it on string list 34: the field's window runs the
//   preload step when it is active again (or, when nothing took the value
//   by then, as soon as the sub-command returns).
// The field's window record is current again afterwards, except while a
// window the sub-command opened is still open (OpenFieldWindow then
// answers 32): that window's record stays current until it closes, so
// that what is typed in it acts on it.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The titles of field n's choices in the current window record's screen,
// comma separated ("Help" first with HELP$; an entry without a title is
// message 0073 "Untitled Window #%s" with its number).  A copy (return
// convention); empty for a field without choices.
TextValue FieldWindowTitles(Runtime& rt, std::uint16_t n);

[[nodiscard]] Code OpenFieldWindow(Runtime& rt, std::uint16_t n, std::uint16_t choice);

// The field help of window record k (the shape of hook 22,
// screen/field_help_hook.h): _CUREDFLD becomes its current field and the
// choosing step picks among the field's windows.  0 without a current
// field.
[[nodiscard]] Code FieldWindowHelp(Runtime& rt, std::uint16_t k);

// The help action (19) of a window that edits a screen (file maintenance,
// documents): the current window record's field help.  *stays_open is set
// when a sub-window it opened is still open: that window has the keys until
// it closes, and the caller hands back the answer (focus moved) without
// refreshing its own window.  Otherwise 0, or the error the help gave.
[[nodiscard]] Code FieldHelpAction(Runtime& rt, bool* stays_open);

// Shows a help section from a help command's arguments (file, section
// number); registered by the help program.  Until then help choices show
// the "Help Page not defined" box.
using HelpSectionShower = Code (*)(Runtime& rt, TextValue command);
void RegisterHelpSection(Runtime& rt, HelpSectionShower shower);

}  // namespace vendalo
