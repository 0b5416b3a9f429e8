// Button sets of the message boxes, shared by every host.
#include "platform/message_box.h"

#include <algorithm>

namespace vendalo {

// The order matters beyond this function: RunMessageBox places the buttons left to right in it and
// gives the first one the focus and the default style.
std::vector<BoxAnswer> BoxButtonList(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::kOk: return {BoxAnswer::kOk};
    case BoxButtons::kOkCancel: return {BoxAnswer::kOk, BoxAnswer::kCancel};
    case BoxButtons::kRetryCancel: return {BoxAnswer::kRetry, BoxAnswer::kCancel};
    case BoxButtons::kYesNo: return {BoxAnswer::kYes, BoxAnswer::kNo};
    case BoxButtons::kYesNoCancel: return {BoxAnswer::kYes, BoxAnswer::kNo, BoxAnswer::kCancel};
  }
  return {BoxAnswer::kOk};
}

// Searches the list above rather than a second table, so a new set needs its buttons named only
// there.
bool BoxOffers(BoxButtons buttons, BoxAnswer answer) {
  const auto list = BoxButtonList(buttons);
  return std::find(list.begin(), list.end(), answer) != list.end();
}

// The first letters also act as keys in FilterKey, so they must differ within a set, as Y, N and C
// do.
std::string_view BoxAnswerLabel(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::kOk: return "OK";
    case BoxAnswer::kCancel: return "Cancel";
    case BoxAnswer::kRetry: return "Retry";
    case BoxAnswer::kYes: return "Yes";
    case BoxAnswer::kNo: return "No";
    case BoxAnswer::kAbort: return "Abort";
    case BoxAnswer::kIgnore: return "Ignore";
  }
  return "OK";
}

}  // namespace vendalo
