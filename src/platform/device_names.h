// Device file names: how a runtime name (single-byte Latin-1, backslashes,
// an optional drive part) becomes a list of folder components, how those
// are spelled on the host (UTF-8) and back, and how names compare.
//
// The device file system is case-insensitive and case-preserving; the only
// letters whose case is ignored are A-Z / a-z.  Before a name reaches the
// platform, the accented letters á é í ó ú ñ Ñ (Latin-1 E1 E9 ED F3 FA F1
// D1) become a e i o u n N; every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/latin1_utf8.h"
#include "platform/platform_error.h"

namespace vendalo {

// The name with the accented letters above replaced by plain ones.
std::string FoldPlatformName(std::string_view latin1);


// Equality ignoring the case of A-Z.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// True when `name` matches `pattern`: '*' is any run of characters
// (also none), '?' any one character, other characters compare ignoring the
// case of A-Z.  As on the device, a pattern ending in ".*" also matches a
// name without any dot ("*.*" matches every name, "abc.*" matches "abc").
bool MatchWildcard(std::string_view pattern, std::string_view name);
bool HasWildcard(std::string_view name);

// Splits a device name into folded components below the root:
// '\' and '/' separate components; a leading separator (or none) means the
// root; a drive part (everything up to a ':' that comes before the first
// separator, e.g. "C:") is dropped; empty and "." components are skipped;
// ".." removes the previous component and never climbs above the root.
// Fails with kInvalidName for a name holding a NUL byte.  An empty result
// names the root itself.
[[nodiscard]] PlatformError SplitDeviceName(std::string_view name,
                                            std::vector<std::string>* components);

}  // namespace vendalo
