// Error numbers reported by the platform interfaces (files, serial ports).
//
// The numbering is the device platform's own, because the logic above maps
// some of them to result codes by number (2 "not found" becomes File Not
// Found, 5 "access denied" becomes Permission Denied, anything else a
// general failure).  0 is success.  Host errors are turned into these
// numbers in one place per implementation (see PlatformErrorFromErrno).
#pragma once

#include <cstdint>

namespace vendalo {

using PlatformError = std::uint32_t;

namespace perr {
inline constexpr PlatformError kOk = 0;
inline constexpr PlatformError kNotFound = 2;          // the file does not exist
inline constexpr PlatformError kPathNotFound = 3;      // a folder of the name does not exist
inline constexpr PlatformError kTooManyOpen = 4;       // no more handles
inline constexpr PlatformError kAccessDenied = 5;      // permissions, a folder, outside the root
inline constexpr PlatformError kInvalidHandle = 6;     // the file or port is closed
inline constexpr PlatformError kNoMemory = 8;
inline constexpr PlatformError kSeek = 25;             // position refused
inline constexpr PlatformError kWriteFault = 29;
inline constexpr PlatformError kReadFault = 30;
inline constexpr PlatformError kGeneralFailure = 31;   // any other host failure
inline constexpr PlatformError kSharingViolation = 32; // the port or file is in use
inline constexpr PlatformError kNotSupported = 50;     // the object cannot do this
inline constexpr PlatformError kInvalidParameter = 87;
inline constexpr PlatformError kDiskFull = 112;
inline constexpr PlatformError kInvalidName = 123;     // empty name, NUL in a name
inline constexpr PlatformError kDirNotEmpty = 145;
inline constexpr PlatformError kAlreadyExists = 183;   // create folder, rename, exclusive create
inline constexpr PlatformError kTimeout = 1460;        // a serial write did not finish in time
}  // namespace perr

// The platform number for a host errno value (POSIX implementations).
PlatformError PlatformErrorFromErrno(int err);

}  // namespace vendalo
