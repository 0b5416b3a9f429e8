/*
 * Looks the option up afresh in the stored command line on each call and keeps no state; until
 * both the string area and the result stack exist the answer is false.
 */
#include "report/print_to_file_mode.h"

#include "core/list_ops.h"
#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"

namespace vendalo {

namespace {
constexpr std::uint16_t kCommandLineElement = 1;  // environment element: the command line
}  // namespace

bool PrintToFileMode(Runtime& rt) {
  if (!rt.strings().exists() || !rt.results().exists()) return false;
  ResultMark mark(rt.results());
  TextValue line = rt.strings().Get(strlist::kEnvironment, kCommandLineElement);
  if (line.missing() || line.empty()) return false;
  TextValue value = ParamValue(rt, line, "MODE"_tv, 3);
  // Lower case is tried only after a present but empty value.
  if (value.present() && value.empty()) value = ParamValue(rt, line, "mode"_tv, 3);
  if (value.missing()) return false;
  return ListFind(kPrintModeValues, value, ',') == kPrintModeToFile;
}

}  // namespace vendalo
