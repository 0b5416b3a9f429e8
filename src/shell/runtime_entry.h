// The runtime entry: the one call an application makes.  It brings the
// runtime up in a fixed order, runs the application's first command and
// shuts down, answering the process exit code.
//
//   1 store the instance handle
//   2 create the core stores (memory block table, result stack, string
//     area), then the variables and system variables; the language (element
//     4) is the host's or "EN"; the catalog load is held
//   3 register the screen-field reader as hook 0
//   4 environment element 0: the locale texts (the built-in English ones;
//     configuration loads the language's and reads them again)
//   5 command-line intake: environment element 1, the normal form
//   6 configuration                          (shell/configuration.h)
//   7 a code from steps 2 to 6: shown when above 121, returned; no exit
//     event, no ordered release (the Runtime object still frees its
//     memory when it is destroyed)
//   8 the first command and the message loop (shell/first_command.h)
//   9 shutdown: exit event, ordered release, exit code
#pragma once

#include <cstdint>
#include <string_view>

#include "core/result_code.h"
#include "platform/process.h"
#include "shell/entry_state.h"

namespace vendalo {

class Runtime;

struct RuntimeEntryArgs {
  InstanceHandle instance = 0;
  std::u16string_view command_line;      // the whole line, program name first
  const char* application_code = nullptr;  // C strings; each may be null
  const char* description = nullptr;
  const char* first_command = nullptr;
  std::uint8_t start_flags = 0;           // startflag::
  EventHandler event_handler = nullptr;   // may be null
  std::string_view language;              // the host's language; empty: "EN"
};

// Runs the application on `rt`, a runtime whose core stores do not exist
// yet (sizes may be configured beforehand through rt.blocks().Configure).
// Answers 0 or an error code of 128 and above; when start-up fails, the
// code it failed with.
[[nodiscard]] Code RuntimeEntry(Runtime& rt, const RuntimeEntryArgs& args);

// The exit code of a run: the first non-zero of the run result, the exit
// event's answer and the release result, when that is 128 or above; else
// 0.  So a cancelled run (122) and a leaked block (its owner code) end
// silently with 0.
constexpr Code ExitCode(Code run_result, Code exit_answer, Code release_result) {
  Code first = run_result ? run_result : exit_answer ? exit_answer : release_result;
  return IsError(first) ? first : 0;
}

// Step 9 on its own: sends the exit event (when the entry has a handler),
// releases the variables and the core stores in order and answers
// ExitCode(run_result, answer, release result).
[[nodiscard]] Code Shutdown(Runtime& rt, Code run_result);

}  // namespace vendalo
