/*
 * Keeps the records of the loaded scripts in one growing array, with each script's statements in a
 * storage block of its own. Append copies a record in and stamps it, IndexOfSerial finds it again
 * after others have moved, and Remove closes the gap.
 */
#include "script/script_store.h"

#include <cstring>
#include <new>

namespace vendalo {

ScriptStore::~ScriptStore() {
  // After the runtime's ordered shutdown the table is gone, and every block
  // with it; the pointers here are then stale and must not be touched.
  if (!rt_.blocks().exists()) return;
  for (std::uint16_t i = 0; i < count_; ++i) {
    (void)rt_.blocks().Free(kScriptOwner, records_[i].storage);
  }
  if (records_) (void)rt_.blocks().Free(kScriptOwner, records_);
}

std::uint16_t ScriptStore::IndexOfSerial(std::uint32_t serial) const {
  for (std::uint16_t i = 0; i < count_; ++i) {
    if (records_[i].serial == serial) return i;
  }
  return 0xFFFF;
}

Code ScriptStore::Append(const CompiledScript& script, std::uint16_t* index) {
  if (count_ == capacity_) {
    // Doubling 32768 would wrap to 0 in 16 bits; below that the capacity goes 4, 8, 16 and so on.
    if (capacity_ >= 0x8000) return rc::kInternalError;
    std::uint16_t grown = capacity_ ? static_cast<std::uint16_t>(capacity_ * 2) : 4;
    const std::uint32_t old_size = std::uint32_t{capacity_} * sizeof(CompiledScript);
    const std::uint32_t new_size = std::uint32_t{grown} * sizeof(CompiledScript);
    void* block = records_ ? rt_.blocks().Reallocate(kScriptOwner, records_, old_size, new_size)
                           : rt_.blocks().Allocate(kScriptOwner, new_size, 0);
    if (!block) return rc::kInternalError;
    records_ = static_cast<CompiledScript*>(block);
    capacity_ = grown;
  }
  new (&records_[count_]) CompiledScript(script);
  // Serials start at 1, which lets RunScript use 0 for having loaded no script.
  records_[count_].serial = next_serial_++;
  records_[count_].active_runs = 0;
  *index = count_++;
  return rc::kOk;
}

void ScriptStore::Remove(std::uint16_t index) {
  if (index >= count_) return;
  std::memmove(&records_[index], &records_[index + 1],
               (count_ - index - 1) * sizeof(CompiledScript));
  --count_;
  if (count_ == 0) {
    (void)rt_.blocks().Free(kScriptOwner, records_);
    // Null and capacity 0 make the next Append allocate afresh instead of reallocating a block
    // already given back.
    records_ = nullptr;
    capacity_ = 0;
  }
}

}  // namespace vendalo
