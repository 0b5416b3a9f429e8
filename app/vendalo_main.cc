// The vendalo executable: finds the device folder, makes the command line
// the runtime sees, and runs the Vendalo application entry.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/runtime.h"
#include "lang/work_budget.h"
#include "platform/headless_front_end.h"
#include "platform/host_file_system.h"
#include "platform/host_options.h"
#include "platform/host_process.h"
#include "platform/key_script.h"
#include "platform/memory_window_system.h"
#include "platform/terminal_front_end.h"
#include "platform/web_front_end.h"
#include "platform/web_options.h"
#include "platform/web_server.h"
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
    "  --ui NAME      the front end of the window system: terminal, headless or\n"
    "                 web (the program in a browser, one run per tab)\n"
    "  --keys SCRIPT  key script (a file or the keys themselves) for the headless\n"
    "                 front end, e.g. \"K001 <Enter> <F6> <Esc> answer:Y\"\n"
    "  --screen FILE  write the screen as text to FILE when the run ends (web: when\n"
    "                 the input of a session ends)\n"
    "  --listen ADDR:PORT  where --ui web serves (default 127.0.0.1:8080; port 0\n"
    "                 picks a free one); printed at start\n"
    "  --token TEXT   the token every web request must carry; needed when the\n"
    "                 address is not a loopback one\n"
    "  --token-file FILE  the token, from the first line of FILE\n"
    "  --idle SECONDS a web session without input this long ends (default 900)\n"
    "  --lang XX      the language: EN, ES, FR, DE or IT (default: the language of\n"
    "                 $LC_ALL, $LC_MESSAGES or $LANG when it is one of them, else\n"
    "                 EN); it picks the message file KV_LANG_XX.MSJ of the\n"
    "                 application folder (texts, dates, numbers), the help file's\n"
    "                 variant (ORHELP_xx.HLP) and the words on the message boxes'\n"
    "                 buttons\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n"
    "  --             end of the host options\n"
    "\n"
    "Runtime options (everything after the host options):\n"
    "  /NAME:value or /NAME=value (also -NAME:value, --NAME:value; a --word\n"
    "  without ':' or '=' is no runtime option and is refused); those it reads:\n"
    "  /APNAME:code   application name instead of OR0000\n"
    "  /APSTART:cmd   first command when the application gives none\n"
    "  /DPATH:folder  document folder when the dictionary is not found\n"
    "  /RUN:command   a typed command to run instead of the first command\n"
    "  /MODE:PRNTOFILE  print to a file\n"
    "  /TRACE:n       trace level (8: log every script statement to PrcLog.txt)\n"
    "  /HELP, /SCRWID, /SCRHIG, /INPUT, /OUTPUT, /FILE, /INDEX, /DEVICE, /CONFIG, /HOST,\n"
    "  /DATABASE, /USER, /PASSW  accepted; the runtime itself reads none of them\n"
    "  A bare value is read in capitals; quote it to keep its case or blanks:\n"
    "  /DPATH:'\\Storage Card\\App'.\n"
    "\n"
    "The exit code is 0, or the runtime's error code (128 and above).\n";

// The message, the usage line (the first line of kUsage) and where to read
// more; exit status 2.
int HostFailure(const std::string& message) {
  const std::string_view usage(kUsage);
  std::fprintf(stderr, "vendalo: %s\n%.*s\nTry 'vendalo --help'.\n", message.c_str(),
               static_cast<int>(usage.find('\n')), usage.data());
  return 2;
}

// ---- The window system and its front end (--ui, --keys, --screen) ----
//
// --ui terminal  the terminal front end (standard input and output must be
//                a terminal); standard error goes to "vendalo.log" in the
//                device root while it owns the terminal
// --ui headless  no terminal; keys from --keys (a file, or the keys
//                themselves), the screen written to --screen at the end
// Without --ui: terminal when standard input and output are terminals and
// no key script is given, else headless.
struct UserInterface {
  vendalo::MemoryWindowSystem windows;  // declared first: the front ends use it
  std::unique_ptr<vendalo::TerminalFrontEnd> terminal;
  std::unique_ptr<vendalo::HeadlessFrontEnd> headless;
  std::unique_ptr<vendalo::WebFrontEnd> web;
  std::string screen_file;
};

bool StartUserInterface(const vendalo::HostOptions& options, const std::string& root,
                        UserInterface* ui, std::string* error) {
  std::string kind = options.ui;
  if (kind.empty())
    kind = isatty(0) && isatty(1) && options.keys.empty() ? "terminal" : "headless";
  ui->screen_file = options.screen;
  if (kind == "terminal") {
    if (!options.keys.empty()) {
      *error = "--keys needs the headless front end (--ui headless)";
      return false;
    }
    ui->terminal = std::make_unique<vendalo::TerminalFrontEnd>(ui->windows);
    vendalo::TerminalOptions t;
    t.stderr_log = (std::filesystem::path(root) / "vendalo.log").string();
    if (ui->terminal->Start(t) != vendalo::rc::kOk) {
      *error = "--ui terminal needs a terminal on standard input and output";
      return false;
    }
    return true;
  }
  if (kind == "web") {
    if (!options.keys.empty()) {
      *error = "--keys needs the headless front end (--ui headless)";
      return false;
    }
    vendalo::WebServerOptions server;
    vendalo::WebFrontEndOptions front_end;
    vendalo::WebSessionPtr session;
    if (!vendalo::WebOptionsFromHost(options, &server, &front_end, error) ||
        !vendalo::ServeWeb(server, stdout, &session, error))
      return false;
    // From here on this is the process of one browser session.
    ui->web = std::make_unique<vendalo::WebFrontEnd>(ui->windows, std::move(session), front_end);
    ui->web->SetFinalScreenFile(options.screen);
    ui->web->Attach();
    return true;
  }
  if (kind != "headless") {
    *error = "unknown front end '" + kind + "' (terminal, headless or web)";
    return false;
  }
  vendalo::KeyScript script;
  if (!options.keys.empty()) {
    std::string why;
    std::error_code ec;
    const bool is_file = std::filesystem::is_regular_file(options.keys, ec);
    const vendalo::Code c = is_file ? vendalo::LoadKeyScript(options.keys, script, why)
                                    : vendalo::ParseKeyScript(options.keys, script, why);
    if (c != vendalo::rc::kOk) {
      *error = "bad key script" + std::string(is_file ? " " + options.keys : "") + ": " + why;
      return false;
    }
  }
  ui->headless = std::make_unique<vendalo::HeadlessFrontEnd>(ui->windows, std::move(script));
  ui->headless->SetFinalScreenFile(options.screen);
  ui->headless->Attach();
  return true;
}

// After the run: the last screen to --screen (once), what a script had to
// skip to standard error, and the terminal given back.
void FinishUserInterface(UserInterface* ui) {
  if (ui->headless) {
    if (ui->headless->Finish() != vendalo::rc::kOk)
      std::fprintf(stderr, "vendalo: cannot write the screen to %s\n", ui->screen_file.c_str());
    for (const std::string& note : ui->headless->notes())
      std::fprintf(stderr, "vendalo: keys: %s\n", note.c_str());
  }
  if (ui->web && ui->web->Finish() != vendalo::rc::kOk)
    std::fprintf(stderr, "vendalo: cannot write the screen to %s\n", ui->screen_file.c_str());
  if (ui->terminal) {
    ui->terminal->Stop();
    if (!ui->screen_file.empty()) {
      std::FILE* f = std::fopen(ui->screen_file.c_str(), "wb");
      const std::string text = ui->windows.ScreenText();
      if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size())
        std::fprintf(stderr, "vendalo: cannot write the screen to %s\n",
                     ui->screen_file.c_str());
      if (f) std::fclose(f);
    }
  }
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

  // The run's language, from --lang or the host's locale.
  std::string language;
  if (!vendalo::ChooseLanguage(options.lang, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                               std::getenv("LANG"), &language, &error))
    return HostFailure(error);

  // The device file system over the device root, and "\My Documents" made
  // in it when it lacks one, once the options are known to be sound (a
  // refused run leaves nothing behind).
  std::unique_ptr<vendalo::HostFileSystem> files;
  const std::string root = vendalo::DeviceRoot::ChooseFolder(options.root);
  if (!vendalo::OpenDeviceRoot(root, false, &files, &error)) return HostFailure(error);
  std::string app_device_path;
  if (!options.app.empty() && !vendalo::ResolveApplicationFolder(files->root(), options.app,
                                                                 &app_device_path, &error))
    return HostFailure(error);
  if (vendalo::PlatformError e = files->root().EnsureMyDocuments())
    return HostFailure("\"My Documents\" cannot be made in the device root '" + root +
                       "' (platform error " + std::to_string(e) + ")");

  // The runtime's command line: the program as a device path, then the
  // runtime's own words.
  std::vector<std::string_view> runtime_words;
  runtime_words.push_back(words[0]);
  for (const std::string& a : options.runtime_args) runtime_words.push_back(a);
  std::string line = vendalo::ProgramDevicePath(
      app_device_path, std::filesystem::path(std::string(words[0])).filename().string());
  std::string rest = vendalo::JoinCommandWords(runtime_words);
  if (!rest.empty()) line += ' ' + rest;

  UserInterface ui;
  if (!StartUserInterface(options, root, &ui, &error)) return HostFailure(error);
  ui.windows.SetButtonLanguage(language);

  vendalo::HostProcess process(line, language);
  vendalo::Platform platform;
  platform.files = files.get();
  platform.windows = &ui.windows;  // message boxes show on it too
  vendalo::Code code;
  // Ctrl+C (the terminal keeps its signal keys) and SIGINT/SIGTERM stop the
  // current work through the work budget; the runtime then shuts down as
  // usual, closing its files and saving changed indexes.
  vendalo::CatchInterruptSignals();
  {
    vendalo::Runtime rt(platform);
    code = vendalo::ApplicationEntry(rt, process);
  }
  FinishUserInterface(&ui);
  if (vendalo::WorkWasInterrupted()) {
    std::fprintf(stderr, "vendalo: interrupted; the work was stopped, files closed\n");
  }
  // Exit statuses have 8 bits; a larger code must not read as success.
  return code > 255 ? 255 : code;
}
