/*
 * Passes file-system requests to the platform behind the runtime and turns its answers into result
 * codes, attribute bits or times. Most functions check the name and make one platform call.
 * FindFiles also packs the names found into one text on the result stack, and MakeFolderTree
 * climbs towards the root until a folder can be made, then makes the lower ones on the way back.
 */
#include "data/file_queries.h"

#include <cstring>
#include <vector>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/paths.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

FileSystem& Files(Runtime& rt) { return FilesOf(rt.platform()); }

// Deepest folder tree MakeFolderTree climbs; a name deeper than this is
// refused rather than recursing without bound.
constexpr int kMaxTreeDepth = 128;

// Makes one folder, climbing when that fails. If A exists and A\B\C is asked for, the first try at
// C fails, the recursive call makes A\B, and the second try makes C. A call at depth kMaxTreeDepth
// still tries its own folder but climbs no further.
Code MakeTree(Runtime& rt, TextValue name, int depth) {
  ResultMark mark(rt.results());
  TextValue parts = SplitPath(rt, name, part::kDirectory | part::kName);
  if (parts.missing()) return mark.Release(parts.code());
  if (parts.empty()) return mark.Release(SetErrorDetail(rt, rc::kBadInputData, name));
  // A folder that is already there counts as success, so asking for the same tree twice is
  // harmless.
  if (Exists(Files(rt), name.view())) return mark.Release(rc::kOk);
  if (MakeFolder(rt, name) == rc::kOk) return mark.Release(rc::kOk);
  TextValue parent = SplitPath(rt, name, part::kFolder);
  if (parent.missing()) return mark.Release(parent.code());
  // At the root there is nothing above to create: the folder's own failure stands.
  if (parent.empty() || depth >= kMaxTreeDepth) return mark.Release(rc::kUnstated);
  if (Code c = MakeTree(rt, parent, depth + 1)) return mark.Release(c);
  // A name ending in '\' names the parent just made: that is no failure.
  if (MakeFolder(rt, name) == rc::kOk || Exists(Files(rt), name.view())) {
    return mark.Release(rc::kOk);
  }
  return mark.Release(rc::kUnstated);
}

}  // namespace

Code FindFiles(Runtime& rt, TextValue name) {
  if (name.missing() || name.empty()) return rc::kFileNotFound;
  std::vector<FileInfo> found;
  if (Files(rt).Find(name.view(), &found) != perr::kOk || found.empty()) {
    return rc::kFileNotFound;
  }
  // Starts with the separators, one fewer than the names; found is not empty here, so this cannot
  // wrap. Names of 5 and 7 characters need 1 + 5 + 7 = 13 bytes.
  std::uint32_t total = found.size() - 1;
  for (const FileInfo& f : found) total += f.name.size();
  // The length of a text is passed as 16 bits, so the sum is tested before the cast below could
  // cut it.
  if (total > 0xFFFF) return rc::kOutOfMemory;
  TextValue out = rt.results().PushBytes(static_cast<std::uint16_t>(total), 0);
  if (out.missing()) return rc::kOutOfMemory;
  // The bytes are filled in place, so nothing else may be pushed until the loop is done.
  char* dst = rt.results().TopData();
  std::uint32_t at = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (i) dst[at++] = '\0';
    std::memcpy(dst + at, found[i].name.data(), found[i].name.size());
    at += found[i].name.size();
  }
  return rc::kOk;
}

std::int32_t FileTime(Runtime& rt, TextValue name, std::uint16_t which, std::uint16_t form) {
  if (name.missing() || name.empty()) return 0;
  FileInfo info;
  if (Files(rt).Stat(name.view(), &info) != perr::kOk) return 0;
  const DateTime* t = which == file_time::kCreated    ? &info.created
                      : which == file_time::kAccessed ? &info.accessed
                      : which == file_time::kWritten  ? &info.written
                                                      : nullptr;
  // A null pointer marks a time selector that is not listed; an unlisted form falls through to the
  // last return.
  if (!t) return 0;
  if (form == file_time::kMilliseconds) return MillisecondsOfDay(*t);
  if (form == file_time::kDate) return DateNumber(*t);
  return 0;
}

std::uint32_t FileAttributes(Runtime& rt, TextValue name) {
  if (name.missing() || name.empty()) return rc::kFileNotFound;
  FileInfo info;
  if (Files(rt).Stat(name.view(), &info) != perr::kOk) return rc::kFileNotFound;
  return info.attributes;
}

Code MakeFolder(Runtime& rt, TextValue name) {
  if (name.missing() || name.empty()) return rc::kUnstated;
  return Files(rt).CreateFolder(name.view()) == perr::kOk ? rc::kOk : rc::kUnstated;
}

Code MakeFolderTree(Runtime& rt, TextValue name) {
  if (name.missing()) return name.code();
  return MakeTree(rt, name, 0);
}

Code DeleteFile(Runtime& rt, TextValue name) {
  if (name.missing() || name.empty()) return rc::kFeatureRemoved;
  return Files(rt).Delete(name.view()) == perr::kOk ? rc::kOk : rc::kFeatureRemoved;
}

Code RenameFile(Runtime& rt, TextValue old_name, TextValue new_name) {
  if (old_name.missing() || new_name.missing() || old_name.empty() || new_name.empty()) {
    return rc::kUnstated;
  }
  return Files(rt).Rename(old_name.view(), new_name.view()) == perr::kOk ? rc::kOk
                                                                         : rc::kUnstated;
}

}  // namespace vendalo
