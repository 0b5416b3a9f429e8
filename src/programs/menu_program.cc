#include "programs/menu_program.h"

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/line_reader.h"
#include "data/paths.h"
#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "programs/menu_command.h"
#include "programs/menu_entries.h"
#include "programs/menu_screen.h"
#include "programs/menu_status_line.h"
#include "programs/menu_window.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/modal_loop.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

constexpr std::int32_t kMenuScreenBits = 1 | 2;  // _SCRSTAT while a menu screen loads
constexpr Code kNoMenuWindow = 0xFFFF;

// "FILE, line N: COMMAND" for an entry command of the menu file `file`:
// the first line whose command is that text ("FILE: COMMAND" when none
// is).  Read again from the file, for error messages only.
std::string EntrySource(Runtime& rt, const std::string& file, TextValue command) {
  if (file.empty()) return command.str();
  std::string source = file;
  StringArea& sa = rt.strings();
  const std::uint16_t before = sa.Count(strlist::kLineQueue);
  const ErrorRecord kept = rt.error();
  const std::uint16_t n = ReadLines(rt, TextValue::Of(file), 0, 0);
  rt.error() = kept;
  std::uint32_t found = 0;
  for (std::uint16_t i = 0; n != 0xFFFF && i < n && !found; ++i) {
    TextValue line = sa.Get(strlist::kLineQueue, static_cast<std::uint16_t>(before + i));
    std::uint16_t tabs = 0;
    while (tabs < line.size() && line[tabs] == '\t') ++tabs;
    if (TextTrim(ListRest(TextSub(line, tabs), ',')).view() == TextTrim(command).view())
      found = i + 1u;
  }
  (void)sa.Truncate(strlist::kLineQueue, before);
  if (found) source += ", line " + std::to_string(found);
  return source + ": " + command.str();
}

void Forget(Runtime& rt, WindowHandle window) {
  ProgramTable& table = rt.store<ProgramTable>();
  for (std::uint16_t i = 0; i < table.menu_count; ++i) {
    if (table.menus[i].window != window) continue;
    // List 5 is a stack: the commands go only with the newest menu, so
    // that an older menu closed first cannot take a newer one's entries.
    if (i + 1 == table.menu_count)
      (void)rt.strings().Truncate(kEntryCommands, table.menus[i].base);
    for (std::uint16_t j = i; j + 1 < table.menu_count; ++j) table.menus[j] = table.menus[j + 1];
    --table.menu_count;
    return;
  }
}

OpenMenu* MenuOfCurrentRecord(Runtime& rt) {
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec)) return nullptr;
  ProgramTable& table = rt.store<ProgramTable>();
  for (std::uint16_t i = 0; i < table.menu_count; ++i)
    if (table.menus[i].window == rec.window) return &table.menus[i];
  return nullptr;
}

void DestroyMenuWindow(Runtime& rt, WindowHandle window) {
  RemoveRecordOfWindow(rt, window);
  Forget(rt, window);
  if (WindowSystem* ws = rt.store<WindowManager>().windows()) ws->Destroy(window);
}

}  // namespace

Code RunMenu(Runtime& rt, TextValue menu_command) {
  ResultMark mark(rt.results());
  // A copy: the command may view the string area, which building the
  // entries changes.
  const TextValue text = rt.results().PushCopy(menu_command);
  MenuCommand menu;
  if (Code c = ParseMenuCommand(rt, text, &menu)) return mark.Release(c);
  (void)ChangeStateBits(rt, sysvar::kScrStat, kMenuScreenBits, true);
  const TextValue status = MenuStatusLine(rt);
  if (status.missing()) return mark.Release(status.code());
  const WindowHandle window = OpenMenuWindow(rt, status, menu.width, menu.height);
  if (!window) {
    (void)ChangeStateBits(rt, sysvar::kScrStat, kMenuScreenBits, false);
    return mark.Release(kNoMenuWindow);
  }
  if (Code c = OpenMenuScreen(rt, menu)) {
    DestroyMenuWindow(rt, window);
    return mark.Release(c);
  }
  ProgramTable& table = rt.store<ProgramTable>();
  if (table.menu_count >= ProgramTable::kMaxMenus) {
    DestroyMenuWindow(rt, window);
    return mark.Release(rc::kDataOutBound);
  }
  const TextValue file = AddExtension(rt, menu.name, "PMT"_tv);
  table.menus[table.menu_count++] = {window, rt.strings().Count(kEntryCommands), 0,
                                     file.missing() ? std::string() : file.str()};
  const TextValue labels = BuildMenuEntries(rt, menu);
  if (labels.missing()) {
    DestroyMenuWindow(rt, window);
    return mark.Release(labels.code());
  }
  (void)CreateMenuItems(rt, window, labels);
  if (Code c = SetActionHandler(rt, &MenuActionHandler, nullptr, nullptr)) {
    DestroyMenuWindow(rt, window);
    return mark.Release(c);
  }
  ShowTop(rt, show_top::kShow);
  FocusMenuItem(rt, window, 0);
  return mark.Release(rc::kOk);
}

Code MenuActionHandler(Runtime& rt, std::uint16_t action_code) {
  OpenMenu* menu = MenuOfCurrentRecord(rt);
  if (!menu) return rc::kOk;
  const WindowHandle window = menu->window;
  switch (ActionOf(action_code)) {
    case action::kMenuItem: {
      ResultMark mark(rt.results());
      menu->chosen = ArgumentOf(action_code);
      const std::uint32_t element = std::uint32_t(menu->base) + menu->chosen;
      if (element >= rt.strings().Count(kEntryCommands)) return mark.Release(rc::kOk);
      // A copy: running the command changes the string area.
      const TextValue command =
          rt.results().PushCopy(rt.strings().Get(kEntryCommands, std::uint16_t(element)));
      if (command.missing()) return mark.Release(command.code());
      // The command's errors are its own: the record starts clear.
      ClearErrorRecord(rt);
      ProgramTable& table = rt.store<ProgramTable>();
      const std::string outer = table.command_source;
      // Only a command of no known type fails before it runs anything, so
      // only then does the failure's box name the menu line.
      const TypedCommand parsed = ParseTypedCommand(rt, command);
      table.command_source = parsed.code || parsed.type == program_type::kNone
                                 ? EntrySource(rt, menu->file, command)
                                 : std::string();
      const Code r = RunTypedCommand(rt, command);
      rt.store<ProgramTable>().command_source = outer;
      return mark.Release(r);
    }
    case action::kMenuClose:
    case action::kCloseRequest:
      DestroyMenuWindow(rt, window);
      return action_result::kLetClose;
    case action::kFocusEntered:
    case action::kActivated:
      FocusMenuItem(rt, window, menu->chosen);
      return rc::kOk;
    case action::kHelp:
      return RunTypedCommand(rt, "Help"_tv);
    default:
      return rc::kOk;
  }
}

}  // namespace vendalo
