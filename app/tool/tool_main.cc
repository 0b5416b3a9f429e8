// vendalo-tool: dispatches to the commands registered by app/tool/*.cc.
#include <cstdio>
#include <cstring>
#include <vector>

#include "tool/tool.h"

namespace vendalo::tool {

// A local static exists by the first RegisterCommand call, whatever order the files' static
// registrars run in before main. A global vector might not be constructed yet.
std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

bool RegisterCommand(const Command& c) {
  Table().push_back(c);
  return true;
}

std::string Escape(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  // Unsigned matters here: byte 0xE9 is 233, above 126, and indexes kHex at 14 and 9, giving \xE9.
  // As a negative char it would index before the array.
  for (unsigned char ch : bytes) {
    if (ch == '\\') {
      out += "\\\\";
    } else if (ch < 32 || ch > 126) {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

}  // namespace vendalo::tool

int main(int argc, char** argv) {
  using vendalo::tool::Table;
  if (argc >= 2) {
    for (const auto& c : Table())
      if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "usage: vendalo-tool COMMAND [ARGS...]\ncommands:\n");
  for (const auto& c : Table()) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}
