// The process defaults behind the null entries of Platform: a host file
// system over DeviceRoot::ChooseFolder("") (VENDALO_ROOT, else the current
// directory; opened as it is, so a program that only reads, such as
// `vendalo-tool msg`, leaves the folder untouched), the host clock and the host serial ports.  Each is made on
// first use and lives until the process ends; they hold no runtime state.
// A program that takes --root makes its own HostFileSystem and puts it in
// Platform::files instead.
#pragma once

#include "platform/platform.h"

namespace vendalo {

FileSystem& DefaultFileSystem();
Clock& DefaultClock();
SerialPorts& DefaultSerialPorts();

// The platform's entry, or the process default when it is null.
FileSystem& FilesOf(const Platform& p);
Clock& ClockOf(const Platform& p);
SerialPorts& SerialOf(const Platform& p);

}  // namespace vendalo
