#include "script/script_loader.h"

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "data/line_reader.h"
#include "data/paths.h"
#include "data/stream_table.h"
#include "script/script_compiler.h"
#include "script/script_store.h"

namespace vendalo {

namespace {

// Indexes share the result's 16 bits with the codes from 122 up.
constexpr std::uint16_t kMaxScripts = rc::kUserCanceled;

// Removes the lines this load appended to the line queue.  (The queue's
// own pop takes from the front, which holds lines that are not ours.)
void DropLines(StringArea& sa, std::uint16_t first) {
  // Deletes from the back, so the indexes still to be deleted stay valid: with first 2 and five
  // lines queued, 4, 3 and 2 go.
  for (std::uint16_t n = sa.Count(strlist::kLineQueue); n > first; --n) {
    if (sa.Delete(strlist::kLineQueue, static_cast<std::uint16_t>(n - 1))) return;
  }
}

Code NotFound(Runtime& rt, TextValue name) {
  (void)SetErrorDetail(rt, rc::kFileNotFound, name);
  return RecordError(rt, 1, module::kExecCompiler, rc::kFileNotFound, rc::kFileNotFound);
}

}  // namespace

std::uint16_t LoadScript(Runtime& rt, TextValue name) {
  if (name.missing()) name = TextValue();
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  // The caller's text may lie in the string area, which reading moves.
  TextValue asked = rt.results().PushCopy(name);
  if (asked.missing()) return RecordError(rt, 1, module::kExecCompiler, asked.code(), asked.code());

  TextValue found = SearchPath(rt, FolderOfKind(rt, folder_kind::kDefault), asked);
  if (found.missing() || found.empty()) return NotFound(rt, asked);

  const std::uint16_t first = sa.Count(strlist::kLineQueue);
  std::uint16_t lines = ReadLines(rt, found, 0, 0);
  if (lines == StreamTable::kFailed) {
    DropLines(sa, first);
    return NotFound(rt, asked);
  }

  CompiledScript script;
  Code c = CompileQueuedLines(rt, first, lines, &script);
  DropLines(sa, first);
  if (c) {
    SetErrorSource(rt, asked);  // the compiler's detail names only the line
    return c;
  }

  ScriptStore& store = rt.store<ScriptStore>();
  std::uint16_t index = 0;
  if (store.count() >= kMaxScripts) c = rc::kInternalError;
  if (!c) c = store.Append(script, &index);
  if (c) {
    (void)rt.blocks().Free(kScriptOwner, script.storage);
    return RecordError(rt, 1, module::kExecCompiler, c, c);
  }
  return index;
}

Code UnloadScript(Runtime& rt, std::uint16_t index) {
  if (index >= rc::kUserCanceled) return index;
  ScriptStore& store = rt.store<ScriptStore>();
  CompiledScript* s = store.at(index);
  if (!s || s->active_runs) {
    return RecordError(rt, 1, module::kExecCompiler, rc::kInternalError, rc::kInternalError);
  }
  // Must precede Remove, which moves later records over this one or gives back the whole table, so
  // that s no longer points at this script.
  Code c = rt.blocks().Free(kScriptOwner, s->storage);
  store.Remove(index);
  return c;
}

Code ReleaseScripts(Runtime& rt) {
  if (!rt.has_store<ScriptStore>()) return rc::kOk;
  ScriptStore& store = rt.store<ScriptStore>();
  Code first = rc::kOk;
  while (store.count() > 0) {
    std::uint16_t last = static_cast<std::uint16_t>(store.count() - 1);
    Code c = rt.blocks().Free(kScriptOwner, store.at(last)->storage);
    // A failing free does not stop the loop: the first code is kept and the remaining scripts
    // still go.
    if (c && !first) first = c;
    store.Remove(last);
  }
  return first;
}

}  // namespace vendalo
