#include "report/device_spec.h"

#include "core/catalog.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/system_variables.h"
#include "shell/command_line.h"

namespace vendalo {

namespace {

// The options that end the name, in the order they are looked for.
constexpr TextValue kOptionStarts[] = {"/LP"_tv, "/WD"_tv, "/ST"_tv, "/VW"_tv};
constexpr std::uint16_t kYesNoMessage = 11;  // "Yy,Nn": letters for yes, letters for no

bool StartsWith(TextValue t, TextValue prefix) {
  return t.size() >= prefix.len && t.view().substr(0, prefix.len) == prefix.view();
}

std::uint16_t HeldTo16Bits(std::int32_t v) {
  if (v < 0) return 0;
  return v > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(v);
}

// Reads one number option into *value; false when it is not given (or the
// result stack is full, which *code then tells).
bool NumberOption(Runtime& rt, TextValue spec, TextValue key, std::uint16_t* value, Code* code) {
  // The mark gives the result stack back on return, so the option's text must be turned into a
  // number before then.
  ResultMark mark(rt.results());
  TextValue v = OptionValueIn(rt, spec, key);
  // *code is written only on a failure, so an error from one option survives the later calls and
  // ParseDeviceSpec can test once after all three.
  if (v.missing()) *code = v.code();
  if (v.empty()) return false;
  *value = HeldTo16Bits(TextInteger(v));
  return true;
}

// Lines per page become the signed 16-bit state word _DEVHIG: a count past
// 32767 would read as a negative page length, so it is refused (163, the
// option as the error detail) instead of being cut.
Code CheckLinesPerPage(Runtime& rt, TextValue spec) {
  ResultMark mark(rt.results());
  TextValue v = TextTrim(OptionValueIn(rt, spec, "LP"_tv));
  if (v.missing() || v.empty()) return rc::kOk;
  std::uint32_t n = 0;
  for (char ch : v.view()) {
    if (ch < '0' || ch > '9') return rc::kOk;  // not a count: read as before
    n = n * 10 + static_cast<std::uint32_t>(ch - '0');
    if (n > 32767) break;
  }
  if (n <= 32767) return rc::kOk;
  (void)RecordError(rt, 1, module::kDevices, rc::kBadInputData, rc::kBadInputData);
  (void)SetErrorDetail(rt, rc::kBadInputData, rt.results().PushConcat("/LP:"_tv, v));
  return rc::kBadInputData;
}

}  // namespace

TextValue DeviceSpecName(TextValue spec) {
  std::uint16_t end = spec.size();
  for (TextValue start : kOptionStarts) {
    std::uint16_t at = TextFind(spec, start, Scan::kPlain);
    // The earliest option start wins, whatever its place in the list: "LPT1 /WD:132 /LP:66" is cut
    // at 5, and trimming leaves "LPT1".
    if (at != kNone && at < end) end = at;
  }
  TextValue name = TextTrim(TextSub(spec, 0, end));
  return name.empty() ? ListField(kDeviceList, ',', 1) : name;
}

Code ParseDeviceSpec(Runtime& rt, TextValue spec, DeviceSpec* out) {
  *out = DeviceSpec();
  if (spec.missing()) return spec.code();
  out->name = DeviceSpecName(spec);
  if (Code c = CheckLinesPerPage(rt, spec)) return c;
  Code code = rc::kOk;
  out->has_lines_per_page = NumberOption(rt, spec, "LP"_tv, &out->lines_per_page, &code);
  out->has_width = NumberOption(rt, spec, "WD"_tv, &out->width, &code);
  std::uint16_t step = 1;
  if (NumberOption(rt, spec, "ST"_tv, &step, &code)) out->step = step;
  if (code) return code;

  ResultMark mark(rt.results());
  TextValue v = OptionValueIn(rt, spec, "VW"_tv);
  if (v.missing()) return v.code();
  v = TextTrim(v);  // a quoted value keeps its blanks
  if (!v.empty()) {
    TextValue yes = ListField(CatalogMessageNumber(rt, kYesNoMessage), ',', 1);
    out->view = TextFindChar(yes, 0, v[0], Scan::kPlain) != kNone;
  }
  return rc::kOk;
}

std::uint8_t DeviceKindOf(TextValue name, bool print_to_file, bool platform_printer) {
  using namespace device_kind;
  TextValue first_word = TextSub(name, 0, TextFindChar(name, 0, ' ', Scan::kPlain));
  if (name.empty() || first_word.Is("CON")) return kConsole | kAny;

  for (TextValue prefix : {"LPT"_tv, "lp"_tv, "usb"_tv}) {
    if (!StartsWith(name, prefix)) continue;
    bool port = true;
    // ':' follows '9' in ASCII, so digits pass and letters fail: "lp0" is a port, but "lp.txt"
    // fails at its first 't' and ends as a plain file. A bare "LPT" has nothing left to test and
    // is a port.
    for (std::uint16_t i = prefix.len; i < name.len; ++i) port = port && name.at(i) < ':';
    if (port) return kFile | kPrinterPort | kPrinterCodes | kAny;
  }
  // The colon at index 4 tells "COM1:" from a file name such as "COM1.txt", which falls through to
  // the plain file.
  if (name.size() >= 5 && StartsWith(name, "COM"_tv) && name[4] == ':') {
    return print_to_file ? (kFile | kPrinterCodes | kAny) : (kSerial | kPrinterCodes | kAny);
  }
  if (platform_printer && name.Is(kPlatformPrinterName.view())) return kAny;
  TextValue ext = DeviceNameExtension(name);
  // Setting bit 32 turns an ASCII capital into its small letter, so "PDF", "Pdf" and "pdf" all
  // match.
  if (ext.len == 3 && (ext[0] | 32) == 'p' && (ext[1] | 32) == 'd' && (ext[2] | 32) == 'f') {
    return kPdf | kAny;
  }
  return kFile | kAny;
}

std::uint8_t DeviceKind(Runtime& rt, TextValue name) {
  return DeviceKindOf(name, PrintToFileMode(rt),
                      TestStateBits(rt, sysvar::kSysCompat, kSysCompatPlatformPrinter));
}

bool PrintToFileMode(Runtime& rt) {
  return OptionPosition(rt, opt::kMode, kModeValues) == kModePrintToFile;
}

std::uint16_t PrinterTypeOf(TextValue name) { return ListFind(kPrinterTypeNames, name, ','); }

TextValue DeviceNameExtension(TextValue name) {
  std::uint16_t sep = TextFindLastAny(name, "\\/"_tv, Scan::kPlain);
  std::uint16_t dot = TextFindLastChar(name, '.', Scan::kPlain);
  // A dot before the last separator belongs to a directory: "out.d/list" has no extension, while
  // "out.d/list.pdf" gives "pdf".
  if (dot == kNone || (sep != kNone && dot < sep)) return TextSub(name, name.size());
  return TextSub(name, dot + 1);
}

}  // namespace vendalo
