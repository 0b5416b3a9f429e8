// The numbers of the definition keywords that the print documents and the
// reports read.  The keyword tables and the names of the screen keywords
// are in screen/option_keywords.h; the lookup with its variable fallback is
// programs/keyword_tables.h.
#pragma once

#include <cstdint>

#include "programs/keyword_tables.h"
#include "screen/option_keywords.h"

namespace vendalo::kw {
inline constexpr std::uint16_t kCounter = 7;
inline constexpr std::uint16_t kDocSets = 18;
inline constexpr std::uint16_t kAtEnd = 71;
inline constexpr std::uint16_t kBrkEnd = 72;
inline constexpr std::uint16_t kBreak = 73;
inline constexpr std::uint16_t kCond = 74;
inline constexpr std::uint16_t kMaxLine = 75;
inline constexpr std::uint16_t kLineStep = 76;
inline constexpr std::uint16_t kTotalBase = 77;
inline constexpr std::uint16_t kContinue = 78;
inline constexpr std::uint16_t kExtraStep = 79;
inline constexpr std::uint16_t kTitle = 80;
inline constexpr std::uint16_t kWidth = 81;  // WD
inline constexpr std::uint16_t kDevice = 91;
inline constexpr std::uint16_t kDocName = 92;
inline constexpr std::uint16_t kIndex = 94;
inline constexpr std::uint16_t kLimits = 95;
inline constexpr std::uint16_t kAuxLoad = 96;
inline constexpr std::uint16_t kProgMode = 103;
}  // namespace vendalo::kw
