/*
 * Computes where each part of a script's single storage block begins, then turns those offsets
 * into typed pointers and views; nothing is allocated or copied here.
 */
#include "script/compiled_script.h"

namespace vendalo {

namespace {
// Rounds up to a multiple of 4: 141 gives 144, 144 stays.
std::uint32_t Round4(std::uint32_t n) { return (n + 3u) & ~3u; }
}  // namespace

ScriptLayout LayoutOf(std::uint16_t count, std::uint16_t entry_count,
                      std::uint16_t entry_names_length, std::uint32_t texts_length) {
  ScriptLayout l;
  l.statements = 0;
  // With 3 statements, one entry and 5 name bytes, the parts start at 0, 12, 140, 144, 152 and
  // 160.
  l.return_stack = Round4(l.statements + 4u * count);
  l.entry_targets = Round4(l.return_stack + 2u * kReturnStackDepth);
  l.entry_names = Round4(l.entry_targets + 2u * entry_count);
  l.text_starts = Round4(l.entry_names + entry_names_length);
  l.texts = Round4(l.text_starts + 2u * count);
  l.total = l.texts + texts_length;
  return l;
}

void PlaceParts(CompiledScript* s, unsigned char* storage, const ScriptLayout& l,
                std::uint16_t entry_names_length, std::uint16_t texts_length) {
  s->storage = storage;
  // The caller must have checked the total against kMaxStorage, or this cast would cut it short.
  s->storage_size = static_cast<std::uint16_t>(l.total);
  s->statements = reinterpret_cast<Statement*>(storage + l.statements);
  s->return_stack = reinterpret_cast<std::uint16_t*>(storage + l.return_stack);
  s->entry_targets = reinterpret_cast<std::uint16_t*>(storage + l.entry_targets);
  s->entry_names = TextValue(reinterpret_cast<const char*>(storage + l.entry_names),
                             entry_names_length);
  s->text_starts = reinterpret_cast<std::uint16_t*>(storage + l.text_starts);
  s->texts = TextValue(reinterpret_cast<const char*>(storage + l.texts), texts_length);
}

}  // namespace vendalo
