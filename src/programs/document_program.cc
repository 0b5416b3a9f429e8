/*
 * Runs a document as one loop: open the phase's window, run the enter action, hand control to the
 * modal loop, tear the window down and let NextPhase choose what follows from _USER01. The loop
 * and the window handler share one DocumentRun that lives on RunDocument's stack, so no phase
 * window may outlast that call. The line table lives longer than the single windows and is freed
 * when the run leaves the document or after Esc in the lines. Files opened by the first header
 * window stay open across the phases and are restored once at the end.
 */
#include "programs/document_program.h"

#include <cstdio>
#include <vector>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/open_file_snapshots.h"
#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "programs/maintenance_bars.h"
#include "programs/maintenance_main.h"
#include "programs/maintenance_state.h"
#include "programs/maintenance_status.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "screen/action_dispatch.h"
#include "screen/control_ids.h"
#include "screen/field_controls.h"
#include "screen/key_table.h"
#include "screen/modal_loop.h"
#include "screen/option_keywords.h"
#include "screen/pixel_rules.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kFirstHeaderMode = 86;
constexpr std::uint16_t kLaterMode = 102;
constexpr std::uint16_t kHeaderAfterSummaryMode = 70;
constexpr std::uint16_t kPhaseBarFlags = 97;
constexpr std::uint8_t kHeaderModeByte = 'V';
constexpr std::int32_t kSafeValue = 243;

// The buttons each phase's bar holds: Next and Delete in the header (forward,
// new document), Prev., Next and Delete in the lines (back, forward, delete
// the line), Prev. and Next in the summary (back, save).
TextValue PhaseButtons(std::uint16_t phase) {
  switch (phase) {
    case 1: return "4,8"_tv;
    case 2: return "3,4,8"_tv;
    default: return "3,4"_tv;
  }
}

// `arguments` with comma field n replaced by `value` (fields added as needed).
std::string WithField(const std::string& arguments, std::uint16_t n, const std::string& value) {
  // Splits by hand so that empty fields survive. For n = 5 and "A,B" three empty fields are added
  // first, giving "A,B,,,value". n counts from 1.
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  while (true) {
    const std::string::size_type comma = arguments.find(',', start);
    fields.push_back(arguments.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  while (fields.size() < n) fields.emplace_back();
  fields[n - 1] = value;
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  return out;
}

// A number outside 1 to 65279 gives section 1. The upper bound leaves room for the two later
// phases: 65279 becomes 65281 in the summary, still within 16 bits.
std::uint16_t SectionOf(const std::string& arguments) {
  const TextValue a = TextValue::Of(arguments);
  const std::int32_t s = TextInteger(TextTrim(ListField(a, ',', 2)));
  return s > 0 && s < 0xFF00 ? static_cast<std::uint16_t>(s) : 1;
}

// Opens the window of the run's phase with `mode`, installs the handler and
// the bar, marks the header screen; the window through run.window.
Code OpenPhaseWindow(Runtime& rt, DocumentRun& run, std::uint16_t mode) {
  WindowManager& wm = rt.store<WindowManager>();
  // With C = 10 the lines phase opens section 10 + 2 - 1 = 11; the other arguments pass through as
  // given.
  const std::string args =
      WithField(run.arguments, 2, std::to_string(run.section + run.phase - 1));
  // The geometry belongs to the window manager, not to this window, so each way out from here puts
  // it back. Otherwise later windows would inherit this layout.
  const GridGeometries saved = wm.geometry();
  wm.geometry().SetLayout(0, 1, 1, kKeepValue);
  ResultMark mark(rt.results());
  WindowHandle window = kNoWindow;
  Code c = OpenMaintenanceWindow(rt, TextValue::Of(args), mode, &window);
  // Undoes a half-finished opening. The current window record is removed only if it belongs to
  // this window, so a failure does not take away the record of the window below.
  auto fail = [&](Code code) {
    const std::uint16_t k = CurrentWindowRecord(rt);
    WindowRecord rec;
    if (ReadWindowRecord(rt, k, &rec) && rec.window == window) (void)RemoveWindowRecord(rt, k);
    if (wm.windows() && window) wm.windows()->Destroy(window);
    wm.geometry() = saved;
    return mark.Release(code);
  };
  if (c) {
    wm.geometry() = saved;
    return mark.Release(c);
  }
  // The handler receives the address of run, which must therefore stay in place as long as the
  // window can dispatch actions.
  if (Code e = SetActionHandler(rt, DocumentActionHandler, nullptr, &run)) return fail(e);
  if (Code e = AddBars(rt, window, kPhaseBarFlags, PhaseButtons(run.phase))) return fail(e);
  WindowRecord rec;
  ScreenRecord s;
  if (!ReadCurrentWindowRecord(rt, &rec) || !ReadScreen(rt, rec.screen, &s))
    return fail(rc::kInternalError);
  // The option texts are copied into the run because the summary still needs them when the header
  // and lines windows are gone. The header screen gets the byte 86 ('V') whichever mode opened it.
  if (run.phase == 1) {
    s.creation_flags = kHeaderModeByte;
    if (Code e = WriteScreen(rt, rec.screen, s)) return fail(e);
    run.header_file = s.file;
    run.header_options = std::string(s.options().view());
  } else if (run.phase == 2) {
    run.lines_file = s.file;
    run.lines_options = std::string(s.options().view());
  }
  ShowTop(rt, show_top::kShow);
  ApplyModeRules(rt, maint_mode::kNewRecord, 0, 0);
  (void)RefreshStatus(rt, maint_mode::kNewRecord);
  wm.geometry() = saved;
  run.window = window;
  return mark.Release(rc::kOk);
}

bool WindowAlive(Runtime& rt, WindowHandle w) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  return ws && w && ws->IsWindow(w);
}

WindowHandle TopWindow(Runtime& rt) { return rt.store<WindowManager>().stack().Top(); }

}  // namespace

TextValue DocumentOption(Runtime& rt, std::uint16_t n) {
  WindowRecord rec;
  ScreenRecord s;
  if (!ReadCurrentWindowRecord(rt, &rec) || !ReadScreen(rt, rec.screen, &s)) return TextValue();
  if (n == 0) return s.options();
  return TextTrim(OptionValue(rt, s.options(), n));
}

void ShowLineStatus(Runtime& rt, const DocumentRun& run) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws || !run.window || !LineTableExists(rt, run.table)) return;
  // In the summary the current line is the marker 65535 and not a line number, so there is nothing
  // to show.
  if (CurrentLine(rt, run.table) == kSummaryLine) return;
  const WindowHandle c = ws->GetControl(run.window, control_id::kStatusEdit);
  if (!c) return;
  const CellSize cell = CurrentCellSize(rt);
  const Rect r = ws->GetClientRect(c);
  // Room in whole characters: 200 pixels at 8 per cell give 25. Without usable sizes the limit
  // becomes 65535.
  const std::uint16_t room =
      cell.width > 0 && r.width > 0 ? static_cast<std::uint16_t>(r.width / cell.width) : 0xFFFF;
  ResultMark mark(rt.results());
  const TextValue text = LineStatusText(rt, run.table, room);
  if (text.present()) ws->SetText(c, text.view());
}

void FreeDocumentLines(Runtime& rt, DocumentRun& run) {
  if (LineTableExists(rt, run.table)) (void)FreeLineTable(rt, run.table);
  run.table = kNoLineTable;
  (void)SetStateWord(rt, sysvar::kLLst, 0);
}

std::uint16_t NextPhase(Runtime& rt, std::uint16_t phase, std::int32_t user01,
                        std::uint16_t table, bool* free_lines) {
  // Phase 2 with 5 gives 3, phase 3 with 5 gives 1, and phase 1 with 0 gives 0, which ends the
  // run. Action 9 or 10 keeps the phase.
  std::uint16_t next = phase;
  if (user01 == 0 || user01 == doc_action::kEnter || user01 == doc_action::kBack)
    next = static_cast<std::uint16_t>(phase - 1);
  else if (user01 == doc_action::kForward)
    next = phase == 3 ? 1 : static_cast<std::uint16_t>(phase + 1);
  *free_lines = false;
  if (LineTableExists(rt, table)) {
    if (next == 0) {
      *free_lines = true;
    } else if (next == 1) {
      (void)SetCurrentLine(rt, table, 0);
    } else if (next == 3) {
      (void)SetCurrentLine(rt, table, kSummaryLine);
    } else if (next == 2 && CurrentLine(rt, table) == kSummaryLine) {
      (void)SetCurrentLine(rt, table, LinesInUse(rt, table));
    }
  }
  return next;
}

Code RunDocument(Runtime& rt, TextValue arguments, std::uint16_t) {
  (void)SetStateWord(rt, sysvar::kSafe, kSafeValue);
  DocumentRun run;
  run.arguments = std::string(arguments.view());
  run.section = SectionOf(run.arguments);
  run.dispatch_depth = rt.store<WindowManager>().dispatch_depth;
  std::uint16_t mode = kFirstHeaderMode;
  Code last = rc::kOk;
  bool snapshot = false;
  bool quit = false;
  // Phase 0, a quit, or a code of 122 and up from the enter action ends the loop. A failed opening
  // breaks out whatever its code, as there is no window to tear down.
  while (run.phase != 0 && last < 122 && !quit) {
    if (Code c = OpenPhaseWindow(rt, run, mode)) {
      last = c;
      break;
    }
    const WindowHandle window = run.window;
    // The first header window (its mode has the save-open-state flag)
    // opened the files OPEN$ of the header lists; they stay open through
    // every phase and are put back when the program ends, so the run takes
    // the snapshot over from that window.
    if (MaintenanceWindow* w = rt.store<MaintenanceStore>().Find(window)) {
      if (w->open_state_saved) snapshot = true;
      w->open_state_saved = false;
    }
    const Code entered = DocumentAction(rt, run, doc_action::kEnter);
    // The enter action leaves its own number in _USER01, so it is cleared before the user acts. If
    // no later action succeeds, the 0 makes NextPhase go back.
    if (entered < 122) {
      (void)SetStateWord(rt, sysvar::kUser01, 0);
      WindowRecord rec;
      // The enter action may have put another window on top; field and status are set only while
      // the phase window is current.
      if (ReadCurrentWindowRecord(rt, &rec) && rec.window == window) {
        ScreenRecord s;
        if (ReadScreen(rt, rec.screen, &s) && s.field_count) (void)SetCurrentField(rt, 1);
        (void)RefreshStatus(rt, maint_mode::kDerive);
        ShowLineStatus(rt, run);
      }
      quit = RunModal(rt, window);
      // A window a field opened (the field's program, a look-up) covers the
      // phase window without closing it: it runs until the phase window is
      // on top again, and the phase goes on.
      for (WindowHandle top = TopWindow(rt); !quit && WindowAlive(rt, window) &&
                                             top != kNoWindow && top != window;
           top = TopWindow(rt)) {
        quit = RunModal(rt, top);
        if (!quit && TopWindow(rt) == window) quit = RunModal(rt, window);
      }
      // Esc drops the lines, while PgUp keeps them for the next visit. This comes before
      // NextPhase, which then finds no table to adjust.
      if (run.phase == 2 && GetStateWord(rt, sysvar::kLastKey) == key_code::kEsc)
        FreeDocumentLines(rt, run);
    } else {
      last = entered;
    }
    RemoveRecordOfWindow(rt, window);
    rt.store<MaintenanceStore>().Forget(window);
    // The window may already have been closed from inside the modal loop, so it is destroyed only
    // if it still exists.
    if (WindowAlive(rt, window)) rt.store<WindowManager>().windows()->Destroy(window);
    run.window = kNoWindow;
    bool free_lines = false;
    const std::uint16_t before = run.phase;
    run.phase = NextPhase(rt, run.phase, GetStateWord(rt, sysvar::kUser01), run.table,
                          &free_lines);
    if (free_lines) FreeDocumentLines(rt, run);
    // Going back from the summary leads to phase 2, so a step from 3 to 1 can only come from
    // action 5.
    mode = before == 3 && run.phase == 1 ? kHeaderAfterSummaryMode : kLaterMode;
  }
  if (snapshot) {
    // Only a restore failure of 128 and up is reported, and it does not replace an earlier code of
    // that range.
    const Code c = OpenFileSnapshot(rt, "RESTORE"_tv);
    if (c >= 128 && last < 128) last = c;
  }
  // Covers the exits that did not pass through phase 0, such as a quit or a failed enter action.
  FreeDocumentLines(rt, run);
  return last;
}

void RegisterDocumentProgram(Runtime& rt) {
  RegisterProgram(rt, program_type::kMantMovs, &RunDocument);
}

}  // namespace vendalo
