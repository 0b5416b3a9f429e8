// The options of the vendalo executable that concern the host, not the
// runtime: where the device folder is, where the application folder is in
// it, and how the window system is driven.  They come first on the
// executable's command line and are removed before the runtime sees it.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vendalo {

struct HostOptions {
  std::string root;    // --root DIR; empty: VENDALO_ROOT, else the current directory
  std::string app;     // --app DIR; empty: the device root itself
  std::string ui;      // --ui NAME: the front end of the window system
  std::string keys;    // --keys FILE-OR-TEXT: key script of the headless front end
  std::string screen;  // --screen FILE: where the headless front end writes the screen
  bool help = false;
  bool version = false;
  std::vector<std::string> runtime_args;  // everything after the host options
};

// Reads host options from the start of `args` (the program's arguments
// after its name): `--name VALUE` or `--name=VALUE` for root, app, ui,
// keys and screen, the flags --help and --version.  The first argument
// that is none of these ends them; a lone "--" ends them and is dropped.
// Everything from there on is the runtime's.  False (with a message in
// *error) for an option whose value is missing or empty.
bool ParseHostOptions(std::span<const std::string_view> args, HostOptions* out,
                      std::string* error);

struct DeviceFolders {
  std::filesystem::path root;   // absolute, symbolic links resolved
  std::filesystem::path app;    // absolute host path of the application folder
  std::string app_device_path;  // "" for the root itself, else like "\apps\demo"
};

// Finds the device root (options.root, else `root_env` when not null or
// empty, else the current directory) and the application folder in it.
// options.app is taken relative to the device root; backslashes separate
// components like slashes, and a leading backslash or slash also means the
// root (a host path that lies inside the root is accepted too).  False
// (with a message) when either is not an existing folder or the
// application folder is not inside the device root.
bool ResolveDeviceFolders(const HostOptions& options, const char* root_env, DeviceFolders* out,
                          std::string* error);

// The program's own name as a device path: the application folder's
// device path, a backslash and the name ("\vendalo", "\apps\demo\vendalo").
std::string ProgramDevicePath(const DeviceFolders& folders, std::string_view program_name);

}  // namespace vendalo
