/*
 * Turns command-line options and entry values into environment elements, then loads the data that
 * depends on them. Configure fixes the order: name and folders come first, because the dictionary
 * is found by the name's prefix along the document folders, and the ready event comes last. The
 * steps share their state through the environment elements, and a failed dictionary load can
 * change the document folder for a second try.
 */
#include "shell/configuration.h"

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/dictionary_loader.h"
#include "data/line_reader.h"
#include "data/paths.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "screen/font_stack.h"
#include "shell/command_line.h"
#include "shell/entry_state.h"
#include "shell/environment.h"
#include "shell/language_start.h"

namespace vendalo {

namespace {

constexpr TextValue kFirstLanguage = "EN"_tv;
constexpr TextValue kHelpFolder = "Help"_tv;
constexpr std::int32_t kTraceAlways = 1;

Code SetTrace(Runtime& rt) {
  ResultMark mark(rt.results());
  const TextValue value = OptionByNumber(rt, opt::kTrace);
  if (value.missing()) return mark.Release(value.code());
  // The OR keeps the other bits of the option: 8 is stored as 9, and 9 stays 9.
  return mark.Release(SetStateWord(rt, sysvar::kTrace, TextInteger(value) | kTraceAlways));
}

Code SetApplicationName(Runtime& rt, const EntryState& entry) {
  ResultMark mark(rt.results());
  TextValue name = OptionByNumber(rt, opt::kApName);
  if (name.missing()) return mark.Release(name.code());
  if (name.empty()) name = TextValue::Of(entry.application_code);
  name = TextClean(rt, ListField(name, ',', 1));
  if (name.missing()) return mark.Release(name.code());
  // With neither an option nor an application code, element 2 keeps what it held, and
  // LoadApplicationDictionary judges that name by its length.
  if (name.empty()) return mark.Release(rc::kOk);
  return mark.Release(SetEnvironmentElement(rt, env::kAppName, name));
}

// Builds on the document folder, so both modes call it after setting element 5. As the first mode
// already fills element 7, a later second mode moves the document folder but keeps the help
// folder.
Code SetHelpFolderWhenEmpty(Runtime& rt) {
  if (!EnvironmentElement(rt, env::kHelpPath).empty()) return rc::kOk;
  ResultMark mark(rt.results());
  // Elements are read as views into the string area; the copy does not depend on that area while
  // the new element is written.
  const TextValue docs = rt.results().PushCopy(EnvironmentElement(rt, env::kDocPath));
  const TextValue help = JoinPath(rt, docs, kHelpFolder);
  if (help.missing()) return mark.Release(help.code());
  return mark.Release(SetEnvironmentElement(rt, env::kHelpPath, help));
}

Code FolderSetUpFirstMode(Runtime& rt) {
  if (EnvironmentElement(rt, env::kDocPath).empty()) {
    ResultMark mark(rt.results());
    const TextValue line = rt.results().PushCopy(EnvironmentElement(rt, env::kCommandLine));
    const TextValue word = TextUnquote(ListField(line, ' ', 1));
    const TextValue folder = SplitPath(rt, word, part::kFolder);
    if (folder.missing()) return mark.Release(folder.code());
    if (Code c = SetEnvironmentElement(rt, env::kDocPath, folder)) return mark.Release(c);
  }
  return SetHelpFolderWhenEmpty(rt);
}

// Unlike the first mode, this replaces a document folder that is already set; it runs only after a
// load from the earlier folders has failed.
Code FolderSetUpSecondMode(Runtime& rt) {
  {
    ResultMark mark(rt.results());
    // An option value ends at a colon outside quotes, so a path with a drive letter has to be
    // quoted to arrive whole.
    TextValue folder = OptionByNumber(rt, opt::kDPath);
    if (folder.missing()) return mark.Release(folder.code());
    if (folder.empty()) folder = TextValue::Of(kSecondDocumentFolder);
    if (Code c = SetEnvironmentElement(rt, env::kDocPath, folder)) return mark.Release(c);
  }
  return SetHelpFolderWhenEmpty(rt);
}

Code LoadFromDocumentFolders(Runtime& rt, TextValue prefix) {
  ResultMark mark(rt.results());
  const TextValue folders = rt.results().PushCopy(EnvironmentElement(rt, env::kDocPath));
  if (folders.missing()) return mark.Release(folders.code());
  return mark.Release(LoadDictionary(rt, folders, prefix, TextValue::Of(kDefaultDataFolder)));
}

// File numbers start at 1. If the third file is stored as \DATA\CLIENTS.DAT, the variable clients
// gets 3; a file without a name part is skipped and the later ones keep their numbers.
Code DefineFileVariables(Runtime& rt) {
  const std::uint16_t files = FileCount(rt);
  for (std::uint16_t f = 1; f <= files; ++f) {
    ResultMark mark(rt.results());
    const TextValue stored = rt.results().PushCopy(FileName(rt, f));
    const TextValue name = TextLower(rt, SplitPath(rt, stored, part::kName));
    if (name.missing()) return mark.Release(name.code());
    if (name.empty()) continue;
    if (Code c = AssignInteger(rt, name, f); IsError(c)) return mark.Release(c);
  }
  return rc::kOk;
}

Code LoadApplicationDictionary(Runtime& rt, std::uint8_t flags) {
  ClearErrorRecord(rt);
  ResultMark mark(rt.results());
  const TextValue prefix = rt.results().PushCopy(ApplicationPrefix(rt));
  if (prefix.missing()) return mark.Release(prefix.code());
  Code r;
  if (prefix.size() < 2) {
    r = rc::kLoadStrError;  // the name cannot begin application file names
  } else {
    r = LoadFromDocumentFolders(rt, prefix);
    // Any failure leads to the second try, whose code replaces the first one. The folder set for
    // it stays in force even if that try fails too.
    if (r) {
      if (Code c = FolderSetUpSecondMode(rt)) return mark.Release(c);
      r = LoadFromDocumentFolders(rt, prefix);
    }
  }
  // Only these two codes are forgiven, which includes the too-short prefix above; the file
  // variables and the font file are then still handled. Any other failure returns before both.
  if ((flags & startflag::kMissingDictionaryIsFine) &&
      (r == rc::kLoadStrError || r == rc::kFileNotFound))
    r = rc::kOk;
  if (r) return mark.Release(r);
  if (Code c = DefineFileVariables(rt)) return mark.Release(c);
  return mark.Release(ReadFontFile(rt));
}

}  // namespace

Code ReadFontFile(Runtime& rt) {
  ResultMark mark(rt.results());
  StringArea& strings = rt.strings();
  // The line queue may already hold entries of others. This count marks where the new lines begin,
  // and each way out cuts the queue back to it.
  const std::uint16_t queued = strings.Count(strlist::kLineQueue);
  const std::uint16_t lines = ReadLines(rt, TextValue::Of(kFontFile), 0, 0);
  if (lines == 0xFFFF || lines == 0) {
    // Not there (or empty): nothing changes, and the failed open is no error.
    (void)strings.Truncate(strlist::kLineQueue, queued);
    return mark.Release(rc::kOk);
  }
  TextValue joined("", 0);
  for (std::uint16_t i = 0; i < lines && !joined.missing(); ++i) {
    // The index stays at the old count because deleting a line moves the next one into its place.
    const TextValue line = strings.Get(strlist::kLineQueue, queued);
    joined = i == 0 ? rt.results().PushCopy(line)
                    : rt.results().PushConcat(rt.results().PushConcat(joined, ":"_tv), line);
    (void)strings.Delete(strlist::kLineQueue, queued);
  }
  (void)strings.Truncate(strlist::kLineQueue, queued);
  if (joined.missing()) return mark.Release(joined.code());
  // From here on every path has to reach the Pop at the end, or the joined text would stay on the
  // definition stack.
  if (Code c = strings.Append(strlist::kDefinitionStack, joined)) return mark.Release(c);
  const TextValue first = ListField(joined, ':', 1);
  // For "26;9;1;System" the fields are 26 and 9, so the font is pushed; "0;9;1;System" leaves the
  // fonts as they were.
  if (ListFieldInteger(rt, first, ';', 1) > 0 && ListFieldInteger(rt, first, ';', 2) > 0)
    (void)PushFontFromText(rt, strings.Top(strlist::kDefinitionStack));
  return mark.Release(strings.Pop(strlist::kDefinitionStack));
}

Code Configure(Runtime& rt, const EntryState& entry) {
  const std::uint8_t flags = entry.start_flags;
  if (entry.event_handler) {
    if (Code c = entry.event_handler(rt, StartEventCode(flags))) return c;
  }
  if (EnvironmentElement(rt, env::kLanguage).empty()) {
    if (Code c = SetEnvironmentElement(rt, env::kLanguage, kFirstLanguage)) return c;
  }
  if (Code c = SetTrace(rt)) return c;
  if (Code c = SetApplicationName(rt, entry)) return c;
  if (!entry.description.empty()) {
    if (Code c = SetEnvironmentElement(rt, env::kDescription, TextValue::Of(entry.description)))
      return c;
  }
  if (Code c = FolderSetUpFirstMode(rt)) return c;

  Code r;
  // Compares the final name, so an /APNAME: value equal to the application code does not count as
  // renamed. With code OR0000, /APNAME:OR0001 does, and start flag 8 then loads the dictionary.
  const bool renamed = !EnvironmentElement(rt, env::kAppName).Is(entry.application_code);
  if ((flags & startflag::kLoadDictionary) ||
      ((flags & startflag::kLoadDictionaryIfRenamed) && renamed)) {
    r = LoadApplicationDictionary(rt, flags);
  } else {
    r = ReadFontFile(rt);
  }
  // The folders are final: the language's message file and locale texts,
  // before the ready event's calculation files use them, and before a
  // start-up that failed shows its error.
  if (Code c = StartLanguage(rt); IsError(c) && (r == rc::kOk || r == rc::kLoadStrError)) r = c;
  // After 156 the event still runs and its answer replaces that code, so a handler answering 0
  // turns the start into a success. Without a handler 156 remains the result.
  if ((r == rc::kOk || r == rc::kLoadStrError) && entry.event_handler)
    r = entry.event_handler(rt, ReadyEventCode(flags));
  // On failure the record is kept, so its details are still there for whoever reports the returned
  // code.
  if (r == rc::kOk) ClearErrorRecord(rt);
  return r;
}

}  // namespace vendalo
