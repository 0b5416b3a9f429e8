// Window records: the per-window state of a screen shown in a window, one
// element of typed array 5 each (created when a screen is opened in a
// window), and the current window record.
//
// A record's four buffers live in one memory block of owner 20, filled with
// blanks when the record is created: the first and the second values
// buffer (each as long as the screen's values), the saved record buffer
// and a second record buffer (each as long as the file's record; none
// without a file).
//
// Making record k current (k not 65535, not current already, k < count):
// when the previous current record has no kNoHandler flag and a file, the
// file's current record buffer is copied into its saved record buffer
// (WindowLinks::SaveRecordBuffer); then k becomes current, its screen
// becomes the current screen (WindowLinks::ScreenBecameCurrent) and
// _KEYMAP is set to that screen's keymap row.
//
// Records are copied in and out (ReadWindowRecord, WriteWindowRecord):
// the typed array may move when it grows, so no pointer into it is kept.
#pragma once

#include <cstdint>

#include "core/memory_blocks.h"
#include "core/result_code.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

namespace owner {
inline constexpr std::uint16_t kScreens = 20;  // screen and window-record blocks
}  // namespace owner

// An action handler: carries out an action code for the current window
// record's window; 0, a result with action_result bits, or a code.
using ActionHandler = Code (*)(Runtime& rt, std::uint16_t action);
// A next-action hook: after a handler answered 0 (or only kLetClose), the
// action that follows from the mode before and after it, or kNoNextAction.
using NextActionHook = std::uint16_t (*)(Runtime& rt, std::uint8_t mode_before,
                                         std::uint8_t mode_after, std::uint16_t action);

namespace window_flag {
inline constexpr std::uint32_t kNoHandler = 0x80;  // the default action handler is used
}  // namespace window_flag

inline constexpr std::uint16_t kNoScreen = 0xFFFF;
inline constexpr std::uint16_t kNoWindowRecord = 0xFFFF;

struct WindowRecord {
  std::uint16_t screen = kNoScreen;   // element of typed array 4
  std::uint8_t file = 0;              // the screen's data file (0 = none)
  std::uint16_t current_field = 0;    // 1-based; 0 = none
  std::uint16_t index = 1;            // the key of the file the window searches by
  std::uint16_t work = 0;             // cleared when the default handler moves on
  std::uint8_t mode = 0;              // the program's own state of the window
  std::uint32_t flags = 0;            // window_flag
  WindowHandle window = kNoWindow;
  ActionHandler handler = nullptr;
  NextActionHook next_action = nullptr;
  void* hook_data = nullptr;          // opaque here
  unsigned char* block = nullptr;     // owner 20: the four buffers
  std::uint16_t values_size = 0;
  std::uint16_t record_size = 0;

  unsigned char* first_values() const { return block; }
  unsigned char* second_values() const { return block ? block + values_size : nullptr; }
  unsigned char* saved_record() const {
    return block && record_size ? block + 2 * values_size : nullptr;
  }
  unsigned char* second_record() const {
    return block && record_size ? block + 2 * values_size + record_size : nullptr;
  }
};

struct WindowRecordSpec {
  std::uint16_t screen = kNoScreen;
  std::uint8_t file = 0;
  std::uint16_t index = 0;  // INDEX%; 0 gives 1
  std::uint32_t flags = 0;
  WindowHandle window = kNoWindow;
  std::uint16_t values_size = 0;
  std::uint16_t record_size = 0;  // 0 without a file
};

// Appends a record (its block obtained and blanked) and makes it current;
// its index through *index when not null.  145 when the block cannot be
// had, 176 when the typed-array registry does not exist or is full.
[[nodiscard]] Code CreateWindowRecord(Runtime& rt, const WindowRecordSpec& spec,
                                      std::uint16_t* index = nullptr);
// Copies record k out; false when there is no record k.
bool ReadWindowRecord(Runtime& rt, std::uint16_t k, WindowRecord* out);
// Copies record k back in; 168 when there is no record k.
[[nodiscard]] Code WriteWindowRecord(Runtime& rt, std::uint16_t k, const WindowRecord& record);
std::uint16_t WindowRecordCount(Runtime& rt);
// The current record's index, or kNoWindowRecord.
std::uint16_t CurrentWindowRecord(Runtime& rt);
// Copies the current record out; false when there is none.
bool ReadCurrentWindowRecord(Runtime& rt, WindowRecord* out);
// Makes record k current (see above).  Returns the current index
// afterwards, or 0 when there are no window records.
std::uint16_t MakeWindowRecordCurrent(Runtime& rt, std::uint16_t k);
// Frees record k's block and removes it; the records after it move down
// one place and the current index and the window stack follow.  When k was
// current, no record is current afterwards.  0; 168 when there is no
// record k; the block's free code when it fails (the record is removed
// all the same).
[[nodiscard]] Code RemoveWindowRecord(Runtime& rt, std::uint16_t k);
// Removes the window record of `window` (when it has one).
void RemoveRecordOfWindow(Runtime& rt, WindowHandle window);
// Removes every record (shutdown).  0 or the first failing free's code.
[[nodiscard]] Code ReleaseWindowRecords(Runtime& rt);

}  // namespace vendalo
