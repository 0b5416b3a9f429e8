// The header-and-lines document program (program type MantMovs): an order
// or a delivery note edited in three phases, each a maintenance window over
// one section of a screen definition: phase 1 the header (section C), phase
// 2 the lines (C + 1), phase 3 the summary (C + 2).  The lines live in the
// program's line table while the document is edited; nothing reaches the
// files until the summary is confirmed.
//
// Arguments: as MantMain's (field 2 the header section C, field 7 the
// window mode, field 10 _WMAXROW).  The first header window opens with mode
// 86, later windows with 102, the header after a completed summary with 70.
//
// Keys and buttons of the phase windows: PgDn (the Next button) goes
// forward, PgUp (Prev.) back; the Delete button starts a new document in
// the header and deletes the current line in the lines.  Enter past the
// last field of a line stores it and shows the next one.  Esc goes back a
// phase; when the user changed the document since it was read or last
// saved (a line stored with other values, inserted or deleted, or a field
// typed) it first asks "Posible loss of data. Please Confirm".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"
#include "programs/document_line_table.h"

namespace vendalo {

class Runtime;

namespace doc_action {
inline constexpr std::uint16_t kEnter = 2;
inline constexpr std::uint16_t kBack = 3;
inline constexpr std::uint16_t kForward = 5;
inline constexpr std::uint16_t kInsertLine = 9;  // lines: a blank line before the current one
inline constexpr std::uint16_t kNewOrDelete = 10;
}  // namespace doc_action

// The state of one run of the program, handed to the phase windows'
// handler as its hook data.
struct DocumentRun {
  std::string arguments;
  std::uint16_t section = 1;  // C
  std::uint16_t phase = 1;
  WindowHandle window = kNoWindow;
  std::uint8_t header_file = 0;
  std::uint8_t lines_file = 0;
  std::uint16_t table = kNoLineTable;    // the document's line table (typed array 11)
  std::string key;                       // the document key (key 1 of the header record)
  std::string header_options;            // the options of section C
  std::string lines_options;             // of section C + 1 (when read)
  std::string looked_up;       // the number last looked up in the header file
  bool existing = false;       // the header was read from the file
  // The header fields as the existing document showed them when it was
  // read, to tell whether the user has typed over them since.
  std::string header_as_read;
  bool from_enter = false;     // the action comes from Enter past the last field
  int dispatch_depth = 0;      // of the dispatch that started the program
};

// Runs the program; the last result.
[[nodiscard]] Code RunDocument(Runtime& rt, TextValue arguments, std::uint16_t mode);

// The phase that follows `phase` for the last successful action `user01`
// (0, 2, 3: back; 5: forward, the summary going to the header; any other:
// stay); the line table follows (freed at 0, current line 0 in the header,
// 65535 in the summary, the lines in use coming back from the summary).
std::uint16_t NextPhase(Runtime& rt, std::uint16_t phase, std::int32_t user01,
                        std::uint16_t table, bool* free_lines);

// Document action `action` of the run's phase for the current window
// record; 0 on success.  _USER01 becomes the action's number on success,
// else 0.
[[nodiscard]] Code DocumentAction(Runtime& rt, DocumentRun& run, std::uint16_t action);

// The handler of every phase window (over the default action handler).
[[nodiscard]] Code DocumentActionHandler(Runtime& rt, std::uint16_t action);

// " %s / %s" with the current line and the lines in use into control 1480
// of the run's window (blanks removed when it does not fit).
void ShowLineStatus(Runtime& rt, const DocumentRun& run);

// The value of option keyword n of the current window's screen (a view of
// the screen's option text; empty when absent); n 0: the whole option text.
TextValue DocumentOption(Runtime& rt, std::uint16_t n);

// Frees the run's line table when it has one.
void FreeDocumentLines(Runtime& rt, DocumentRun& run);

void RegisterDocumentProgram(Runtime& rt);

}  // namespace vendalo
