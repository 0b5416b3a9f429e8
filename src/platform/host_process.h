// The process as the host (Linux) gives it: the process id as the instance
// handle and a command line made by the executable from its arguments.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace vendalo {

class HostProcess final : public Process {
 public:
  // `command_line` is UTF-8 host text.
  explicit HostProcess(std::string command_line);
  InstanceHandle instance() const override;
  std::u16string CommandLine() const override;

 private:
  std::string command_line_;
};

// UTF-8 to UTF-16.  A byte that does not begin a well-formed sequence
// (stray continuation, overlong form, surrogate, past U+10FFFF, cut short)
// is taken as the Latin-1 character of that byte, so no input is lost.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace vendalo
