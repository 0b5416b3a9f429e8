// The hook table: 25 numbered entry points through which one subsystem
// offers an operation that another calls without a link between them.
// Hook 0 is the screen-field reader, hook 1 the script runner; an empty
// hook means an absent feature and every caller takes its own fallback.
//
// Each hook number has one fixed signature, declared by the subsystem that
// registers it; entries are stored type-erased and cast back by number.
#pragma once

#include <cstdint>

namespace vendalo {

using HookFn = void (*)();

namespace hook {
inline constexpr std::uint8_t kScreenFieldReader = 0;
inline constexpr std::uint8_t kScriptRunner = 1;
}  // namespace hook

class HookTable final {
 public:
  static constexpr std::uint8_t kHooks = 25;

  // Stores the operation and returns n; 255 when n > 24 (nothing changes).
  std::uint8_t Set(unsigned n, HookFn fn) {
    if (n >= kHooks) return 255;
    hooks_[n] = fn;
    return static_cast<std::uint8_t>(n);
  }
  template <class F>
  std::uint8_t SetAs(unsigned n, F fn) {
    return Set(n, reinterpret_cast<HookFn>(fn));
  }
  // The operation, or null when n > 24 or nothing is registered.
  HookFn Get(unsigned n) const { return n < kHooks ? hooks_[n] : nullptr; }
  template <class F>
  F GetAs(unsigned n) const {
    return reinterpret_cast<F>(Get(n));
  }

 private:
  HookFn hooks_[kHooks] = {};
};

}  // namespace vendalo
