/*
 * Builds and takes apart device names, finds the runtime's folders and expands %NAME%
 * placeholders. Results are put together in scratch slots on the result stack, and a ResultMark in
 * the longer operations brings what they pushed down to one slot. Missing texts pass from step to
 * step, so a chain of joins needs a check only at its end. Folder lookups read the environment
 * string list, TemporaryName and SearchPath also ask the file system, and ReplacePlaceholders uses
 * both kinds of lookup to rewrite its text round by round.
 */
#include "data/paths.h"

#include <cstring>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"

#include "shell/environment.h"

namespace vendalo {

namespace {

constexpr TextValue kBackupTail = "\\Backup\\Tevrin\\Backups"_tv;
// The leading comma makes field 1 empty, so that field positions equal file kinds. The order has
// to stay that of kFileKindExtensions.
constexpr const char kFileKindExtensionsLower[] = ",fd,dir,ndx,tmp,txt";

TextValue Environment(Runtime& rt, std::uint16_t element) {
  return rt.strings().Get(strlist::kEnvironment, element);
}

// A writable slot of n bytes on the result stack; null (and `out` missing)
// when the stack is full.
char* Scratch(Runtime& rt, std::uint32_t n, TextValue& out) {
  // Callers add up lengths in 32 bits so that a sum too long for a text is caught here: 40000 +
  // 30000 gives 70000 and is refused, where 16 bits would have wrapped to 4464.
  if (n > 0xFFFF) {
    out = TextValue::Missing(rc::kStringTooLong);
    return nullptr;
  }
  out = rt.results().PushBytes(static_cast<std::uint16_t>(n), 255);
  // The pointer belongs to the top slot, and callers fill it before they push another one.
  return out.missing() ? nullptr : rt.results().TopData();
}

// Appends bytes to a scratch buffer, turning '/' into '\'.
std::uint32_t PutSlashed(char* dst, std::uint32_t at, TextValue t) {
  for (std::uint16_t i = 0; i < t.size(); ++i) dst[at + i] = t.ptr[i] == '/' ? '\\' : t.ptr[i];
  return at + t.size();
}

// Whether a device name exists (file or folder).
bool NameExists(Runtime& rt, TextValue name) {
  if (name.missing() || name.empty()) return false;
  return Exists(FilesOf(rt.platform()), name.view());
}

}  // namespace

TextValue JoinPath(Runtime& rt, TextValue folder, TextValue name) {
  if (folder.missing()) return folder;
  if (name.missing()) return name;
  ResultMark mark(rt.results());
  // The emptiness tests come first because the later ones read the last byte of the folder and the
  // first of the name. Both slash forms count, since PutSlashed converts them afterwards: "docs/"
  // and "a.txt" give "docs\a.txt".
  bool sep = !folder.empty() && !name.empty() && folder.ptr[folder.len - 1] != '\\' &&
             folder.ptr[folder.len - 1] != '/' && name.ptr[0] != '\\' && name.ptr[0] != '/';
  TextValue out;
  char* dst = Scratch(rt, std::uint32_t{folder.len} + name.len + (sep ? 1 : 0), out);
  if (!dst) return mark.Return(out);
  std::uint32_t at = PutSlashed(dst, 0, folder);
  if (sep) dst[at++] = '\\';
  PutSlashed(dst, at, name);
  // The scratch slot is already the result and the only slot pushed, so it is left in place
  // instead of being returned through the mark.
  mark.Disarm();
  return out;
}

// Finds the boundaries first, then copies the wanted pieces. In "C:\data\cust.dat" the colon is at
// 1, the last backslash at 7 and the last dot at 12, so the directory is bytes 2 to 6, the name 8
// to 11 and the extension starts at 13. Flags 3 then give "C:\data" and flags 12 give "cust.dat".
TextValue SplitPath(Runtime& rt, TextValue name, std::uint16_t flags) {
  if (name.missing()) return name;
  ResultMark mark(rt.results());
  std::uint16_t colon = TextFindChar(name, 0, ':', Scan::kPlain);
  std::uint16_t bs = TextFindLastChar(name, '\\', Scan::kPlain);
  std::uint16_t dot = TextFindLastChar(name, '.', Scan::kPlain);
  std::uint16_t dir_start = colon == kNone ? 0 : static_cast<std::uint16_t>(colon + 1);
  std::uint16_t name_start = dir_start;
  if (bs != kNone && bs + 1 > name_start) name_start = static_cast<std::uint16_t>(bs + 1);
  if (dot != kNone && dot < name_start) dot = kNone;  // a dot in a folder name
  std::uint16_t name_end = dot == kNone ? name.len : dot;

  TextValue out;
  // The parts never overlap, so together they need at most name.len bytes; the two extra are for
  // the '\' before the name and the '.' before the extension.
  char* dst = Scratch(rt, std::uint32_t{name.len} + 2, out);
  if (!dst) return mark.Return(out);
  std::uint16_t n = 0;
  auto put = [&](std::uint16_t from, std::uint16_t to) {
    if (to > from) std::memcpy(dst + n, name.ptr + from, to - from);
    if (to > from) n = static_cast<std::uint16_t>(n + (to - from));
  };
  if ((flags & part::kDrive) && colon != kNone) put(0, static_cast<std::uint16_t>(colon + 1));
  // The directory is copied without its closing backslash. For a name directly at the root, such
  // as "\x", the range is empty and so is the directory.
  if ((flags & part::kDirectory) && bs != kNone && bs >= dir_start) put(dir_start, bs);
  if (flags & part::kName) {
    if (n > 0 && dst[n - 1] != ':') dst[n++] = '\\';
    put(name_start, name_end);
  }
  if ((flags & part::kExtension) && dot != kNone) {
    // With nothing in front, the extension comes out bare, "dat" and not ".dat".
    if (n > 0) dst[n++] = '.';
    put(static_cast<std::uint16_t>(dot + 1), name.len);
  }
  return mark.Return(TextValue(dst, n));
}

TextValue JoinRelative(Runtime& rt, TextValue base, TextValue relative) {
  if (base.missing()) return base;
  if (relative.missing()) return relative;
  ResultMark mark(rt.results());
  auto is_sep = [](char c) { return c == '\\' || c == '/'; };
  // ".." counts only when the text ends there or a separator follows, so "..x" is an ordinary
  // name. With base "\a\b" and "..\..\c" the base becomes "\a", then empty, and "c" is left to
  // join.
  while (relative.len >= 2 && relative.ptr[0] == '.' && relative.ptr[1] == '.' &&
         (relative.len == 2 || is_sep(relative.ptr[2]))) {
    base = SplitPath(rt, base, part::kFolder);
    if (base.missing()) return mark.Return(base);
    relative = TextSub(relative, relative.len == 2 ? 2 : 3);
  }
  TextValue joined = JoinPath(rt, base, relative);
  // One pass is not enough, because a replacement can form a new match: "\.\.\" first becomes
  // "\.\" and only then "\".
  while (joined.present() && TextFind(joined, "\\.\\"_tv, Scan::kPlain) != kNone) {
    joined = TextReplace(rt, joined, "\\.\\"_tv, "\\"_tv, Scan::kPlain);
  }
  return mark.Return(joined);
}

TextValue AddExtension(Runtime& rt, TextValue name, TextValue extension) {
  if (name.missing()) return name;
  if (extension.missing()) return extension;
  // When one side is empty the other is still copied, so the caller gets a slot of its own just as
  // in the joined case.
  if (extension.empty()) return rt.results().PushCopy(name);
  if (name.empty()) return rt.results().PushCopy(extension);
  ResultMark mark(rt.results());
  TextValue out;
  char* dst = Scratch(rt, std::uint32_t{name.len} + extension.len + 1, out);
  if (!dst) return mark.Return(out);
  std::memcpy(dst, name.ptr, name.len);
  dst[name.len] = '.';
  std::memcpy(dst + name.len + 1, extension.ptr, extension.len);
  mark.Disarm();
  return out;
}

TextValue DefinitionName(Runtime& rt, TextValue name, std::uint16_t number) {
  return AddExtension(rt, name, ListField(TextFromC(kDefinitionExtensions), ',', number));
}

TextValue FileKindExtension(std::uint16_t kind) {
  // Bit 7 picks the list and the low seven bits the field: kind 132 is 128 + 4 and gives "ndx".
  const char* list = (kind & 128) ? kFileKindExtensionsLower : kFileKindExtensions;
  return ListField(TextFromC(list), ',', static_cast<std::uint16_t>(kind & 127));
}

TextValue FolderOfKind(Runtime& rt, std::uint16_t kind) {
  ResultMark mark(rt.results());
  TextValue docs = Environment(rt, 5);
  switch (kind) {
    case folder_kind::kRunPath: {
      // Only the text up to the first space is used; quotes around it are removed before the
      // split, or the opening one would stay in the folder.
      TextValue first = ListField(TextTrim(Environment(rt, 1)), ' ', 1);
      return mark.Return(SplitPath(rt, TextUnquote(TextTrim(first)), part::kFolder));
    }
    case folder_kind::kDefault:
      return mark.Return(docs);
    case folder_kind::kData:
      return mark.Return("\\My Documents"_tv);
    case folder_kind::kDocs: {
      TextValue data = Environment(rt, 6);
      return mark.Return(data.empty() ? docs : data);
    }
    case folder_kind::kHelp: {
      TextValue help = Environment(rt, 7);
      if (!help.empty()) return mark.Return(help);
      return mark.Return(JoinPath(rt, docs, "Help"_tv));
    }
    case folder_kind::kBackup:
      return mark.Return(JoinPath(rt, Environment(rt, 6), kBackupTail));
    case folder_kind::kBackRel: {
      TextValue db = Environment(rt, 11);
      // With document folder "\Docs" and the entry "srv,stock" the result is
      // "\Docs\Backup\Tevrin\Backups\srv\stock". An empty host or name adds no component, as
      // JoinPath then adds no separator either.
      TextValue host = TextClean(rt, ListField(db, ',', 1));
      TextValue base = TextClean(rt, ListField(db, ',', 2));
      TextValue folder = JoinPath(rt, docs, kBackupTail);
      folder = JoinPath(rt, folder, host);
      return mark.Return(JoinPath(rt, folder, base));
    }
    default:
      return mark.Return(TextValue());
  }
}

TextValue TemporaryName(Runtime& rt, TextValue extension) {
  if (extension.missing()) return extension;
  ResultMark mark(rt.results());
  Clock& clock = ClockOf(rt.platform());
  // Seeded from the clock at each call; names already taken are passed
  // over, so two temporary files never share a name.
  std::uint32_t seed = static_cast<std::uint32_t>(MillisecondsOfDay(clock.Now())) ^
                       static_cast<std::uint32_t>(clock.Ticks() * 2654435761u);
  TextValue folder = EnvironmentPlaceholderValue(rt, "TEMP"_tv);
  if (folder.missing()) folder = TextValue();
  TextValue name;
  for (int attempt = 0; attempt < 64; ++attempt) {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are taken because the low bits of such a generator repeat after short
    // periods. Fifteen bits give at most five digits, which fit the array.
    unsigned number = (seed >> 16) & 0x7FFF;
    char digits[8];
    std::uint16_t nd = 0;
    do {
      digits[nd++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number);
    TextValue out;
    char* dst = Scratch(rt, 3u + nd + 1u + extension.len, out);
    if (!dst) return mark.Return(out);
    std::memcpy(dst, "tmp", 3);
    // The digits were produced from the last to the first, so they are copied backwards: 407 is
    // held as "704".
    for (std::uint16_t i = 0; i < nd; ++i) dst[3 + i] = digits[nd - 1 - i];
    dst[3 + nd] = '.';
    std::memcpy(dst + 4 + nd, extension.ptr, extension.len);
    name = JoinPath(rt, folder, out);
    // A missing name ends the loop too, so that its code reaches the caller instead of another
    // attempt being made.
    if (name.missing() || !NameExists(rt, name)) break;
  }
  return mark.Return(name);
}

TextValue SearchPath(Runtime& rt, TextValue folders, TextValue name) {
  if (name.missing()) return name;
  if (folders.missing()) folders = TextValue();
  ResultMark mark(rt.results());
  // Joining an empty name to a folder gives the folder itself, which NameExists would accept, so
  // an empty name has to stop here.
  if (name.empty()) return mark.Return(TextValue());
  if (NameExists(rt, name)) return mark.Return(name);
  std::uint16_t count = ListCount(folders, ',');
  for (std::uint16_t i = 1; i <= count; ++i) {
    // With folders "\A,\B" and "x.txt" this tries "\A\x.txt" and then "\B\x.txt"; a failed join
    // ends the search with its code.
    TextValue joined = JoinPath(rt, ListField(folders, ',', i), name);
    if (joined.missing()) return mark.Return(joined);
    if (NameExists(rt, joined)) return mark.Return(joined);
  }
  return mark.Return(TextValue());
}

TextValue EnvironmentPlaceholderValue(Runtime& rt, TextValue name) {
  if (name.missing()) return name;
  TextValue list = TextFromC(kEnvironmentPlaceholders);
  bool known = ListFind(list, name, ',') != 0;
  for (std::uint16_t i = 1; !known && i <= ListCount(list, ','); ++i) {
    TextValue item = ListField(list, ',', i);
    // Only an entry of equal length can match, which also keeps the byte comparison below inside
    // both texts. Folding covers the letters A to Z, so "temp" matches "TEMP".
    if (item.len != name.len) continue;
    known = true;
    for (std::uint16_t k = 0; k < item.len && known; ++k) {
      char a = item.ptr[k], b = name.ptr[k];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      known = a == b;
    }
  }
  // The device has no environment variables: every known one is empty.
  return known ? TextValue() : TextValue::Missing(rc::kFileNotFound);
}

TextValue ReplacePlaceholders(Runtime& rt, TextValue text) {
  if (text.missing()) return text;
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  TextValue t = text;
  for (int round = 0; round < 64; ++round) {
    std::uint16_t open = TextFindChar(t, 0, '%', Scan::kPlain);
    if (open == kNone) break;
    std::uint16_t close = TextFindChar(t, static_cast<std::uint16_t>(open + 1), '%', Scan::kPlain);
    if (close == kNone) break;
    TextValue name = TextSub(t, open + 1, static_cast<std::uint16_t>(close - open - 1));
    TextValue value = TextValue::Missing(rc::kFileNotFound);
    // The position in the list is used directly as the folder kind, so the names must stay in the
    // order of the folder_kind values: APPPATH_DOCS is fourth and gives kDocs, 4.
    std::uint16_t kind = ListFind(TextFromC(kFolderPlaceholders), name, ',');
    if (kind != 0) {
      value = FolderOfKind(rt, kind);
      if (value.missing()) return mark.Return(value);
    } else {
      value = EnvironmentPlaceholderValue(rt, name);
    }
    TextValue next;
    if (value.present()) {
      // The pattern includes both '%'. In "%APPPATH_DATA%\x.txt" they are at 0 and 13, so 14 bytes
      // are replaced and "\My Documents\x.txt" goes into the next round.
      TextValue pattern = TextSub(t, open, static_cast<std::uint16_t>(close - open + 1));
      next = TextReplace(rt, t, pattern, value, Scan::kPlain);
    } else {
      next = ReplaceEnvironmentPlaceholders(rt, t);
    }
    if (next.missing()) return mark.Return(next);
    t = rs.ReturnText(mark.mark(), next);  // keep only the latest text
    if (t.missing()) return mark.Return(t);
  }
  return mark.Return(t);
}

}  // namespace vendalo
