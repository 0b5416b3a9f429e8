// Plain data of the window system: handles, rectangles, keys, message codes,
// style bits and fonts.  The codes are this runtime's own; see
// window_system.h for the operations and docs/WINDOW_SYSTEM.md for a tour.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vendalo {

// A window or control.  0 is "no window"; handles are never reused within
// one window system, so a stale handle simply stops naming anything.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle kNoWindow = 0;

// A font.  0 is "no font" (a failed creation); kSystemFont always exists.
using FontHandle = std::uint32_t;
inline constexpr FontHandle kNoFont = 0;
inline constexpr FontHandle kSystemFont = 1;

// Width or height given to window creation for "the system's choice".
inline constexpr std::int32_t kDefaultSize = 65535;

// A rectangle in pixels: a top-level window's in display coordinates, a
// control's relative to its parent's client area.
struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Rect&) const = default;
};

// Keys.  0x00-0xFF are character keys: the key that types that Latin-1
// character (0x20 is the space bar; control characters such as 0x1D, the
// group separator of a scanner, are keys too).  Named keys follow.  Shift
// and Ctrl are keys of their own: a terminal reports Shift+Tab as Shift
// pressed, Tab pressed and released, Shift released.
enum class Key : std::uint16_t {
  kSpace = 0x20,
  kEnter = 0x100,
  kTab,
  kEsc,
  kBackspace,
  kDelete,
  kInsert,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kUp,
  kDown,
  kLeft,
  kRight,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kDeviceEF,  // the device key 0xEF; F12 on a PC keyboard
  kShift,
  kCtrl,
};

constexpr Key CharKey(unsigned char c) { return static_cast<Key>(c); }
constexpr bool IsCharKey(Key k) { return static_cast<std::uint16_t>(k) < 0x100; }
constexpr Key FunctionKey(int n) {  // n = 1..11
  return static_cast<Key>(static_cast<std::uint16_t>(Key::kF1) + n - 1);
}

// Message codes.  Codes from kFirstPrivate up are free for window classes
// of the application (for example a command posted to a window).
enum MessageCode : std::uint16_t {
  kMsgNone = 0,
  kMsgCreate,      // sent once the window exists, before Create returns
  kMsgDestroy,     // sent to a window and then to its children, before they go
  kMsgClose,       // close request; the default procedure destroys the window
  kMsgActivate,    // top-level: param1 1 = became active, 0 = lost it; param2 = other
  kMsgSetFocus,    // param1 = window that lost the focus (or 0)
  kMsgKillFocus,   // param1 = window that gets the focus (or 0)
  kMsgEnable,      // param1 1 = enabled, 0 = disabled
  kMsgPaint,       // paint the client area (see WindowSystem painting)
  kMsgKeyDown,     // param1 = Key
  kMsgKeyUp,       // param1 = Key
  kMsgChar,        // param1 = Latin-1 character (made by TranslateMessage)
  kMsgMouseDown,   // param1 = x, param2 = y in client pixels
  kMsgMouseUp,     // param1 = x, param2 = y in client pixels
  kMsgCommand,     // to a parent: param1 = control id | notification << 16,
                   // param2 = control handle
  kMsgHScroll,     // param1 = ScrollRequest, param2 = thumb position
  kMsgVScroll,     // as kMsgHScroll
  kMsgClick,       // to a button: act as if it were clicked
  kMsgQuit,        // param1 = exit code; only ever returned by GetMessage/PeekMessage
  kFirstPrivate = 0x8000,
};

// Notification codes carried in the high half of a kMsgCommand's param1.
enum Notification : std::uint16_t {
  kNotifyClicked = 0,  // button pressed or check box toggled
  kNotifyChanged = 1,  // the user changed an edit control's text
};

constexpr std::uint32_t CommandParam(std::uint16_t id, std::uint16_t notification) {
  return static_cast<std::uint32_t>(id) | (static_cast<std::uint32_t>(notification) << 16);
}
constexpr std::uint16_t CommandId(std::uint32_t param1) {
  return static_cast<std::uint16_t>(param1 & 0xFFFF);
}
constexpr std::uint16_t CommandNotification(std::uint32_t param1) {
  return static_cast<std::uint16_t>(param1 >> 16);
}

enum class ScrollRequest : std::uint32_t {
  kLineUp,     // also "line left"
  kLineDown,   // also "line right"
  kPageUp,
  kPageDown,
  kThumbTrack, // param2 = position
  kTop,
  kBottom,
};

enum class ScrollBar : std::uint8_t { kHorizontal, kVertical };

struct Message {
  WindowHandle window = kNoWindow;
  std::uint16_t code = kMsgNone;
  std::uint32_t param1 = 0;
  std::uint32_t param2 = 0;
};

// A window procedure: handles one message and returns its result (0 when a
// message has no result of its own).  A procedure that does not handle a
// message passes it on: a class procedure to WindowSystem::DefaultProcedure,
// a replacing procedure to the one it replaced.
using WindowProc = std::function<std::uint32_t(const Message&)>;

// Style bits.  The low half means the same for every window; the high half
// depends on the class.
namespace style {
inline constexpr std::uint32_t kVisible = 1u << 0;
inline constexpr std::uint32_t kChild = 1u << 1;     // control in a parent's client area
inline constexpr std::uint32_t kDisabled = 1u << 2;
inline constexpr std::uint32_t kTabStop = 1u << 3;   // Tab stops here
inline constexpr std::uint32_t kCaption = 1u << 4;   // top-level: title row
inline constexpr std::uint32_t kBorder = 1u << 5;    // top-level: frame around it
inline constexpr std::uint32_t kSunken = 1u << 6;    // control: sunken edge
inline constexpr std::uint32_t kHScroll = 1u << 7;   // horizontal scroll bar
inline constexpr std::uint32_t kVScroll = 1u << 8;   // vertical scroll bar
inline constexpr std::uint32_t kTopMost = 1u << 9;   // top-level: above all others

// "EDIT"
inline constexpr std::uint32_t kEditReadOnly = 1u << 16;
inline constexpr std::uint32_t kEditPassword = 1u << 17;  // shows '*' per character
inline constexpr std::uint32_t kEditRight = 1u << 18;     // text drawn right-aligned
inline constexpr std::uint32_t kEditMultiLine = 1u << 19;
inline constexpr std::uint32_t kEditNumber = 1u << 20;    // typing accepts digits only
inline constexpr std::uint32_t kEditAutoScroll = 1u << 21; // else typing stops at the width
inline constexpr std::uint32_t kEditWantReturn = 1u << 22; // multi-line: Enter breaks the line

// "BUTTON" (none of the three: a push button)
inline constexpr std::uint32_t kButtonDefault = 1u << 16;   // the default push button
inline constexpr std::uint32_t kButtonCheckBox = 1u << 17;  // check box the owner toggles
inline constexpr std::uint32_t kButtonAutoCheck = 1u << 18; // check box that toggles itself

// "STATIC"
inline constexpr std::uint32_t kStaticCenter = 1u << 16;
inline constexpr std::uint32_t kStaticRight = 1u << 17;
}  // namespace style

enum class ShowMode : std::uint8_t { kHide, kNormal, kMaximized };

// Requested font.  0 for height or width lets the system choose; weight
// 400 is normal, 700 bold.
struct FontSpec {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t weight = 400;
  std::string face;
};

struct FontMetrics {
  std::int32_t height = 0;         // character height in pixels
  std::int32_t average_width = 0;  // average character width in pixels
};

// What FillRect paints with.
enum class Fill : std::uint8_t {
  kWindow,  // the window background (clears)
  kGrey,    // the shaded face of a notice
};

// How DrawText places a text in its rectangle.
namespace text_format {
inline constexpr std::uint32_t kLeft = 0;
inline constexpr std::uint32_t kCenter = 1u << 0;
inline constexpr std::uint32_t kRight = 1u << 1;
inline constexpr std::uint32_t kVCenter = 1u << 2;  // by the number of lines
inline constexpr std::uint32_t kOnGrey = 1u << 3;   // light text meant for a grey fill
}  // namespace text_format

}  // namespace vendalo
