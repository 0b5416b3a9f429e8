#include "data/dictionary_loader.h"

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/data_io.h"
#include "data/paths.h"
#include "data/stream_table.h"
#include "data/dictionary.h"
#include "lang/system_variables.h"

namespace vendalo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks, then decimal digits; -1 when there is no digit.
std::int32_t ReadDigits(TextValue t) {
  std::uint16_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i == t.size() || !IsDigit(t[i])) return -1;
  std::int32_t n = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i) {
    n = n * 10 + (t[i] - '0');
    // Checked at every digit, so n cannot overflow; a number above 65535 is reported like a
    // missing one.
    if (n > 0xFFFF) return -1;
  }
  return n;
}

// Seven digits (blanks allowed before the digits of each number).
bool IsGroup(TextValue t) {
  // Seven blanks pass here; HandleKeyLine refuses them later because ReadDigits finds no digit.
  for (std::uint16_t i = 0; i < t.size(); ++i)
    if (!IsDigit(t[i]) && t[i] != ' ') return false;
  return t.size() == 7;
}

// An empty line counts as blank too.
bool IsBlankLine(TextValue line) {
  for (std::uint16_t i = 0; i < line.size(); ++i)
    if (line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != 26) return false;
  return true;
}

// Field n (from 1) of a text split plainly at "*"; empty when absent.
TextValue StarField(TextValue line, std::uint16_t n) {
  std::uint16_t from = 0;
  for (std::uint16_t k = 1; k < n; ++k) {
    std::uint16_t star = TextFindChar(line, from, '*', Scan::kPlain);
    if (star == kNone) return TextValue(line.data() + line.size(), 0);
    from = static_cast<std::uint16_t>(star + 1);
  }
  std::uint16_t star = TextFindChar(line, from, '*', Scan::kPlain);
  std::uint16_t end = star == kNone ? line.size() : star;
  return TextSub(line, from, static_cast<std::uint16_t>(end - from));
}

}  // namespace

DictLineKind KindOfDictionaryLine(TextValue line, std::uint16_t* n) {
  *n = 0;
  if (IsBlankLine(line)) return DictLineKind::kIgnored;
  // Without two leading digits *n stays 0, and the line is then a file or field line depending on
  // a "*". So "31" starts a key line, "61" a relation line, and 91 to 99 are ignored.
  if (line.size() >= 2 && IsDigit(line[0]) && IsDigit(line[1]))
    *n = static_cast<std::uint16_t>((line[0] - '0') * 10 + (line[1] - '0'));
  if (*n <= 30) {
    return TextFindChar(line, 0, '*', Scan::kPlain) != kNone ? DictLineKind::kFile
                                                             : DictLineKind::kField;
  }
  if (*n <= 60) return DictLineKind::kKey;
  if (*n <= 90) return DictLineKind::kRelation;
  return DictLineKind::kIgnored;
}

Code LoadDictionary(Runtime& rt, TextValue folders, TextValue prefix, TextValue default_folder) {
  ResultMark mark(rt.results());
  // The arguments may be views of the string area, which the load changes.
  TextValue f = rt.results().PushCopy(folders);
  TextValue p = rt.results().PushCopy(prefix);
  TextValue d = rt.results().PushCopy(default_folder);
  if (f.missing() || p.missing() || d.missing()) return mark.Release(rc::kOutOfMemory);
  DictionaryLoader loader(rt, f, d);
  Code c = loader.LoadPrefix(p);
  // Runs even when the load failed, so the files declared up to then get buffers; the load's code
  // takes precedence over this one.
  Code b = loader.MakeRecordBuffers();
  return mark.Release(c ? c : b);
}

DictionaryLoader::DictionaryLoader(Runtime& rt, TextValue folders, TextValue default_folder)
    : rt_(rt), folders_(folders), default_folder_(default_folder) {}

Code DictionaryLoader::LoadPrefix(TextValue prefix) {
  TextValue two = TextSub(prefix, 0, 2);
  // Only prefixes still being loaded are listed, so a circular include is refused while a finished
  // prefix may be loaded again. A prefix shorter than two characters is not matched here and is
  // held back by the depth limit alone.
  for (int i = 0; i < depth_; ++i) {
    if (two.size() == 2 && loading_[i][0] == two[0] && loading_[i][1] == two[1])
      return SetErrorDetail(rt_, rc::kBadInputData, two);
  }
  if (depth_ > kMaxIncludeDepth) return SetErrorDetail(rt_, rc::kBadInputData, two);
  loading_[depth_][0] = two.size() > 0 ? two[0] : 0;
  loading_[depth_][1] = two.size() > 1 ? two[1] : 0;
  ++depth_;
  // A nested load counts from its own base and tracks its own last line, so the includer's values
  // are put aside.
  std::int32_t saved_base = base_;
  DictLineKind saved_kind = last_kind_;
  base_ = 0;
  last_kind_ = DictLineKind::kIgnored;

  Code c = LoadFile(two, "DICC.DAT"_tv, true);
  // Must run between the two files, because it looks at the last line kind of the main file, which
  // lines of the relation file would replace.
  if (c == rc::kOk) c = EndOfMain();
  if (c == rc::kOk) c = LoadFile(two, "REL.DAT"_tv, false);

  // Reached after a failed load as well, so state and depth always return to the includer's level.
  base_ = saved_base;
  last_kind_ = saved_kind;
  --depth_;
  return c;
}

Code DictionaryLoader::LoadFile(TextValue prefix, TextValue suffix, bool required) {
  ResultMark mark(rt_.results());
  TextValue name = rt_.results().PushConcat(prefix, suffix);
  if (name.missing()) return mark.Release(name.code());
  TextValue found = SearchPath(rt_, folders_, name);
  if (found.missing()) return mark.Release(found.code());
  std::uint16_t stream = kNoStream;
  if (found.empty() || OpenDataStream(rt_, found, DataOpen::kReadOnly, &stream) != rc::kOk) {
    if (!required) return mark.Release(rc::kOk);
    TextValue detail = TextFormat(rt_, 1024, "%v[%v]", &name, &folders_);
    (void)RecordError(rt_, 1, module::kDataFile, rc::kFileNotFound, rc::kFileNotFound);
    if (detail.present()) (void)SetErrorDetail(rt_, rc::kFileNotFound, detail);
    return mark.Release(rc::kFileNotFound);
  }
  Code c = rc::kOk;
  for (unsigned number = 1;; ++number) {
    std::uint16_t line_mark = rt_.results().TakeMark();
    TextValue line = rt_.store<StreamTable>().ReadLine(stream);
    if (line.missing()) break;
    const TextValue used = TextSub(line, 0, kMaxDictionaryLine);
    c = HandleLine(used);
    if (c && ErrorDetail(rt_).view() == used.view()) {
      // A line refused as it stands: the box names the file and the line.
      TextValue placed = TextFormat(rt_, 0xFFFF, "%v, line %u: %v", &name, number, &used);
      if (placed.present()) (void)SetErrorDetail(rt_, c, placed);
    }
    rt_.results().ReleaseTo(line_mark);
    if (c) break;
  }
  (void)CloseDataStream(rt_, stream);
  return mark.Release(c);
}

Code DictionaryLoader::HandleLine(TextValue line) {
  std::uint16_t n = 0;
  DictLineKind kind = KindOfDictionaryLine(line, &n);
  Code c = rc::kOk;
  switch (kind) {
    case DictLineKind::kIgnored:
      // Returns without touching last_kind_, so blank lines at the end do not change what
      // EndOfMain decides.
      return rc::kOk;
    case DictLineKind::kFile:
      c = HandleFileLine(line);
      break;
    case DictLineKind::kField:
      c = HandleFieldLine(line);
      break;
    case DictLineKind::kKey: {
      // Key lines count files from 31 and relation lines from 61: with base_ 0, "34" and "64" both
      // mean file 4.
      std::uint16_t f = FileOfLine(n - 30);
      c = f ? HandleKeyLine(f, line) : rc::kFileOutBound;
      break;
    }
    case DictLineKind::kRelation: {
      std::uint16_t f = FileOfLine(n - 60);
      c = f ? HandleRelationLine(f, line) : rc::kFileOutBound;
      break;
    }
  }
  // Set after the handler, so an include line counts as a file line once its nested load is over.
  last_kind_ = kind;
  return c;
}

std::uint16_t DictionaryLoader::FileOfLine(std::int32_t n) {
  // Signed arithmetic is needed, as base_ is -1 after an include that leaves no file declared.
  std::int32_t f = base_ + n;
  return f >= 1 && f <= FileCount(rt_) ? static_cast<std::uint16_t>(f) : 0;
}

Code DictionaryLoader::BadLine(TextValue line) {
  return SetErrorDetail(rt_, rc::kBadInputData, line);
}

Code DictionaryLoader::HandleFileLine(TextValue line) {
  TextValue folder = TextTrim(StarField(line, 2), 2);
  TextValue third = StarField(line, 3);
  // A "$" in the folder field turns the line into an include: "01*$*00AB" loads prefix AB and
  // declares no file of its own. The two class characters are skipped in both forms.
  if (TextFindChar(folder, 0, '$', Scan::kPlain) != kNone)
    return HandleInclude(TextTrim(TextSub(third, 2), 2));
  TextValue name = TextTrim(TextSub(third, 2), 2);
  if (name.empty()) return BadLine(line);
  std::int32_t klass = ReadDigits(TextSub(third, 0, 2));
  ResultMark mark(rt_.results());
  // FileNumberOfName folds its argument under the same bit, and the two must agree for a name to
  // be found.
  if (!TestStateBits(rt_, sysvar::kAuxStat, databit::kAuxKeepNameCase)) {
    name = TextLower(rt_, name);
    if (name.missing()) return mark.Release(name.code());
  }
  if (folder.empty()) folder = default_folder_;
  return mark.Release(
      DeclareFile(rt_, name, folder, static_cast<std::uint8_t>(klass < 0 ? 0 : klass)));
}

Code DictionaryLoader::HandleInclude(TextValue prefix_field) {
  ResultMark mark(rt_.results());
  TextValue prefix = rt_.results().PushCopy(TextSub(prefix_field, 0, 2));
  if (prefix.missing()) return mark.Release(prefix.code());
  Code c = LoadPrefix(prefix);
  base_ = static_cast<std::int32_t>(FileCount(rt_)) - 1;
  return mark.Release(c);
}

Code DictionaryLoader::HandleFieldLine(TextValue line) {
  // Tested first, so a field line before any file line reports the lacking file rather than a bad
  // width.
  if (FileCount(rt_) == 0) return rc::kFileOutBound;
  TextValue width_text = TextSub(line, 9, 3);
  std::int32_t width = ReadDigits(width_text);
  if (width < 0) {
    // A blank width is accepted as 0; other text without a number is an error.
    if (!TextTrim(width_text).empty()) return BadLine(line);
    width = 0;
  }
  char type = line.size() > 13 ? line[13] : ' ';
  TextValue name = TextTrim(TextSub(line, 14), 2);
  return AddField(rt_, name, static_cast<std::uint16_t>(width), type);
}

// Each group is a four-character column, counted from 1, and a three-character length.
// "31<0001006>" gives one segment with start 0 and length 6, and reads the same without the ">".
Code DictionaryLoader::HandleKeyLine(std::uint16_t f, TextValue line) {
  KeyDescriptor key;
  std::uint16_t lt = TextFindChar(line, 0, '<', Scan::kPlain);
  if (lt != kNone) {
    // A group is read when it starts before the line's last character, is
    // whole and holds only digits; so a closing ">" may be there or not.
    std::uint32_t at = lt + 1u;
    while (key.segment_count < kMaxKeySegments && at + 1 < line.size() && at + 7 <= line.size() &&
           IsGroup(TextSub(line, static_cast<std::int32_t>(at), 7))) {
      std::int32_t column = ReadDigits(TextSub(line, static_cast<std::int32_t>(at), 4));
      std::int32_t length = ReadDigits(TextSub(line, static_cast<std::int32_t>(at + 4), 3));
      if (column < 1 || length < 0) return BadLine(line);
      key.segment[key.segment_count].start = static_cast<std::uint16_t>(column - 1);
      key.segment[key.segment_count].length = static_cast<std::uint16_t>(length);
      ++key.segment_count;
      at += 7;
    }
  }
  if (key.segment_count == 0) return BadLine(line);
  // Files skipped since the last one with keys get their default first. If file 1 has keys and the
  // line is for file 4, files 2 and 3 receive defaults; a later key line for file 2 then adds its
  // second key.
  if (Code c = GiveDefaultKeys(static_cast<std::uint16_t>(LastFileWithKeys() + 1), f)) return c;
  return AddKey(rt_, f, key);
}

Code DictionaryLoader::HandleRelationLine(std::uint16_t f, TextValue line) {
  std::uint16_t colon = TextFindChar(line, 0, ':', Scan::kPlain);
  if (colon == kNone) return rc::kOk;
  // Only the text after the first ":" is passed on, since AppendRelation writes the separator
  // itself: "61:3R1K2" is stored as ":3R1K2".
  return AppendRelation(rt_, f, TextSub(line, colon + 1));
}

std::uint16_t DictionaryLoader::LastFileWithKeys() {
  for (std::uint16_t f = FileCount(rt_); f >= 1; --f)
    if (KeyCount(rt_, f) > 0) return f;
  return 0;
}

// The end `to` is exclusive. Files that already have keys are passed over, so repeating a call
// adds nothing.
Code DictionaryLoader::GiveDefaultKeys(std::uint16_t from, std::uint16_t to) {
  for (std::uint16_t f = from; f < to; ++f) {
    if (KeyCount(rt_, f) > 0) continue;
    if (Code c = AddKey(rt_, f, DefaultKey(rt_, f))) return c;
  }
  return rc::kOk;
}

Code DictionaryLoader::EndOfMain() {
  // After a final key or relation line no defaults are given here, even if later files have no
  // key.
  if (last_kind_ != DictLineKind::kFile && last_kind_ != DictLineKind::kField) return rc::kOk;
  return GiveDefaultKeys(static_cast<std::uint16_t>(LastFileWithKeys() + 1),
                         static_cast<std::uint16_t>(FileCount(rt_) + 1));
}

Code DictionaryLoader::MakeRecordBuffers() {
  std::uint16_t count = FileCount(rt_);
  for (std::uint16_t f = 1; f <= count; ++f) {
    std::uint32_t size = 2u * RecordLength(rt_, f);
    TextValue have = rt_.strings().Get(datalist::kRecordBuffers, f - 1);
    // A buffer of the right size keeps its contents. The count test matters for record length 0,
    // where an absent entry could pass for an empty one.
    if (have.size() == size && rt_.strings().Count(datalist::kRecordBuffers) >= f) continue;
    ResultMark mark(rt_.results());
    TextValue blank = rt_.results().PushBytes(static_cast<std::uint16_t>(size), ' ');
    if (blank.missing()) return mark.Release(blank.code());
    if (Code c = rt_.strings().Set(datalist::kRecordBuffers, f - 1, blank)) return mark.Release(c);
  }
  return rc::kOk;
}

}  // namespace vendalo
