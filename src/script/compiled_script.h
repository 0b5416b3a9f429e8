// A compiled script: the statement table, return stack, entry points and
// statement texts of one script file, kept in one memory block.
//
// Storage layout (each part starts at a multiple of 4 bytes):
//   statement table   count x {code, jump target}, u16 each
//   return stack      kReturnStackDepth x u16
//   entry targets     entry_count x u16 (0-based statement indexes)
//   entry names       comma list, no leading comma
//   text starts       count x u16: offset of each statement's text
//   statement texts   the texts joined by NUL, field n = statement n
// The whole block is at most 65535 bytes.  The text starts are the index
// of the statement texts, made once when compiling so that no run scans
// the texts to find a statement's text (a text may itself hold a NUL).
//
// Views taken from a compiled script (texts, names) live as long as the
// script stays loaded; a script with runs in progress cannot be unloaded.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

// Owner code of the script blocks: each compiled script's storage and the
// loaded-script table.
inline constexpr std::uint16_t kScriptOwner = 16;

// Limits of one script.
inline constexpr std::uint16_t kReturnStackDepth = 64;
inline constexpr std::uint16_t kMaxLabels = 128;
inline constexpr std::uint16_t kMaxEntryPoints = 128;
inline constexpr std::uint16_t kNameListBuffer = 1024;  // label / entry-name comma lists
inline constexpr std::uint16_t kMaxOpenBlocks = 16;
inline constexpr std::uint32_t kMaxStorage = 0xFFFF;

struct Statement {
  std::uint16_t code;    // stmt:: code, 0 for an expression statement
  std::uint16_t target;  // 0-based statement index, 0 when it does not jump
};

struct CompiledScript {
  unsigned char* storage = nullptr;  // the one block (owner kScriptOwner)
  std::uint16_t storage_size = 0;
  Statement* statements = nullptr;
  std::uint16_t* return_stack = nullptr;  // kReturnStackDepth entries
  TextValue texts;                        // NUL-joined statement texts
  std::uint16_t count = 0;                // statements
  std::uint16_t position = 0;             // next statement; 0 after compiling
  std::uint16_t return_depth = 0;         // 0 after compiling
  std::uint16_t entry_count = 0;
  TextValue entry_names;                  // comma list (its length is field 10)
  std::uint16_t* entry_targets = nullptr;
  Code result = 0;  // code that ended the compilation or the last run

  // Bookkeeping of the loaded-script table.
  std::uint16_t* text_starts = nullptr;
  std::uint32_t serial = 0;       // identity while loaded (indexes shift)
  std::uint16_t active_runs = 0;  // runs in progress on this script

  // Text of the statement with 0-based index i (i < count); a view into
  // the storage.
  TextValue Text(std::uint16_t i) const {
    std::uint16_t start = text_starts[i];
    std::uint16_t end = (i + 1 < count) ? static_cast<std::uint16_t>(text_starts[i + 1] - 1)
                                        : texts.len;
    return TextValue(texts.ptr + start, static_cast<std::uint16_t>(end - start));
  }
};

// Byte offsets of the parts of a script's storage.
struct ScriptLayout {
  std::uint32_t statements = 0, return_stack = 0, entry_targets = 0, entry_names = 0,
                text_starts = 0, texts = 0, total = 0;
};
ScriptLayout LayoutOf(std::uint16_t count, std::uint16_t entry_count,
                      std::uint16_t entry_names_length, std::uint32_t texts_length);

// Points the parts of `script` into `storage` by the layout (count and
// entry_count must be set).
void PlaceParts(CompiledScript* script, unsigned char* storage, const ScriptLayout& layout,
                std::uint16_t entry_names_length, std::uint16_t texts_length);

}  // namespace vendalo
