#include "core/catalog.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/catalog_builtin.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kCodeWidth = 4;
constexpr std::uint16_t kTextStart = 5;  // 0-based: characters 6 onwards

// folder + name with every slash turned into a backslash and one backslash
// between them unless either side already has one (an empty folder or
// name adds none).
std::string JoinName(std::string_view folder, std::string_view name) {
  std::string out;
  out.reserve(folder.size() + name.size() + 1);
  out.append(folder);
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && !name.empty() &&
      name.front() != '\\' && name.front() != '/')
    out.push_back('\\');
  out.append(name);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

// Appends one line to the back of the line queue; false when the string
// area refused it.
bool QueueLine(Runtime& rt, std::string_view line) {
  TextValue t = TextValue::Of(line);
  if (t.missing()) return false;
  return rt.strings().Append(strlist::kLineQueue, t) == rc::kOk;
}

// Reads the lines of the file `path` into the back of the line queue, in
// file order.  A line ends at CR LF, at a lone LF or at a lone CR; a last
// line without a line end still counts; a lone Ctrl-Z after the last line
// end is not a line.  Stops once `stop_after` lines are queued.  Returns the
// number of lines queued, or kNone when the file cannot be opened or read
// or a line cannot be queued (the lines queued by this call are then
// removed).
//
// This is the one place where the catalog touches files; the stream
// layer's line reading can take its place without changing the callers.
std::uint16_t ReadFileIntoLineQueue(Runtime& rt, FileSystem& fs, const std::string& path,
                                    std::uint16_t stop_after) {
  std::unique_ptr<File> file;
  if (fs.Open(path, open_mode::kRead, &file) != perr::kOk || !file) return kNone;
  StringArea& sa = rt.strings();
  const std::uint16_t before = sa.Count(strlist::kLineQueue);
  std::uint16_t queued = 0;
  std::string line;
  bool pending_cr = false;  // the previous byte was a CR that ended a line
  bool failed = false;
  char buf[512];
  while (queued < stop_after && !failed) {
    std::size_t got = 0;
    if (file->Read(buf, sizeof buf, &got) != perr::kOk) {
      failed = true;  // half a file is no catalog
      break;
    }
    if (got == 0) break;
    for (std::size_t i = 0; i < got && queued < stop_after; ++i) {
      char c = buf[i];
      if (pending_cr) {
        pending_cr = false;
        if (c == '\n') continue;
      }
      if (c == '\r' || c == '\n') {
        if (!QueueLine(rt, line)) {
          failed = true;
          break;
        }
        ++queued;
        line.clear();
        pending_cr = c == '\r';
      } else {
        line.push_back(c);
      }
    }
  }
  (void)file->Close();
  if (!failed && queued < stop_after && !line.empty() && line != "\x1A") {
    if (QueueLine(rt, line)) {
      ++queued;
    } else {
      failed = true;
    }
  }
  if (failed) {
    // The line queue pops from its front, so Truncate would remove the
    // entries that were there before; take this call's lines off the back.
    while (sa.Count(strlist::kLineQueue) > before)
      if (sa.Delete(strlist::kLineQueue, sa.Count(strlist::kLineQueue) - 1) != rc::kOk) break;
    return kNone;
  }
  return queued;
}

// Removes `n` strings of the line queue from position `first`.
void DropQueued(Runtime& rt, std::uint16_t first, std::uint16_t n) {
  StringArea& sa = rt.strings();
  for (std::uint16_t i = 0; i < n && first < sa.Count(strlist::kLineQueue); ++i)
    (void)sa.Delete(strlist::kLineQueue, first);
}

// The message file's name for the current language, joined to the
// document folder; empty when the name would be longer than the limit.
std::string MessageFilePattern(Runtime& rt) {
  TextValue lang = rt.strings().Get(strlist::kEnvironment, kEnvLanguage);
  std::string name = "KV_LANG_";
  name.append(lang.empty() ? std::string_view("*") : lang.view());
  name.append(".MSJ");
  if (name.size() > Catalog::kMaxFileNameLength) return std::string();
  return JoinName(rt.strings().Get(strlist::kEnvironment, kEnvDocumentFolder).view(), name);
}

// The folder part of a device name (up to its last backslash), or empty.
std::string_view FolderOf(std::string_view path) {
  std::size_t p = path.find_last_of('\\');
  return p == std::string_view::npos ? std::string_view() : path.substr(0, p);
}

}  // namespace

Code Catalog::RegisterLines(std::uint16_t first, std::uint16_t n) {
  StringArea& sa = rt_.strings();
  ResultStack& rs = rt_.results();
  if (n == 0) return rc::kOk;
  if (ranges_used_ >= kMaxRanges) {
    DropQueued(rt_, first, n);
    return rc::kOk;
  }
  if (ends_used_ == 0) {
    Code c = sa.Set(strlist::kMisc, misc::kCatalogTexts, TextValue());
    if (c) {
      DropQueued(rt_, first, n);
      return c;
    }
  }
  Range& range = ranges_[ranges_used_++];
  range = Range{0, 0, ends_used_};
  Code result = rc::kOk;
  for (std::uint16_t i = 0; i < n; ++i) {
    if (first >= sa.Count(strlist::kLineQueue)) break;
    if (result) {
      (void)sa.Delete(strlist::kLineQueue, first);
      continue;
    }
    ResultMark mark(rs);
    TextValue line =
        TextReplace(rt_, sa.Get(strlist::kLineQueue, first), "\\n"_tv, "\r\n"_tv, Scan::kPlain);
    if (line.missing()) {
      result = line.code();
      (void)sa.Delete(strlist::kLineQueue, first);
      continue;
    }
    const std::int32_t c = TextInteger(TextSub(line, 0, kCodeWidth));
    // Codes must ascend: a line whose code is not above the previous one
    // would take the next entry and shift every later message.
    if (c > 0 && (range.first_code == 0 || c > range.last_code)) {
      if (range.first_code == 0) range.first_code = c;
      range.last_code = c;
      const std::int32_t wanted = range.first_entry + (c - range.first_code);
      std::uint16_t len = sa.Get(strlist::kMisc, misc::kCatalogTexts).len;
      while (ends_used_ < wanted && ends_used_ < kMaxEnds) ends_[ends_used_++] = len;
      if (ends_used_ < kMaxEnds) {
        TextValue all =
            rs.PushConcat(sa.Get(strlist::kMisc, misc::kCatalogTexts), TextSub(line, kTextStart));
        Code sc = all.missing() ? all.code() : sa.Set(strlist::kMisc, misc::kCatalogTexts, all);
        if (sc) {
          result = sc;
        } else {
          ends_[ends_used_++] = all.len;
        }
      }
      if (!result) state_ = State::kLoaded;
    }
    (void)sa.Delete(strlist::kLineQueue, first);
  }
  if (range.first_code == 0) --ranges_used_;  // nothing registered: no range
  return result;
}

TextValue Catalog::LoadedText(std::int32_t code) const {
  TextValue texts = rt_.strings().Get(strlist::kMisc, misc::kCatalogTexts);
  for (std::uint16_t r = 0; r < ranges_used_; ++r) {
    const Range& range = ranges_[r];
    if (range.last_code < code) continue;
    if (code < range.first_code) break;
    const std::int32_t j = range.first_entry + (code - range.first_code);
    if (j >= ends_used_) break;
    std::uint16_t begin = j == 0 ? 0 : ends_[j - 1];
    std::uint16_t end = ends_[j];
    // The texts may have been changed behind the catalog's back; never
    // read past them.
    if (end > texts.len) end = texts.len;
    if (begin > end) begin = end;
    return TextValue(texts.ptr + begin, static_cast<std::uint16_t>(end - begin));
  }
  return TextValue::Missing(rc::kUndefWarning);
}

TextValue CatalogMessage(Runtime& rt, TextValue t) {
  if (t.missing()) t = TextValue();
  const std::int32_t n = TextInteger(TextSub(t, 0, kCodeWidth));
  Catalog& cat = rt.store<Catalog>();
  if (cat.state() == Catalog::State::kNotTried) LoadCatalog(rt);
  if (n != 0 && cat.state() == Catalog::State::kLoaded) {
    TextValue loaded = cat.LoadedText(n);
    if (loaded.present()) return loaded;
  }
  if (n != 0 && t.len > kCodeWidth) return TextSub(t, kTextStart);
  if (t.len < kCodeWidth) return TextValue();
  std::uint16_t code = 0;
  for (std::uint16_t i = 0; i < kCodeWidth; ++i) {
    if (t[i] < '0' || t[i] > '9') return TextValue();
    code = static_cast<std::uint16_t>(code * 10 + (t[i] - '0'));
  }
  return BuiltinMessage(code);
}

TextValue CatalogMessageNumber(Runtime& rt, std::uint16_t code) {
  char digits[kCodeWidth];
  std::uint16_t v = code % 10000;
  for (int i = kCodeWidth - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return CatalogMessage(rt, TextValue(digits, kCodeWidth));
}

void LoadCatalog(Runtime& rt, CatalogLoader loader, void* loader_data) {
  Catalog& cat = rt.store<Catalog>();
  if (cat.state() != Catalog::State::kNotTried || cat.load_held()) return;
  cat.MarkTried();
  // Loading reports nothing: a string-area refusal on the way must not
  // become the first recorded error of whatever runs next.
  const ErrorRecord saved = rt.error();
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();

  const std::string pattern = MessageFilePattern(rt);
  std::vector<FileInfo> found;
  FileSystem& fs = FilesOf(rt.platform());
  const FileInfo* file = nullptr;
  if (!pattern.empty() && fs.Find(pattern, &found) == perr::kOk) {
    for (const FileInfo& f : found) {
      if ((f.attributes & file_attr::kDirectory) == 0) {
        file = &f;
        break;
      }
    }
  }
  if (file) {
    // Found names carry no folder: open the file where it was found.
    const std::uint16_t first = sa.Count(strlist::kLineQueue);
    const std::uint16_t n = ReadFileIntoLineQueue(
        rt, fs, JoinName(FolderOf(pattern), file->name), Catalog::kMaxLines + 1);
    if (n != kNone) {
      if (n >= 1 && n <= Catalog::kMaxLines) {
        (void)cat.RegisterLines(first, n);
      } else {
        DropQueued(rt, first, n);
      }
    }
  } else if (loader) {
    const std::uint16_t n = loader(rt, loader_data);
    const std::uint16_t count = sa.Count(strlist::kLineQueue);
    const std::uint16_t placed = n < count ? n : count;
    const std::uint16_t first = static_cast<std::uint16_t>(count - placed);
    if (placed >= 1 && placed <= Catalog::kMaxLines) {
      (void)cat.RegisterLines(first, placed);
    } else {
      DropQueued(rt, first, placed);
    }
  }
  rt.error() = saved;
}

std::uint16_t CurrentLanguageNumber(Runtime& rt) {
  return ListFind(kLanguageList, rt.strings().Get(strlist::kEnvironment, kEnvLanguage), ',');
}

TextValue LocalizedFileName(Runtime& rt, TextValue name, std::uint16_t language) {
  ResultMark mark(rt.results());
  if (name.missing()) return mark.Return(name);
  if (language == kCurrentLanguage) language = CurrentLanguageNumber(rt);
  TextValue suffix = language == 0 ? TextValue() : ListField(kLanguageSuffixes, ',', language);
  if (suffix.empty()) return mark.Return(rt.results().PushCopy(name));
  // The base name begins after the last backslash (or a drive's colon);
  // the suffix goes before its first dot, which puts it before the
  // extension and before any extension of what remains.
  std::uint16_t base = 0;
  for (std::uint16_t i = 0; i < name.len; ++i)
    if (name[i] == '\\' || name[i] == '/' || (name[i] == ':' && base == 0)) base = i + 1;
  std::uint16_t dot = TextFindChar(name, base, '.', Scan::kPlain);
  if (dot == kNone) dot = name.len;
  TextValue head = rt.results().PushConcat(TextSub(name, 0, dot), suffix);
  return mark.Return(rt.results().PushConcat(head, TextSub(name, dot)));
}

}  // namespace vendalo
