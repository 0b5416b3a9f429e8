// The built-in English message table: the texts the runtime shows when no
// message file of the current language was loaded.
//
// Texts are single-byte Latin-1 and may hold tab, carriage return and line
// feed.  Codes 1..130; some codes have no text (they read as empty).
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

inline constexpr std::uint16_t kBuiltinLastCode = 130;

// The text of message `code` (1..130); an empty text for a code outside
// that range or without a text.  The view points into static storage.
TextValue BuiltinMessage(std::uint16_t code);

}  // namespace vendalo
