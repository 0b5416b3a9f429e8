// The device file system over a host folder (POSIX).
//
// Device names are resolved by DeviceRoot::Walk (case-insensitive lookup,
// Latin-1 names as UTF-8 on the host, nothing outside the root), and every
// call acts on the folder descriptor and name the walk hands back, never
// on a host path: no link swapped in meanwhile is followed.  Files are opened
// with plain descriptors: writes reach the host at once, nothing is
// buffered or translated.  Only plain files can be opened; folders, FIFOs
// and device nodes answer kAccessDenied, so an open never blocks.
//
// Console: the standard streams write to the process's own descriptors
// until CaptureConsole(true); from then on output and error are appended to
// the file kConsoleLog in the device root and input reads as empty.
#pragma once

#include <memory>
#include <string>

#include "platform/device_root.h"
#include "platform/file_system.h"

namespace vendalo {

class HostFileSystem final : public FileSystem {
 public:
  static constexpr std::string_view kConsoleLog = "console.log";

  // Opens `host_folder` as the device root (see DeviceRoot::Open) and
  // creates "\My Documents" in it when it is missing.
  [[nodiscard]] static PlatformError Create(const std::string& host_folder,
                                            std::unique_ptr<HostFileSystem>* fs);
  // The same without making anything: for programs that only read (a
  // missing "\My Documents" then reads as a missing folder).
  [[nodiscard]] static PlatformError OpenExisting(const std::string& host_folder,
                                                  std::unique_ptr<HostFileSystem>* fs);
  ~HostFileSystem() override;

  const DeviceRoot& root() const { return root_; }

  PlatformError Open(std::string_view name, unsigned mode,
                     std::unique_ptr<File>* file) override;
  PlatformError OpenStandard(StandardStream which, std::unique_ptr<File>* file) override;
  void CaptureConsole(bool capture) override;
  PlatformError Find(std::string_view pattern, std::vector<FileInfo>* found) override;
  PlatformError Stat(std::string_view name, FileInfo* info) override;
  PlatformError SetWriteTime(std::string_view name, const DateTime& when) override;
  PlatformError CreateFolder(std::string_view name) override;
  PlatformError RemoveFolder(std::string_view name) override;
  PlatformError Delete(std::string_view name) override;
  PlatformError Rename(std::string_view old_name, std::string_view new_name) override;
  PlatformError Copy(std::string_view from, std::string_view to, bool fail_if_exists) override;
  PlatformError Replace(std::string_view temp_name, std::string_view name) override;

  struct ConsoleState;  // shared with the open console streams

 private:
  HostFileSystem() = default;
  // Walks to `name` and, when the entry is missing, tells whether its
  // folder is (kNotFound) or is not (kPathNotFound) there.
  PlatformError WalkExisting(std::string_view name, LastLink last, RootEntry* e) const;

  DeviceRoot root_;
  std::shared_ptr<ConsoleState> console_;
};

}  // namespace vendalo
