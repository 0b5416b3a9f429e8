// The file maintenance program (program type MantMain): a window that
// browses, searches, creates, changes and deletes the records of one data
// file through a screen definition.
//
// Arguments (comma fields): 1 the screen definition, 2 its section (0 or
// absent: 1), 3 and 4 the window's columns and rows (0: the full grid or
// the screen's SCREENSIZE$), 5 the file when FILEDEF$ names none, 7 the
// mode flags (0: the caller's default, 86 from the menus, 102 from a
// field), 10 _WMAXROW.
//
// MaintenanceMain: geometry column offset 0, row offset 1, one bottom row;
// opens the window (OpenMaintenanceWindow), installs MaintenanceAction and
// its next-action hook, adds bar 1 with the status button and the status
// line, shows the window, sets the first mode (8 when no record is
// positioned, else 3 with flag 0x20, else 2) and refreshes the status; with
// flag 0x08 the screen's "PAN" file is deleted (148 when it cannot be).  It
// returns at once: the window lives under the caller's modal loop.
//
// OpenMaintenanceWindow: a window of kind 3 titled "File Maintenance" (flag
// 0x04) or "Data Capture" (message 0022); then OpenMaintenanceScreen: the
// screen is loaded and its controls created (the flags kept in the screen
// record); its data file is opened when it is not (a lock file of another
// program's exclusive open refuses with 175, and nothing is written); item
// 1 of SET$ in its SCRBACK form; with flags & 0x24 equal to 4 the first
// record by the window's index is read; with 0x20 all fields are shown.
// Any failure destroys the window again; a window that cannot be made is
// 179.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"
#include "screen/window_procedures.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code MaintenanceMain(Runtime& rt, TextValue arguments, std::uint16_t default_flags);

// The window (through *window) with the screen built in it and its window
// record current.  `role` gives the window its procedure: maintenance, or
// the accept dialog's for the accept program with a file.
[[nodiscard]] Code OpenMaintenanceWindow(Runtime& rt, TextValue arguments, std::uint16_t flags,
                                         WindowHandle* window,
                                         WindowRole role = WindowRole::kMaintenance);

[[nodiscard]] Code OpenMaintenanceScreen(Runtime& rt, TextValue arguments, std::uint16_t flags);

}  // namespace vendalo
