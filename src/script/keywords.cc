/*
 * Translates between statement codes and keywords through one constant table, in which position
 * alone decides the code. KeywordName indexes it directly, while FindKeyword searches it linearly,
 * first with the word as written and then, if needed, with an upper-case copy.
 */
#include "script/keywords.h"

#include <cstring>

namespace vendalo {

namespace {

// In code order: entry k-1 is the keyword of code k.
constexpr const char* kKeywords[stmt::kCount] = {
    "GOTO",       "GOSUB",      "CALL",      "RETURN",     "ENDIF",      "LOOP",
    "LOOP_WHILE", "LOOP_UNTIL", "ELSE",      "IF",         "IF_TRUE",    "DO_WHILE",
    "IF_FALSE",   "DO_UNTIL",   "DO",        "DEF_FN",     "LOCALVARS",  "END",
    "ACCEPT",     "BOUNDS",     "COLOR",     "CONNECT",    "DEVICE",     "DLOCATE",
    "DPRINT",     "ENDDEVICE",  "EXPORT",    "FILESELECT", "IMPORT",     "KILL",
    "LOADSTRUCT", "LOCATE",     "MESSAGE",   "PRINT",      "SHELL",      "READ",
    "REMOTE",     "REPORT",     "DOCPRINT",  "WAIT",       "WINMENU",    "WINOPEN",
    "WINCLOSE",   "WINSELECT",  "WINPROG",   "RC_DELETE",  "RC_INSERT",  "RC_UPDATE",
    "RC_WRITE",   "FILESTRUCT", "FILESCAN",  "STATSTEPS",  "SYSTEM",
};

// The longest keyword ("LOADSTRUCT", "FILESELECT", "FILESTRUCT").
constexpr std::size_t kLongest = 10;

std::uint16_t Lookup(const char* word, std::size_t n) {
  for (std::uint16_t i = 0; i < stmt::kCount; ++i) {
    const char* k = kKeywords[i];
    // Lengths are compared first, so LOOP does not match the start of LOOP_WHILE and memcmp stays
    // within both texts.
    if (std::strlen(k) == n && std::memcmp(k, word, n) == 0) {
      return static_cast<std::uint16_t>(i + 1);
    }
  }
  return 0;
}

}  // namespace

TextValue KeywordName(std::uint16_t code) {
  if (code == 0 || code > stmt::kCount) return TextValue();
  const char* k = kKeywords[code - 1];
  return TextValue(k, static_cast<std::uint16_t>(std::strlen(k)));
}

std::uint16_t FindKeyword(TextValue word) {
  // The upper limit also keeps the copy below within its buffer of kLongest bytes.
  if (word.missing() || word.len == 0 || word.len > kLongest) return 0;
  if (std::uint16_t code = Lookup(word.ptr, word.len)) return code;
  char upper[kLongest];
  bool changed = false;
  for (std::uint16_t i = 0; i < word.len; ++i) {
    char c = word.ptr[i];
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
      changed = true;
    }
    upper[i] = c;
  }
  // A word without lower-case letters has already been searched in this very form, so a second
  // search could not find more.
  return changed ? Lookup(upper, word.len) : 0;
}

}  // namespace vendalo
