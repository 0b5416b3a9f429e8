// File-system queries and changes by device name: find, times,
// attributes, folders, delete and rename.  None of these records an error.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Which time FileTime reports, and in what form.
namespace file_time {
inline constexpr std::uint16_t kCreated = 0;
inline constexpr std::uint16_t kAccessed = 1;
inline constexpr std::uint16_t kWritten = 2;
inline constexpr std::uint16_t kMilliseconds = 0;  // since midnight
inline constexpr std::uint16_t kDate = 1;          // year * 10000 + month * 100 + day
}  // namespace file_time

// The names (without folder) of every entry matching `name`, whose last
// component may hold '*' and '?', separated by NUL characters.  On 0 the
// names are one new text on top of the result stack, which the caller
// takes over; 164 (File Not Found) when nothing matches, 145 when the
// result stack cannot hold them; nothing is pushed then.
[[nodiscard]] Code FindFiles(Runtime& rt, TextValue name);
// A time of the file in the form asked for; 0 when the file does not exist
// (or for a `which` or `form` not listed above).
std::int32_t FileTime(Runtime& rt, TextValue name, std::uint16_t which, std::uint16_t form);
// The platform's attribute bits (platform/file_system.h file_attr), or 164.
std::uint32_t FileAttributes(Runtime& rt, TextValue name);
// Creates one folder: 0, or 65535 when the platform refuses.
[[nodiscard]] Code MakeFolder(Runtime& rt, TextValue name);
// Creates every missing folder of the name, from the top down: 0, or the
// first failure.  A name with neither a directory nor a file part is 163
// (BADINPUTDATA) with the name as the error detail.
[[nodiscard]] Code MakeFolderTree(Runtime& rt, TextValue name);
// Deletes a file: 0, or 148 when the platform refuses.
[[nodiscard]] Code DeleteFile(Runtime& rt, TextValue name);
// Renames a file or folder: 0, or 65535 when the platform refuses.
[[nodiscard]] Code RenameFile(Runtime& rt, TextValue old_name, TextValue new_name);

}  // namespace vendalo
