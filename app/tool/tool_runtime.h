// The runtime that the evaluating commands of vendalo-tool (eval, script)
// start: their common options, the start-up as the application's runtime
// entry does it up to the locale texts, and the one-line outcome format.
//
// Options: --now YYYYMMDD (a fixed clock), --lang XX (language, default
// EN), --detail (the error detail after an E line), --root DIR (the device
// root), --app DIR (the application folder in it, which becomes the
// document folder) and --dict PREFIX (the application: its dictionary is
// loaded from the application folder, data files without a folder of
// their own being in "\My Documents", as start-up does; each file then has
// a variable named after it, lower case, holding its number).  Without
// --root or --app the files are the process default's (over VENDALO_ROOT,
// else the current directory, which is then only read).
//
// Outcome lines:
//   N <number>        a number, written with _PRECIS decimals
//   T <text>          a text (escaped, see tool.h)
//   E <code> <name>   a code, with the code's name
// and with --detail, after an E line, "  detail: <error detail>".
#pragma once

#include <memory>
#include <string>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "platform/clock.h"
#include "platform/host_file_system.h"

namespace vendalo::tool {

// The options above as a usage text, for the commands that take them.
#define VENDALO_TOOL_RUNTIME_OPTIONS \
  "[--now YYYYMMDD] [--lang XX] [--detail] [--root DIR] [--app DIR] [--dict PREFIX]"

struct RuntimeOptions {
  std::string language = "EN";
  std::string root, app;
  std::string dict;  // the application prefix; empty: no dictionary
  bool detail = false;
  bool fixed_now = false;
  DateTime now;
};

// Takes the option at argv[*i] (and its value) when it is one of the
// common options, moving *i past it.  False when argv[*i] is none of them;
// also false with `error` set when the option is malformed.
bool TakeRuntimeOption(int argc, char** argv, int* i, RuntimeOptions* options,
                       std::string* error);

// A started runtime over the options' device; shuts it down when it goes.
class ToolRuntime {
 public:
  ToolRuntime() = default;
  ~ToolRuntime();
  ToolRuntime(const ToolRuntime&) = delete;
  ToolRuntime& operator=(const ToolRuntime&) = delete;

  // Opens the device and starts the runtime: core stores, variables,
  // built-ins, document folder, language and locale texts, and with --dict
  // the dictionary.  0, or the exit code for the user (2 a device or
  // application folder that cannot be used, 1 a runtime that cannot start
  // or a dictionary that cannot be loaded) with a message in `error`.
  int Start(const RuntimeOptions& options, std::string* error);
  // Closes the data files (writing their indexes) and frees the record
  // lists: 0, or 1 with a message in `error`.
  int Finish(std::string* error);
  Runtime& rt() { return *rt_; }
  // The host folder of the device root the names are looked for in.
  const std::string& root_folder() const { return root_folder_; }
  // The device path of the application folder ("" the root).
  const std::string& app_folder() const { return app_folder_; }

 private:
  std::unique_ptr<HostFileSystem> files_;
  std::unique_ptr<FixedClock> clock_;
  std::unique_ptr<Runtime> rt_;
  std::string root_folder_, app_folder_;
  bool started_ = false;
};


// Prints the outcome line of a value (kind 0 number: `value` is a 4-byte
// number; kind 1 text).
void PrintValue(Runtime& rt, int kind, TextValue value);
// Prints the E line of a code (and the detail line when asked).
void PrintCode(Runtime& rt, Code code, bool detail);
// Evaluates one expression (error record and detail cleared first) and
// prints its outcome line: E for codes of 122 and more.
void PrintEvaluation(Runtime& rt, const char* expression, bool detail);

}  // namespace vendalo::tool
