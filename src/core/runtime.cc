#include "core/runtime.h"

namespace vendalo {

Runtime::Runtime() : strings_(*this) {}

Runtime::Runtime(const Platform& platform) : strings_(*this), platform_(platform) {}

Runtime::~Runtime() {
  // Higher stores first (they may hand blocks back to the table), newest
  // slot first.
  for (std::size_t i = static_cast<std::size_t>(StoreId::kCount); i-- > 0;) stores_[i].reset();
  if (strings_.exists()) (void)strings_.Destroy();
  if (results_.exists()) (void)results_.Destroy(blocks_);
  blocks_.ReleaseAll(true);
}

Code Runtime::CreateCoreStores() {
  Code c = blocks_.Create();
  if (c) return c;
  c = results_.Create(blocks_, blocks_.result_slots());
  if (c) return c;
  return strings_.Create();
}

std::uint16_t Runtime::ReleaseCoreStores() {
  // The string area must now be the highest live block: anything above it
  // was forgotten by its owner.
  std::uint16_t highest = blocks_.ReleaseAll(false);
  std::uint16_t result = 0;
  if (highest != 0 && highest != owner::kStringArea && highest != owner::kResultStack)
    result = highest;
  if (Code c = strings_.Destroy(); c && !result) result = c;
  if (Code c = results_.Destroy(blocks_); c && !result) result = c;
  blocks_.ReleaseAll(true);
  return result;
}

}  // namespace vendalo
