// The web front end's wire format and access rules, kept free of any
// network code so that they can be tested (and reasoned about) alone.
//
// Browser to runtime, one text message per input, words separated by one
// blank:
//   k NAME S C    a named key (a name of KeyFromName: Enter, Tab, Esc, BS,
//                 Del, Ins, Home, End, PgUp, PgDn, Up, Down, Left, Right,
//                 F1..F12) with Shift (S) and Ctrl (C) as 0 or 1
//   c CODE        a typed character (Unicode number; Ctrl+letter arrives
//                 already as its control character)
//   md COL ROW / mu COL ROW / wu COL ROW / wd COL ROW
//                 mouse press, release, wheel up and down on a 0-based cell
//   rs COLS ROWS  the page's size in cells
// Keys turn into the same events the terminal front end makes: Shift or
// Ctrl pressed, the key pressed and released, the modifier released.
//
// Runtime to browser, one JSON text per screen update:
//   {"c":COLS,"r":ROWS,"k":[COL,ROW] or null,"d":[[ROW,"TEXT",[[COL,ATTR],...]],...]}
// where "d" holds only the rows that changed since the last update (every
// row after a size change), TEXT is the whole row, and each [COL,ATTR]
// starts a run of cells with that attribute (cell_attr bits); a row with
// no runs is plain.  Also {"bye":"REASON"} just before the session closes.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/input_source.h"
#include "platform/screen_grid.h"

namespace vendalo {

// The limits a page may ask for with "rs"; sizes outside are clamped.
inline constexpr int kWebMinColumns = 20;
inline constexpr int kWebMaxColumns = 300;
inline constexpr int kWebMinRows = 6;
inline constexpr int kWebMaxRows = 120;

// What one message from the page asks for.
struct WebInput {
  enum class Kind { kIgnored, kEvents, kBell };
  Kind kind = Kind::kIgnored;
  bool resized = false;  // the events hold a size change
};

// Appends the events of one message to `out`.  A message that cannot be
// read is ignored (kIgnored); a character outside Latin-1 rings the bell.
WebInput ParseWebInput(std::string_view message, std::deque<InputEvent>& out);

// The update that turns `shown` into `now` (the rows that differ, every row
// when the size differs), or "" when nothing visible changed.
std::string EncodeScreenUpdate(const ScreenGrid& shown, const ScreenGrid& now);

// ---- Access ----

// An --listen value: "ADDR:PORT", "[v6]:PORT" or ":PORT" (all of IPv4).
// False with a message when it cannot be read.
bool ParseListenAddress(std::string_view text, std::string* address, unsigned short* port,
                        std::string* error);
// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackAddress(std::string_view address);

// Compares in time that does not depend on where they differ.
bool SameToken(std::string_view given, std::string_view expected);
// The value of `name` in a request target's query ("/ws?token=x" -> "x"),
// percent-decoded; "" when absent.
std::string QueryValue(std::string_view target, std::string_view name);
// The target without its query.
std::string_view TargetPath(std::string_view target);

// A page served without a token may only be reached under a loopback name
// (guards against a foreign site's name being pointed at this machine).
bool IsLoopbackHost(std::string_view host_header);
// A WebSocket must come from the page this server served: the Origin must
// be "http://" + the Host the request was sent to.
bool OriginMatchesHost(std::string_view origin, std::string_view host_header);

}  // namespace vendalo
