// The maintenance bar: labels by grid width and .butlabels, and the disable
// masks by mode.
#include "programs/maintenance_bars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/window_system.h"
#include "programs_fixture.h"
#include "screen/control_ids.h"
#include "screen/open_window.h"
#include "screen/pixel_rules.h"
#include "screen/window_manager.h"

namespace vendalo {
namespace {

using programs_testing::ProgramsTest;

constexpr std::uint16_t kButtonLabels = 9;  // .butlabels

class MaintenanceBarsTest : public ProgramsTest {
 protected:
  // A maintenance window of `columns` with bar 1, the status button and
  // the status line.
  WindowHandle Open(std::uint16_t columns) {
    rt.store<WindowManager>().geometry().SetOverrideSize(columns, 5);
    OpenWindowArgs a;
    a.kind = 3;
    a.role = WindowRole::kMaintenance;
    a.columns = columns;
    a.rows = 5;
    const WindowHandle w = OpenWindow(rt, a);
    EXPECT_NE(w, kNoWindow);
    EXPECT_EQ(AddBars(rt, w, bar_flag::kMaintenance | bar_flag::kStatusButton |
                                 bar_flag::kStatusLine),
              0);
    return w;
  }
  WindowHandle Button(WindowHandle w, std::uint16_t i) {
    return ws.GetControl(w, control_id::kBarButtons + BarButton(1, i));
  }
  // The labels in bar order, comma separated.
  std::string Labels(WindowHandle w) {
    std::string out;
    for (std::uint16_t i = 1; i <= kBarButtons; ++i) {
      char text[32];
      const std::size_t n = ws.GetText(Button(w, i), text, sizeof text);
      out += (i > 1 ? "," : "") + std::string(text, n);
    }
    return out;
  }
  // The enabled state in bar order, '1' enabled, '0' disabled.
  std::string Enabled(WindowHandle w) {
    std::string out;
    for (std::uint16_t i = 1; i <= kBarButtons; ++i) out += ws.IsEnabled(Button(w, i)) ? '1' : '0';
    return out;
  }
};

struct LabelCase {
  const char* what;
  std::uint16_t columns;
  const char* own;  // .butlabels
  const char* labels;
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.what; }

class MaintenanceBarLabels : public MaintenanceBarsTest,
                             public ::testing::WithParamInterface<LabelCase> {};

TEST_P(MaintenanceBarLabels, ComeFromTheGridWidthOrButlabels) {
  const LabelCase& c = GetParam();
  Env(kButtonLabels, c.own);
  EXPECT_EQ(Labels(Open(c.columns)), c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, MaintenanceBarLabels,
    ::testing::Values(
        LabelCase{"WideGridWords", 72, "", "New,Top,Prev.,Next,Bottom,Search,Save,Delete"},
        LabelCase{"ThirtyOneColumnsWords", 31, "", "New,Top,Prev.,Next,Bottom,Search,Save,Delete"},
        LabelCase{"ThirtyColumnsSymbols", 30, "", "/ / /,<<,<,>,>>,?,[x],X"},
        LabelCase{"ButlabelsOnAWideGrid", 72, "Nuevo,Inicio,Ant.,Sig.,Final,Buscar,Grabar,Borrar",
                  "Nuevo,Inicio,Ant.,Sig.,Final,Buscar,Grabar,Borrar"},
        LabelCase{"ButlabelsWinOverSymbols", 20, "N,T,P,X,B,F,S,D", "N,T,P,X,B,F,S,D"},
        LabelCase{"BlankButlabelsCountAsNone", 72, "   ",
                  "New,Top,Prev.,Next,Bottom,Search,Save,Delete"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.what); });

TEST_F(MaintenanceBarsTest, MasksDisableSearchAndSaveByMode) {
  const WindowHandle w = Open(72);
  struct {
    std::uint8_t mode;
    const char* enabled;  // NEW TOP PRV NXT BOT FND SVE DEL
  } cases[] = {
      {2, "11111001"},  // index search: no Search, no Save
      {3, "11111111"},  // editing: all
      {8, "11111101"},  // a new record: saved by Enter past the last field
      {0, "11111111"},
  };
  for (const auto& c : cases) {
    ApplyDisableMasks(rt, w, 1, c.mode);
    EXPECT_EQ(Enabled(w), c.enabled) << "mode " << int{c.mode};
  }
}

// At 80x25 a 72-column window gives each button nine cells: every label of
// the bar fits whole between its brackets.
TEST_F(MaintenanceBarsTest, ButtonsShareTheBottomRowEqually) {
  const WindowHandle w = Open(72);
  int total = 0, smallest = 1 << 30;
  for (std::uint16_t i = 1; i <= kBarButtons; ++i) {
    const Rect r = ws.GetWindowRect(Button(w, i));
    total += r.width;
    smallest = std::min(smallest, r.width);
  }
  EXPECT_EQ(smallest * kBarButtons, total);
  EXPECT_GE(smallest / CurrentCellSize(rt).width, 8);  // "Search" and its brackets
}

}  // namespace
}  // namespace vendalo
