#include "platform/host_options.h"

#include <system_error>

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
    {"--screen", &HostOptions::screen},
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
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    *value = arg.substr(name.size() + 1);
    return value->empty() ? -1 : 1;
  }
  return 0;
}

}  // namespace

bool ParseHostOptions(std::span<const std::string_view> args, HostOptions* out,
                      std::string* error) {
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--") {
      ++i;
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
  for (; i < args.size(); ++i) out->runtime_args.emplace_back(args[i]);
  return true;
}

bool ResolveDeviceFolders(const HostOptions& options, const char* root_env, DeviceFolders* out,
                          std::string* error) {
  std::error_code ec;
  fs::path root;
  if (!options.root.empty()) {
    root = options.root;
  } else if (root_env && *root_env) {
    root = root_env;
  } else {
    root = fs::current_path(ec);
    if (ec) {
      *error = "cannot read the current directory: " + ec.message();
      return false;
    }
  }
  root = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec || !fs::is_directory(root, ec)) {
    *error = "device root '" + root.string() + "' is not a folder";
    return false;
  }

  fs::path app = root;
  if (!options.app.empty()) {
    std::string name = options.app;
    for (char& c : name)
      if (c == '\\') c = '/';
    fs::path given(name);
    if (options.app[0] == '\\' || given.is_relative())
      app = root / given.relative_path();
    else
      app = given;
    app = fs::weakly_canonical(app, ec);
    if (ec || !fs::is_directory(app, ec)) {
      *error = "application folder '" + options.app + "' is not a folder in the device root";
      return false;
    }
  }
  fs::path rel = app.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") {
    *error = "application folder '" + options.app + "' is outside the device root";
    return false;
  }
  std::string device;
  for (const fs::path& part : rel) {
    if (part == "." || part.empty()) continue;
    device += '\\';
    device += part.string();
  }
  out->root = root;
  out->app = app;
  out->app_device_path = device;
  return true;
}

std::string ProgramDevicePath(const DeviceFolders& folders, std::string_view program_name) {
  std::string path = folders.app_device_path;
  path += '\\';
  path += program_name;
  return path;
}

}  // namespace vendalo
