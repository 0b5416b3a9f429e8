// The process the runtime runs in: its instance handle, its command line
// and the language it was asked to speak, as the host gives them.
#pragma once

#include <cstdint>
#include <string>

namespace vendalo {

// Identifies the running program instance to the window system.  Opaque
// to the runtime; 0 means none.
using InstanceHandle = std::uintptr_t;

class Process {
 public:
  virtual ~Process() = default;
  virtual InstanceHandle instance() const = 0;
  // The whole command line as wide (UTF-16) text, the program's own name
  // first.
  virtual std::u16string CommandLine() const = 0;
  // The language the runtime starts in (a code of "EN,ES,FR,DE,IT" such as
  // "ES"); empty: the runtime's first language.
  virtual std::string Language() const { return std::string(); }
};

}  // namespace vendalo
