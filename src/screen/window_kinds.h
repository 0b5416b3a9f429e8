// Window kinds: a top-level window is opened with a kind from 0 to 11 that
// selects its class name, its style and its show mode.
//
//   kind  class name         style index      kind  class name         style index
//   0     application name   0                6     "DevSel"           2
//   1     "LnMant"           0                7     "Progress"         2
//   2     "Mant"             0                8     application name   0
//   3     "MantDlg"          1                9     application name   1
//   4     "Grid"             2                10    application name   2
//   5     "Dialogx"          2                11    application name   3 (maximised)
//
// The class name of kind k is comma field k + 1 of kWindowClassNames; where
// that is empty, the application name (environment element 2); where that
// too is empty, a class name the caller gives.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr TextValue kWindowClassNames =
    ",LnMant,Mant,MantDlg,Grid,Dialogx,DevSel,Progress"_tv;
inline constexpr std::uint16_t kWindowKinds = 12;

namespace window_kind {
inline constexpr std::uint16_t kMenu = 0;
inline constexpr std::uint16_t kMaintenance = 3;
inline constexpr std::uint16_t kAcceptDialog = 5;
inline constexpr std::uint16_t kMaximized = 11;
}  // namespace window_kind

struct WindowClass {
  TextValue name;  // a view of the table, the environment list or the caller's text
  std::uint8_t style_index = 0;
};

// The class of a kind.  163 for a kind of 12 or more, or when no name can
// be had.  The name follows the lifetime of the text it views (the
// environment list lives in the string area).
[[nodiscard]] Code WindowClassOf(Runtime& rt, std::uint16_t kind, TextValue explicit_name,
                                 WindowClass* out);

// The window style of a style index.  All four are the same here: a popup
// window with a title row and a frame (the system menu of the device has
// no counterpart on the character grid).
std::uint32_t WindowStyleOf(std::uint8_t style_index);

// The show mode a window of this kind starts with: 4 for kind 11, else 0.
std::uint16_t ShowModeOfKind(std::uint16_t kind);

}  // namespace vendalo
