#include "programs/menu_screen.h"

#include "core/error_record.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "screen/screen_loader.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kCollectedLabels = 38;  // string list

}  // namespace

// The menu's items come from its menu file, so the screen is optional: a
// menu may have no layout ("PAN") at all, and the labels its screen
// collects (a menu screen loads with _SCRSTAT bit 1 set) are not shown.
Code OpenMenuScreen(Runtime& rt, const MenuCommand& menu) {
  const std::uint16_t labels_before = rt.strings().Count(kCollectedLabels);
  // A layout that is not there is no error: its failed open must not stay
  // in the error record as the first error of what runs next.
  const ErrorRecord before = rt.error();
  LoadScreenArgs args;
  args.name = menu.name;
  args.section = menu.section;
  args.default_columns = menu.width;
  args.default_rows = menu.height;
  args.flags = load_screen::kLayoutOptional;
  Code c = LoadScreen(rt, args);
  if (!c) c = CreateScreenControls(rt, 0);
  (void)rt.strings().Truncate(kCollectedLabels, labels_before);
  if (!c) rt.error() = before;
  return c;
}

}  // namespace vendalo
