// Replacing a whole file so that a failure at any point (a full disk, a
// killed process, a failed rename) leaves the old file whole: the new
// contents go to a fresh temporary file in the same folder, which is
// flushed and then put in the old one's place in one step
// (FileSystem::Replace).  On failure the temporary file is removed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vendalo {

// The prefix of every temporary replacement's name.
inline constexpr std::string_view kReplacementPrefix = ".vendalo-new-";

// A fresh name for a temporary file in the folder of `name` (its drive and
// folder part, then kReplacementPrefix and six random characters).
std::string ReplacementName(std::string_view name);

// Creates a fresh, empty temporary file for a replacement of `name` (in
// its folder, named by ReplacementName) and opens it for writing: *temp
// receives its name and *file the open file.  The creation is exclusive,
// so an existing file is never taken over.
[[nodiscard]] PlatformError CreateReplacement(FileSystem& fs, std::string_view name,
                                              std::string* temp, std::unique_ptr<File>* file);

// Makes `data` the whole content of `name` (created when missing).
[[nodiscard]] PlatformError ReplaceWholeFile(FileSystem& fs, std::string_view name,
                                             std::string_view data);

}  // namespace vendalo
