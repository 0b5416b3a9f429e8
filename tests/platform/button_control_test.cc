// Push buttons and check boxes: what toggles them and what they notify.
#include "platform/button_control.h"

#include <gtest/gtest.h>

#include "window_test_util.h"

namespace vendalo {
namespace {

using testing_util::Harness;
using testing_util::Only;

struct ButtonCase {
  const char* name;
  std::uint32_t style;
  bool disabled;
  const char* script;   // with the focus on the button (row 3, columns 11-18)
  int clicks;           // kNotifyClicked received by the parent
  bool checked;         // state afterwards
};

constexpr std::uint32_t kPush = style::kTabStop;
constexpr std::uint32_t kAuto = style::kTabStop | style::kButtonAutoCheck;
constexpr std::uint32_t kPlainCheck = style::kTabStop | style::kButtonCheckBox;

const ButtonCase kCases[] = {
    {"push enter", kPush, false, "<Enter>", 1, false},
    {"push space", kPush, false, "<Space>", 1, false},
    {"push click", kPush, false, "click:3,12", 1, false},
    {"push other keys", kPush, false, "a<F1><Down><Esc>", 0, false},
    {"push disabled", kPush, true, "click:3,12", 0, false},
    {"auto check space toggles", kAuto, false, "<Space>", 1, true},
    {"auto check twice", kAuto, false, "<Space> click:3,12", 2, false},
    {"auto check enter does nothing", kAuto, false, "<Enter>", 0, false},
    {"auto check disabled", kAuto, true, "click:3,12", 0, false},
    {"plain check notifies but keeps its state", kPlainCheck, false, "<Space> click:3,13", 2,
     false},
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class Buttons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(Buttons, NotifyAndToggle) {
  const ButtonCase& c = GetParam();
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  const WindowHandle top = h.Window("B", 0, 0, 40, 6, "Rec", style::kCaption);
  const WindowHandle b = h.Control(top, "BUTTON", "Press", c.style, 10, 1, 8, 3005);
  h.ws.SetFocus(b);
  if (c.disabled) h.ws.Enable(b, false);
  log.clear();
  h.Type(c.script);
  const auto commands = Only(log, kMsgCommand);
  ASSERT_EQ(static_cast<int>(commands.size()), c.clicks);
  for (const Message& m : commands) {
    EXPECT_EQ(CommandId(m.param1), 3005);
    EXPECT_EQ(CommandNotification(m.param1), kNotifyClicked);
    EXPECT_EQ(m.param2, b);
  }
  EXPECT_EQ(h.ws.IsChecked(b), c.checked);
}

INSTANTIATE_TEST_SUITE_P(Cases, Buttons, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             n += (*p == ' ' ? '_' : *p);
                           return n;
                         });

TEST(Button, ClickNeedsPressAndReleaseOnTheButton) {
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  const WindowHandle top = h.Window("B", 0, 0, 40, 6, "Rec", 0);
  const WindowHandle b = h.Control(top, "BUTTON", "Go", kPush, 10, 1, 8, 7);
  log.clear();
  // Press on the button, release elsewhere: no click.
  h.ws.PostMessage(b, kMsgMouseDown, 1, 1);
  h.Pump();
  EXPECT_EQ(h.ws.GetFocus(), b);  // a pressed button takes the focus
  h.ws.PostMessage(b, kMsgKillFocus, 0, 0);
  h.ws.PostMessage(b, kMsgMouseUp, 1, 1);
  h.Pump();
  EXPECT_TRUE(Only(log, kMsgCommand).empty());
  // kMsgClick is a click.
  h.ws.SendMessage(b, kMsgClick, 0, 0);
  EXPECT_EQ(Only(log, kMsgCommand).size(), 1u);
}

// Mouse input as a terminal gives it: presses and releases on cells, each
// on its own.
class MouseOnly final : public InputSource {
 public:
  explicit MouseOnly(std::vector<InputEvent> events) : events_(std::move(events)) {}
  InputEvent Next(bool) override {
    if (next_ >= events_.size()) return InputEvent{};
    return events_[next_++];
  }

 private:
  std::vector<InputEvent> events_;
  std::size_t next_ = 0;
};

TEST(Button, AReleaseElsewhereCancelsThePress) {
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  const WindowHandle top = h.Window("B", 0, 0, 40, 6, "Rec", 0);
  const WindowHandle b = h.Control(top, "BUTTON", "Go", kPush, 10, 1, 8, 7);
  ASSERT_NE(b, kNoWindow);
  using K = InputEvent::Kind;
  // Press on the button, release on the empty window (no click); later
  // press on the empty window and release on the button: still no click.
  MouseOnly mouse({InputEvent::Mouse(K::kMouseDown, 12, 1), InputEvent::Mouse(K::kMouseUp, 30, 4),
                   InputEvent::Mouse(K::kMouseDown, 30, 4), InputEvent::Mouse(K::kMouseUp, 12, 1)});
  h.ws.SetInputSource(&mouse);
  log.clear();
  h.Pump();
  h.ws.SetInputSource(nullptr);
  EXPECT_TRUE(Only(log, kMsgCommand).empty());
}

TEST(Button, SetCheckOnlyForButtons) {
  Harness h;
  const WindowHandle top = h.Window("B", 0, 0, 40, 6);
  const WindowHandle c = h.Control(top, "BUTTON", "", kAuto, 1, 1, 4, 1);
  const WindowHandle e = h.Control(top, "EDIT", "", 0, 1, 2, 4, 2);
  EXPECT_TRUE(h.ws.SetCheck(c, true));
  EXPECT_TRUE(h.ws.IsChecked(c));
  EXPECT_FALSE(h.ws.SetCheck(e, true));
  EXPECT_FALSE(h.ws.IsChecked(e));
  // Text changes keep the state.
  ASSERT_TRUE(h.ws.SetText(c, "S"));
  EXPECT_TRUE(h.ws.IsChecked(c));
}

}  // namespace
}  // namespace vendalo
