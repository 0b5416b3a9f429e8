/*
 * Creates array variables, reads and changes their elements, and releases them. A name's index in
 * the variable store also selects its descriptor, which points to one flat block holding the
 * elements. Element access looks up the descriptor, turns the subscripts into a flat position and
 * copies bytes there. Reading dimensions an unknown name on the spot, while assigning and adding
 * require an existing array. Releasing must free the blocks before the descriptors that point to
 * them are cut off.
 */
#include "lang/array_variables.h"

#include <cstring>

#include "core/error_record.h"
#include "core/runtime.h"
#include "lang/typed_arrays.h"
#include "lang/numbers.h"
#include "lang/variable_store.h"

namespace vendalo {

namespace {

constexpr char kNullMarker = 27;  // ESC: an empty argument on the argument stack

// Hands the code back unchanged, so a return statement can record and report at once; codes that
// are not errors are not recorded.
Code Recorded(Runtime& rt, Code c) {
  if (IsError(c)) (void)RecordError(rt, 1, module::kVarStruct, c, c);
  return c;
}

// Extra subscripts are dropped without an error, which also keeps later indexing of the four-entry
// sizes array in range.
std::span<const std::int32_t> FirstFour(std::span<const std::int32_t> subs) {
  return subs.size() > kMaxDimensions ? subs.first(kMaxDimensions) : subs;
}

bool NumberOf(TextValue t, std::int32_t* v) {
  if (t.missing() || (t.len != 0 && t.len != 4)) return false;
  *v = ResultStack::AsNumber(t);
  return true;
}

}  // namespace

const ArrayDescriptor* FindArray(Runtime& rt, TextValue name) {
  VariableRef ref = FindVariable(rt, name);
  if (ref.kind != varkind::kArray || ref.index == kNoVariable) return nullptr;
  auto* d = static_cast<const ArrayDescriptor*>(
      rt.store<TypedArrays>().Get(tarray::kArrayDescriptors, ref.index));
  // A name can exist without a usable array after a failed dimensioning, so an absent or zeroed
  // descriptor counts as no array.
  if (!d || d->kind == varkind::kNone || !d->data.buffer) return nullptr;
  return d;
}

Code DimensionArray(Runtime& rt, TextValue name, std::span<const std::int32_t> bounds,
                    std::uint16_t kind) {
  if (KindOfName(name) != varkind::kArray) return Recorded(rt, rc::kSyntaxError);
  if (FindVariable(rt, name).index != kNoVariable) return Recorded(rt, rc::kVarNameError);
  // The name is entered first because its index decides where the descriptor is stored at the end.
  std::uint16_t index = CreateVariable(rt, name);
  if (index == kNoVariable) return Recorded(rt, rc::kVarNameError);

  // From here on a failure leaves the name entered without an array.
  if (bounds.empty() || bounds.size() > kMaxDimensions) return Recorded(rt, rc::kDimStructError);
  ResultMark mark(rt.results());
  std::uint16_t width = 0;
  TextValue initial;
  switch (kind) {
    case varkind::kInteger: width = 2; break;
    case varkind::kNumber: width = 4; break;
    case varkind::kText:
      initial = rt.strings().PopValue(strlist::kArgumentStack);
      if (initial.missing()) return Recorded(rt, initial.code());
      // The marker stands for an empty text, giving width 0, which the check after the size loop
      // rejects.
      if (initial.len == 1 && initial[0] == kNullMarker) initial = TextValue();
      width = initial.len;
      break;
    default:
      return Recorded(rt, rc::kTypeMismatch);
  }

  ArrayDescriptor d{};
  d.kind = kind;
  d.width = width;
  d.dimensions = static_cast<std::uint16_t>(bounds.size());
  std::uint64_t count = 1;
  // Unused dimensions count 1, so surplus subscripts multiply by a neutral size in
  // ElementPosition.
  for (std::size_t i = 0; i < kMaxDimensions; ++i) d.sizes[i] = 1;
  bool too_big = false;
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    // 65534 is the largest bound whose size, 65535, still fits in 16 bits; one more would wrap to
    // 0.
    if (bounds[i] < 0 || bounds[i] > 65534) {
      too_big = true;
      break;
    }
    d.sizes[i] = static_cast<std::uint16_t>(bounds[i] + 1);
    count *= d.sizes[i];
    if (count > 0xFFFF) too_big = true;
  }
  // This test waits for too_big to be ruled out: a negative first bound leaves count at 1 and must
  // give the dimension error instead. Bounds 127 and 127 of numbers pass here with 16384 elements,
  // but fail below, as 65536 bytes is one too many.
  if (!too_big && (count == 1 || width == 0)) return Recorded(rt, rc::kSyntaxError);
  // Count and block size are 16-bit: a larger array cannot be described.
  if (too_big || count * width > 0xFFFF) return Recorded(rt, rc::kDimStructError);
  d.count = static_cast<std::uint16_t>(count);

  std::uint16_t bytes = static_cast<std::uint16_t>(count * width);
  auto* block = static_cast<char*>(rt.blocks().Allocate(owner::kArrayData, bytes, 0));
  if (!block) return Recorded(rt, rc::kOutOfMemory);
  // Numeric elements keep the zero fill of the allocation; only texts need their initial value
  // copied into each element.
  if (kind == varkind::kText)
    for (std::uint32_t i = 0; i < count; ++i) std::memcpy(block + i * width, initial.ptr, width);
  d.data = TextBuilder(block, bytes);
  d.data.used = bytes;

  Code c = rt.store<TypedArrays>().Put(tarray::kArrayDescriptors, index, &d,
                                       static_cast<std::uint16_t>(sizeof d));
  // Without a stored descriptor nothing would refer to the block, so it is freed here.
  if (c) {
    (void)rt.blocks().Free(owner::kArrayData, block);
    return Recorded(rt, c);
  }
  return rc::kOk;
}

// With sizes 4 and 5, subscripts (2, 3) give 2 × 5 + 3 = 13. The first size never enters the
// product, and (0, 7) is accepted as position 7, the same element as (1, 2). The product of the
// sizes is at most 65535, so the 64-bit sum cannot overflow.
Code ElementPosition(const ArrayDescriptor& a, std::span<const std::int32_t> subs,
                     std::uint16_t* position) {
  if (a.kind == varkind::kNone || !a.data.buffer) return rc::kDataOutBound;
  subs = FirstFour(subs);
  std::int64_t pos = 0;
  for (std::size_t i = 0; i < subs.size(); ++i) {
    std::int64_t mul = 1;
    for (std::size_t j = i + 1; j < subs.size(); ++j) mul *= a.sizes[j];
    pos += static_cast<std::int64_t>(subs[i]) * mul;
  }
  if (pos < 0 || pos >= a.count) return rc::kDataOutBound;
  *position = static_cast<std::uint16_t>(pos);
  return rc::kOk;
}

Code ReadElement(Runtime& rt, TextValue name, std::span<const std::int32_t> subs) {
  subs = FirstFour(subs);
  VariableRef ref = FindVariable(rt, name);
  if (ref.kind != varkind::kArray) return Recorded(rt, rc::kSyntaxError);
  if (ref.index == kNoVariable) {
    // The subscripts become the bounds, so the element asked for is the last one: reading (2, 3)
    // makes 3 × 4 elements and takes position 11. A lone subscript 0 would make a single element
    // and is refused.
    Code c = DimensionArray(rt, name, subs, ElementKindOfName(name));
    // DimensionArray has already recorded its error, so it is passed on without a second record.
    if (IsError(c)) return c;
  }
  const ArrayDescriptor* a = FindArray(rt, name);
  if (!a) return Recorded(rt, rc::kDataOutBound);
  std::uint16_t pos = 0;
  if (Code c = ElementPosition(*a, subs, &pos); c) return Recorded(rt, c);
  const char* e = a->data.buffer + static_cast<std::size_t>(pos) * a->width;
  TextValue pushed;
  if (a->kind == varkind::kInteger) {
    std::int16_t v;
    std::memcpy(&v, e, 2);
    pushed = rt.results().PushNumber(IntegerToNumber(rt, static_cast<std::int16_t>(v)).value);
  } else {
    pushed = rt.results().PushCopy(TextValue(e, a->width));
  }
  return pushed.code();
}

Code AssignElement(Runtime& rt, TextValue name, std::span<const std::int32_t> subs,
                   TextValue value) {
  if (value.missing()) return Recorded(rt, value.code());
  VariableRef ref = FindVariable(rt, name);
  if (ref.kind != varkind::kArray) return Recorded(rt, rc::kSyntaxError);
  // No array is made on demand here, unlike in ReadElement.
  if (ref.index == kNoVariable) return Recorded(rt, rc::kDimStructError);
  const ArrayDescriptor* a = FindArray(rt, name);
  if (!a) return Recorded(rt, rc::kDataOutBound);
  std::uint16_t pos = 0;
  if (Code c = ElementPosition(*a, subs, &pos); c) return Recorded(rt, c);
  char* e = a->data.buffer + static_cast<std::size_t>(pos) * a->width;
  std::int32_t n = 0;
  switch (a->kind) {
    case varkind::kInteger: {
      if (!NumberOf(value, &n)) return Recorded(rt, rc::kTypeMismatch);
      // Truncated toward zero (integer variables round instead).
      const std::int32_t scale = Scale(rt);
      // With a scale of 100, 1250 stores 12 and -1250 stores -12. Only the low 16 bits are kept,
      // so a quotient of 70000 is stored as 4464.
      auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(scale ? n / scale : 0));
      std::memcpy(e, &v, 2);
      break;
    }
    case varkind::kNumber:
      if (!NumberOf(value, &n)) return Recorded(rt, rc::kTypeMismatch);
      std::memcpy(e, &n, 4);
      break;
    default:
      // A shorter text leaves the tail in place: "XY" over "abcde" gives "XYcde". A longer one is
      // cut at the width, and memmove permits a source overlapping the element.
      std::memmove(e, value.ptr, value.len < a->width ? value.len : a->width);
      break;
  }
  // The result is the value as given, not as stored, so truncation or cutting does not show in it.
  return rt.results().PushCopy(value).code();
}

// Does not create the array, and gives the dimension error both for a missing array and for a
// position outside it.
Code AddToElement(Runtime& rt, TextValue name, std::int32_t sub, std::int32_t number, bool add) {
  const ArrayDescriptor* a = FindArray(rt, name);
  if (!a) return Recorded(rt, rc::kDimStructError);
  std::uint16_t pos = 0;
  if (ElementPosition(*a, std::span<const std::int32_t>(&sub, 1), &pos))
    return Recorded(rt, rc::kDimStructError);
  if (a->kind != varkind::kNumber) return Recorded(rt, rc::kTypeMismatch);
  char* e = a->data.buffer + static_cast<std::size_t>(pos) * 4;
  std::int32_t v = 0;
  if (add) std::memcpy(&v, e, 4);
  // Unsigned addition makes overflow wrap instead of being undefined: 2147483647 plus 1 becomes
  // -2147483648. When setting, v is still 0, so the sum is the number itself.
  v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(number));
  std::memcpy(e, &v, 4);
  return rc::kOk;
}

// Carries on after a failed free so the remaining blocks are still released, and keeps the first
// error for the caller.
Code ReleaseArrays(Runtime& rt, std::uint16_t n) {
  TypedArrays& ta = rt.store<TypedArrays>();
  Code first = rc::kOk;
  for (std::uint16_t i = n; i < ta.Count(tarray::kArrayDescriptors); ++i) {
    auto* d = static_cast<ArrayDescriptor*>(ta.Get(tarray::kArrayDescriptors, i));
    if (!d->data.buffer) continue;
    Code c = rt.blocks().Free(owner::kArrayData, d->data.buffer);
    if (c && !first) first = c;
    // Cleared so that a descriptor surviving a failed truncation no longer points to a released
    // block.
    d->data.buffer = nullptr;
  }
  Code c = ta.Truncate(tarray::kArrayDescriptors, n);
  if (c && !first) first = c;
  return first;
}

}  // namespace vendalo
