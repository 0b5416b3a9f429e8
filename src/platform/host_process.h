// The process as the host (Linux) gives it: the process id as the instance
// handle, a command line made by the executable from its arguments and the
// language the executable chose (--lang or the locale).
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace vendalo {

class HostProcess final : public Process {
 public:
  // `command_line` is UTF-8 host text.
  explicit HostProcess(std::string command_line, std::string language = std::string());
  InstanceHandle instance() const override;
  std::u16string CommandLine() const override;
  std::string Language() const override { return language_; }

 private:
  std::string command_line_;
  std::string language_;
};

// UTF-8 to UTF-16.  A byte that does not begin a well-formed sequence
// (stray continuation, overlong form, surrogate, past U+10FFFF, cut short)
// is taken as the Latin-1 character of that byte, so no input is lost.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace vendalo
