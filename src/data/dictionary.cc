/*
 * Keeps the declared data files, their fields and their keys in flat tables ordered by file, and
 * answers lookups by number or name. Nothing stores where a file's fields or keys begin: field and
 * key lookups add up the counts of the files before, so a count in a FileEntry and the entries
 * behind it must change together. Entries are copied out, changed and written back rather than
 * edited in place. Building goes file first, then its fields, since a field joins the last
 * declared file; keys may arrive later for any declared file and are inserted into its range.
 */
#include "data/dictionary.h"

#include <cstring>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/system_variables.h"
#include "lang/typed_arrays.h"

namespace vendalo {

namespace {

TypedArrays& Tables(Runtime& rt) { return rt.store<TypedArrays>(); }

template <class T>
bool ReadElement(Runtime& rt, std::uint16_t slot, std::uint32_t index, T* out) {
  // Tested before the cast below, which would otherwise wrap a large index round to a valid low
  // one.
  if (index >= 0xFFFF) return false;
  const void* p = Tables(rt).Get(slot, static_cast<std::uint16_t>(index));
  if (!p) return false;
  std::memcpy(out, p, sizeof(T));
  return true;
}

template <class T>
Code WriteElement(Runtime& rt, std::uint16_t slot, std::uint16_t index, const T& value) {
  return Tables(rt).Put(slot, index, &value, sizeof(T));
}

// Inserts an element at `index`, moving the later ones up by one.
template <class T>
Code InsertElement(Runtime& rt, std::uint16_t slot, std::uint16_t index, const T& value) {
  TypedArrays& ta = Tables(rt);
  std::uint16_t count = ta.Count(slot);
  // Also takes the empty table, so count - 1 below cannot wrap.
  if (index >= count) return ta.Append(slot, &value, sizeof(T));
  T moved;
  std::memcpy(&moved, ta.Get(slot, static_cast<std::uint16_t>(count - 1)), sizeof(T));
  // Growing comes first, by a second copy of the last element; the others then shift from the top
  // down so that none is overwritten before it is copied. Inserting X at 1 in A B C gives A B C C,
  // then A B B C, then A X B C.
  Code c = ta.Append(slot, &moved, sizeof(T));
  if (c) return c;
  for (std::uint16_t i = static_cast<std::uint16_t>(count - 1); i > index; --i) {
    std::memcpy(&moved, ta.Get(slot, static_cast<std::uint16_t>(i - 1)), sizeof(T));
    c = ta.Put(slot, i, &moved, sizeof(T));
    if (c) return c;
  }
  return ta.Put(slot, index, &value, sizeof(T));
}

// Index of field 1 (or key 1) of file f in the field (key) table.
std::uint32_t FieldBase(Runtime& rt, std::uint16_t f) {
  // With 3 fields in file 1 and 5 in file 2, the base of file 3 is 8. File 1 gives 0, and the walk
  // stops early at a file that is not declared.
  std::uint32_t base = 0;
  FileEntry e;
  for (std::uint16_t i = 1; i < f && ReadElement(rt, dictslot::kFiles, i - 1u, &e); ++i)
    base += e.field_count;
  return base;
}

std::uint32_t KeyBase(Runtime& rt, std::uint16_t f) {
  std::uint32_t base = 0;
  FileEntry e;
  for (std::uint16_t i = 1; i < f && ReadElement(rt, dictslot::kFiles, i - 1u, &e); ++i)
    base += e.key_count;
  return base;
}

// Gives the same code whether or not the detail text could be built, so callers can return the
// result directly. For a key lookup j is the key number.
Code OutOfBound(Runtime& rt, std::uint32_t f, std::uint32_t j) {
  ResultMark mark(rt.results());
  TextValue detail = TextFormat(rt, 64, "(File:%u, Field:%u)", f, j);
  if (detail.present()) (void)SetErrorDetail(rt, rc::kDataOutBound, detail);
  return rc::kDataOutBound;
}

bool SameName(TextValue a, TextValue b) { return a.size() == b.size() && TextCompare(a, b) == 0; }

}  // namespace

std::uint16_t KeyDescriptor::total_length() const {
  // The sum is kept in 32 bits and capped at 65535, so that long segments cannot wrap to a small
  // length. The second loop bound keeps a too large segment_count inside the array.
  std::uint32_t n = 0;
  for (std::uint16_t i = 0; i < segment_count && i < kMaxKeySegments; ++i) n += segment[i].length;
  return n > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(n);
}

std::uint16_t FileCount(Runtime& rt) { return Tables(rt).Count(dictslot::kFiles); }

bool GetFileEntry(Runtime& rt, std::uint16_t f, FileEntry* out) {
  // File 0 does not stand for the current file here; a caller that wants that must resolve it
  // first.
  if (f == 0) return false;
  return ReadElement(rt, dictslot::kFiles, f - 1u, out);
}

bool GetFieldEntry(Runtime& rt, std::uint16_t f, std::uint16_t j, FieldEntry* out) {
  FileEntry e;
  // The check against this file's own count is essential: with 3 fields in file 1, field 4 would
  // otherwise read index 3, which is field 1 of file 2.
  if (!GetFileEntry(rt, f, &e) || j == 0 || j > e.field_count) return false;
  return ReadElement(rt, dictslot::kFields, FieldBase(rt, f) + j - 1, out);
}

// Reads the key and segment tables at one shared index, which AddKey keeps in step. *out is left
// untouched unless both reads succeed.
bool GetKey(Runtime& rt, std::uint16_t f, std::uint16_t k, KeyDescriptor* out) {
  FileEntry e;
  if (!GetFileEntry(rt, f, &e) || k == 0 || k > e.key_count) return false;
  std::uint32_t index = KeyBase(rt, f) + k - 1;
  KeyEntry key;
  KeySegments segs;
  if (!ReadElement(rt, dictslot::kKeys, index, &key) ||
      !ReadElement(rt, dictslot::kKeySegments, index, &segs))
    return false;
  *out = KeyDescriptor();
  // Limits the copy loop to the fixed segment array, whatever count is stored.
  out->segment_count = key.segment_count > kMaxKeySegments ? kMaxKeySegments : key.segment_count;
  for (std::uint16_t i = 0; i < out->segment_count; ++i) out->segment[i] = segs.segment[i];
  return true;
}

std::uint16_t RecordLength(Runtime& rt, std::uint16_t f) {
  FileEntry e;
  return GetFileEntry(rt, f, &e) ? e.record_length : 0;
}

std::uint16_t FieldCount(Runtime& rt, std::uint16_t f) {
  FileEntry e;
  return GetFileEntry(rt, f, &e) ? e.field_count : 0;
}

std::uint16_t KeyCount(Runtime& rt, std::uint16_t f) {
  FileEntry e;
  return GetFileEntry(rt, f, &e) ? e.key_count : 0;
}

TextValue FileName(Runtime& rt, std::uint16_t f) {
  // The limit is the file table's count, not the length of the string list, so a name left behind
  // by a DeclareFile that failed part way stays invisible.
  if (f == 0 || f > FileCount(rt)) return TextValue();
  return rt.strings().Get(dictslot::kFileNames, f - 1);
}

TextValue FileFolder(Runtime& rt, std::uint16_t f) {
  if (f == 0 || f > FileCount(rt)) return TextValue();
  return rt.strings().Get(dictslot::kFolders, f - 1);
}

TextValue RelationText(Runtime& rt, std::uint16_t f) {
  if (f == 0 || f > FileCount(rt)) return TextValue();
  return rt.strings().Get(dictslot::kRelations, f - 1);
}

TextValue FieldName(Runtime& rt, std::uint16_t f, std::uint16_t j) {
  FileEntry e;
  if (!GetFileEntry(rt, f, &e) || j == 0 || j > e.field_count) return TextValue();
  std::uint32_t index = FieldBase(rt, f) + j - 1;
  if (index >= 0xFFFF) return TextValue();
  return rt.strings().Get(dictslot::kFieldNames, static_cast<std::uint16_t>(index));
}

std::uint16_t CurrentFile(Runtime& rt) {
  // A negative state word is treated as no file.
  std::int32_t v = GetStateWord(rt, sysvar::kCurFil);
  return v < 0 ? 0 : static_cast<std::uint16_t>(v);
}

std::uint16_t FileNumberOfName(Runtime& rt, TextValue text) {
  if (text.empty()) return CurrentFile(rt);
  if (text.at(0) <= 64) {
    // The number is not compared with FileCount: "12" gives 12 even with three files declared.
    // Only values outside 0 to 65535 turn into 0.
    std::int32_t n = TextInteger(text);
    return n < 0 || n > 0xFFFF ? 0 : static_cast<std::uint16_t>(n);
  }
  ResultMark mark(rt.results());
  TextValue name = text;
  // The loader lower-cases stored names under this same bit. If the bit is clear during the load
  // and set during the lookup, "ITEMS" no longer finds the stored "items".
  if (!TestStateBits(rt, sysvar::kAuxStat, databit::kAuxKeepNameCase)) {
    name = TextLower(rt, text);
    if (name.missing()) return 0;
  }
  // Searches upwards, so the lowest file number wins when two files share a name.
  std::uint16_t count = FileCount(rt);
  for (std::uint16_t f = 1; f <= count; ++f)
    if (SameName(rt.strings().Get(dictslot::kFileNames, f - 1), name)) return f;
  return 0;
}

std::uint16_t FileOrCurrent(Runtime& rt, std::uint16_t f) {
  // The fallback is not checked against FileCount, so the result can still be 0.
  return f >= 1 && f <= FileCount(rt) ? f : CurrentFile(rt);
}

std::uint16_t SetCurrentFile(Runtime& rt, std::uint16_t f) {
  if (f >= 1 && f <= FileCount(rt)) (void)SetStateWord(rt, sysvar::kCurFil, f);
  // Read back rather than returning f, so the caller sees the file really in force when f was
  // refused or the state word could not be set.
  return CurrentFile(rt);
}

Code CheckFileField(Runtime& rt, std::uint16_t f, std::uint16_t j) {
  FileEntry e;
  if (!GetFileEntry(rt, f, &e)) return OutOfBound(rt, f, j);
  // Comes before the range test, so that the marker is not taken for a field number.
  if (j == kNoField) return rc::kOk;
  if (j == 0 || j > e.field_count) return OutOfBound(rt, f, j);
  return rc::kOk;
}

std::uint16_t FieldNumberOfName(Runtime& rt, std::uint16_t f, TextValue name) {
  FileEntry e;
  if (!GetFileEntry(rt, f, &e) || name.missing()) return kNoField;
  // The base is worked out once, because calling FieldName for each field would walk the file
  // table every time. With duplicate names the first field wins.
  std::uint32_t base = FieldBase(rt, f);
  for (std::uint16_t j = 1; j <= e.field_count; ++j) {
    std::uint32_t index = base + j - 1;
    if (index >= 0xFFFF) break;
    if (SameName(rt.strings().Get(dictslot::kFieldNames, static_cast<std::uint16_t>(index)), name))
      return j;
  }
  return kNoField;
}

std::uint16_t LineField(Runtime& rt, std::uint16_t f) {
  return FieldNumberOfName(rt, f, "N_LINE"_tv);
}

Code KeySegmentsOf(Runtime& rt, std::uint16_t f, std::uint16_t k, KeyDescriptor* out) {
  if (!GetKey(rt, f, k, out)) return OutOfBound(rt, f, k);
  return rc::kOk;
}

// Offsets rise from field to field, so the first field that ends beyond a segment's start is the
// one holding it. With widths 6, 10 and 4, a segment starting at 6 belongs to field 2, as field 1
// ends at 6 and field 2 at 16. Fields of width 0 are passed over unless a start lies before them.
Code KeyFields(Runtime& rt, std::uint16_t f, std::uint16_t k,
               std::uint16_t fields[kMaxKeySegments], std::uint16_t* count) {
  KeyDescriptor key;
  if (Code c = KeySegmentsOf(rt, f, k, &key)) return c;
  std::uint16_t n = FieldCount(rt, f);
  std::uint32_t base = FieldBase(rt, f);
  *count = 0;
  for (std::uint16_t s = 0; s < key.segment_count; ++s) {
    std::uint16_t found = 0;
    FieldEntry field;
    for (std::uint16_t j = 1; j <= n && !found; ++j) {
      if (!ReadElement(rt, dictslot::kFields, base + j - 1, &field)) break;
      if (static_cast<std::uint32_t>(field.offset) + field.width > key.segment[s].start) found = j;
    }
    // *count already holds the number of segments resolved, and only that many entries of fields
    // are set.
    if (!found) return rc::kInternalError;
    fields[s] = found;
    *count = static_cast<std::uint16_t>(s + 1);
  }
  return rc::kOk;
}

std::uint16_t KeyTotalLength(Runtime& rt, std::uint16_t f, std::uint16_t k, std::uint16_t count) {
  KeyDescriptor key;
  if (!GetKey(rt, f, k, &key)) return 0;
  // Shortens the local copy of the key, so the table is unaffected. For lengths 6, 3 and 2 a count
  // of 2 gives 9; a count above the number of segments changes nothing.
  if (count != 0 && count != 0xFFFF && count < key.segment_count) key.segment_count = count;
  return key.total_length();
}

// Pieces are packed without padding. From a 10-byte record, segments (0, 4) and (8, 5) give 4 + 2
// = 6 bytes. A segment starting at or past the record's end adds nothing, and later segments close
// up behind it.
std::uint16_t CutKeyValue(const KeyDescriptor& key, TextValue record, char* out) {
  std::uint16_t n = 0;
  std::uint16_t have = record.size();
  for (std::uint16_t s = 0; s < key.segment_count; ++s) {
    std::uint32_t start = key.segment[s].start;
    std::uint32_t end = start + key.segment[s].length;
    if (end > have) end = have;
    if (start >= end) continue;
    std::memcpy(out + n, record.data() + start, end - start);
    n = static_cast<std::uint16_t>(n + (end - start));
  }
  return n;
}

TextValue KeyValue(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue record) {
  KeyDescriptor key;
  if (!GetKey(rt, f, k, &key)) return TextValue::Missing(rc::kDataOutBound);
  // A missing record keeps its own code, but only after the key was found; a bad key is reported
  // first.
  if (record.missing()) return record;
  ResultMark mark(rt.results());
  TextValue slot = rt.results().PushBytes(key.total_length(), ' ');
  if (slot.missing()) return mark.Return(slot);
  // TopData refers to the entry just pushed, so no other push may come between the two.
  char* p = rt.results().TopData();
  std::uint16_t n = CutKeyValue(key, record, p);
  // A full-length value stays where it is on the result stack. A shorter one is returned as its
  // first n bytes, leaving out the blank rest of the slot.
  if (n == slot.len) {
    mark.Disarm();
    return slot;
  }
  return mark.Return(TextValue(p, n));
}

std::uint16_t RelationNumber(Runtime& rt, std::uint16_t f, std::uint16_t relation,
                             std::uint16_t key) {
  ResultMark mark(rt.results());
  // The leading ":" ties the match to an option's start and relies on AppendRelation writing one
  // before each text. In ":13R1K4:3R1K2" the search for ":3R1K" skips the first option and reads
  // 2.
  TextValue needle = TextFormat(rt, 32, ":%uR%uK", relation, key);
  if (needle.missing()) return 0;
  TextValue text = RelationText(rt, f);
  std::uint16_t at = TextFind(text, needle, Scan::kPlain);
  if (at == kNone) return 0;
  std::uint32_t n = 0;
  for (std::uint32_t i = at + needle.len; i < text.len && text.at(i) >= '0' && text.at(i) <= '9';
       ++i) {
    n = n * 10 + (text.at(i) - '0');
    // Stops before another digit could overflow the 32-bit sum; a number above 65535 counts as not
    // there.
    if (n > 0xFFFF) return 0;
  }
  return static_cast<std::uint16_t>(n);
}

// For a field CODE the result is "CODE{3}" with f = 3 and "CODE{}" with f = 0. The second form
// leaves out which file was current.
TextValue ReferenceText(Runtime& rt, std::uint16_t f, std::uint16_t j) {
  ResultMark mark(rt.results());
  std::uint16_t file = f == 0 ? CurrentFile(rt) : f;
  TextValue name = rt.results().PushCopy(FieldName(rt, file, j));
  if (name.missing()) return mark.Return(name);
  TextValue t = f == 0 ? TextFormat(rt, 0xFFFF, "%v{}", &name)
                       : TextFormat(rt, 0xFFFF, "%v{%u}", &name, static_cast<unsigned>(f));
  return mark.Return(t);
}

Code DeclareFile(Runtime& rt, TextValue name, TextValue folder, std::uint8_t klass) {
  std::uint16_t count = FileCount(rt);
  if (count >= kMaxDataFiles) return rc::kFileOutBound;
  StringArea& sa = rt.strings();
  // The texts go in first at the index of the coming file. FileCount follows the file table alone,
  // so the file exists only once the final append succeeds, and a retry after a failure overwrites
  // the same entries.
  if (Code c = sa.Set(dictslot::kFileNames, count, name)) return c;
  if (Code c = sa.Set(dictslot::kFolders, count, folder)) return c;
  if (Code c = sa.Set(dictslot::kRelations, count, TextValue())) return c;
  FileEntry e;
  e.number = static_cast<std::uint8_t>(count + 1);
  e.klass = klass;
  return Tables(rt).Append(dictslot::kFiles, &e, sizeof e);
}

Code AddField(Runtime& rt, TextValue name, std::uint16_t width, char type) {
  std::uint16_t f = FileCount(rt);
  FileEntry e;
  if (f == 0 || !GetFileEntry(rt, f, &e)) return rc::kFileOutBound;
  // Added in 32 bits, so the limit holds even where a 16-bit sum would wrap.
  if (static_cast<std::uint32_t>(e.record_length) + width > kMaxRecordLength ||
      e.field_count == 0xFFFE)
    return rc::kDataOutBound;
  // The table's end is the right index only because fields go to the last file; adding one to an
  // earlier file would break the order FieldBase relies on.
  std::uint16_t index = Tables(rt).Count(dictslot::kFields);
  if (index >= 0xFFFE) return rc::kDataOutBound;
  if (Code c = rt.strings().Set(dictslot::kFieldNames, index, name)) return c;
  FieldEntry field;
  field.file = static_cast<std::uint8_t>(f);
  field.number = static_cast<std::uint16_t>(e.field_count + 1);
  field.offset = e.record_length;
  field.width = width;
  field.type = type;
  if (Code c = Tables(rt).Append(dictslot::kFields, &field, sizeof field)) return c;
  // Lookups are bounded by field_count, so the field becomes visible with this write. With a
  // record length of 16, a field of width 4 gets offset 16 and the length becomes 20.
  e.field_count = field.number;
  e.record_length = static_cast<std::uint16_t>(e.record_length + width);
  return WriteElement(rt, dictslot::kFiles, f - 1, e);
}

Code AddKey(Runtime& rt, std::uint16_t f, const KeyDescriptor& key) {
  FileEntry e;
  if (!GetFileEntry(rt, f, &e)) return rc::kDataOutBound;
  // This is the place just behind the file's last key. With key counts 1, 0 and 2, a key for file
  // 2 goes in at index 1 and the keys of file 3 move from 1 and 2 to 2 and 3.
  std::uint32_t index = KeyBase(rt, f) + e.key_count;
  if (index >= 0xFFFE || e.key_count >= 0xFFFE) return rc::kDataOutBound;
  KeyEntry entry;
  entry.segment_count = key.segment_count > kMaxKeySegments ? kMaxKeySegments : key.segment_count;
  KeySegments segs;
  for (std::uint16_t i = 0; i < entry.segment_count; ++i) segs.segment[i] = key.segment[i];
  std::uint16_t at = static_cast<std::uint16_t>(index);
  // The two tables grow together; a failure in the second takes the first
  // entry out again so that they stay at the same index.
  if (Code c = InsertElement(rt, dictslot::kKeys, at, entry)) return c;
  if (Code c = InsertElement(rt, dictslot::kKeySegments, at, segs)) {
    (void)Tables(rt).Delete(dictslot::kKeys, at);
    return c;
  }
  // Raising the count also moves the base of later files up by one, matching the shift made above.
  ++e.key_count;
  return WriteElement(rt, dictslot::kFiles, f - 1, e);
}

KeyDescriptor DefaultKey(Runtime& rt, std::uint16_t f) {
  KeyDescriptor key;
  key.segment_count = 1;
  std::uint16_t j = LineField(rt, f);
  if (j == kNoField) j = 1;
  FieldEntry field;
  // The key runs from byte 0 to the field's end: offset 12 and width 4 give length 16. When the
  // lookup fails, the single segment keeps length 0.
  if (GetFieldEntry(rt, f, j, &field))
    key.segment[0].length = static_cast<std::uint16_t>(field.offset + field.width);
  return key;
}

Code AppendRelation(Runtime& rt, std::uint16_t f, TextValue text) {
  if (f == 0 || f > FileCount(rt)) return rc::kDataOutBound;
  ResultMark mark(rt.results());
  // Built on the result stack because RelationText is a view of the very entry that Set replaces.
  TextValue joined = rt.results().PushConcat(RelationText(rt, f), ":"_tv);
  if (joined.present()) joined = rt.results().PushConcat(joined, text);
  if (joined.missing()) return joined.code();
  return rt.strings().Set(dictslot::kRelations, f - 1, joined);
}

Code ClearDictionary(Runtime& rt) {
  TypedArrays& ta = Tables(rt);
  // The file table is emptied first, so if a later step fails the lookups already find no file.
  for (std::uint16_t slot : {dictslot::kFiles, dictslot::kFields, dictslot::kKeys,
                             dictslot::kKeySegments})
    if (Code c = ta.Truncate(slot, 0)) return c;
  for (std::uint16_t list : {dictslot::kFileNames, dictslot::kFolders, dictslot::kFieldNames,
                             dictslot::kRelations, datalist::kRecordBuffers})
    if (Code c = rt.strings().Truncate(list, 0)) return c;
  return rc::kOk;
}

}  // namespace vendalo
