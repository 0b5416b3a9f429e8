// The data dictionary in memory: for every data file its number, class,
// record length, fields and keys.  The loader (data/dictionary_loader.h)
// fills it; every other data-file module reads it through the lookups here.
//
// Storage (all in file order, so that the entries of one file are
// contiguous):
//   - typed array 0: the file table, one FileEntry per file;
//   - typed array 1: the field table, one FieldEntry per field; field j of
//     file f has index (field counts of files 1..f-1) + j - 1;
//   - typed array 2: the key table, one KeyEntry per key, and typed array 3
//     at the same index its segments (KeySegments); key k of file f has
//     index (key counts of files 1..f-1) + k - 1;
//   - string lists 1, 2 and 4 hold, at index f - 1, the file's name, its
//     folder and its relation text; string list 3 the field names at the
//     field's index.
// File numbers run from 1 to FileCount() (at most 30); 0 names the current
// file (_CURFIL) where an operation says so.  Field and key numbers run
// from 1.  Views of names follow the string-area lifetime (core/text_value.h).
//
// REQUIRES for every operation: the core stores and the typed-array
// registry exist (start-up creates them before the dictionary is loaded).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "data/data_constants.h"

namespace vendalo {

class Runtime;

// Typed arrays and string lists of the dictionary.
namespace dictslot {
inline constexpr std::uint16_t kFiles = 0;
inline constexpr std::uint16_t kFields = 1;
inline constexpr std::uint16_t kKeys = 2;
inline constexpr std::uint16_t kKeySegments = 3;
inline constexpr std::uint16_t kFileNames = 1;     // string lists
inline constexpr std::uint16_t kFolders = 2;
inline constexpr std::uint16_t kFieldNames = 3;
inline constexpr std::uint16_t kRelations = 4;
}  // namespace dictslot

struct FileEntry {
  std::uint8_t number = 0;
  std::uint8_t klass = 0;  // the class digits of the file line; read by nothing
  std::uint16_t field_count = 0;
  std::uint16_t record_length = 0;
  std::uint16_t key_count = 0;
};

struct FieldEntry {
  std::uint8_t file = 0;
  std::uint16_t number = 0;  // within the file, from 1
  std::uint16_t offset = 0;  // in the record, from 0
  std::uint16_t width = 0;
  char type = ' ';           // type letter (lang/field_types.h)
  std::uint16_t reserved = 0;
};

struct KeyEntry {
  std::uint16_t segment_count = 0;
  std::uint16_t reserved = 0;
};

struct KeySegment {
  std::uint16_t start = 0;  // offset in the record, from 0
  std::uint16_t length = 0;
};

// Only the first segment_count segments are defined.
struct KeySegments {
  KeySegment segment[kMaxKeySegments] = {};
};

// A key with its segments, as the record operations use it.
struct KeyDescriptor {
  std::uint16_t segment_count = 0;
  KeySegment segment[kMaxKeySegments] = {};
  // Sum of the segment lengths.
  std::uint16_t total_length() const;
};

// ---- Reading the tables ----------------------------------------------------

std::uint16_t FileCount(Runtime& rt);
// Copies the file table entry of file f; false when f is not declared.
bool GetFileEntry(Runtime& rt, std::uint16_t f, FileEntry* out);
// Copies the entry of field j of file f; false when either is out of range.
bool GetFieldEntry(Runtime& rt, std::uint16_t f, std::uint16_t j, FieldEntry* out);
// Copies key k of file f with its segments; false when either is out of range.
bool GetKey(Runtime& rt, std::uint16_t f, std::uint16_t k, KeyDescriptor* out);
// 0 for a file that is not declared.
std::uint16_t RecordLength(Runtime& rt, std::uint16_t f);
std::uint16_t FieldCount(Runtime& rt, std::uint16_t f);
std::uint16_t KeyCount(Runtime& rt, std::uint16_t f);
// Views of the file's name, folder and relation text; empty when the file
// is not declared.
TextValue FileName(Runtime& rt, std::uint16_t f);
TextValue FileFolder(Runtime& rt, std::uint16_t f);
TextValue RelationText(Runtime& rt, std::uint16_t f);
// View of the name of field j of file f; empty when out of range.
TextValue FieldName(Runtime& rt, std::uint16_t f, std::uint16_t j);

// ---- Lookups ---------------------------------------------------------------

// _CURFIL.
std::uint16_t CurrentFile(Runtime& rt);
// A text whose first character has a code up to 64 (a digit, for example)
// is read as a number (TextInteger); any other text is a name, lower-cased
// unless _AUXSTAT has the bit of value 8, looked up among the file names:
// its file number or 0.  An empty text gives _CURFIL.
std::uint16_t FileNumberOfName(Runtime& rt, TextValue text);
// f itself when it is a declared file number, else _CURFIL.
std::uint16_t FileOrCurrent(Runtime& rt, std::uint16_t f);
// Makes f the current file when it is declared; returns _CURFIL.
std::uint16_t SetCurrentFile(Runtime& rt, std::uint16_t f);
// 0, or 168 (DATAOUTBOUND) with the error detail "(File:f, Field:j)" when
// f is not declared or j exceeds the file's field count (j = kNoField
// checks the file only; j = 0 is out of range).
[[nodiscard]] Code CheckFileField(Runtime& rt, std::uint16_t f, std::uint16_t j);
// Number of the field of file f called `name` (exact bytes), or kNoField.
std::uint16_t FieldNumberOfName(Runtime& rt, std::uint16_t f, TextValue name);
// The number of the file's field named "N_LINE", or kNoField.
std::uint16_t LineField(Runtime& rt, std::uint16_t f);

// Key k of file f: 0 and *out, or 168 (with the detail naming the file and
// the key number as the field) when the file is not declared or k is 0 or
// exceeds its key count.
[[nodiscard]] Code KeySegmentsOf(Runtime& rt, std::uint16_t f, std::uint16_t k,
                                 KeyDescriptor* out);
// For each segment of key k, the number of the field in which it starts:
// the first field whose offset plus width lies beyond the segment's start.
// 0, 168 as KeySegmentsOf, or 141 (INTERNALERROR) when a segment starts
// past the last field.
[[nodiscard]] Code KeyFields(Runtime& rt, std::uint16_t f, std::uint16_t k,
                             std::uint16_t fields[kMaxKeySegments], std::uint16_t* count);
// Sum of the lengths of the first `count` segments of key k (0 or 65535:
// all); 0 for a key that does not exist.
std::uint16_t KeyTotalLength(Runtime& rt, std::uint16_t f, std::uint16_t k,
                             std::uint16_t count = 0xFFFF);
// Writes the key value of `record` (the concatenation of the key's
// segments cut from it) to out, which has room for key.total_length()
// bytes; a segment that reaches past the record's end gives only the bytes
// the record has.  Returns the length written.
std::uint16_t CutKeyValue(const KeyDescriptor& key, TextValue record, char* out);
// The key value of key k of file f cut from `record`: a copy returned by
// the return convention; missing 168 when the key does not exist, 145 when
// the result stack is full.
TextValue KeyValue(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue record);

// In the file's relation text (options "TRnKk:value" joined with ":"), the
// number written right after the option-key start "<relation>R<key>K": so
// for the option "3R1K2" RelationNumber(f, 3, 1) is 2.  The text must start
// an option (it follows a ":"), so "13R1K2" does not match 3R1K.  0 when it
// is not there.
std::uint16_t RelationNumber(Runtime& rt, std::uint16_t f, std::uint16_t relation,
                             std::uint16_t key);
// The field's name followed by "{", the file number and "}" ("{}" for file
// 0, where the field is looked up in the current file): a copy by the return
// convention; the name part is empty when the field does not exist.
TextValue ReferenceText(Runtime& rt, std::uint16_t f, std::uint16_t j);

// ---- Building (used by the loader) -----------------------------------------

// Appends a file with no fields or keys and an empty relation text.  0, 161
// (FILEOUTBOUND) when 30 files exist, or the string area's / registry's code
// (nothing is declared then).
[[nodiscard]] Code DeclareFile(Runtime& rt, TextValue name, TextValue folder,
                               std::uint8_t klass);
// Appends a field to the last declared file; its offset is the file's
// record length so far.  161 when no file is declared; 168 when the record
// would pass kMaxRecordLength.
[[nodiscard]] Code AddField(Runtime& rt, TextValue name, std::uint16_t width, char type);
// Gives file f its next key.  The key table stays in file order even when
// keys arrive for files out of order.  168 when f is not declared.
[[nodiscard]] Code AddKey(Runtime& rt, std::uint16_t f, const KeyDescriptor& key);
// The file's default key: one segment from the first byte to the end of
// its field "N_LINE", or of field 1 when it has none (length 0 for a file
// without fields).
KeyDescriptor DefaultKey(Runtime& rt, std::uint16_t f);
// Appends ":" and `text` to the file's relation text.
[[nodiscard]] Code AppendRelation(Runtime& rt, std::uint16_t f, TextValue text);
// Forgets every file: empties typed arrays 0 to 3 and string lists 1 to 4
// and 6 (the record buffers).  REQUIRES: no file open.
[[nodiscard]] Code ClearDictionary(Runtime& rt);

}  // namespace vendalo
