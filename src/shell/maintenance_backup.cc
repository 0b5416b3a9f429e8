#include "shell/maintenance_backup.h"

#include <string>
#include <vector>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/file_queries.h"
#include "data/paths.h"
#include "platform/clock.h"
#include "platform/device_root.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

std::string BackupFolder(Runtime& rt) {
  ResultMark mark(rt.results());
  TextValue folder = FolderOfKind(rt, folder_kind::kBackup);
  return folder.present() ? std::string(folder.view()) : std::string();
}

bool IsPlainFile(const FileInfo& e) {
  return e.name != "." && e.name != ".." &&
         !(e.attributes & (file_attr::kDirectory | file_attr::kSystem));
}

}  // namespace

bool BackupIsDue(Runtime& rt) {
  FileSystem& fs = FilesOf(rt.platform());
  const std::string folder = BackupFolder(rt);
  if (!Exists(fs, folder)) {
    ResultMark mark(rt.results());
    (void)MakeFolderTree(rt, rt.results().PushCopy(TextValue::Of(folder)));
    return true;
  }
  std::vector<FileInfo> found;
  if (fs.Find(folder + "\\*", &found) != perr::kOk) return true;
  const std::int32_t today = DateNumber(ClockOf(rt.platform()).Now());
  std::int32_t latest = 0;
  for (const FileInfo& e : found) {
    if (!IsPlainFile(e)) continue;
    const std::size_t dot = e.name.rfind('.');
    if (dot == std::string::npos || e.name.compare(dot + 1, std::string::npos, "FD") != 0)
      continue;
    const std::int32_t written = DateNumber(e.written);
    if (written > latest) {
      latest = written;
      if (latest == today) return false;
    }
  }
  return true;
}

Code CopyFolder(Runtime& rt, bool restore) {
  FileSystem& fs = FilesOf(rt.platform());
  const std::string shared(kMyDocuments);
  const std::string backup = BackupFolder(rt);
  const std::string& from = restore ? backup : shared;
  const std::string& to = restore ? shared : backup;
  std::vector<FileInfo> found;
  if (fs.Find(from + "\\*", &found) != perr::kOk || found.empty()) {
    (void)RecordError(rt, 1, module::kDataFile, rc::kFileNotFound, rc::kFileNotFound);
    return SetErrorDetail(rt, rc::kFileNotFound, TextValue::Of(from));
  }
  for (const FileInfo& e : found) {
    if (!IsPlainFile(e)) continue;
    PlatformError err = fs.Copy(from + "\\" + e.name, to + "\\" + e.name, false);
    if (err == perr::kOk) continue;
    const Code code = err == perr::kNotFound       ? rc::kFileNotFound
                      : err == perr::kAccessDenied ? rc::kPermissionDenied
                                                   : rc::kUnstated;
    (void)RecordError(rt, 1, module::kDataFile, code, code);
    return SetErrorDetail(rt, code, TextValue::Of(e.name));
  }
  return rc::kOk;
}

}  // namespace vendalo
