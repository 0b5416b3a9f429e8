#include "programs/help_program.h"

#include <algorithm>
#include <string>

#include "core/catalog.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "programs/help_about.h"
#include "programs/help_files.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "screen/field_help_hook.h"
#include "screen/field_windows.h"
#include "screen/window_records.h"
#include "shell/environment.h"

namespace vendalo {

namespace {

constexpr char kCalculator[] =
    "Accept 'Kgs:':'26','Tot:':'26' /FD$=\"_SUM#,_TOT#\":ASSIGN$=\",_SUM#+_TOT#\":"
    "_SUM#$=\"_TOT#\":NO_EDIT$=\"_TOT#\"";
constexpr char kAddApplet[] =
    "Accept 'Kgs:':'26':,'Tot:':'26' /ASSIGN$=\"0,_SCRF1#+_SCRF2#\":"
    "_SCRF1#$=\"_SCRF2#,_SCRF1#\":NOEDIT$=\"_SCRF2#\":WRITE$=\"_clc#=_SCRF2#\"";
constexpr std::uint16_t kTitleField = 9;

void HelpPageNotDefined(Runtime& rt, TextValue detail) {
  ResultMark mark(rt.results());
  const std::string text =
      std::string(CatalogMessageNumber(rt, 72).view()) + "\r\n" + std::string(detail.view());
  (void)ShowMessageBox(rt, TextValue::Of(text), CatalogMessageNumber(rt, 71),
                       box_type::kInformation);
}

// The page of the menu on top in the application's help file: section 1
// for the first menu, 10 + the entry it was opened from for the next
// level, and so on.
Code ShowMenuHelp(Runtime& rt) {
  const ProgramTable& programs = rt.store<ProgramTable>();
  if (programs.menu_count == 0) return rc::kFileNotFound;
  std::uint32_t section = 1;
  for (std::uint16_t i = 1; i < programs.menu_count && section < 1000; ++i)
    section = section * 10 + programs.menus[i - 1].chosen + 1u;  // chosen counts from 0
  if (section > 9999) return rc::kFileNotFound;
  ResultMark mark(rt.results());
  TextValue command = TextFormat(rt, 0xFFFF, ",%u", static_cast<unsigned>(section));
  if (command.missing()) return mark.Release(command.code());
  return mark.Release(ShowHelpSection(rt, command));
}

}  // namespace

Code HelpProgram(Runtime& rt, TextValue arguments, std::uint16_t) {
  ResultMark mark(rt.results());
  if (!TextTrim(arguments).empty()) {
    ShowAboutBox(rt);
    return mark.Release(rc::kOk);
  }
  TextValue prefix = rt.results().PushCopy(ApplicationPrefix(rt));
  TextValue page = FindHelpFile(rt, TextFormat(rt, 0xFFFF, "%vindex.html", &prefix));
  if (page.present() && page.empty()) page = FindHelpFile(rt, "index.html"_tv);
  if (page.present() && !page.empty()) {
    // A page found would go to a browser, which this system does not have.
    return mark.Release(rc::kOk);
  }
  // Without help pages, the help file's page of the open menu stands in.
  if (ShowMenuHelp(rt) != rc::kOk) HelpPageNotDefined(rt, TextValue());
  return mark.Release(rc::kOk);
}

TextValue FieldHelpCommand(Runtime& rt, TextValue help, TextValue windows, std::uint16_t field,
                           bool* run) {
  *run = false;
  ResultMark mark(rt.results());
  const TextValue help_text = rt.results().PushCopy(TextTrim(help));
  const TextValue window_list = rt.results().PushCopy(TextTrim(windows));
  const bool has_help = !help_text.empty();
  const std::uint16_t entries = window_list.empty() ? 0 : ListCount(window_list, ';');
  const std::uint16_t offered = (has_help ? 1 : 0) + entries;
  if (offered == 0) return mark.Return(TextValue());
  const std::uint16_t choice = offered <= 1 ? 1 : 0;
  if (has_help && choice == 1) {
    TextValue command =
        ListCount(help_text, ',') == 1
            ? TextFormat(rt, 0xFFFF, "%v,%u", &help_text, static_cast<unsigned>(field))
            : TextFormat(rt, 0xFFFF, "%v%02u", &help_text, static_cast<unsigned>(field));
    *run = true;
    return mark.Return(CompleteWithDefaultType(rt, command, program_type::kHelp));
  }
  // A window entry: the chosen one, or the last when no choice was made.
  const std::uint16_t n = choice == 0 ? entries : static_cast<std::uint16_t>(choice - has_help);
  const TextValue entry = TextTrim(ListField(window_list, ';', n));
  const TextValue first = TextTrim(ListField(entry, ',', 1));
  TextValue command;
  if (first.view() == "Calculator") {
    command = TextValue::Of(kCalculator);
  } else if (first.view() == "Add_Applet") {
    command = TextValue::Of(kAddApplet);
  } else {
    command = CompleteWithDefaultType(rt, entry, program_type::kMantMain);
  }
  *run = choice != 0 || command.view().substr(0, 7) == "Accept ";
  return mark.Return(command);
}

TextValue FieldHelpChoices(Runtime& rt, TextValue help, TextValue windows) {
  ResultMark mark(rt.results());
  const TextValue window_list = rt.results().PushCopy(TextTrim(windows));
  TextValue list = rt.results().PushCopy(TextTrim(help).empty() ? TextValue()
                                                                : CatalogMessageNumber(rt, 70));
  const std::uint16_t entries = window_list.empty() ? 0 : ListCount(window_list, ';');
  for (std::uint16_t i = 1; i <= entries && list.present(); ++i) {
    TextValue title = TextTrim(ListField(ListField(window_list, ';', i), ',', kTitleField));
    if (title.empty()) {
      const std::string number = std::to_string(i);
      std::string format(CatalogMessageNumber(rt, 73).view());
      // One text conversion, or the format would read what is not there.
      if (std::count(format.begin(), format.end(), '%') != 1 || format.find("%s") == std::string::npos)
        format = "Untitled Window #%s";
      title = TextFormat(rt, 0xFFFF, format.c_str(), number.c_str());
    }
    list = list.empty() ? rt.results().PushCopy(title) : TextJoin(rt, list, ";"_tv, title);
  }
  return mark.Return(list);
}

Code ShowFieldHelp(Runtime& rt, std::uint16_t window_record) {
  if (window_record == kNoWindowRecord) window_record = CurrentWindowRecord(rt);
  if (window_record == kNoWindowRecord) return rc::kOk;
  // The field's windows are the screens' (screen/field_windows.h); the help
  // choice comes back here through the help section registered at start.
  return FieldWindowHelp(rt, window_record);
}

void RegisterFieldHelp(Runtime& rt) {
  RegisterHelpSection(rt, &ShowHelpSection);
  rt.hooks().SetAs(hook::kFieldHelp, &ShowFieldHelp);
}

}  // namespace vendalo
