// The platform the runtime runs on: one interface per kind (files, window
// system, serial ports, clock, message boxes).  The logic above never calls
// the host system directly.  A Platform holds non-owning pointers; a null
// entry means "use the process default" (see each interface's header).
#pragma once

namespace vendalo {

class FileSystem;
class WindowSystem;
class SerialPorts;
class Clock;
class MessageBoxHost;

struct Platform {
  FileSystem* files = nullptr;
  WindowSystem* windows = nullptr;
  SerialPorts* serial = nullptr;
  Clock* clock = nullptr;
  MessageBoxHost* boxes = nullptr;
};

}  // namespace vendalo
