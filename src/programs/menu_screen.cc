#include "programs/menu_screen.h"

#include "core/runtime.h"
#include "lang/system_variables.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

// The low bits of _SCRSTAT that opening a screen uses for its loading.
constexpr std::int32_t kScreenLoadBits = 0x07;

}  // namespace

// Until screen definitions can be opened here, the menu's window gets a
// window record without a screen: labels and fields of the menu's PPN/PAN
// pair are not shown yet.
Code OpenMenuScreen(Runtime& rt, const MenuCommand& menu) {
  (void)menu;
  WindowRecordSpec spec;
  spec.window = rt.store<WindowManager>().stack().Top();
  const Code c = CreateWindowRecord(rt, spec);
  (void)ChangeStateBits(rt, sysvar::kScrStat, kScreenLoadBits, false);
  return c;
}

void RemoveRecordOfWindow(Runtime& rt, WindowHandle window) {
  const std::uint16_t count = WindowRecordCount(rt);
  for (std::uint16_t k = 0; k < count; ++k) {
    WindowRecord rec;
    if (ReadWindowRecord(rt, k, &rec) && rec.window == window) {
      (void)RemoveWindowRecord(rt, k);
      return;
    }
  }
}

}  // namespace vendalo
