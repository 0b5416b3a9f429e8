// Accept forms: a small dialog built from an accept specification
// (screen/accept_spec.h), filled in by the user, and the values it hands
// back — a value list, a selection condition and assignments.
//
// BuildAcceptScreen (accept specification, layout flags), "AcceptWinSelect":
// 1 the semicolon rule; the options go onto string list 31 for the build;
// 2 one field record per field specification;
// 3 labels in column 1, field n in row n (a {row,column} prefix places a
//   label, its field follows it), fields one column after the longest
//   shown label; with flag 0x80 one line: the first field in column 1,
//   each next one a column after the previous one's end, no labels, and
//   the fields form the line area; the edit order is the field number (0
//   for a field without a type); the first failing field stops the build;
// 4 the screen is named after its labels (each gives its first 8 / n
//   characters, at least one, up to 8 in all) and built (FD$ completed);
// 5 with flag 0x40 the grid is sized to the contents: the rightmost field
//   end plus the column offset, so that the build leaves that field its
//   whole width (at least 25, at most the grid's columns less the column
//   offset) by the last field's row;
// 6 the use count is raised, a window record is made for the window on top
//   and the label controls are created;
// 7 string list 31 is popped.
//
// RunAccept (title, accept specification, collect): remembers the window on top
// and _CUREDFLD; with an input file in _INHND the next line of that file is
// the value list and no dialog shows; otherwise opens an accept dialog
// (window kind 5, column offset 2, row offset 1, two bottom rows, beside
// the focused control), builds the screen, creates the field controls,
// fills the defaults (part 4, else the same element of the previous value
// list; bit 64 of _AUXSTAT set meanwhile), installs the accept action
// handler, creates "Ok", sets _LASTKEY to 4 and runs the modal loop until
// the dialog closes.  Then the values are collected (when `collect` is set
// or the last key is Enter, Tab or Ctrl+End; otherwise the result is 122):
// for each field the captured text (trailing blanks off for text fields)
// is assigned to part 5, else to a target that is a bare variable; it is
// appended to the value list in single quotes; a target followed by an
// operator and a value that is not blank adds target + value to the
// condition, joined by "&&".  The value list becomes string list 9 element
// 7 (read by _ACCEPT$( and _ACCEPT#() and the condition element 1; a form
// left by Esc or closed gives 122, assigns nothing and keeps the previous
// value list.  The form's window record is removed; _CUREDFLD restored.
// The window below gets back what the form took: the control that had the
// focus (a field, a menu entry) has it again and, when no record is
// current, that window's record is current again, so that the keys typed
// next reach it.  RunScreenForm does the same.
//
// The accept action handler: 19 F1 (the field help of hook 22,
// screen/field_help_hook.h; 0 while nothing registered it);
// Ok (25/100): _LASTKEY 0, ON_CONFIRM$ in its SCRBACK form saves the
// values, the window closes; 25 with another button: 0; 28: unless the last
// key is Enter, Tab or Ctrl+End _LASTKEY becomes 3, then as 21; 21 (Esc):
// ON_CANCEL$ evaluated for effect, the window closes; 30: 126; 91: the
// preload step; others: the default handler (64, past the last field,
// confirms as Ok; 163 counts as 0).  After every move the fields computed
// from others are shown again from their ASSIGN$ items: those that the
// per-variable key of the field left lists (its FD$ name + "$", as
// _SUM#$="_TOT#"), in that order, else all of them unless the field left
// is one.  Confirming also evaluates WRITE$ for effect.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace accept_layout {
inline constexpr std::uint16_t kFitContents = 0x40;
inline constexpr std::uint16_t kOneLine = 0x80;
}  // namespace accept_layout

// The outcome of an accept.  `values` and `condition` view string list 9
// (elements 7 and 1): valid until the next change of the string area.
struct AcceptResult {
  Code code = 0;              // 0, 122 or an error
  std::int32_t last_key = 0;  // _LASTKEY when the dialog ended
  TextValue values;
  TextValue condition;
};

// Builds the screen of an accept specification in the window on top (steps 1 to
// 7 above); its index through *screen.  The build's code (the first failing
// field's, with the accept specification as the error detail).
[[nodiscard]] Code BuildAcceptScreen(Runtime& rt, TextValue spec, std::uint16_t layout_flags,
                                     std::uint16_t* screen = nullptr);

AcceptResult RunAccept(Runtime& rt, TextValue title, TextValue spec, bool collect);

// A screen definition run as a form: a dialog like an accept's, sized by
// the screen's SCREENSIZE$, holding section `section` of screen `name`
// (LoadScreen and CreateScreenControls), its fields shown with rule 6 and
// run with the accept action handler.  Confirmed, the value list holds
// every field's value (single quotes, comma separated) and the condition is
// empty; Esc gives 122.
AcceptResult RunScreenForm(Runtime& rt, TextValue title, TextValue name, std::uint16_t section);

// A handler called after a form: gets the last key; its result is the
// result.
using AcceptHandler = Code (*)(Runtime& rt, std::int32_t last_key);
// RunAccept without forced collection; when the code is 0 or 122 and a
// handler is given, the accept specification is pushed onto string list 32 and
// the handler's result is the code.
AcceptResult RunAcceptWith(Runtime& rt, TextValue title, TextValue spec, AcceptHandler handler);

// A yes/no form: one "L1" field per comma item ("'%s:':'L1'::%s" with bit
// i - 1 of system variable `word` as item i's default); after a confirmed
// form bit i - 1 is set from item i's value.  An empty list or a cancelled
// form gives 122.
[[nodiscard]] Code AcceptFlags(Runtime& rt, TextValue title, TextValue items, std::uint16_t word);

// The accept action handler (above), for windows that are not accept
// forms but act like one (the accept program with a file).
[[nodiscard]] Code AcceptActionHandler(Runtime& rt, std::uint16_t action);

// The processing routine of an AcceptRun program: last key, value list,
// condition.
using AcceptRoutine = Code (*)(Runtime& rt, std::int32_t last_key, TextValue values,
                               TextValue condition);
// AcceptRun's form from a definition text (its options: ACBOUND$ the
// accept specification, WINNAME$ the title, ACCEPT_PRC% the routine number):
// 163 with the keyword's name as detail when ACBOUND$ is empty; runs the
// form with forced collection; when the value list is not empty, the
// routine `routine` (or, when 0, ACCEPT_PRC%; 0 again is 163 with the
// keyword's name) is looked up through `lookup` and called.
using AcceptRoutineLookup = AcceptRoutine (*)(Runtime& rt, std::int32_t number);
[[nodiscard]] Code RunAcceptDefinition(Runtime& rt, TextValue definition, std::int32_t routine,
                                       AcceptRoutineLookup lookup);

}  // namespace vendalo
