#include "platform/text_wrap.h"

namespace vendalo {

std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (true) {
    std::size_t e = i;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    std::string_view line = text.substr(i, e - i);
    while (static_cast<int>(line.size()) > width) {
      std::size_t cut = line.rfind(' ', static_cast<std::size_t>(width));
      if (cut == std::string_view::npos || cut == 0) cut = static_cast<std::size_t>(width);
      out.emplace_back(line.substr(0, cut));
      line.remove_prefix(cut);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    out.emplace_back(line);
    if (e >= text.size()) break;
    i = e + 1;
    if (text[e] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return out;
}

}  // namespace vendalo
