// The backup of an application's data: the shared folder "\My Documents"
// copied file by file to the backup folder (folder kind 6, the data folder
// joined with "\Backup\Tevrin\Backups") or back.
#pragma once

#include "core/result_code.h"

namespace vendalo {

class Runtime;

// True when no backup was made today: the backup folder is missing (it is
// then created, with its parents), holds no file, or none of its files
// with the extension "FD" (exact case) was last written today.
bool BackupIsDue(Runtime& rt);

// Copies every plain file of the source folder (neither directory nor
// system) to the same name in the target, replacing what is there: from
// "\My Documents" to the backup folder, or back when `restore`.  0; 164
// for a source without entries; the first failing copy ends the copy with
// 164 (the platform's "not found"), 175 (its "access denied") or 65535,
// the file name as error detail.
[[nodiscard]] Code CopyFolder(Runtime& rt, bool restore);

}  // namespace vendalo
