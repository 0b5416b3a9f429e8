// The options of the vendalo executable that concern the host, not the
// runtime: where the device folder is, where the application folder is in
// it, how the window system is driven and which language the run speaks.  They come first on the
// executable's command line and are removed before the runtime sees it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_root.h"

namespace vendalo {

class HostFileSystem;

struct HostOptions {
  std::string root;    // --root DIR; empty: see DeviceRoot::ChooseFolder
  std::string app;     // --app DIR; empty: the device root itself
  std::string ui;      // --ui NAME: the front end of the window system
  std::string keys;    // --keys FILE-OR-TEXT: key script of the headless front end
  std::string screen;  // --screen FILE: where the headless front end writes the screen
  std::string lang;    // --lang XX: the language; empty: see ChooseLanguage
  std::string listen;      // --listen ADDR:PORT: where the web front end serves
  std::string token;       // --token TEXT: what every web request must carry
  std::string token_file;  // --token-file FILE: the token, read from a file
  std::string idle;        // --idle SECONDS: a web session without input ends
  bool help = false;
  bool version = false;
  std::vector<std::string> runtime_args;  // everything after the host options
};

// Reads host options from the start of `args` (the program's arguments
// after its name): `--name VALUE` or `--name=VALUE` for root, app, ui,
// keys, screen, lang, listen, token, token-file and idle, the flags --help
// and --version.  The first argument
// that is none of these ends them; a lone "--" ends them and is dropped.
// Everything from there on is the runtime's (`/NAME:value`, `-NAME:value`,
// `--NAME:value`, `--NAME=value`, bare words).  False (with a message in
// *error) for an option whose value is missing or empty, and for a
// `--word` with neither ':' nor '=' among the runtime's words before a
// lone "--": it is an unknown or misplaced host option.
bool ParseHostOptions(std::span<const std::string_view> args, HostOptions* out,
                      std::string* error);

// The languages a run can speak, as --lang takes them.
inline constexpr std::string_view kHostLanguages = "EN, ES, FR, DE, IT";

// The language of the run: the --lang value `option` (one of
// kHostLanguages, any letter case) when given; else the language of the
// host's locale, the first of `lc_all`, `lc_messages` and `lang` (the
// environment variables LC_ALL, LC_MESSAGES and LANG; null or empty when
// unset) that is set, such as "es_ES.UTF-8", when it is one of the five;
// else "EN".  False (with a message naming the list) for an --lang value
// that is none of them.
bool ChooseLanguage(std::string_view option, const char* lc_all, const char* lc_messages,
                    const char* lang, std::string* code, std::string* error);
// Opens the host folder `folder` (a --root value, see
// DeviceRoot::ChooseFolder) as the device file system; with
// `make_my_documents` "\My Documents" is made in it when missing.  False,
// with a message that names the folder, when it does not exist, is no
// folder or cannot be used.
bool OpenDeviceRoot(const std::string& folder, bool make_my_documents,
                    std::unique_ptr<HostFileSystem>* files, std::string* error);

// The device path of the application folder `app` (an --app value) in the
// device root: "" for the root itself, else like "\apps\demo".  `app` is
// a device name (backslashes or slashes separate components, a leading one
// or none means the root, ".." never climbs above it, A-Z case ignored),
// or failing that an absolute host path of a folder inside the root.
// False (with a message) when it names no folder inside the root.
bool ResolveApplicationFolder(const DeviceRoot& root, std::string_view app,
                              std::string* device_path, std::string* error);

// The program's own name as a device path: the application folder's
// device path, a backslash and the name ("\vendalo", "\apps\demo\vendalo").
std::string ProgramDevicePath(std::string_view app_device_path, std::string_view program_name);

}  // namespace vendalo
