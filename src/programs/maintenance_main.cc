/*
 * Opens a maintenance window over a screen definition and its data file, and leaves it ready for
 * its action handler. MaintenanceMain reads the flags and sets the layout, OpenMaintenanceWindow
 * works out the size and creates the window, and OpenMaintenanceScreen loads the definition into
 * it, opens the file and positions the first record. MaintenanceMain then installs the handler,
 * adds the bars and chooses the starting mode. The steps share the current window record and the
 * active geometry, so their order matters. A step that fails after the window exists has to put
 * the files back before the window is destroyed.
 */
#include "programs/maintenance_main.h"

#include "core/catalog.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/data_file_names.h"
#include "data/data_io.h"
#include "data/dictionary.h"
#include "data/file_queries.h"
#include "data/open_files.h"
#include "data/paths.h"
#include "lang/builtins_data.h"
#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "programs/maintenance_action.h"
#include "programs/maintenance_bars.h"
#include "programs/maintenance_state.h"
#include "programs/maintenance_status.h"
#include "screen/action_dispatch.h"
#include "screen/definition_file.h"
#include "screen/field_values.h"
#include "screen/modal_loop.h"
#include "screen/open_window.h"
#include "screen/option_keywords.h"
#include "screen/screen_loader.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_stack.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kMaintenanceKind = 3;
// Without the status edit flag, AddBars lets the status line run to the end of the grid.
constexpr std::uint16_t kBarsOfMaintenance =
    bar_flag::kMaintenance | bar_flag::kStatusButton | bar_flag::kStatusLine;

// Values of 0 or less and from 65535 up read as 0, which the callers take as "not given". A field
// of 70000 thus gives 0 instead of wrapping to 4464.
std::uint16_t NumberField(TextValue arguments, std::uint16_t n) {
  const std::int32_t v = TextInteger(TextTrim(ListField(arguments, ',', n)));
  return v > 0 && v < 0xFFFF ? static_cast<std::uint16_t>(v) : 0;
}

std::uint16_t Section(TextValue arguments) {
  const std::uint16_t s = NumberField(arguments, 2);
  return s ? s : 1;
}

// The data file of the screen, opened for this window when it is not open.
Code OpenScreenFile(Runtime& rt, std::uint16_t f) {
  // A file that is open already is used as it stands, without looking at its lock; it may belong
  // to the program that called this one.
  if (IsFileOpen(rt, f)) return rc::kOk;
  ResultMark mark(rt.results());
  TextValue lock = LockFileName(rt, f);
  if (lock.missing()) return mark.Release(lock.code());
  if (!lock.empty() && DataFileExists(rt, lock)) {
    // Another program holds the file: nothing is opened, nothing written.
    TextValue detail = TextJoin(rt, lock, ": held by another program; when none has it open, "
                                          "remove the lock with vendalo-tool fd unlock "_tv,
                                FileName(rt, f));
    return mark.Release(SetErrorDetail(rt, rc::kPermissionDenied, detail));
  }
  const Code c = OpenDataFile(rt, f, openmode::kMakeCurrent);
  // Results that are not errors become 0, because the caller treats any other value as a failure.
  return mark.Release(IsError(c) ? c : rc::kOk);
}

}  // namespace

// Works on the current window record, so the window must have been opened just before. The
// arguments used are 1 (name), 2 (section) and 5 (file).
Code OpenMaintenanceScreen(Runtime& rt, TextValue arguments, std::uint16_t flags) {
  ResultMark mark(rt.results());
  LoadScreenArgs load;
  load.name = rt.results().PushCopy(TextTrim(ListField(arguments, ',', 1)));
  if (load.name.missing()) return mark.Release(load.name.code());
  load.section = Section(arguments);
  load.file = static_cast<std::uint8_t>(NumberField(arguments, 5));
  std::uint16_t screen = kNoScreenRecord;
  if (Code c = LoadScreen(rt, load, &screen)) return mark.Release(c);
  const std::uint16_t record = CurrentWindowRecord(rt);
  // For the steps after the load. The window record is dropped here, while the window itself is
  // left to OpenMaintenanceWindow.
  auto fail = [&](Code c) {
    if (c >= 122) (void)RemoveWindowRecord(rt, record);
    return mark.Release(c);
  };
  if (Code c = CreateScreenControls(rt, static_cast<std::uint16_t>(flags & 0xFF)))
    return fail(c);
  ScreenRecord s;
  if (!ReadScreen(rt, screen, &s)) return fail(rc::kInternalError);
  const TextValue options = rt.results().PushCopy(s.options());
  // The snapshot must be taken before OpenScreenFile runs. Taken later, it would count this
  // window's file as one the caller had open, and closing the window would leave that file open.
  if (flags & maint_flag::kSaveOpenState) {
    WindowRecord opened;
    if (!ReadWindowRecord(rt, record, &opened)) return fail(rc::kInternalError);
    if (Code c = SaveOpenState(rt, opened.window, options, NumberField(arguments, 5)))
      return fail(c);
  }
  if (s.file) {
    if (Code c = OpenScreenFile(rt, s.file)) return fail(c);
  }
  const TextValue set = TextTrim(ListField(OptionValue(rt, options, kw::kSet), ',', 1));
  if (Code c = ScreenBackup(rt, set, false); IsError(c)) return fail(c);
  WindowRecord rec;
  // Holds only when, of the two bits in 0x24, just the file maintenance one is set; other windows
  // do not move to a first record here.
  if (s.file && (flags & 0x24) == maint_flag::kFileMaintenance &&
      ReadWindowRecord(rt, record, &rec)) {
    // The key is set before the move, so that "top" means the first record in the order of the
    // window's index.
    if (Code c = SetCurrentKey(rt, s.file, rec.index)) return fail(c);
    const Code c = RunRecordOperation(rt, s.file, navflag::kTop);
    if (IsError(c)) return fail(c);
  }
  // Without this flag the form opens empty, although a record may be positioned already.
  if (flags & maint_flag::kStartEditing) {
    if (Code c = ShowFields(rt, store_rule::kShowAll, 1, 0xFFFF); IsError(c)) return fail(c);
  }
  return mark.Release(rc::kOk);
}

// The caller's handle is cleared first and set only on success, so after an error it holds no
// window to close. On success the caller has to end and destroy the window.
Code OpenMaintenanceWindow(Runtime& rt, TextValue arguments, std::uint16_t flags,
                           WindowHandle* window, WindowRole role) {
  WindowManager& wm = rt.store<WindowManager>();
  *window = kNoWindow;
  (void)SetStateWord(rt, sysvar::kWMaxRow, NumberField(arguments, 10));
  ResultMark mark(rt.results());
  const TextValue name = rt.results().PushCopy(TextTrim(ListField(arguments, ',', 1)));
  if (name.missing()) return mark.Release(name.code());
  if (name.empty()) return mark.Release(rc::kBadInputData);
  // The size first: SCREENSIZE$ of the options, unless the arguments give one.
  if (Code c = PushScreenOptions(rt, name, Section(arguments))) return mark.Release(c);
  // The options are copied before the pop takes them off the stack, and the pop comes before the
  // check, so that the definition stack is balanced even when the copy fails.
  const TextValue options = rt.results().PushCopy(rt.strings().Top(strlist::kDefinitionStack));
  (void)rt.strings().Pop(strlist::kDefinitionStack);
  if (options.missing()) return mark.Release(options.code());
  wm.geometry().SetOverrideSize(kKeepValue, kKeepValue);
  // Must come before the active geometry is read below, since the new window takes its columns and
  // rows from there.
  ApplyScreenSize(rt, options, NumberField(arguments, 3), NumberField(arguments, 4));
  OpenWindowArgs a;
  a.kind = kMaintenanceKind;
  a.role = role;
  // Message 0022 holds both titles: the first entry is for file maintenance, the second for other
  // windows.
  a.title = rt.results().PushCopy(ListField(CatalogMessage(rt, "0022"_tv), ',',
                                            (flags & maint_flag::kFileMaintenance) ? 1 : 2));
  a.columns = wm.geometry().active().columns;
  a.rows = wm.geometry().active().rows;
  const WindowHandle w = OpenWindow(rt, a);
  if (!w) return mark.Release(rc::kWindowsControlError);
  if (Code c = OpenMaintenanceScreen(rt, arguments, flags); c >= 128) {
    (void)EndMaintenanceWindow(rt, w);
    // Destroyed only after EndMaintenanceWindow, which needs the handle to find what was saved for
    // this window.
    if (wm.windows()) wm.windows()->Destroy(w);
    return mark.Release(c);
  }
  *window = w;
  return mark.Release(rc::kOk);
}

// Returns with the window still open; from then on MaintenanceAction drives it. Argument 7 gives
// the flags, and 0 or nothing there takes the caller's default.
Code MaintenanceMain(Runtime& rt, TextValue arguments, std::uint16_t default_flags) {
  WindowManager& wm = rt.store<WindowManager>();
  ResultMark mark(rt.results());
  const TextValue args = rt.results().PushCopy(arguments);
  if (args.missing()) return mark.Release(args.code());
  std::uint16_t flags = NumberField(args, 7);
  if (!flags) flags = default_flags;
  // The geometry is shared by all windows. Each return below goes through done, which puts the
  // caller's values back.
  const GridGeometries saved = wm.geometry();
  auto done = [&](Code c) {
    wm.geometry() = saved;
    return mark.Release(c);
  };
  // Row offset 1 keeps the top row free for the status controls, and the one bottom row is for the
  // button bar.
  wm.geometry().SetLayout(0, 1, 1, kKeepValue);
  WindowHandle window = kNoWindow;
  if (Code c = OpenMaintenanceWindow(rt, args, flags, &window)) return done(c);
  auto fail = [&](Code c) {
    const std::uint16_t k = CurrentWindowRecord(rt);
    WindowRecord rec;
    // The current record may belong to another window if this one's is gone already, so it is
    // removed only when the handles match.
    if (ReadWindowRecord(rt, k, &rec) && rec.window == window) (void)RemoveWindowRecord(rt, k);
    (void)EndMaintenanceWindow(rt, window);
    if (wm.windows()) wm.windows()->Destroy(window);
    return done(c);
  };
  if (Code c = SetActionHandler(rt, MaintenanceAction, MaintenanceNextAction, nullptr))
    return fail(c);
  if (!rt.store<MaintenanceStore>().Find(window, true)) return fail(rc::kWindowsControlError);
  if (Code c = AddBars(rt, window, kBarsOfMaintenance)) return fail(c);
  // Shown after the bars are made, so that the window appears complete.
  ShowTop(rt, show_top::kShow);
  WindowRecord rec;
  ScreenRecord s;
  if (!ReadCurrentWindowRecord(rt, &rec) || !ReadScreen(rt, rec.screen, &s))
    return fail(rc::kInternalError);
  std::uint8_t mode = maint_mode::kIndexSearch;
  // A file with no record positioned starts a new record, even when the flags ask for editing.
  // Editing is the start only if the screen has no file or a record was found; otherwise it is
  // index search.
  if (s.file && LastStatus(rt, s.file) != recstat::kPositioned) mode = maint_mode::kNewRecord;
  else if (flags & maint_flag::kStartEditing) mode = maint_mode::kEditing;
  ApplyModeRules(rt, mode, 0, 0);
  if (Code c = RefreshStatus(rt, maint_mode::kDerive); IsError(c)) return fail(c);
  // Done last, when the definition has been loaded and no earlier step has failed. For a first
  // argument of CLIENTS the file deleted is CLIENTS.PAN.
  if (flags & maint_flag::kDeletePan) {
    TextValue pan = TextJoin(rt, TextTrim(ListField(args, ',', 1)), "."_tv, "PAN"_tv);
    if (pan.missing() || DeleteFile(rt, pan)) return done(rc::kFeatureRemoved);  // 148: the file stays
  }
  return done(rc::kOk);
}

}  // namespace vendalo
