#include "platform/host_options.h"

#include <filesystem>
#include <system_error>

#include "platform/device_names.h"
#include "platform/host_file_system.h"

namespace vendalo {

namespace fs = std::filesystem;

namespace {

struct ValueOption {
  std::string_view name;
  std::string HostOptions::*field;
};
constexpr ValueOption kValueOptions[] = {
    {"--root", &HostOptions::root}, {"--app", &HostOptions::app},
    {"--ui", &HostOptions::ui},     {"--keys", &HostOptions::keys},
    {"--screen", &HostOptions::screen}, {"--lang", &HostOptions::lang},
    {"--listen", &HostOptions::listen}, {"--token", &HostOptions::token},
    {"--token-file", &HostOptions::token_file}, {"--idle", &HostOptions::idle},
};

// The option's value when `arg` is `name` (value in the next argument) or
// `name=value`.  0 no match, 1 matched, -1 matched without a value.
int MatchValue(std::span<const std::string_view> args, std::size_t* i, std::string_view name,
               std::string* value) {
  std::string_view arg = args[*i];
  if (arg == name) {
    if (*i + 1 >= args.size() || args[*i + 1].empty()) return -1;
    *value = args[++*i];
    return 1;
  }
  // Requiring = right after the name keeps --rootdir from matching --root.
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    *value = arg.substr(name.size() + 1);
    return value->empty() ? -1 : 1;
  }
  return 0;
}

// "--x" with neither ':' nor '=' in it.
bool IsBareDoubleDashWord(std::string_view arg) {
  return arg.size() > 2 && arg.starts_with("--") && arg.find_first_of(":=") == arg.npos;
}

bool IsHostOptionName(std::string_view arg) {
  if (arg == "--help" || arg == "--version") return true;
  for (const ValueOption& o : kValueOptions)
    if (arg == o.name) return true;
  return false;
}

}  // namespace

bool ParseHostOptions(std::span<const std::string_view> args, HostOptions* out,
                      std::string* error) {
  std::size_t i = 0;
  bool checking = true;  // false once a lone "--" has been passed
  for (; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--") {
      ++i;
      checking = false;
      break;
    }
    if (arg == "--help") {
      out->help = true;
      continue;
    }
    if (arg == "--version") {
      out->version = true;
      continue;
    }
    int matched = 0;
    for (const ValueOption& o : kValueOptions) {
      matched = MatchValue(args, &i, o.name, &(out->*o.field));
      if (matched < 0) {
        *error = "option " + std::string(o.name) + " needs a value";
        return false;
      }
      if (matched > 0) break;
    }
    if (matched == 0) break;
  }
  // A runtime option has a value (":" or "="); a "--word" without one is a
  // mistyped or misplaced host option, and running on would ignore it.
  for (; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--") checking = false;
    if (checking && IsBareDoubleDashWord(arg)) {
      *error = IsHostOptionName(arg)
                   ? "host option " + std::string(arg) + " must come before the runtime options"
                   : "unknown option " + std::string(arg);
      return false;
    }
    out->runtime_args.emplace_back(arg);
  }
  return true;
}

namespace {

// "\a\b" from the host path `real` below the root's host path.
std::string DevicePathBelow(const DeviceRoot& root, const std::string& real) {
  // real must begin with the root's host path: below /d, /d/a/b leaves /a/b and gives \a\b. The
  // root itself gives an empty string.
  std::string_view rest = std::string_view(real).substr(root.host_path().size());
  std::string device;
  std::size_t i = 0;
  while (i < rest.size()) {
    std::size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    if (j > i) {
      device += '\\';
      device += Utf8ToLatin1(rest.substr(i, j - i));
    }
    i = j + 1;
  }
  return device;
}

bool IsFolder(const std::string& host_path) {
  std::error_code ec;
  return fs::is_directory(host_path, ec);
}

}  // namespace

bool OpenDeviceRoot(const std::string& folder, bool make_my_documents,
                    std::unique_ptr<HostFileSystem>* files, std::string* error) {
  std::error_code ec;
  const fs::file_status st = fs::status(folder, ec);
  if (!fs::exists(st)) {
    *error = "the device root '" + folder + "' does not exist";
    return false;
  }
  if (!fs::is_directory(st)) {
    *error = "the device root '" + folder + "' is not a folder";
    return false;
  }
  const PlatformError e = make_my_documents ? HostFileSystem::Create(folder, files)
                                            : HostFileSystem::OpenExisting(folder, files);
  if (e != perr::kOk) {
    *error = "cannot use '" + folder + "' as the device root: " +
             (make_my_documents ? "\"My Documents\" cannot be made in it" : "it cannot be read") +
             " (platform error " + std::to_string(e) + ")";
    return false;
  }
  return true;
}

bool ResolveApplicationFolder(const DeviceRoot& root, std::string_view app,
                              std::string* device_path, std::string* error) {
  HostName h;
  // Tried as a device name first; an absolute host path is the fallback.
  if (root.Map(Utf8ToLatin1(app), &h) == perr::kOk && h.exists && IsFolder(h.path)) {
    *device_path = DevicePathBelow(root, h.path);
    return true;
  }
  if (!app.empty() && app[0] == '/') {
    std::error_code ec;
    // Resolves links and .. parts, so Contains judges where the folder really lies.
    fs::path real = fs::canonical(fs::path(app), ec);
    if (!ec && IsFolder(real.string()) && root.Contains(real.string())) {
      *device_path = DevicePathBelow(root, real.string());
      return true;
    }
  }
  *error = "application folder '" + std::string(app) + "' is not a folder in the device root '" +
           root.host_path() + "'";
  return false;
}

std::string ProgramDevicePath(std::string_view app_device_path, std::string_view program_name) {
  std::string path(app_device_path);
  path += '\\';
  path += program_name;
  return path;
}

namespace {

// "ES" for "es", "es_ES.UTF-8", "es@euro"; empty when `name` does not begin
// with one of the host languages.
std::string HostLanguageCode(std::string_view name) {
  const std::size_t end = name.find_first_of("_.@");
  if (end != std::string_view::npos) name = name.substr(0, end);
  if (name.size() != 2) return std::string();
  std::string code;
  for (char c : name) code.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  for (std::string_view known : {"EN", "ES", "FR", "DE", "IT"})
    if (code == known) return code;
  return std::string();
}

}  // namespace

bool ChooseLanguage(std::string_view option, const char* lc_all, const char* lc_messages,
                    const char* lang, std::string* code, std::string* error) {
  if (!option.empty()) {
    *code = HostLanguageCode(option);
    // Only the bare code: "es_ES" is a locale, not a language of the list.
    if (code->empty() || option.size() != 2) {
      *error = "unknown language '" + std::string(option) + "' for --lang (one of " +
               std::string(kHostLanguages) + ")";
      return false;
    }
    return true;
  }
  // The locale's own precedence: LC_ALL over LC_MESSAGES over LANG.
  const char* locale = nullptr;
  for (const char* v : {lc_all, lc_messages, lang}) {
    if (v && *v) {
      locale = v;
      break;
    }
  }
  *code = locale ? HostLanguageCode(locale) : std::string();
  if (code->empty()) *code = "EN";
  return true;
}

}  // namespace vendalo
