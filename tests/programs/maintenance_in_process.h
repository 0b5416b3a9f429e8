// The demo application run in the test's own process from key scripts
// given in phases, so that a test can act between two phases (change the
// files from another program, look at the runtime's state).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "platform/headless_front_end.h"
#include "platform/host_file_system.h"
#include "platform/host_options.h"
#include "platform/host_process.h"
#include "platform/input_source.h"
#include "platform/key_script.h"
#include "platform/memory_window_system.h"
#include "shell/application_entry.h"

namespace vendalo::testing_support {

// Key scripts given one after the other; before each phase but the first
// its action runs, once the program asked for input after the phase
// before (so everything that phase caused was handled).
class PhasedInput final : public InputSource {
 public:
  explicit PhasedInput(MemoryWindowSystem& ws) : ws_(ws) {}
  ~PhasedInput() override { ws_.SetInputSource(nullptr); }

  void Add(const std::string& keys, std::function<void()> before = {}) {
    KeyScript script;
    std::string error;
    EXPECT_EQ(ParseKeyScript(keys, script, error), 0) << error;
    phases_.push_back({std::make_unique<HeadlessFrontEnd>(ws_, std::move(script)),
                       std::move(before)});
  }
  void Attach() {
    ws_.SetInputSource(this);
    ws_.SetDisplayCells(80, 25);
  }
  std::size_t phases_begun() const { return current_ + 1; }
  std::vector<std::string> notes() const {
    std::vector<std::string> out;
    for (const Phase& p : phases_) {
      const std::vector<std::string>& notes = p.front->notes();
      out.insert(out.end(), notes.begin(), notes.end());
    }
    return out;
  }

  InputEvent Next(bool wait) override {
    for (;;) {
      const InputEvent e = phases_[current_].front->Next(wait);
      if (e.kind != InputEvent::Kind::kEnd || current_ + 1 == phases_.size()) return e;
      ++current_;
      if (phases_[current_].before) phases_[current_].before();
    }
  }

 private:
  struct Phase {
    std::unique_ptr<HeadlessFrontEnd> front;
    std::function<void()> before;
  };
  MemoryWindowSystem& ws_;
  std::vector<Phase> phases_;
  std::size_t current_ = 0;
};

// The demo application on `root` in this process, as the vendalo
// executable runs it, with its input from `input`.
// While it runs, *running (when given) is its runtime.
inline Code RunDemoHere(const std::string& root, PhasedInput& input, MemoryWindowSystem& ws,
                        Runtime** running = nullptr) {
  std::unique_ptr<HostFileSystem> files;
  std::string error;
  if (!OpenDeviceRoot(root, true, &files, &error)) {
    ADD_FAILURE() << error;
    return rc::kInternalError;
  }
  input.Attach();
  HostProcess process("\\vendalo", "EN");
  Platform platform;
  platform.files = files.get();
  platform.windows = &ws;
  Runtime rt(platform);
  if (running) *running = &rt;
  const Code c = ApplicationEntry(rt, process);
  if (running) *running = nullptr;
  return c;
}

}  // namespace vendalo::testing_support
