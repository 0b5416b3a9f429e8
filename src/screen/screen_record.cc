/*
 * Keeps screen records as fixed-width elements of one typed array and hands out copies of them,
 * while the field records, name and option text stay in the memory block each record points to. A
 * change to a copy therefore counts only after WriteScreen, but a change through a field pointer
 * takes effect at once. An element's index is its identity: releasing marks it free, and
 * RegisterScreen reuses it. The store's live count and current index are kept in step when screens
 * are registered and released.
 */
#include "screen/screen_record.h"

#include <cstring>

#include "core/memory_blocks.h"
#include "lang/typed_arrays.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kWidth = sizeof(ScreenRecord);

}  // namespace

TextValue ScreenRecord::Item(std::uint16_t n, int which) const {
  const FieldRecord* f = Field(n);
  if (!f || which < 0 || which >= item::kCount) return TextValue();
  const ItemSpan& s = f->items[which];
  const TextValue opts = options();
  // The sum is computed as int, so start 65000 with length 1000 gives 66000 and is rejected
  // instead of wrapping to 464.
  if (s.start >= opts.len || s.start + s.length > opts.len) return TextValue();
  return TextValue(opts.ptr + s.start, s.length);
}

bool ReadScreen(Runtime& rt, std::uint16_t k, ScreenRecord* out) {
  TypedArrays& ta = rt.store<TypedArrays>();
  const void* p = ta.Get(tarray::kScreens, k);
  // The width must match before the copy, since memcpy reads a whole ScreenRecord. For a free
  // element the result is false although *out has been overwritten.
  if (!p || ta.Width(tarray::kScreens) != kWidth) return false;
  std::memcpy(out, p, kWidth);
  return out->in_use != 0;
}

Code WriteScreen(Runtime& rt, std::uint16_t k, const ScreenRecord& screen) {
  TypedArrays& ta = rt.store<TypedArrays>();
  if (k >= ta.Count(tarray::kScreens)) return rc::kDataOutBound;
  return ta.Put(tarray::kScreens, k, &screen, kWidth);
}

std::uint16_t FindScreen(Runtime& rt, TextValue name, std::uint16_t section) {
  const std::uint16_t count = rt.store<TypedArrays>().Count(tarray::kScreens);
  ScreenRecord s;
  for (std::uint16_t k = 0; k < count; ++k) {
    if (ReadScreen(rt, k, &s) && s.section == section && s.name().view() == name.view())
      return k;
  }
  return kNoScreenRecord;
}

std::uint16_t CurrentScreen(Runtime& rt) { return rt.store<ScreenStore>().current; }
void SetCurrentScreen(Runtime& rt, std::uint16_t k) { rt.store<ScreenStore>().current = k; }

FieldRecord* ScreenField(Runtime& rt, std::uint16_t k, std::uint16_t n) {
  ScreenRecord s;
  if (!ReadScreen(rt, k, &s)) return nullptr;
  // The pointer outlives the local copy because it points into the block, not into s.
  return s.Field(n);
}

std::uint16_t CurrentWindowScreen(Runtime& rt) {
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec)) return kNoScreenRecord;
  ScreenRecord s;
  return ReadScreen(rt, rec.screen, &s) ? rec.screen : kNoScreenRecord;
}

Code RegisterScreen(Runtime& rt, const ScreenRecord& screen, std::uint16_t* k) {
  TypedArrays& ta = rt.store<TypedArrays>();
  const std::uint16_t count = ta.Count(tarray::kScreens);
  // With no free element, the index stays at count and Put appends.
  std::uint16_t at = count;
  for (std::uint16_t i = 0; i < count; ++i) {
    const auto* p = static_cast<const ScreenRecord*>(ta.Get(tarray::kScreens, i));
    if (p && !p->in_use) {
      at = i;
      break;
    }
  }
  ScreenRecord r = screen;
  r.in_use = 1;
  if (Code c = ta.Put(tarray::kScreens, at, &r, kWidth)) return c;
  ++rt.store<ScreenStore>().live;
  *k = at;
  return rc::kOk;
}

Code ReleaseScreenUse(Runtime& rt, std::uint16_t k) {
  ScreenRecord s;
  if (!ReadScreen(rt, k, &s)) return rc::kOk;
  // Counts 0 and 1 both release the screen, so one that was registered but never used goes at the
  // first call.
  if (s.use_count > 1) {
    --s.use_count;
    return WriteScreen(rt, k, s);
  }
  // A failing free is only remembered; the element is still cleared, so it stops naming the block.
  Code c = s.block ? rt.blocks().Free(owner::kScreens, s.block) : rc::kOk;
  ScreenRecord empty;
  (void)WriteScreen(rt, k, empty);
  ScreenStore& store = rt.store<ScreenStore>();
  if (store.live) --store.live;
  if (store.current == k) store.current = kNoScreenRecord;
  // Free elements at the end are dropped, so the array does not grow
  // without bound.
  TypedArrays& ta = rt.store<TypedArrays>();
  std::uint16_t n = ta.Count(tarray::kScreens);
  // Only the tail is trimmed: with used, free, used, free, n goes from 4 to 3 and element 1 stays
  // as a gap, because window records hold indexes.
  while (n > 0) {
    const auto* p = static_cast<const ScreenRecord*>(ta.Get(tarray::kScreens, n - 1));
    if (p && p->in_use) break;
    --n;
  }
  (void)ta.Truncate(tarray::kScreens, n);
  return c;
}

// Use counts are ignored here, and a failing free does not stop the loop.
Code ReleaseScreens(Runtime& rt) {
  Code first = rc::kOk;
  TypedArrays& ta = rt.store<TypedArrays>();
  if (!ta.exists()) return rc::kOk;
  const std::uint16_t count = ta.Count(tarray::kScreens);
  for (std::uint16_t k = 0; k < count; ++k) {
    ScreenRecord s;
    if (!ReadScreen(rt, k, &s)) continue;
    if (s.block) {
      if (Code c = rt.blocks().Free(owner::kScreens, s.block); c && !first) first = c;
    }
  }
  (void)ta.Truncate(tarray::kScreens, 0);
  rt.store<ScreenStore>().live = 0;
  rt.store<ScreenStore>().current = kNoScreenRecord;
  return first;
}

}  // namespace vendalo
