/*
 * Gives each window kind its class name, style and initial show mode.
 */
#include "screen/window_kinds.h"

#include "core/list_ops.h"
#include "platform/window_types.h"
#include "screen/window_stack.h"
#include "shell/environment.h"

namespace vendalo {

namespace {

constexpr std::uint8_t kStyleIndex[kWindowKinds] = {0, 0, 0, 1, 2, 2, 2, 2, 0, 1, 2, 3};

}  // namespace

Code WindowClassOf(Runtime& rt, std::uint16_t kind, TextValue explicit_name, WindowClass* out) {
  // Also guards the read of kStyleIndex below.
  if (kind >= kWindowKinds) return rc::kBadInputData;
  // List fields count from 1, kinds from 0. An empty field falls back to the application name and
  // only then to the caller's name.
  TextValue name = ListField(kWindowClassNames, ',', static_cast<std::uint16_t>(kind + 1));
  if (name.empty()) name = EnvironmentElement(rt, env::kAppName);
  if (name.empty()) name = explicit_name;
  if (name.empty()) return rc::kBadInputData;
  out->name = name;
  out->style_index = kStyleIndex[kind];
  return rc::kOk;
}

// The same for every style index; OpenWindow adds scroll bars where needed.
std::uint32_t WindowStyleOf(std::uint8_t) { return style::kCaption | style::kBorder; }

std::uint16_t ShowModeOfKind(std::uint16_t kind) {
  return kind == window_kind::kMaximized ? kShowMaximized : kShowNormal;
}

}  // namespace vendalo
