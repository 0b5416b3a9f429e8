// The option keywords the document program reads from its three screens
// (numbers of screen/option_keywords.h).
#pragma once

#include <cstdint>

namespace vendalo::doc_kw {

inline constexpr std::uint16_t kNumCab = 31;     // header records to write
inline constexpr std::uint16_t kWriteCab0 = 32;  // how each header record is written
inline constexpr std::uint16_t kWriteLins = 34;  // evaluated for each line record written
inline constexpr std::uint16_t kFitClc = 35;     // evaluated over the lines when the summary opens
inline constexpr std::uint16_t kReadCabs = 37;   // read after the header of an existing document
inline constexpr std::uint16_t kReadLins = 38;   // evaluated for each line record read
inline constexpr std::uint16_t kAlarmLins = 41;  // checked before a phase is left forward
inline constexpr std::uint16_t kMode = 44;       // MODE$: ALONE, DOCUMENT, NAVIGATION
inline constexpr std::uint16_t kMaxLin = 48;     // MAXLIN%: lines a document may hold (0: 100)
inline constexpr std::uint16_t kLnAssign = 54;   // per column beyond the screen's fields
inline constexpr std::uint16_t kDevice = 91;     // where the document prints

}  // namespace vendalo::doc_kw
