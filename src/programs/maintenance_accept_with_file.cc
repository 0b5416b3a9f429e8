#include "programs/maintenance_accept_with_file.h"

#include <cstdint>

#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "platform/window_system.h"
#include "programs/maintenance_main.h"
#include "programs/maintenance_state.h"
#include "report/report_keywords.h"
#include "screen/accept_form.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/control_ids.h"
#include "screen/controls.h"
#include "screen/definition_file.h"
#include "screen/default_action_handler.h"
#include "screen/field_controls.h"
#include "screen/field_values.h"
#include "screen/modal_loop.h"
#include "screen/option_keywords.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kNotCleared = 16;

AcceptFileRoutine RoutineOf(Runtime& rt, std::uint16_t kind) {
  if (kind < accept_kind::kParameterFile || kind > accept_kind::kSteps) return nullptr;
  return rt.hooks().GetAs<AcceptFileRoutine>(kind);
}

// The routine's number rides in the window record's hook data.
void* AsHookData(std::uint16_t kind) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(kind));
}
std::uint16_t KindOf(void* data) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(data));
}

Code AcceptWithFileAction(Runtime& rt, std::uint16_t act) {
  WindowRecord before;
  if (!ReadCurrentWindowRecord(rt, &before)) return rc::kBadInputData;
  const std::uint16_t k = CurrentWindowRecord(rt);
  const Code r = AcceptActionHandler(rt, act);
  if (IsError(r)) return r;
  // The accept handler marks a close it begins (Ok, Enter past the last
  // field, Esc, the close request) in the record's mode; that action goes
  // to the routine, whose answer stands.
  WindowRecord after;
  if (!ReadWindowRecord(rt, k, &after) || after.mode == before.mode) return r;
  const AcceptFileRoutine routine = RoutineOf(rt, KindOf(before.hook_data));
  if (!routine) return r;
  const Code answer = static_cast<Code>(routine(rt, act) & ~kNotCleared);
  if (!(answer & (action_result::kLetClose | action_result::kCloseWindow))) {
    // The routine keeps the window open: the form goes on as before.
    if (ReadWindowRecord(rt, k, &after)) {
      after.mode = before.mode;
      (void)WriteWindowRecord(rt, k, after);
    }
    return answer;
  }
  // The files go back to how the program before this window had them; a
  // restore that failed is shown, and the window closes all the same.
  if (Code c = EndMaintenanceWindow(rt, before.window); IsError(c)) (void)ReportCode(rt, c);
  return answer;
}

// The kind of processing the definition asks for (0: none).
std::uint16_t KindOfDefinition(Runtime& rt, TextValue options) {
  const std::int32_t number = OptionInteger(rt, options, kw::kAcceptPrc, 0);
  if (number > 0 && number < 0xFFFF) return static_cast<std::uint16_t>(number);
  const struct {
    std::uint16_t keyword;
    std::uint16_t kind;
  } kinds[] = {{kw::kSteps, accept_kind::kSteps},
               {kw::kPrcName, accept_kind::kProcess},
               {kw::kDocName, accept_kind::kDocument},
               {kw::kParmFile, accept_kind::kParameterFile}};
  for (const auto& k : kinds)
    if (!TextTrim(OptionValue(rt, options, k.keyword)).empty()) return k.kind;
  return 0;
}

}  // namespace

void RegisterAcceptFileRoutine(Runtime& rt, std::uint16_t kind, AcceptFileRoutine routine) {
  if (kind < accept_kind::kParameterFile || kind > accept_kind::kSteps) return;
  (void)rt.hooks().SetAs(kind, routine);
}

Code AcceptWithFile(Runtime& rt, TextValue arguments, std::uint16_t flags, std::uint16_t routine) {
  WindowManager& wm = rt.store<WindowManager>();
  ResultMark mark(rt.results());
  const TextValue args = rt.results().PushCopy(arguments);
  if (args.missing()) return mark.Release(args.code());
  const GridGeometries saved = wm.geometry();
  auto done = [&](Code c) {
    wm.geometry() = saved;
    return mark.Release(c);
  };
  wm.geometry().SetLayout(0, 1, 2, kKeepValue);
  WindowHandle window = kNoWindow;
  if (Code c = OpenMaintenanceWindow(rt, args, flags, &window, WindowRole::kAcceptWithFile))
    return done(c);
  const std::uint16_t record = CurrentWindowRecord(rt);
  WindowRecord rec;
  if (ReadWindowRecord(rt, record, &rec)) {
    rec.mode = 0;  // the accept handler marks a close in it
    (void)WriteWindowRecord(rt, record, rec);
  }
  auto fail = [&](Code c) {
    WindowRecord rec;
    if (ReadWindowRecord(rt, record, &rec) && rec.window == window)
      (void)RemoveWindowRecord(rt, record);
    (void)EndMaintenanceWindow(rt, window);
    if (wm.windows()) wm.windows()->Destroy(window);
    return done(c);
  };
  if (!RoutineOf(rt, routine))
    return fail(SetErrorDetail(rt, rc::kBadInputData, "ACCEPT_PRC%"_tv));
  if (routine == accept_kind::kParameterFile) {
    if (Code c = EvaluateOption(rt, kw::kParmFile, 0); IsError(c)) return fail(c);
  }
  if (Code c = SetActionHandler(rt, AcceptWithFileAction, nullptr, AsHookData(routine)))
    return fail(c);
  if (!CreateOkButton(rt, window)) return fail(rc::kWindowsControlError);
  if (Code c = ShowFields(rt, store_rule::kShowAll, 1, 0xFFFF); IsError(c)) return fail(c);
  ShowTop(rt, show_top::kShow);
  if (const std::uint16_t first = FieldInEditOrder(rt, 0, true)) {
    (void)SetCurrentField(rt, first);
    (void)FocusField(rt, FieldControlId(first));
  }
  return done(rc::kOk);
}

Code AcceptWithFileProgram(Runtime& rt, TextValue arguments, std::uint16_t mode) {
  ResultMark mark(rt.results());
  const TextValue args = rt.results().PushCopy(arguments);
  if (args.missing()) return mark.Release(args.code());
  const TextValue name = rt.results().PushCopy(TextTrim(ListField(args, ',', 1)));
  if (name.missing()) return mark.Release(name.code());
  const std::int32_t section = TextInteger(TextTrim(ListField(args, ',', 2)));
  const std::uint16_t depth = rt.strings().Count(strlist::kDefinitionStack);
  if (Code c = PushScreenOptions(rt, name, static_cast<std::uint16_t>(section > 0 ? section : 1)))
    return mark.Release(c);
  const TextValue options = rt.results().PushCopy(rt.strings().Top(strlist::kDefinitionStack));
  (void)rt.strings().Truncate(strlist::kDefinitionStack, depth);
  if (options.missing()) return mark.Release(options.code());
  const std::uint16_t kind = KindOfDefinition(rt, options);
  return mark.Release(AcceptWithFile(rt, args, mode, kind));
}

}  // namespace vendalo
