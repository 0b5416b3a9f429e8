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

namespace {

// By language, the labels in BoxAnswer order: OK, Cancel, Retry, Yes, No,
// Abort, Ignore.  Latin-1.
struct ButtonWords {
  std::string_view language;
  std::string_view labels[7];
};
constexpr ButtonWords kButtonWords[] = {
    {"EN", {"OK", "Cancel", "Retry", "Yes", "No", "Abort", "Ignore"}},
    {"ES", {"Aceptar", "Cancelar", "Reintentar", "S\xED", "No", "Anular", "Omitir"}},
    {"FR", {"OK", "Annuler", "R\xE9" "essayer", "Oui", "Non", "Abandonner", "Ignorer"}},
    {"DE", {"OK", "Abbrechen", "Wiederholen", "Ja", "Nein", "Abbrechen", "Ignorieren"}},
    {"IT", {"OK", "Annulla", "Riprova", "S\xEC", "No", "Interrompi", "Ignora"}},
};

}  // namespace

std::string_view BoxAnswerLabel(BoxAnswer answer, std::string_view language) {
  const auto i = static_cast<std::size_t>(answer);
  if (i >= 7) return "OK";
  for (const ButtonWords& w : kButtonWords)
    if (w.language == language) return w.labels[i];
  return kButtonWords[0].labels[i];
}

}  // namespace vendalo
