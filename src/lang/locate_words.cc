/*
 * Folds an action word to upper case in an eight-byte buffer, just enough for PREVIOUS, maps the
 * long forms directly and looks up the rest in kLocateWords.
 */
#include "lang/locate_words.h"

#include "core/list_ops.h"

namespace vendalo {

std::uint16_t FindLocateWord(TextValue word) {
  char up[8];
  if (word.missing() || word.len == 0 || word.len > sizeof up) return 0;
  for (std::uint16_t i = 0; i < word.len; ++i) {
    char ch = word[i];
    up[i] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
  }
  TextValue w(up, word.len);
  if (w.Is("NEXT")) return locate::kNxt;
  if (w.Is("PREVIOUS")) return locate::kPrv;
  if (w.Is("BOTTOM")) return locate::kBot;
  return ListFind(kLocateWords, w, ',');
}

}  // namespace vendalo
