// vendalo-tool: the developers' tool.  Each command lives in its own file
// under app/tool/ and registers itself with VENDALO_TOOL_COMMAND; the
// dispatcher in tool_main.cc runs the one named by the first argument.
#pragma once

#include <string>
#include <string_view>

namespace vendalo::tool {

// argv[0] is the command name itself; returns the process exit code.
using CommandFn = int (*)(int argc, char** argv);

struct Command {
  const char* name;
  const char* usage;  // one line: "msg CODE..."
  CommandFn run;
};

// Adds a command to the dispatcher's table (called from static registrars).
bool RegisterCommand(const Command& c);

// Output text of the tool: bytes below 32 or above 126 as \xHH (two upper-case
// hex digits), a backslash as "\\", everything else as is.
std::string Escape(std::string_view bytes);

// A name as a person reads it (file, folder and field names): bytes below
// 32 as \xHH, Latin-1 characters above 127 in UTF-8, a backslash as is.
// Not for output that scripts compare byte by byte; that is Escape's.
std::string Readable(std::string_view latin1);

}  // namespace vendalo::tool

#define VENDALO_TOOL_COMMAND(ident, name, usage, fn) \
  static const bool ident##_registered = ::vendalo::tool::RegisterCommand({name, usage, fn})
