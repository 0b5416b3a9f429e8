#include "programs/help_files.h"

#include <string>

#include "core/catalog.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/paths.h"
#include "data/whole_files.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"
#include "screen/definition_file.h"
#include "screen/help_page_window.h"
#include "shell/environment.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kFourDigitSections = 100;

bool IsFile(Runtime& rt, std::string_view name) {
  FileInfo info;
  return !name.empty() && FilesOf(rt.platform()).Stat(name, &info) == perr::kOk &&
         !(info.attributes & file_attr::kDirectory);
}

// The name as given, then in the document folders and the help folder.
TextValue Search(Runtime& rt, TextValue name) {
  ResultMark mark(rt.results());
  if (IsFile(rt, name.view())) return mark.Return(name);
  const TextValue docs = rt.results().PushCopy(EnvironmentElement(rt, 5));
  const std::uint16_t folders = TextTrim(docs).empty() ? 0 : ListCount(docs, ',');
  for (std::uint16_t i = 1; i <= folders; ++i) {
    TextValue joined = JoinPath(rt, TextTrim(ListField(docs, ',', i)), name);
    if (joined.present() && IsFile(rt, joined.view())) return mark.Return(joined);
  }
  const TextValue help = EnvironmentElement(rt, 7);
  if (!help.empty()) {
    TextValue joined = JoinPath(rt, help, name);
    if (joined.present() && IsFile(rt, joined.view())) return mark.Return(joined);
  }
  return mark.Return(TextValue());
}

}  // namespace

TextValue FindHelpFile(Runtime& rt, TextValue name) {
  ResultMark mark(rt.results());
  TextValue given = TextTrim(name);
  if (given.empty()) {
    TextValue prefix = rt.results().PushCopy(ApplicationPrefix(rt));
    given = TextFormat(rt, 0xFFFF, "%vHELP.HLP", &prefix);
    if (given.missing()) return mark.Return(given);
  }
  TextValue found = Search(rt, given);
  if (found.present() && !found.empty()) return mark.Return(found);
  TextValue variant = LocalizedFileName(rt, given, kCurrentLanguage);
  if (variant.missing()) return mark.Return(variant);
  return mark.Return(Search(rt, variant));
}

std::uint16_t ReadHelpSection(Runtime& rt, TextValue file, std::uint16_t section) {
  // Layout 3 reads a four-character section number, layout 1 two.
  return ReadDefinitionSection(rt, file, section <= kFourDigitSections ? line_layout::kOptions : 3,
                               section);
}

Code ShowHelpSection(Runtime& rt, TextValue command) {
  ResultMark mark(rt.results());
  const TextValue text = rt.results().PushCopy(command);
  const TextValue file = FindHelpFile(rt, ListField(text, ',', 1));
  const std::int32_t section = ListFieldInteger(rt, text, ',', 2);
  if (file.missing() || file.empty() || section < 0 || section > 9999)
    return mark.Release(rc::kFileNotFound);
  StringArea& s = rt.strings();
  const std::uint16_t before = s.Count(strlist::kLineQueue);
  const std::uint16_t lines = ReadHelpSection(rt, file, static_cast<std::uint16_t>(section));
  if (lines == 0 || lines == kNoLines) {
    (void)s.Truncate(strlist::kLineQueue, before);
    return mark.Release(rc::kFileNotFound);
  }
  std::string title(s.Get(strlist::kLineQueue, before).view());
  std::string body;
  for (std::uint16_t i = 1; i < lines; ++i) {
    if (i > 1) body += "\r\n";
    body += s.Get(strlist::kLineQueue, static_cast<std::uint16_t>(before + i)).view();
  }
  (void)s.Truncate(strlist::kLineQueue, before);
  (void)ShowHelpPage(rt, TextValue::Of(title), TextValue::Of(body));
  return mark.Release(rc::kOk);
}

}  // namespace vendalo
