// The vendalo executable: finds the device folder, makes the command line
// the runtime sees, and runs the Vendalo application entry.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime.h"
#include "platform/host_file_system.h"
#include "platform/host_options.h"
#include "platform/host_process.h"
#include "shell/application_entry.h"
#include "shell/command_line.h"
#include "shell/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: vendalo [HOST OPTIONS] [--] [RUNTIME OPTIONS]\n"
    "\n"
    "Runs the Vendalo application on a device folder.\n"
    "\n"
    "Host options (they come first and are not passed on):\n"
    "  --root DIR     the device root: the host folder that is the device's file\n"
    "                 system (default: $VENDALO_ROOT, else the current directory);\n"
    "                 the folder \"My Documents\" is made in it when missing\n"
    "  --app DIR      the application folder, inside the device root (default: the\n"
    "                 root itself); it is the default document folder\n"
    "  --ui NAME      the front end of the window system: terminal or headless\n"
    "  --keys SCRIPT  key script (a file or the keys themselves) for the headless\n"
    "                 front end, e.g. \"K001 <Enter> <F6> <Esc> answer:Y\"\n"
    "  --screen FILE  write the screen as text to FILE when the run ends\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n"
    "  --             end of the host options\n"
    "\n"
    "Runtime options (everything after the host options):\n"
    "  /NAME:value or /NAME=value (also -NAME:value, --NAME:value), for example\n"
    "  /APNAME:code   application name instead of OR0000\n"
    "  /APSTART:cmd   first command when the application gives none\n"
    "  /DPATH:folder  document folder when the dictionary is not found\n"
    "  /RUN:command   a typed command to run instead of the first command\n"
    "  /MODE:PRNTOFILE  print to a file\n"
    "  /TRACE:n       trace level (8: log every script statement to PrcLog.txt)\n"
    "  A bare value is read in capitals; quote it to keep its case or blanks:\n"
    "  /DPATH:'\\Storage Card\\App'.\n"
    "\n"
    "The exit code is 0, or the runtime's error code (128 and above).\n";

int HostFailure(const std::string& message) {
  std::fprintf(stderr, "vendalo: %s\n", message.c_str());
  std::fprintf(stderr, "Try 'vendalo --help'.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> words(argv, argv + argc);
  if (words.empty()) words.emplace_back("vendalo");

  vendalo::HostOptions options;
  std::string error;
  if (!vendalo::ParseHostOptions(std::span(words).subspan(1), &options, &error))
    return HostFailure(error);
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("vendalo %s\n", vendalo::kVendaloVersion);
    return 0;
  }

  // The device file system over the device root; making it also makes
  // "\My Documents" when the root lacks it.
  std::unique_ptr<vendalo::HostFileSystem> files;
  const std::string root = vendalo::DeviceRoot::ChooseFolder(options.root);
  if (vendalo::PlatformError e = vendalo::HostFileSystem::Create(root, &files))
    return HostFailure("cannot use '" + root + "' as the device root (platform error " +
                       std::to_string(e) + ")");
  std::string app_device_path;
  if (!options.app.empty() && !vendalo::ResolveApplicationFolder(files->root(), options.app,
                                                                 &app_device_path, &error))
    return HostFailure(error);

  // The runtime's command line: the program as a device path, then the
  // runtime's own words.
  std::vector<std::string_view> runtime_words;
  runtime_words.push_back(words[0]);
  for (const std::string& a : options.runtime_args) runtime_words.push_back(a);
  std::string line = vendalo::ProgramDevicePath(
      app_device_path, std::filesystem::path(std::string(words[0])).filename().string());
  std::string rest = vendalo::JoinCommandWords(runtime_words);
  if (!rest.empty()) line += ' ' + rest;

  vendalo::HostProcess process(line);
  vendalo::Platform platform;
  platform.files = files.get();
  vendalo::Runtime rt(platform);
  vendalo::Code code = vendalo::ApplicationEntry(rt, process);
  // Exit statuses have 8 bits; a larger code must not read as success.
  return code > 255 ? 255 : code;
}
