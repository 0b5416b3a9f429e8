// Read-only shared mappings of host files (File::Map of the host file
// system), with copies guarded against SIGBUS: when another program makes
// a mapped file shorter, touching the vanished pages raises SIGBUS, which
// a guarded copy turns into a failed copy.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/file_system.h"

namespace vendalo {

// Maps the first `size` bytes of the open descriptor `fd`.
[[nodiscard]] PlatformError MapHostFile(int fd, std::uint64_t size,
                                        std::unique_ptr<FileMapping>* out);

}  // namespace vendalo
