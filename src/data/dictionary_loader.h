// The dictionary loader: reads the application prefix followed by
// "DICC.DAT" (required) and by "REL.DAT" (optional) into the tables of
// data/dictionary.h.  The line syntax is described in docs/DATA_FORMATS.md.
//
// A line's kind comes from its first two characters read as a number n (0
// when they are not both digits): up to 30 a file line (when it holds "*")
// or a field line, 31 to 60 a key line of file base + n - 30, 61 to 90 a
// relation line of file base + n - 60, above 90 ignored.  Lines that are
// empty or hold only blanks are ignored as well.  A file line whose second
// "*" field holds "$" includes the dictionary of another prefix at that
// point.
//
// Default keys: a file that receives no key line gets one key of one
// segment from the first byte to the end of its field "N_LINE" (or of field
// 1).  They are given in file order when a key line arrives (to every
// keyless file between the last file with keys and the key line's file)
// and when a "DICC.DAT" has been read without error and its last line (not
// counting ignored lines) was a file or field line (to every file after the
// last file with keys).
//
// A load that fails keeps every file declared before the failure.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

enum class DictLineKind : std::uint8_t {
  kIgnored,
  kFile,      // declares the next file (or includes a prefix, see DictionaryLoader)
  kField,
  kKey,
  kRelation,
};

// The kind of a dictionary line and its number n (first two characters).
DictLineKind KindOfDictionaryLine(TextValue line, std::uint16_t* n);

// Longest dictionary line read; the rest of a longer line is dropped.
inline constexpr std::uint16_t kMaxDictionaryLine = 512;
// How deep includes may nest.
inline constexpr int kMaxIncludeDepth = 8;

// Loads prefix + "DICC.DAT" and then prefix + "REL.DAT" (prefix: its first
// two characters), each searched along `folders` (a comma list; the bare
// name is tried first).  `default_folder` is the folder of files whose
// file line names none.  Finally every declared file gets its record
// buffer (string list 6), both halves blank.
// Codes: 0; 164 (recorded under DataFile, detail "NAME[folders]") when a
// "DICC.DAT" is not found; 161 for a 31st file, a field line before any
// file line, or a key or relation line for a file that does not exist; 163
// (detail: the line) for a file line without a name, a key line without a
// whole segment group or with a start column of 0, a field line whose width
// is not a number, or an include of a prefix that is already being loaded
// or nested deeper than kMaxIncludeDepth; 168 when a record would pass
// kMaxRecordLength; the string area's or the registry's code when they are
// full.  The first code stops the loading.
[[nodiscard]] Code LoadDictionary(Runtime& rt, TextValue folders, TextValue prefix,
                                  TextValue default_folder);

// The line handling of the loader, for callers that have the lines at hand
// (tests, tools).  Feed the lines of a "DICC.DAT" with HandleLine, then call
// EndOfMain; then the lines of its "REL.DAT".  Include lines load from the
// folders given here.
class DictionaryLoader final {
 public:
  // The texts must stay valid while the loader is used (LoadDictionary
  // keeps copies on the result stack).
  DictionaryLoader(Runtime& rt, TextValue folders, TextValue default_folder);
  DictionaryLoader(const DictionaryLoader&) = delete;
  DictionaryLoader& operator=(const DictionaryLoader&) = delete;

  // Loads one prefix: its DICC.DAT (then EndOfMain) and its REL.DAT.
  [[nodiscard]] Code LoadPrefix(TextValue prefix);
  [[nodiscard]] Code HandleLine(TextValue line);
  // The end of a DICC.DAT read without error: the second default-key moment.
  [[nodiscard]] Code EndOfMain();
  // Gives every declared file a record buffer of the right length.
  [[nodiscard]] Code MakeRecordBuffers();

 private:
  Code LoadFile(TextValue prefix, TextValue suffix, bool required);
  Code HandleFileLine(TextValue line);
  Code HandleInclude(TextValue prefix_field);
  Code HandleFieldLine(TextValue line);
  Code HandleKeyLine(std::uint16_t f, TextValue line);
  Code HandleRelationLine(std::uint16_t f, TextValue line);
  Code GiveDefaultKeys(std::uint16_t from, std::uint16_t to);
  Code BadLine(TextValue line);
  std::uint16_t LastFileWithKeys();
  // File number base + n, or 0 when that is not a declared file.
  std::uint16_t FileOfLine(std::int32_t n);

  Runtime& rt_;
  TextValue folders_;
  TextValue default_folder_;
  std::int32_t base_ = 0;
  DictLineKind last_kind_ = DictLineKind::kIgnored;
  int depth_ = 0;
  char loading_[kMaxIncludeDepth + 1][2] = {};  // prefixes on the include chain
};

}  // namespace vendalo
