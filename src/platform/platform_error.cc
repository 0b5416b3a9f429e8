/*
 * Translates host errno values into the platform's error numbers. Several host errors share one
 * number, and an unlisted value becomes a general failure, so an unknown error does not pass for
 * success.
 */
#include "platform/platform_error.h"

#include <cerrno>

namespace vendalo {

PlatformError PlatformErrorFromErrno(int err) {
  switch (err) {
    case 0: return perr::kOk;
    // POSIX reports a missing folder along the path as ENOENT too, so this number does not prove
    // that the folder exists.
    case ENOENT: return perr::kNotFound;
    case ENOTDIR: return perr::kPathNotFound;
    case EMFILE:
    case ENFILE: return perr::kTooManyOpen;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ELOOP: return perr::kAccessDenied;
    case EBADF: return perr::kInvalidHandle;
    case ENOMEM: return perr::kNoMemory;
    case ESPIPE: return perr::kSeek;
    case EBUSY:
    case ETXTBSY: return perr::kSharingViolation;
    case EINVAL: return perr::kInvalidParameter;
    case ENOSPC:
    // A file size limit or a used-up quota also counts as a full disk.
    case EFBIG:
    case EDQUOT: return perr::kDiskFull;
    case ENAMETOOLONG: return perr::kInvalidName;
    case ENOTEMPTY: return perr::kDirNotEmpty;
    case EEXIST: return perr::kAlreadyExists;
    case ETIMEDOUT:
    case EAGAIN: return perr::kTimeout;
    case EIO: return perr::kGeneralFailure;
    default: return perr::kGeneralFailure;
  }
}

}  // namespace vendalo
