// Key scripts: the user's input written down, for headless runs and tests.
// The format is described in docs/KEY_SCRIPTS.md; in short:
//
//   K001 <Enter> <F6> "two words" <S-Tab> <C-End> <Down*3> answer:Y
//   screen:after-search.txt   click:5,12   # a comment
//
// Words are typed character by character (blanks only separate them);
// <Name> is a named key, with S- (Shift) and C- (Ctrl) in front and *N
// behind to repeat it; "..." types everything inside literally ("" is one
// quote); answer:X answers the next message box; screen:FILE writes the
// screen; click:ROW,COL clicks a cell (1-based).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result_code.h"
#include "platform/message_box.h"
#include "platform/window_types.h"

namespace vendalo {

struct ScriptStep {
  enum class Kind : std::uint8_t { kKey, kAnswer, kScreen, kClick };
  Kind kind = Kind::kKey;
  Key key = Key::kSpace;  // kKey
  bool shift = false;     // kKey: Shift held around the key
  bool ctrl = false;      // kKey: Ctrl held around the key
  std::string argument;   // kAnswer: the answer word; kScreen: the file
  int row = 0;            // kClick: 1-based cell
  int column = 0;
  int line = 0;           // where the step was written (1-based)
};

struct KeyScript {
  std::vector<ScriptStep> steps;
};

// Parses script text (UTF-8; characters must be Latin-1).  On failure
// returns kBadInputData, leaves `script` empty and describes the fault in
// `error` as "line N: ...".
[[nodiscard]] Code ParseKeyScript(std::string_view text, KeyScript& script, std::string& error);
// Reads and parses a script file; kFileNotFound when it cannot be read.
[[nodiscard]] Code LoadKeyScript(const std::string& path, KeyScript& script, std::string& error);

// The key of a name as written inside <...> (case does not matter):
// Enter, Tab, Esc, BS, Del, Ins, Home, End, PgUp, PgDn, Up, Down, Left,
// Right, Space, F1..F12, lt, xHH, or a single character.
bool KeyFromName(std::string_view name, Key& key);

// The button an answer word picks in a box with these buttons.  Words (any
// case): OK, Cancel, Retry, Yes, No; Y (Yes, or OK where there is no Yes);
// N (No, or Cancel where there is no No); 1, 2, 3 (that button from the
// left).  False when the word names no button of the set.
bool ResolveAnswer(std::string_view word, BoxButtons buttons, BoxAnswer& answer);
// True for the words above.
bool IsAnswerWord(std::string_view word);

}  // namespace vendalo
