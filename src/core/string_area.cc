/*
 * Packs strings of varying length into one block, so changing one shifts the text of those behind
 * it. Set does most of the work: it grows a list, replaces the text and has Reindex redo the
 * lookup tables. Delete empties a string through Set before removing its number, and the pops and
 * Truncate go through Delete. As Set first copies its input to the result stack, even removing a
 * string needs a free slot there.
 */
#include "core/string_area.h"

#include <cstring>

#include "core/error_record.h"
#include "core/memory_blocks.h"
#include "core/result_stack.h"
#include "core/runtime.h"

namespace vendalo {

Code StringArea::Create() {
  if (block_) return rc::kUndefWarning;
  static_assert(2u * (kLists + kStrings) < kBlockSize);
  // Nothing below clears counts or lengths, so the block must arrive zeroed.
  block_ = static_cast<unsigned char*>(rt_.blocks().Allocate(owner::kStringArea, kBlockSize, 0));
  if (!block_) return RecordError(rt_, 1, module::kStringInit, rc::kOutOfMemory, rc::kOutOfMemory);
  used_strings_ = 0;
  used_bytes_ = 0;
  for (auto& f : first_) f = 0;
  for (auto& o : offsets_) o = 0;
  // A fresh area: whatever a cache knew of a list is gone.
  for (auto& n : changes_) ++n;
  return rc::kOk;
}

Code StringArea::Destroy() {
  if (!block_) return rc::kOk;
  Code c = rt_.blocks().Free(owner::kStringArea, block_);
  if (c == rc::kOk) block_ = nullptr;
  return c;
}

std::uint16_t StringArea::Count(std::uint16_t k) const {
  if (!block_ || k >= kLists) return 0;
  return counts()[k];
}

std::uint32_t StringArea::Global(std::uint16_t k, std::uint16_t i) const {
  if (k >= kLists) return kStrings;
  return static_cast<std::uint32_t>(first_[k]) + i;
}

// Counts, lengths and used_strings_ must already be up to date, and offsets_[g] must still be
// right. The entry after the last string holds the end of all text, where an appended string will
// start.
void StringArea::Reindex(std::uint16_t k, std::uint32_t g) {
  const std::uint16_t* cnt = counts();
  for (std::uint16_t j = k; j < kLists; ++j)
    first_[j + 1] = static_cast<std::uint16_t>(first_[j] + cnt[j]);
  const std::uint16_t* len = lengths();
  for (std::uint32_t j = g; j < used_strings_; ++j)
    offsets_[j + 1] = static_cast<std::uint16_t>(offsets_[j] + len[j]);
}

Code StringArea::Fail(Code c, std::uint16_t module_no) {
  if (module_no) (void)RecordError(rt_, 1, module_no, c, c);
  (void)RecordError(rt_, 1, module::kStringAssign, rc::kLoadStrError, c);
  return c;
}

TextValue StringArea::Get(std::uint16_t k, std::uint16_t i) const {
  if (!block_ || k >= kLists || i >= counts()[k]) return TextValue();
  std::uint32_t g = Global(k, i);
  return TextValue(text() + Offset(g), lengths()[g]);
}

Code StringArea::Set(std::uint16_t k, std::uint16_t i, TextValue t) {
  if (t.missing()) return Fail(t.code(), 0);
  if (!block_) return Fail(rc::kStrOutBound, module::kDynStrings);
  ResultMark mark(rt_.results());
  // The text may point into this very block; work from a copy.
  TextValue src = rt_.results().PushCopy(t);
  if (src.missing()) return Fail(src.code(), 0);

  std::uint32_t g = Global(k, i);
  if (k >= kLists || g >= kStrings) return Fail(rc::kStrOutBound, module::kDynStrings);
  std::uint16_t* cnt = counts();
  std::uint16_t* len = lengths();
  std::uint32_t old_len = 0, fresh = 0;
  if (i < cnt[k]) {
    old_len = len[g];
  } else {
    // With 2 strings in the list and i = 4 this is 3: two empty fillers and the new string.
    fresh = static_cast<std::uint32_t>(i) - cnt[k] + 1;
  }
  // Both limits are strict: at most 2047 strings and 61360 text bytes fit.
  if (!(used_strings_ + fresh < kStrings) ||
      !(static_cast<std::int64_t>(used_bytes_) + src.len - old_len < kTextCapacity))
    return Fail(rc::kStrOutBound, 0);

  // Text offset of the string, and the first string whose offset moves.
  std::uint32_t off = Offset(g);
  std::uint32_t moved = g;
  if (fresh) {
    std::uint32_t end = Global(k, cnt[k]);  // first global number after list k
    // The new strings are empty, so all of them start where list k ended.
    off = Offset(end);
    moved = end;
    std::memmove(len + end + fresh, len + end, (used_strings_ - end) * sizeof(std::uint16_t));
    for (std::uint32_t j = 0; j < fresh; ++j) len[end + j] = 0;
    used_strings_ = static_cast<std::uint16_t>(used_strings_ + fresh);
    cnt[k] = static_cast<std::uint16_t>(i + 1);
  }
  char* tx = text();
  // With texts ab, cde and f, setting the second to x gives off 2, old_len 3 and tail 1: f moves
  // from byte 5 to byte 3, and 4 bytes stay in use.
  std::uint32_t tail = used_bytes_ - off - old_len;
  std::memmove(tx + off + src.len, tx + off + old_len, tail);
  std::memcpy(tx + off, src.ptr, src.len);
  len[g] = src.len;
  used_bytes_ = static_cast<std::uint16_t>(used_bytes_ + src.len - old_len);
  Reindex(k, moved);
  ++changes_[k];
  return rc::kOk;
}

Code StringArea::Delete(std::uint16_t k, std::uint16_t i) {
  if (!block_ || k >= kLists) return Fail(rc::kStrOutBound, module::kDynStrings);
  if (counts()[k] == 0 || i >= counts()[k]) return rc::kOk;
  // Emptying the string lets Set close the gap in the text, so only a zero length is left to
  // remove. The change count thus moves twice per deletion.
  Code c = Set(k, i, TextValue());
  if (c) return c;
  std::uint32_t g = Global(k, i);
  std::uint16_t* len = lengths();
  std::memmove(len + g, len + g + 1, (used_strings_ - g - 1) * sizeof(std::uint16_t));
  len[used_strings_ - 1] = 0;
  --used_strings_;
  --counts()[k];
  Reindex(k, g);
  ++changes_[k];
  return rc::kOk;
}

TextValue StringArea::Top(std::uint16_t k) const {
  std::uint16_t n = Count(k);
  if (n == 0) return TextValue();
  return Get(k, k >= 37 ? 0 : static_cast<std::uint16_t>(n - 1));
}

Code StringArea::Pop(std::uint16_t k) {
  std::uint16_t n = Count(k);
  if (n == 0) return rc::kOk;
  return Delete(k, k >= 37 ? 0 : static_cast<std::uint16_t>(n - 1));
}

TextValue StringArea::PopValue(std::uint16_t k) {
  ResultStack& rs = rt_.results();
  const std::uint16_t mark = rs.TakeMark();
  // Copied before the pop, because the deletion shifts the text that the view from Top points
  // into.
  TextValue v = rs.PushCopy(Top(k));
  if (v.missing()) return v;
  // A failed pop hands back only its code: the copy goes again.
  if (Code c = Pop(k)) {
    rs.ReleaseTo(mark);
    return TextValue::Missing(c);
  }
  return v;
}

// A stack keeps its first n strings, a queue its last n. A failure part way leaves the earlier
// pops done.
Code StringArea::Truncate(std::uint16_t k, std::uint16_t n) {
  while (Count(k) > n) {
    Code c = Pop(k);
    if (c) return c;
  }
  return rc::kOk;
}

}  // namespace vendalo
