// vendalo-tool: dispatches to the commands registered by app/tool/*.cc.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/latin1_utf8.h"
#include "tool/tool.h"

namespace vendalo::tool {

// The table is a local static, built on the first call, so registrars in other source files may
// add to it before main, whatever order their statics are initialised in. A namespace-level vector
// might not be constructed yet.
std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

// The result gives the macro a value to initialise its static with; the call is what counts. Names
// are not compared: of two equal ones, main runs the one registered first.
bool RegisterCommand(const Command& c) {
  Table().push_back(c);
  return true;
}

std::string Escape(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  // Unsigned, because a negative value would index before kHex. Byte 0xE9 is 233 here: 233 >> 4 is
  // 14 ('E') and 233 & 15 is 9 ('9'), giving \xE9.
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

std::string Readable(std::string_view latin1) {
  std::string shown;
  for (unsigned char ch : latin1) {
    // Byte 127 is escaped too. The escapes are plain ASCII, so the UTF-8 conversion of the whole
    // text at the end leaves them as they are.
    if (ch < 32 || ch == 127) {
      shown += Escape(std::string_view(reinterpret_cast<const char*>(&ch), 1));
    } else {
      shown += static_cast<char>(ch);
    }
  }
  return Latin1ToUtf8(shown);
}

namespace {

// Every option a command takes, one line each; a command's usage line
// shows which of them it takes.
constexpr const char* kOptions[] = {
    "--root DIR         the device root, the host folder that is the device (default: the "
    "current directory)",
    "--app DIR          the application folder inside the device root (default: the root)",
    "--dict PREFIX      load the application's dictionary PREFIXDICC.DAT first (e.g. OR)",
    "--detail           after an error line, the error detail too",
    "--lang XX          the language of the messages: EN, ES, FR, DE or IT",
    "--now YYYYMMDD     the date the run takes for today",
    "--keys KEYS        form, report, wmdemo: the key script (a file or the keys themselves)",
    "--screen FILE      form, report, wmdemo: write the screen to FILE when the run ends",
    "--flags N          report: the Run report flags (1 window keywords, 2 once, 4 limits first)",
    "--file NAME        print: the data files to open (a FILESEL list), the last one walked",
    "--key TEXT         print: the key of the first record; fd dump --key N: walk index N",
    "--settings DOCSETS print: the document settings (print, record, repeat, extra condition)",
    "--copies N         print: the number of extra copies",
    "--entry NAME       script: the entry point to run",
    "--labels           device: name each counter",
    "--prefix PP        fd: the application prefix whose dictionary names the files",
    "--ui web, --listen ADDR:PORT, --token TEXT, --idle SECONDS  wmdemo: serve the form in a "
    "browser",
    "--help             after a command: its usage",
};

// The caller picks the stream: stdout when help was asked for, stderr after a bad command line, so
// that error output stays out of a pipe.
void PrintCommands(std::FILE* to) {
  std::fprintf(to, "usage: vendalo-tool COMMAND [ARGS...]   (COMMAND --help: its usage)\n"
                   "commands:\n");
  for (const auto& c : Table()) std::fprintf(to, "  %s\n", c.usage);
  std::fprintf(to, "options:\n");
  for (const char* o : kOptions) std::fprintf(to, "  %s\n", o);
}

// True when the words after the command ask for its usage (before a lone
// "--", after which every word is the command's own).  Not "-h": that is
// an expression for eval.
bool AsksForHelp(int argc, char** argv) {
  // Starts at 2 because this is still main's argv, with the program at 0 and the command at 1.
  for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return true;
  return false;
}

}  // namespace

}  // namespace vendalo::tool

int main(int argc, char** argv) {
  using namespace vendalo::tool;
  if (argc < 2) {
    PrintCommands(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    PrintCommands(stdout);
    return 0;
  }
  for (const auto& c : Table()) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    if (AsksForHelp(argc, argv)) {
      std::printf("usage: vendalo-tool %s\n", c.usage);
      return 0;
    }
    // Shifted by one so that the command finds its own name in argv[0]: for "vendalo-tool script A
    // --detail" argc goes from 4 to 3 and argv[1] is A.
    return c.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "vendalo-tool: unknown command '%s'\n", argv[1]);
  PrintCommands(stderr);
  return 2;
}
