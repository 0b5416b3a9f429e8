// The runtime object: owns every process-wide store, so that a test can make
// a fresh one.  Everything runs on the one thread that owns the object.
//
// The core stores (memory blocks, result stack, string area, hook table,
// error record) are members.  Stores of the higher subsystems (variables,
// catalog, streams, open files, windows, ...) are created on first use
// through `store<T>()`: T derives from RuntimeStore, names its slot in
// StoreId as `static constexpr StoreId kStoreId`, and has a constructor
// taking Runtime&.  They are destroyed with the runtime, in reverse slot
// order; the ordered shutdown of the runtime entry frees their registered
// blocks before that.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/error_record.h"
#include "core/hook_table.h"
#include "core/memory_blocks.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "platform/platform.h"

namespace vendalo {

class RuntimeStore {
 public:
  virtual ~RuntimeStore() = default;
};

// One slot per higher store.  Add new stores at the end of their group.
enum class StoreId : std::uint8_t {
  kCatalog,
  kMessageBoxes,
  kEntry,        // runtime entry state (options, event handler)
  kVariables,
  kTypedArrays,
  kEvaluator,
  kBuiltins,
  kStreams,
  kDictionary,
  kOpenFiles,
  kSnapshots,
  kScans,
  kScripts,
  kWindows,
  kScreens,
  kPrograms,
  kDevices,
  kReports,
  kShell,
  kWorkBudget,
  kMaintenance,  // file maintenance windows (programs/maintenance_state.h)
  kCount = 32
};

class Runtime final {
 public:
  Runtime();
  explicit Runtime(const Platform& platform);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  MemoryBlocks& blocks() { return blocks_; }
  ResultStack& results() { return results_; }
  StringArea& strings() { return strings_; }
  HookTable& hooks() { return hooks_; }
  ErrorRecord& error() { return error_; }
  // The file the error detail is about when the detail itself cannot say
  // (a script's compiler and statement details name only the line); set
  // with core/error_record.h, cleared with the detail.
  std::string& error_source() { return error_source_; }
  Platform& platform() { return platform_; }

  // Creates the memory block table with the result stack, then the string
  // area (the first part of runtime initialisation).  0 or the first code.
  [[nodiscard]] Code CreateCoreStores();
  // Frees the string area and the result stack, then the table.  The
  // result is 0, or the owner code of a block that was still live (a leak),
  // or a free's error code.
  [[nodiscard]] std::uint16_t ReleaseCoreStores();

  template <class T>
  T& store() {
    auto& slot = stores_[static_cast<std::size_t>(T::kStoreId)];
    if (!slot) slot = std::make_unique<T>(*this);
    return static_cast<T&>(*slot);
  }
  template <class T>
  bool has_store() const {
    return stores_[static_cast<std::size_t>(T::kStoreId)] != nullptr;
  }
  template <class T>
  void drop_store() {
    stores_[static_cast<std::size_t>(T::kStoreId)].reset();
  }

 private:
  MemoryBlocks blocks_;
  ResultStack results_;
  StringArea strings_;
  HookTable hooks_;
  ErrorRecord error_;
  std::string error_source_;
  Platform platform_;
  std::unique_ptr<RuntimeStore> stores_[static_cast<std::size_t>(StoreId::kCount)];
};

}  // namespace vendalo
