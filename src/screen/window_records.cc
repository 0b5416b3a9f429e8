#include "screen/window_records.h"

#include <cstring>

#include "core/runtime.h"
#include "lang/system_variables.h"
#include "lang/typed_arrays.h"
#include "screen/window_links.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kWidth = sizeof(WindowRecord);
static_assert(sizeof(WindowRecord) < 0xFFFF);

}  // namespace

Code CreateWindowRecord(Runtime& rt, const WindowRecordSpec& spec, std::uint16_t* index) {
  WindowRecord r;
  r.screen = spec.screen;
  r.file = spec.file;
  r.index = spec.index ? spec.index : 1;
  r.flags = spec.flags;
  r.window = spec.window;
  r.values_size = spec.values_size;
  r.record_size = spec.file ? spec.record_size : 0;
  // Two values buffers and two record buffers, end to end. With values_size 100 and record_size 60
  // the block is 320 bytes, and the buffers start at 0, 100, 200 and 260. A size of 0 leaves the
  // block null.
  const std::uint32_t size = 2u * r.values_size + 2u * r.record_size;
  if (size) {
    r.block = static_cast<unsigned char*>(rt.blocks().Allocate(owner::kScreens, size, ' '));
    if (!r.block) return rc::kOutOfMemory;
  }
  std::uint16_t k = 0;
  if (Code c = rt.store<TypedArrays>().Append(tarray::kWindows, &r, kWidth, &k)) {
    // No record took the block over, so it has to be freed here or it would leak.
    if (r.block) (void)rt.blocks().Free(owner::kScreens, r.block);
    return c;
  }
  (void)MakeWindowRecordCurrent(rt, k);
  if (index) *index = k;
  return rc::kOk;
}

bool ReadWindowRecord(Runtime& rt, std::uint16_t k, WindowRecord* out) {
  const void* p = rt.store<TypedArrays>().Get(tarray::kWindows, k);
  // The copy below reads kWidth bytes, so an array whose elements have another width is refused.
  if (!p || rt.store<TypedArrays>().Width(tarray::kWindows) != kWidth) return false;
  std::memcpy(out, p, kWidth);
  return true;
}

Code WriteWindowRecord(Runtime& rt, std::uint16_t k, const WindowRecord& record) {
  if (k >= WindowRecordCount(rt)) return rc::kDataOutBound;
  return rt.store<TypedArrays>().Put(tarray::kWindows, k, &record, kWidth);
}

std::uint16_t WindowRecordCount(Runtime& rt) {
  return rt.store<TypedArrays>().Count(tarray::kWindows);
}

std::uint16_t CurrentWindowRecord(Runtime& rt) {
  return rt.store<WindowManager>().current_record();
}

bool ReadCurrentWindowRecord(Runtime& rt, WindowRecord* out) {
  const std::uint16_t k = CurrentWindowRecord(rt);
  return k != kNoWindowRecord && ReadWindowRecord(rt, k, out);
}

std::uint16_t MakeWindowRecordCurrent(Runtime& rt, std::uint16_t k) {
  WindowManager& wm = rt.store<WindowManager>();
  const std::uint16_t count = WindowRecordCount(rt);
  if (count == 0) return 0;
  const std::uint16_t previous = wm.current_record();
  // A refused k gives back the unchanged index, which may be kNoWindowRecord; callers can compare
  // the result with k to see whether the switch took place.
  if (k == kNoWindowRecord || k == previous || k >= count) return previous;
  WindowRecord old;
  // Saving comes before the index changes and before the links hear of the new screen, while the
  // file's buffer still belongs to the outgoing record.
  if (previous != kNoWindowRecord && ReadWindowRecord(rt, previous, &old) &&
      !(old.flags & window_flag::kNoHandler) && old.file && old.saved_record())
    wm.links().SaveRecordBuffer(rt, old.file, old.saved_record(), old.record_size);
  wm.set_current_record(k);
  WindowRecord now;
  if (ReadWindowRecord(rt, k, &now)) {
    wm.links().ScreenBecameCurrent(rt, now.screen);
    (void)SetStateWord(rt, sysvar::kKeyMap, wm.links().KeymapRow(rt, now.screen));
  }
  return k;
}

Code RemoveWindowRecord(Runtime& rt, std::uint16_t k) {
  WindowRecord r;
  if (!ReadWindowRecord(rt, k, &r)) return rc::kDataOutBound;
  Code result = r.block ? rt.blocks().Free(owner::kScreens, r.block) : rc::kOk;
  if (Code c = rt.store<TypedArrays>().Delete(tarray::kWindows, k); c && !result) result = c;
  WindowManager& wm = rt.store<WindowManager>();
  const std::uint16_t current = wm.current_record();
  if (current == k) {
    wm.set_current_record(kNoWindowRecord);
  } else if (current != kNoWindowRecord && current > k) {
    wm.set_current_record(current - 1);
  }
  wm.stack().RecordRemoved(k);
  wm.links().WindowRecordRemoved(rt, r.screen);
  return result;
}

Code ReleaseWindowRecords(Runtime& rt) {
  Code first = rc::kOk;
  while (std::uint16_t n = WindowRecordCount(rt)) {
    // Taking the last record each time means that no other record has to move down.
    if (Code c = RemoveWindowRecord(rt, static_cast<std::uint16_t>(n - 1)); c && !first) first = c;
    if (WindowRecordCount(rt) == n) break;  // nothing could be removed
  }
  return first;
}

void RemoveRecordOfWindow(Runtime& rt, WindowHandle window) {
  const std::uint16_t count = WindowRecordCount(rt);
  for (std::uint16_t k = 0; k < count; ++k) {
    WindowRecord rec;
    if (ReadWindowRecord(rt, k, &rec) && rec.window == window) {
      (void)RemoveWindowRecord(rt, k);
      return;
    }
  }
}

}  // namespace vendalo
