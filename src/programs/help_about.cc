#include "programs/help_about.h"

#include <string>

#include "core/catalog.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/system_variables.h"
#include "platform/device_root.h"
#include "shell/environment.h"

namespace vendalo {

namespace {

// The conversions of the ten values, in order.
constexpr std::string_view kConversions = "sssisissss";

constexpr const char kEnglishFormat[] =
    "Year: %s\r\nApplication: %s\r\nVersion: %s\r\nRelease: %i\r\nLanguage: %s\r\n"
    "Decimals: %i\r\nBuild: %s\r\nProgram: %s\r\nDocuments: %s\r\nShared folder: %s";

// True when the conversions of `format` are the ten values' (or a first
// part of them), so that it never reads a value that is not there.
bool FitsTheValues(std::string_view format) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i >= format.size()) return false;
    if (format[i] == '%') continue;
    // Flags, width and precision; no '*' (it would take a value) and no
    // length modifier (the values are int and char*).
    while (i < format.size() && std::string_view("-+ #0123456789.").find(format[i]) !=
                                    std::string_view::npos)
      ++i;
    if (i >= format.size()) return false;
    if (used >= kConversions.size() || format[i] != kConversions[used]) return false;
    ++used;
  }
  return true;
}

}  // namespace

TextValue AboutText(Runtime& rt) {
  ResultMark mark(rt.results());
  std::string format(CatalogMessageNumber(rt, 76).view());
  if (format.empty() || !FitsTheValues(format)) format = kEnglishFormat;
  const std::string description(EnvironmentElement(rt, 3).view());
  const std::string language(EnvironmentElement(rt, 4).view());
  const std::string program(
      TextUnquote(TextTrim(ListField(TextTrim(EnvironmentElement(rt, 1)), ' ', 1))).view());
  const std::string documents(EnvironmentElement(rt, 5).view());
  const std::string shared(kMyDocuments);
  const int precision = static_cast<int>(GetStateWord(rt, sysvar::kPrecis));
  return mark.Return(TextFormat(rt, 0xFFFF, format.c_str(), "2017", description.c_str(), "2.20", 0,
                                language.c_str(), precision, "1500", program.c_str(),
                                documents.c_str(), shared.c_str()));
}

void ShowAboutBox(Runtime& rt) {
  ResultMark mark(rt.results());
  TextValue text = AboutText(rt);
  (void)ShowMessageBox(rt, text.present() ? text : TextValue(), CatalogMessageNumber(rt, 75),
                       box_type::kInformation);
}

}  // namespace vendalo
