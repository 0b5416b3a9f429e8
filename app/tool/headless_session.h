// The runtime of the vendalo-tool commands that run forms headless (form,
// report): a key script for the input, the in-memory window system, a
// started ToolRuntime on it, and at the end the screens, windows and data
// files put away in order.
#pragma once

#include <memory>
#include <string>

#include "core/result_code.h"
#include "core/runtime.h"
#include "platform/headless_front_end.h"
#include "platform/memory_window_system.h"
#include "tool/tool_runtime.h"

namespace vendalo::tool {

class HeadlessSession {
 public:
  HeadlessSession() = default;
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // Reads the key script `keys`, attaches the headless front end (which
  // writes `screen_file` at the end when it is not empty) and starts the
  // runtime with the first font.  0, or the exit status with a message
  // (prefixed with `command`) on standard error.
  int Start(const char* command, const RuntimeOptions& options, const std::string& keys,
            const std::string& screen_file);

  Runtime& rt() { return runtime_.rt(); }

  // Ends the run: the front end's end-of-script handling and notes, then
  // the window records, screens, data files and record lists are released.
  // The data files' close result (0 when they closed cleanly).
  Code Finish();

 private:
  const char* command_ = "";
  MemoryWindowSystem windows_;
  std::unique_ptr<HeadlessFrontEnd> headless_;
  ToolRuntime runtime_;
  bool started_ = false;
};

}  // namespace vendalo::tool
