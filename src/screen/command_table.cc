/*
 * Maps a control identifier to an action code by searching a table of identifier ranges; the
 * offset from a range's base becomes the argument.
 */
#include "screen/command_table.h"

#include "screen/action_codes.h"
#include "screen/control_ids.h"

namespace vendalo {

namespace {

struct CommandRange {
  std::uint16_t first;
  std::uint16_t last;
  std::uint8_t action;
  // Kept apart from first because single buttons need a code of their own: 3100 less base 3000
  // gives argument 100.
  std::uint16_t base;  // the argument is (id - base) mod 256
};

// The ranges do not overlap, so their order does not matter. The last one is open-ended, so its
// arguments repeat every 256 identifiers: 3650 and 3906 both give 0.
constexpr CommandRange kRanges[] = {
    {control_id::kFirstMenuItem, control_id::kLastMenuItem, action::kMenuItem,
     control_id::kFirstMenuItem},
    {control_id::kFirstListItem, control_id::kLastListItem, action::kListItem,
     control_id::kFirstListItem},
    {control_id::kBarButtons, control_id::kLastBarButton, action::kButton,
     control_id::kBarButtons},
    {control_id::kOkButton, control_id::kOkButton, action::kButton,
     control_id::kOkButton - button::kOk},
    {control_id::kStatusButton, control_id::kStatusButton, action::kButton,
     control_id::kStatusButton - button::kStatus},
    {control_id::kFirstCommandA, control_id::kLastCommandA, action::kCommandA,
     control_id::kFirstCommandA},
    {control_id::kFirstCommandB, 0xFFFF, action::kCommandB, control_id::kFirstCommandB},
};

}  // namespace

std::uint16_t CommandAction(std::uint16_t id) {
  for (const CommandRange& r : kRanges) {
    if (id >= r.first && id <= r.last)
      return MakeAction(r.action, static_cast<std::uint8_t>((id - r.base) & 0xFF));
  }
  return 0;
}

}  // namespace vendalo
