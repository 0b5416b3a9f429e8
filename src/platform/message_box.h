// Modal message boxes: a line of text, a caption, a set of buttons and an
// icon; the user picks one button.  The window system shows them on screen,
// the error reporter may fall back to standard error.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vendalo {

// Which buttons the box offers.
enum class BoxButtons : uint8_t { kOk, kOkCancel, kRetryCancel, kYesNo, kYesNoCancel };

// The picture beside the text.
enum class BoxIcon : uint8_t { kInformation, kWarning, kError };

// The button the user chose.  kAbort and kIgnore exist for callers that
// compare against them; none of the button sets above offers them.
enum class BoxAnswer : uint8_t { kOk, kCancel, kRetry, kYes, kNo, kAbort, kIgnore };

// Shows a modal box and returns the chosen button.  Text is Latin-1 and
// lives only for the call.  When discard_pending_input is set, keys and
// clicks typed ahead of the box are thrown away first, so a key meant for
// the screen below cannot answer the box.  Closing the box without a button
// (Esc, window close) answers kCancel when the set has Cancel, kNo for
// Yes/No, and kOk for OK alone.
// The buttons of a set, left to right.
std::vector<BoxAnswer> BoxButtonList(BoxButtons buttons);
// True when the set has a button that gives `answer`.
bool BoxOffers(BoxButtons buttons, BoxAnswer answer);
// "OK", "Cancel", "Retry", "Yes", "No", "Abort", "Ignore"; in `language`
// (ES, FR, DE or IT; any other gives English) the words a host system shows
// on its buttons in that language, in Latin-1 ("S\xED" for Spanish Yes).
// Within one button set the first letters differ in every language.
std::string_view BoxAnswerLabel(BoxAnswer answer, std::string_view language = "EN");
// The answer of a box closed without a button: Cancel when the set has it,
// No for Yes/No, OK for OK alone (so closing never confirms anything).
constexpr BoxAnswer ClosingAnswer(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::kOk: return BoxAnswer::kOk;
    case BoxButtons::kYesNo: return BoxAnswer::kNo;
    default: return BoxAnswer::kCancel;
  }
}

class MessageBoxHost {
 public:
  virtual ~MessageBoxHost() = default;
  virtual BoxAnswer Show(std::string_view text, std::string_view caption, BoxButtons buttons,
                         BoxIcon icon, bool discard_pending_input) = 0;
};

}  // namespace vendalo
