// The action words of FILELOCATE, which SORT$ MOVE reads too: record
// operations named as the buttons of the file maintenance bar.  Letter case
// is ignored, and NEXT, PREVIOUS and BOTTOM stand for NXT, PRV and BOT.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

inline constexpr TextValue kLocateWords =
    "NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,DDE,PRN,TSL"_tv;

// Positions in kLocateWords.
namespace locate {
inline constexpr std::uint16_t kNew = 1;
inline constexpr std::uint16_t kTop = 2;
inline constexpr std::uint16_t kPrv = 3;
inline constexpr std::uint16_t kRld = 4;
inline constexpr std::uint16_t kNxt = 5;
inline constexpr std::uint16_t kBot = 6;
inline constexpr std::uint16_t kFnd = 7;
inline constexpr std::uint16_t kSve = 8;
inline constexpr std::uint16_t kIns = 9;
inline constexpr std::uint16_t kDel = 10;
inline constexpr std::uint16_t kLst = 11;
inline constexpr std::uint16_t kNls = 12;
inline constexpr std::uint16_t kBls = 13;
inline constexpr std::uint16_t kImp = 14;
inline constexpr std::uint16_t kMde = 15;
inline constexpr std::uint16_t kDde = 16;
inline constexpr std::uint16_t kPrn = 17;
inline constexpr std::uint16_t kTsl = 18;
}  // namespace locate

// The position of an action word in kLocateWords (case ignored, long forms
// accepted); 0 when it is none of them.
std::uint16_t FindLocateWord(TextValue word);

}  // namespace vendalo
