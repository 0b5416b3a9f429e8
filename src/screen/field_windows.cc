#include "screen/field_windows.h"

#include <cstdio>

#include "core/catalog.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/system_variables.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "screen/accept_form.h"
#include "screen/action_codes.h"
#include "screen/calculator_applets.h"
#include "screen/field_values.h"
#include "screen/option_keywords.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kTitleElement = 9;
constexpr std::uint16_t kHandedBack = 34;  // string list of the preload step

// Field n's choices, viewing copies on the result stack.
struct Choices {
  TextValue help;     // HELP$ (trimmed); empty: no help choice
  TextValue entries;  // item n of WINDOWS$
  std::uint16_t entry_count = 0;
  std::uint16_t count() const { return static_cast<std::uint16_t>(entry_count + (help.empty() ? 0 : 1)); }
  // An entry holding commas is quoted inside the comma list of WINDOWS$.
  TextValue Entry(std::uint16_t i) const {
    return TextTrim(TextUnquote(TextTrim(ListField(entries, ';', i))));
  }
};

Code ReadChoices(Runtime& rt, std::uint16_t n, Choices* out) {
  WindowRecord rec;
  ScreenRecord s;
  if (!ReadCurrentWindowRecord(rt, &rec) || !ReadScreen(rt, rec.screen, &s))
    return rc::kBadInputData;
  if (!s.Field(n)) return rc::kDataOutBound;
  TextValue options = rt.results().PushCopy(s.options());
  TextValue entries = rt.results().PushCopy(s.Item(n, item::kWindows));
  if (options.missing() || entries.missing()) return rc::kOutOfMemory;
  out->help = TextTrim(OptionValue(rt, options, kw::kHelp));
  out->entries = TextUnquote(TextTrim(entries));
  out->entry_count = TextTrim(entries).empty() ? 0 : ListCount(entries, ';');
  return rc::kOk;
}

// The command of a choice (a copy on the result stack).
TextValue CommandOf(Runtime& rt, const Choices& c, std::uint16_t choice, std::uint16_t n) {
  const bool has_help = !c.help.empty();
  if (choice == (has_help ? 1 : 0)) {
    if (ListCount(c.help, ',') == 1)
      return TextFormat(rt, 0xFFFF, "Help %v,%u", &c.help, static_cast<unsigned>(n));
    return TextFormat(rt, 0xFFFF, "Help %v%02u", &c.help, static_cast<unsigned>(n % 100));
  }
  const std::uint16_t i = choice == 0 ? c.entry_count
                                      : static_cast<std::uint16_t>(choice - (has_help ? 1 : 0));
  const TextValue entry = c.Entry(i);
  const TextValue applet = AppletCommand(entry);
  if (!applet.empty()) return rt.results().PushCopy(applet);
  return TextFormat(rt, 0xFFFF, "MantMain %v", &entry);
}

// The window record of `window` becomes current again (the forms and
// programs run from the field leave none current when they end).
void BackTo(Runtime& rt, WindowHandle window, std::uint16_t k) {
  if (StackEntry* e = rt.store<WindowManager>().stack().Find(window); e && e->record != kNoRecord)
    k = e->record;
  if (k < WindowRecordCount(rt)) (void)MakeWindowRecordCurrent(rt, k);
}

Code RunApplet(Runtime& rt, TextValue title, TextValue spec, std::uint16_t n, WindowHandle window,
               std::uint16_t k) {
  AcceptResult r = RunAccept(rt, title, spec, true);
  BackTo(rt, window, k);
  if (r.code == rc::kUserCanceled) return rc::kOk;
  if (r.code) return r.code;
  if (r.values.empty()) return rc::kOk;
  TextValue values = rt.results().PushCopy(r.values);
  if (values.missing()) return values.code();
  const TextValue last = TextUnquote(TextTrim(ListField(values, ',', ListCount(values, ','))));
  return StoreField(rt, store_rule::kTyped, n, TextTrim(last));
}

Code ShowHelp(Runtime& rt, TextValue page) {
  auto shower = rt.store<ScreenStore>().help_section;
  const Code c = shower ? shower(rt, page) : rc::kFileNotFound;
  if (!IsError(c)) return c;
  TextValue caption = rt.results().PushCopy(CatalogMessage(rt, "0071"_tv));
  TextValue line = rt.results().PushCopy(CatalogMessage(rt, "0072"_tv));
  TextValue text = TextFormat(rt, 0xFFFF, "%v\r\n%v", &line, &page);
  if (caption.missing() || text.missing()) return rc::kOutOfMemory;
  (void)ShowMessageBox(rt, text, caption, box_type::kInformation);
  return rc::kOk;
}

}  // namespace

TextValue FieldWindowTitles(Runtime& rt, std::uint16_t n) {
  ResultMark mark(rt.results());
  Choices c;
  if (Code code = ReadChoices(rt, n, &c)) return mark.Return(TextValue::Missing(code));
  TextValue titles = rt.results().PushCopy(c.help.empty() ? TextValue() : CatalogMessage(rt, "0070"_tv));
  for (std::uint16_t i = 1; i <= c.entry_count && titles.present(); ++i) {
    TextValue title = TextTrim(ListField(c.Entry(i), ',', kTitleElement));
    if (title.empty()) {
      TextValue format = rt.results().PushCopy(CatalogMessage(rt, "0073"_tv));
      char number[8];
      std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(i));
      title = TextFormat(rt, 0xFFFF, TextCString(rt, format), number);
    }
    titles = titles.empty() ? rt.results().PushCopy(title) : TextJoin(rt, titles, ","_tv, title);
    if (titles.missing()) return mark.Return(titles);
    if (Code code = rt.results().KeepTexts(mark.mark(), {&c.help, &c.entries, &titles}))
      return mark.Return(TextValue::Missing(code));
  }
  return mark.Return(titles);
}

Code OpenFieldWindow(Runtime& rt, std::uint16_t n, std::uint16_t choice) {
  ResultMark mark(rt.results());
  (void)SetStateWord(rt, sysvar::kCurEdFld, n);
  Choices c;
  if (Code code = ReadChoices(rt, n, &c)) return mark.Release(code);
  if (c.count() == 0) return mark.Release(rc::kOk);
  if (choice > c.count()) return mark.Release(rc::kDataOutBound);
  bool several = false;
  if (choice == 0) {
    if (c.count() == 1) {
      choice = 1;
    } else {
      several = true;  // no list to choose from: the step answers 0
    }
  }
  if (several && c.help.empty()) return mark.Release(rc::kOk);  // the help choice: not an Accept
  const std::uint16_t k = CurrentWindowRecord(rt);
  WindowRecord rec;
  if (!ReadWindowRecord(rt, k, &rec)) return mark.Release(rc::kBadInputData);

  TextValue command = CommandOf(rt, c, choice, n);
  if (command.missing()) return mark.Release(command.code());
  const TypedCommand parsed = ParseTypedCommand(rt, command);
  if (parsed.code) return mark.Release(parsed.code);
  if (several && parsed.type != program_type::kAccept) return mark.Release(rc::kOk);
  switch (parsed.type) {
    case program_type::kAccept: {
      // An applet's window is titled with its name.
      const bool help_first = !c.help.empty();
      const TextValue entry =
          choice == 0 ? c.Entry(c.entry_count)
                      : c.Entry(static_cast<std::uint16_t>(choice - (help_first ? 1 : 0)));
      const TextValue title = AppletCommand(entry).empty() ? TextValue() : entry;
      return mark.Release(RunApplet(rt, title, parsed.arguments, n, rec.window, k));
    }
    case program_type::kHelp:
      return mark.Release(ShowHelp(rt, parsed.arguments));
    default: {
      const Code r = RunProgram(rt, parsed.type, parsed.arguments,
                                program_mode::kMaintenanceFromField);
      // A window the sub-command opened lives on under the caller's modal
      // loop: its record stays current until it closes, so that the keys
      // typed in it act on it.  The field's window takes the value handed
      // back when it is active again (the preload step of its focus).
      if (r == rc::kOk && rt.store<WindowManager>().stack().Top() != rec.window)
        return mark.Release(action_result::kFocusMoved);
      BackTo(rt, rec.window, k);
      // A value the sub-window left for the field and that no activation
      // of the field's window took yet is taken now.
      if (r == rc::kOk && rt.strings().Count(kHandedBack)) {
        if (Code p = PreloadField(rt); IsError(p)) return mark.Release(p);
      }
      return mark.Release(r == rc::kOk ? action_result::kFocusMoved : r);
    }
  }
}

Code FieldWindowHelp(Runtime& rt, std::uint16_t k) {
  WindowRecord rec;
  if (!ReadWindowRecord(rt, k, &rec) || !rec.window) return rc::kOk;
  if (CurrentWindowRecord(rt) != k) (void)MakeWindowRecordCurrent(rt, k);
  (void)SetStateWord(rt, sysvar::kCurEdFld, rec.current_field);
  if (!rec.current_field) return rc::kOk;
  return OpenFieldWindow(rt, rec.current_field, 0);
}

Code FieldHelpAction(Runtime& rt, bool* stays_open) {
  const std::uint16_t k = CurrentWindowRecord(rt);
  const Code r = FieldWindowHelp(rt, k);
  *stays_open = r == action_result::kFocusMoved && CurrentWindowRecord(rt) != k;
  if (*stays_open) return r;
  return IsError(r) ? r : rc::kOk;
}

void RegisterHelpSection(Runtime& rt, HelpSectionShower shower) {
  rt.store<ScreenStore>().help_section = shower;
}

}  // namespace vendalo
