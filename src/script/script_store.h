// The script subsystem's state in the runtime: the loaded-script table,
// the statement handlers and the data link.
//
// The loaded-script table is ordered, newest last; a script's index is its
// position, and removing an entry moves the later ones down by one.  Its
// records live in one memory block (owner kScriptOwner) that grows as
// needed and is returned when the table becomes empty.  Record pointers are
// valid until the next append or removal.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/runtime.h"
#include "script/action_statements.h"
#include "script/compiled_script.h"
#include "script/script_data_link.h"

namespace vendalo {

class ScriptStore final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kScripts;

  explicit ScriptStore(Runtime& rt) : rt_(rt) {}
  // Returns whatever is still loaded to the memory block table (when that
  // table still exists).
  ~ScriptStore() override;
  ScriptStore(const ScriptStore&) = delete;
  ScriptStore& operator=(const ScriptStore&) = delete;

  std::uint16_t count() const { return count_; }
  // The record at `index`, or null when there is none.
  CompiledScript* at(std::uint16_t index) { return index < count_ ? &records_[index] : nullptr; }
  // The index of the script with this serial, or 65535.
  std::uint16_t IndexOfSerial(std::uint32_t serial) const;

  // Appends a record (taking over its storage) and gives it a serial; the
  // new index, or 141 (nothing changes) when the table cannot grow.
  [[nodiscard]] Code Append(const CompiledScript& script, std::uint16_t* index);
  // Removes the record at `index` without freeing its storage.
  void Remove(std::uint16_t index);

  ScriptDataLink data_link;
  StatementHandlerFn handlers[kStatementHandlers] = {};

  // Kind of the value the newest run with flag 2 left in the script value
  // list: 0 a number (left as its text with _PRECIS decimals), 1 a text.
  std::uint8_t last_value_kind = 1;

  // Runs in progress, one inside the other (CALL, EXEC$), and how many of
  // them loaded a script file (each holds its own compiled copy).
  std::uint16_t run_depth = 0;
  std::uint16_t load_depth = 0;

 private:
  Runtime& rt_;
  CompiledScript* records_ = nullptr;  // block of capacity_ records
  std::uint16_t count_ = 0;
  std::uint16_t capacity_ = 0;
  std::uint32_t next_serial_ = 1;
};

}  // namespace vendalo
