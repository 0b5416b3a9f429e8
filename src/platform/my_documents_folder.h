// The shared folder every device has, "\My Documents" (the default data
// folder), made in the device root at start when it is missing.
//
// INTERIM: done with std::filesystem here until the device file system
// (platform/file_system.h, platform/device_root.h) is merged; it then moves
// behind that interface.
#pragma once

#include <filesystem>
#include <string>

namespace vendalo {

inline constexpr const char* kMyDocumentsFolder = "My Documents";

// Makes the folder unless the root already holds a folder of that name,
// A-Z case ignored (the device's names are case-insensitive).  False, with
// a message in *error, when it cannot be made or a file of that name is in
// the way.
bool CreateMyDocumentsFolder(const std::filesystem::path& root, std::string* error);

}  // namespace vendalo
