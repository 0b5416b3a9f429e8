// A device file system held in memory, for tests.  It follows the same
// contracts as HostFileSystem (case-insensitive, case-preserving lookup,
// accent folding, ".." never above the root, "\My Documents" present from
// the start) and adds helpers to put and inspect files.
//
// Open files share their data with the tree: deleting or replacing a file
// that is still open leaves the open file with the old data.  A file marked
// read-only (SetAttributes) cannot be opened for writing or deleted.
#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace vendalo {

class MemoryFileSystem final : public FileSystem {
 public:
  // Entry times come from `clock` (not owned, may be null: then every
  // time is 2000-01-01 00:00:00).
  explicit MemoryFileSystem(Clock* clock = nullptr);
  ~MemoryFileSystem() override;

  // Test helpers.  PutFile creates missing folders and replaces a file.
  [[nodiscard]] PlatformError PutFile(std::string_view name, std::string_view data);
  // The file's data; false when there is no such file.
  bool GetFile(std::string_view name, std::string* data) const;
  // Adds the read-only (1), hidden (2) or system (4) bits to an entry's
  // attributes, replacing those it had.
  [[nodiscard]] PlatformError SetAttributes(std::string_view name, std::uint32_t attributes);
  // What reading the standard input gives.
  void SetConsoleInput(std::string_view data);
  // Standard output and error as written while not captured, and the
  // console log written while captured.
  const std::string& console_output() const { return *console_out_; }
  const std::string& console_log() const { return *console_log_; }

  PlatformError Open(std::string_view name, unsigned mode,
                     std::unique_ptr<File>* file) override;
  PlatformError OpenStandard(StandardStream which, std::unique_ptr<File>* file) override;
  void CaptureConsole(bool capture) override { *capture_ = capture; }
  PlatformError Find(std::string_view pattern, std::vector<FileInfo>* found) override;
  PlatformError Stat(std::string_view name, FileInfo* info) override;
  PlatformError SetWriteTime(std::string_view name, const DateTime& when) override;
  PlatformError CreateFolder(std::string_view name) override;
  PlatformError RemoveFolder(std::string_view name) override;
  PlatformError Delete(std::string_view name) override;
  PlatformError Rename(std::string_view old_name, std::string_view new_name) override;
  PlatformError Copy(std::string_view from, std::string_view to, bool fail_if_exists) override;
  PlatformError Replace(std::string_view temp_name, std::string_view name) override;

  struct Node;

 private:
  DateTime Now() const;
  // The node a name leads to (null when missing); *parent gets the folder
  // that would hold it (null when that folder is missing) and *leaf the
  // last component as given.
  PlatformError Lookup(std::string_view name, Node** node, Node** parent,
                       std::string* leaf) const;
  static void FillInfo(const Node& n, FileInfo* info);

  Clock* clock_;
  std::unique_ptr<Node> root_;
  std::shared_ptr<bool> capture_;
  std::shared_ptr<std::string> console_in_;
  std::shared_ptr<std::string> console_out_;
  std::shared_ptr<std::string> console_log_;
};

}  // namespace vendalo
