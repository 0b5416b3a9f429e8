/*
 * Finds, creates, reads, assigns and rolls back named variables. The kind of a name picks one of
 * four comma-separated name lists, and the name's position in that list is the index under which
 * its value is kept, so names and values must stay in the same order. Reads and assignments offer
 * names that begin with an underscore to the screen field reader first and treat them as ordinary
 * variables only when it declines. CreateVariables has to run before values can be stored. A scope
 * mark records how long the lists and value tables are, and RollBackVariables cuts them back to
 * it.
 */
#include "lang/variable_store.h"

#include <cstring>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/text_ops.h"
#include "lang/array_variables.h"
#include "lang/screen_field_hook.h"
#include "lang/system_variables.h"
#include "lang/typed_arrays.h"
#include "lang/numbers.h"

namespace vendalo {

namespace {

// Element of string list 12 that holds the names of a kind; 4 for none.
std::uint16_t ListOfKind(std::uint16_t kind) {
  switch (kind) {
    case varkind::kInteger: return varlist::kIntegerNames;
    case varkind::kNumber: return varlist::kNumberNames;
    case varkind::kText: return varlist::kTextNames;
    case varkind::kArray: return varlist::kArrayNames;
    default: return 4;
  }
}

bool Holds(TextValue t, char c) { return t.present() && std::memchr(t.ptr, c, t.len) != nullptr; }

bool IsNumeric(std::uint16_t kind) {
  return kind == varkind::kInteger || kind == varkind::kNumber;
}

// A number temporary's value; false when the text is not one (4 bytes, or
// empty for 0).
bool NumberOf(TextValue t, std::int32_t* v) {
  if (t.missing() || (t.len != 0 && t.len != 4)) return false;
  *v = ResultStack::AsNumber(t);
  return true;
}

// Hands the code through unchanged, so it can wrap a return value; codes that are not errors leave
// no record.
Code Recorded(Runtime& rt, Code c) {
  if (IsError(c)) (void)RecordError(rt, 1, module::kVarNmAssign, c, c);
  return c;
}

// Releases to the mark and pushes a number: one slot above the mark.
Code ReturnNumber(Runtime& rt, ResultMark& mark, std::int32_t v) {
  (void)mark.Release(rc::kOk);
  TextValue t = rt.results().PushNumber(v);
  return t.code();
}

}  // namespace

// The part before the first "(" decides: for "AB(1,2)" the kind of "AB" is the answer. A name
// without "(" has no element kind.
std::uint16_t ElementKindOfName(TextValue name) {
  if (name.missing()) return varkind::kNone;
  const void* p = std::memchr(name.ptr, '(', name.len);
  if (!p) return varkind::kNone;
  auto n = static_cast<std::uint16_t>(static_cast<const char*>(p) - name.ptr);
  return KindOfName(TextValue(name.ptr, n));
}

namespace {

// ListFind over a name list.  Names never hold a comma or a quote
// (CreateVariable refuses them), so a plain search for the comma finds
// exactly the fields the quote-aware one would; this lookup runs for every
// variable an expression touches.
std::uint16_t FindNameField(TextValue list, TextValue name) {
  // Fields count from 1, which leaves 0 free to mean "not found".
  if (list.missing() || name.missing() || name.len > list.len) return 0;
  const char* p = list.ptr;
  const char* const end = list.ptr + list.len;
  const std::size_t n = name.len;
  // A match must end at a comma or at the end of the list. Searching "AB,A" for "A", field 1
  // agrees in its first byte but is followed by "B", so the walk goes on and answers 2. The length
  // test comes first because p may stand at the end of the list after a trailing comma.
  for (std::uint16_t field = 1;; ++field) {
    // Fields are short names: a byte loop beats a library call per field.
    if (static_cast<std::size_t>(end - p) >= n && (n == 0 || *p == name.ptr[0]) &&
        std::memcmp(p, name.ptr, n) == 0 && (p + n == end || p[n] == ','))
      return field;
    while (p < end && *p != ',') ++p;
    if (p == end) return 0;
    ++p;
  }
}

}  // namespace

namespace {

// FindVariable for a name whose kind is known.
VariableRef FindOfKind(Runtime& rt, TextValue name, std::uint16_t kind) {
  VariableRef r;
  r.kind = kind;
  if (r.kind == varkind::kNone) return r;
  const std::uint16_t e = ListOfKind(r.kind);
  TextValue list = rt.strings().Get(strlist::kVariableNames, e);
  std::uint16_t found = rt.store<VariableStore>().index().Find(rt, e, list, name);
  // kAbsent is a firm answer and ends the search; only kUnknown, when the index has no table,
  // falls through to the walk below.
  if (found != VariableIndex::kUnknown) {
    r.index = found == VariableIndex::kAbsent ? kNoVariable : found;
    return r;
  }
  std::uint16_t pos = FindNameField(list, name);
  // Field 1 of the list is variable index 0.
  if (pos) r.index = static_cast<std::uint16_t>(pos - 1);
  return r;
}

}  // namespace

VariableRef FindVariable(Runtime& rt, TextValue name) {
  return FindOfKind(rt, name, KindOfName(name));
}

// Appends the name without looking for it first, so the caller must have found it absent: a second
// copy would get an index of its own, while lookups keep finding the first.
std::uint16_t CreateVariable(Runtime& rt, TextValue name) {
  std::uint16_t kind = KindOfName(name);
  if (kind == varkind::kNone || Holds(name, ',') || Holds(name, '\'') || Holds(name, '"'))
    return kNoVariable;
  std::uint16_t e = ListOfKind(kind);
  ResultMark mark(rt.results());
  TextValue list = rt.strings().Get(strlist::kVariableNames, e);
  std::uint16_t index = ListCount(list, ',');
  // kNoVariable marks failure and so cannot serve as an index.
  if (index >= kNoVariable) return kNoVariable;
  TextValue fresh = list.empty() ? name : rt.results().PushConcat(list, ","_tv);
  if (!list.empty()) fresh = rt.results().PushConcat(fresh, name);
  if (fresh.missing()) return kNoVariable;
  // The name is the tail of the new text: "AB,C" with "D" added is "AB,C,D", 6 bytes long, and the
  // offset is 5.
  const auto offset = static_cast<std::uint16_t>(fresh.len - name.len);
  VariableIndex& vi = rt.store<VariableStore>().index();
  // Asked before Set, because the change itself puts the counts apart. Appended adopts the new
  // count, so calling it on tables that were already behind would pass them off as current.
  const bool in_step = vi.InStep(rt);
  if (rt.strings().Set(strlist::kVariableNames, e, fresh)) return kNoVariable;
  if (in_step) vi.Appended(rt, e, offset, name.len);
  return index;
}

// Leaves the value on the result stack and returns its code. Reading a variable that does not
// exist creates nothing: integers and numbers read as 0.
Code ReadVariable(Runtime& rt, TextValue name) {
  ResultMark mark(rt.results());
  std::uint16_t kind = KindOfName(name);
  if (name.size() > 0 && name[0] == '_') {
    TextValue answer = CallScreenFieldReader(rt, name, field_mode::kRead);
    // A missing answer with kBadInputData means the reader does not take this name, and the
    // ordinary lookup follows. Any other missing answer ends the read with its code.
    if (!(answer.missing() && answer.code() == rc::kBadInputData)) {
      if (answer.missing()) return mark.Release(answer.code());
      switch (kind) {
        case varkind::kInteger:
          return ReturnNumber(rt, mark, TextIntegerToNumber(rt, answer).value);
        case varkind::kText:
          return mark.Return(answer).code();
        case varkind::kNumber:
          return ReturnNumber(rt, mark, TextToNumber(rt, answer).value);
        default:
          return mark.Release(rc::kSyntaxError);
      }
    }
  }
  VariableRef ref = FindOfKind(rt, name, kind);
  switch (kind) {
    case varkind::kInteger: {
      // The cast to 16 bits restores the sign: a word of 65535 reads as -1 before it is scaled.
      std::int32_t v = ref.index == kNoVariable ? 0 : GetStateWord(rt, ref.index);
      return ReturnNumber(rt, mark, IntegerToNumber(rt, static_cast<std::int16_t>(v)).value);
    }
    case varkind::kText: {
      // Special texts take precedence over stored ones; Assign refuses to write to the same names.
      TextValue special = SpecialText(name);
      if (special.present()) return mark.Return(special).code();
      TextValue v = ref.index == kNoVariable
                        ? TextValue()
                        : rt.strings().Get(strlist::kTextValues, ref.index);
      return mark.Return(v).code();
    }
    case varkind::kNumber:
      return ReturnNumber(rt, mark, ref.index == kNoVariable ? 0 : GetWord32(rt, ref.index));
    default:
      return mark.Release(rc::kSyntaxError);
  }
}

// Reads without using the result stack. False means that the name is not numeric or may belong to
// the screen field reader, and *value is then untouched; an unknown numeric variable gives true
// and 0.
bool ReadNumericVariable(Runtime& rt, TextValue name, std::int32_t* value) {
  if (name.size() > 0 && name[0] == '_' && rt.hooks().Get(hook::kScreenFieldReader)) return false;
  const std::uint16_t kind = KindOfName(name);
  if (kind != varkind::kInteger && kind != varkind::kNumber) return false;
  VariableRef ref = FindOfKind(rt, name, kind);
  if (kind == varkind::kInteger) {
    std::int32_t v = ref.index == kNoVariable ? 0 : GetStateWord(rt, ref.index);
    *value = IntegerToNumber(rt, static_cast<std::int16_t>(v)).value;
  } else {
    *value = ref.index == kNoVariable ? 0 : GetWord32(rt, ref.index);
  }
  return true;
}

namespace {

// AssignVariable; with `echo` false the value is not pushed back (for the
// callers that would only release it).
Code Assign(Runtime& rt, TextValue name, TextValue value, bool echo) {
  // A missing value carries the code of the failure that produced it, which becomes the result
  // here.
  if (value.missing()) return Recorded(rt, value.code());
  ResultMark mark(rt.results());
  std::uint16_t kind = KindOfName(name);
  if (name.size() > 0 && name[0] == '_' && rt.hooks().Get(hook::kScreenFieldReader)) {
    // The reader's arguments are only the name and the mode, so the value is pushed as the top
    // result before the call.
    TextValue top = rt.results().PushCopy(value);
    if (top.missing()) return Recorded(rt, mark.Release(top.code()));
    TextValue answer = CallScreenFieldReader(rt, name, field_mode::kWrite);
    if (!(answer.missing() && answer.code() == rc::kBadInputData)) {
      Code c = answer.code();
      if (IsError(c)) return Recorded(rt, mark.Release(c));
      // The reader's code is kept even on success, so a warning from it still reaches the caller.
      if (!echo) return mark.Release(c);
      TextValue back = mark.Return(value);
      return back.missing() ? Recorded(rt, back.code()) : c;
    }
    (void)mark.Release(rc::kOk);
  }
  if (kind != varkind::kInteger && kind != varkind::kNumber && kind != varkind::kText)
    return Recorded(rt, mark.Release(rc::kSyntaxError));
  if (kind == varkind::kText && SpecialText(name).present())
    return Recorded(rt, mark.Release(rc::kVarNameError));
  // The value is checked before the name is looked up or created, so a type mismatch leaves no new
  // name in the list.
  std::int32_t n = 0;
  if (IsNumeric(kind) && !NumberOf(value, &n))
    return Recorded(rt, mark.Release(rc::kTypeMismatch));

  VariableRef ref = FindOfKind(rt, name, kind);
  if (ref.index == kNoVariable) ref.index = CreateVariable(rt, name);
  if (ref.index == kNoVariable) return Recorded(rt, mark.Release(rc::kVarNameError));

  Code c = rc::kOk;
  if (kind == varkind::kInteger) {
    c = SetStateWord(rt, ref.index, NumberToInteger(rt, n).value);
  } else if (kind == varkind::kNumber) {
    // Put grows the table to the index and zeroes any elements in between.
    c = rt.store<TypedArrays>().Put(tarray::kNumbers, ref.index, &n, 4);
  } else {
    c = rt.strings().Set(strlist::kTextValues, ref.index, value);
  }
  // Any code other than 0 ends the assignment here, but Recorded notes only errors.
  if (c) return Recorded(rt, mark.Release(c));
  if (!echo) return mark.Release(rc::kOk);
  TextValue back = mark.Return(value);
  return Recorded(rt, back.code());
}

}  // namespace

Code AssignVariable(Runtime& rt, TextValue name, TextValue value) {
  return Assign(rt, name, value, true);
}

Code AssignVariableQuietly(Runtime& rt, TextValue name, TextValue value) {
  return Assign(rt, name, value, false);
}

// Only the low 16 bits of i count, taken as signed: 70000 is assigned as 4464. The integer is
// scaled first because Assign expects a number temporary for numeric variables.
Code AssignInteger(Runtime& rt, TextValue name, std::int32_t i) {
  ResultMark mark(rt.results());
  TextValue v = rt.results().PushNumber(IntegerToNumber(rt, static_cast<std::int16_t>(i)).value);
  if (v.missing()) return mark.Release(Recorded(rt, v.code()));
  return mark.Release(AssignVariableQuietly(rt, name, v));
}

Code AssignFromText(Runtime& rt, TextValue name, TextValue value, bool already_number) {
  if (value.missing()) return Recorded(rt, value.code());
  ResultMark mark(rt.results());
  std::uint16_t kind = KindOfName(name);
  bool element = kind == varkind::kArray;
  // For an array element the type of the element, not the array kind, decides whether the text
  // must be converted.
  std::uint16_t value_kind = element ? ElementKindOfName(name) : kind;
  if (IsNumeric(value_kind) && !already_number) {
    value = rt.results().PushNumber(TextToNumber(rt, value).value);
    if (value.missing()) return mark.Release(Recorded(rt, value.code()));
  }
  if (!element) return mark.Release(AssignVariableQuietly(rt, name, value));

  // NAME(s1,s2...): the array name keeps its "(", the subscripts are plain
  // integers up to the closing ")".
  std::uint16_t open = TextFindChar(name, 0, '(', Scan::kPlain);
  // For "AB(2,3)" open is 2, array becomes "AB(" and inner "2,3)", which loses its ")" in the next
  // step. Without a ")" everything after the "(" is taken.
  TextValue array = TextSub(name, 0, static_cast<std::uint16_t>(open + 1));
  TextValue inner = TextSub(name, open + 1);
  std::uint16_t close = TextFindLastChar(inner, ')', Scan::kPlain);
  if (close != kNone) inner = TextSub(inner, 0, close);
  std::int32_t subs[kMaxDimensions] = {};
  std::size_t count = 0;
  std::uint16_t from = 0;
  // The test admits from equal to the length, so "2," gives two subscripts, the second read from
  // an empty text. An empty inner text gives none.
  while (!inner.empty() && from <= inner.len) {
    std::uint16_t sep = TextFindAny(inner, from, ",;"_tv, Scan::kPlain);
    std::uint16_t end = sep == kNone ? inner.len : sep;
    // Checked before the store, so one subscript too many ends with an error instead of writing
    // past subs.
    if (count == kMaxDimensions) return mark.Release(rc::kDimStructError);
    subs[count++] = TextInteger(TextSub(inner, from, static_cast<std::uint16_t>(end - from)));
    if (sep == kNone) break;
    from = static_cast<std::uint16_t>(sep + 1);
  }
  return mark.Release(AssignElement(rt, array, std::span<const std::int32_t>(subs, count), value));
}

// Name lists are marked by length in bytes, value tables by element count. No values are saved, so
// a rollback does not undo assignments to variables that existed before the mark.
VariableScopeMark TakeVariableScopeMark(Runtime& rt) {
  VariableScopeMark m;
  for (std::uint16_t e = 0; e < 4; ++e)
    m.name_lengths[e] = rt.strings().Get(strlist::kVariableNames, e).size();
  TypedArrays& ta = rt.store<TypedArrays>();
  m.arrays = ta.Count(tarray::kArrayDescriptors);
  m.integers = ta.Count(tarray::kIntegers);
  m.numbers = ta.Count(tarray::kNumbers);
  m.texts = rt.strings().Count(strlist::kTextValues);
  return m;
}

Code RollBackVariables(Runtime& rt, const VariableScopeMark& mark) {
  StringArea& sa = rt.strings();
  VariableIndex& vi = rt.store<VariableStore>().index();
  for (std::uint16_t e = 0; e < 4; ++e) {
    TextValue list = sa.Get(strlist::kVariableNames, e);
    std::uint16_t saved = mark.name_lengths[e];
    // Equal lengths mean that nothing was added; past this line a list longer than the mark has a
    // byte at position saved to test.
    if (list.len == saved) continue;
    // Names are only ever appended, so the list at the mark is a prefix
    // ending where a separator now follows.
    if (list.len < saved || (saved > 0 && list[saved] != ','))
      return rc::kInternalError;
    const bool in_step = vi.InStep(rt);
    // With a mark of 3 and the list "A,B,CD", byte 3 is the comma and "A,B" remains.
    if (Code c = sa.Set(strlist::kVariableNames, e, TextSub(list, 0, saved)); c) return c;
    if (in_step) vi.CutBack(rt, e, saved);
  }
  TypedArrays& ta = rt.store<TypedArrays>();
  // Values follow the names. Each step returns at its first failure, leaving the later ones
  // undone.
  if (Code c = ta.Truncate(tarray::kIntegers, mark.integers); c) return c;
  if (Code c = ta.Truncate(tarray::kNumbers, mark.numbers); c) return c;
  if (Code c = ReleaseArrays(rt, mark.arrays); c) return c;
  // Texts added since the mark are emptied one by one, as their list is not truncated here.
  for (std::uint16_t i = mark.texts; i < sa.Count(strlist::kTextValues); ++i) {
    if (sa.Get(strlist::kTextValues, i).empty()) continue;
    if (Code c = sa.Set(strlist::kTextValues, i, TextValue()); c) return c;
  }
  return rc::kOk;
}

Code CreateVariables(Runtime& rt) {
  VariableStore& vs = rt.store<VariableStore>();
  if (vs.created()) return rc::kUndefWarning;
  Code c = rt.store<TypedArrays>().Create();
  if (IsError(c)) return c;
  c = DefineSystemVariables(rt);
  if (IsError(c)) return c;
  // Set last, so a failed attempt does not count as created.
  vs.set_created(true);
  return rc::kOk;
}

Code ReleaseVariables(Runtime& rt) {
  // Arrays go first, since their descriptors are elements of the registry that is freed next. A
  // failure does not stop the remaining steps; the first code is returned.
  Code first = ReleaseArrays(rt, 0);
  Code c = rt.store<TypedArrays>().Release();
  if (c && !first) first = c;
  // The names and texts refer to values that are gone now; a later
  // CreateVariables starts afresh.
  (void)rt.strings().Truncate(strlist::kTextValues, 0);
  (void)rt.strings().Truncate(strlist::kVariableNames, 0);
  // This also clears the index's given-up state, so lookups after a new start try to build tables
  // again.
  rt.store<VariableStore>().index().Release(rt);
  rt.store<VariableStore>().set_created(false);
  return first;
}

}  // namespace vendalo
