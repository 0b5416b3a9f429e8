// The version of the runtime and its executables.
#pragma once

namespace vendalo {

inline constexpr const char* kVendaloVersion = "0.1.0";

}  // namespace vendalo
