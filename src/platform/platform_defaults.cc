/*
 * Builds each default object on the first call that needs it and keeps it in a function-local
 * static pointer. Nothing deletes these objects, so code that runs during static destruction at
 * exit can still use them. FilesOf, ClockOf and SerialOf return the caller's own entry when it is
 * set, so a program that fills an entry never builds that default through them.
 */
#include "platform/platform_defaults.h"

#include <memory>

#include "platform/clock.h"
#include "platform/host_file_system.h"
#include "platform/serial_ports.h"

namespace vendalo {

namespace {

// Stands in when the default root folder cannot be opened: every name is
// in a folder that does not exist.
class AbsentFileSystem final : public FileSystem {
 public:
  PlatformError Open(std::string_view, unsigned, std::unique_ptr<File>* f) override {
    f->reset();
    return perr::kPathNotFound;
  }
  // A standard stream has no folder that could be missing, so this answers kNotSupported. The
  // pointer is still reset, as in Open, so the caller holds no earlier file after the failure.
  PlatformError OpenStandard(StandardStream, std::unique_ptr<File>* f) override {
    f->reset();
    return perr::kNotSupported;
  }
  void CaptureConsole(bool) override {}
  // Emptying the list keeps a caller that reuses its vector from seeing the matches of an earlier
  // search.
  PlatformError Find(std::string_view, std::vector<FileInfo>* found) override {
    found->clear();
    return perr::kPathNotFound;
  }
  PlatformError Stat(std::string_view, FileInfo*) override { return perr::kPathNotFound; }
  PlatformError SetWriteTime(std::string_view, const DateTime&) override {
    return perr::kPathNotFound;
  }
  PlatformError CreateFolder(std::string_view) override { return perr::kPathNotFound; }
  PlatformError RemoveFolder(std::string_view) override { return perr::kPathNotFound; }
  PlatformError Delete(std::string_view) override { return perr::kPathNotFound; }
  PlatformError Rename(std::string_view, std::string_view) override {
    return perr::kPathNotFound;
  }
  PlatformError Copy(std::string_view, std::string_view, bool) override {
    return perr::kPathNotFound;
  }
  PlatformError Replace(std::string_view, std::string_view) override {
    return perr::kPathNotFound;
  }
};

}  // namespace

FileSystem& DefaultFileSystem() {
  static FileSystem* fs = [] {
    std::unique_ptr<HostFileSystem> host;
    if (HostFileSystem::OpenExisting(DeviceRoot::ChooseFolder(""), &host) == perr::kOk) {
      return static_cast<FileSystem*>(host.release());
    }
    return static_cast<FileSystem*>(new AbsentFileSystem());
  }();
  return *fs;
}

Clock& DefaultClock() {
  static HostClock* clock = new HostClock();
  return *clock;
}

SerialPorts& DefaultSerialPorts() {
  static HostSerialPorts* ports = new HostSerialPorts();
  return *ports;
}

FileSystem& FilesOf(const Platform& p) { return p.files ? *p.files : DefaultFileSystem(); }
Clock& ClockOf(const Platform& p) { return p.clock ? *p.clock : DefaultClock(); }
SerialPorts& SerialOf(const Platform& p) { return p.serial ? *p.serial : DefaultSerialPorts(); }

}  // namespace vendalo
