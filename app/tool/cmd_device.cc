// vendalo-tool device [--root DIR] [--labels] SPEC TEXT...: opens the output
// device of SPEC in a freshly started runtime (core stores and variables, as
// at start-up), writes each TEXT in turn, finishes and closes the device,
// and prints the counters it ended with:
//   <page> <line> <column> <lines per page> <width>
// (_DEVPAG _DEVLIN _DEVPOS _DEVHIG _DEVWID; with --labels each number
// follows its name, "page 1  line 3 ..."), or "E <code> <name>" when an
// operation answered a code of 122 or more (the first such code).  In the
// texts (not in SPEC, whose device names hold backslashes) the escapes
// \r, \n, \t, \\ and \xHH stand for their bytes.  The device root is DIR, else
// VENDALO_ROOT, else the current directory.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/error_messages.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "platform/device_root.h"
#include "platform/host_file_system.h"
#include "platform/host_options.h"
#include "report/output_device.h"
#include "tool/tool.h"

namespace vendalo::tool {
namespace {

constexpr Code kFirstReported = 122;
constexpr std::uint16_t kLanguageElement = 4;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a text with its escapes read; an unknown escape stays as
// written.
std::string Unescape(const char* s) {
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (*p != '\\' || !p[1]) {
      out += *p;
      continue;
    }
    char e = p[1];
    if (e == 'r' || e == 'n' || e == 't' || e == '\\') {
      out += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : '\\';
      ++p;
    } else if (e == 'x' && HexDigit(p[2]) >= 0 && HexDigit(p[3]) >= 0) {
      out += static_cast<char>(HexDigit(p[2]) * 16 + HexDigit(p[3]));
      p += 3;
    } else {
      out += *p;
    }
  }
  return out;
}

constexpr const char kUsage[] = "device [--root DIR] [--labels] SPEC TEXT...";

int Usage() {
  std::fprintf(stderr, "usage: vendalo-tool %s\n", kUsage);
  return 2;
}

int RunDevice(int argc, char** argv) {
  int i = 1;
  std::string root_folder;
  bool labels = false;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--labels") == 0) {
      labels = true;
    } else if (std::strcmp(argv[i], "--root") == 0) {
      if (i + 1 >= argc) return Usage();
      root_folder = argv[++i];
    } else {
      break;
    }
  }
  if (i >= argc) return Usage();
  const std::string spec = argv[i++];  // device names hold backslashes

  std::unique_ptr<HostFileSystem> files;
  std::string error;
  if (!OpenDeviceRoot(DeviceRoot::ChooseFolder(root_folder), true, &files, &error)) {
    std::fprintf(stderr, "device: %s\n", error.c_str());
    return 2;
  }
  Platform platform;
  platform.files = files.get();
  Runtime rt(platform);
  if (rt.CreateCoreStores() != rc::kOk || CreateVariables(rt) != rc::kOk ||
      rt.strings().Set(strlist::kEnvironment, kLanguageElement, "EN"_tv) != rc::kOk) {
    std::fprintf(stderr, "device: cannot create the runtime stores\n");
    return 1;
  }

  Code first = 0;
  auto note = [&first](Code c) {
    if (c >= kFirstReported && first == 0) first = c;
    return c;
  };
  DeviceRecord d;
  Code c = note(OpenDevice(rt, TextValue::Of(spec), &d));
  for (; c == rc::kOk && i < argc; ++i) {
    const std::string text = Unescape(argv[i]);
    c = note(WriteDevice(rt, d, TextValue::Of(text)));
  }
  if (c == rc::kOk) note(FinishDevice(rt, d));
  note(CloseDevice(rt, d));

  if (first) {
    std::printf("E %u %s\n", static_cast<unsigned>(first), Escape(CodeName(first).view()).c_str());
  } else {
    std::printf(labels ? "page %d  line %d  column %d  lines per page %d  width %d\n"
                       : "%d %d %d %d %d\n",
                GetStateWord(rt, sysvar::kDevPag), GetStateWord(rt, sysvar::kDevLin),
                GetStateWord(rt, sysvar::kDevPos), GetStateWord(rt, sysvar::kDevHig),
                GetStateWord(rt, sysvar::kDevWid));
  }
  return 0;
}

}  // namespace

VENDALO_TOOL_COMMAND(device, "device",
                     "device [--root DIR] [--labels] SPEC TEXT...  write texts to an output "
                     "device and print its counters (page line column lines-per-page width)",
                     RunDevice);

}  // namespace vendalo::tool
