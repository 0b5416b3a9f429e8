#include "script/script_runner.h"

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/variable_store.h"
#include "lang/work_budget.h"
#include "script/script_loader.h"
#include "script/script_store.h"
#include "script/statement_loop.h"

namespace vendalo {

namespace {

Code Fail(Runtime& rt, Code code) { return RecordError(rt, 1, module::kExecRunTime, code, code); }

// A copy on the result stack of a text that lies anywhere else: names may
// point into the string area or a script's storage, which loading,
// unloading and running change.
TextValue Steady(Runtime& rt, TextValue t) {
  if (t.missing()) return TextValue();
  if (t.empty() || rt.results().Holds(t.ptr)) return t;
  return rt.results().PushCopy(t);
}

}  // namespace

Code RunScript(Runtime& rt, TextValue entry, TextValue file, std::uint8_t flags) {
  ResultMark mark(rt.results());
  WorkScope work(rt);  // a top-level run is one piece of work
  entry = Steady(rt, entry);
  file = Steady(rt, file);
  if (entry.missing()) return Fail(rt, entry.code());
  if (file.missing()) return Fail(rt, file.code());

  const VariableScopeMark scope = TakeVariableScopeMark(rt);
  if (entry.empty() && file.empty()) {
    DeleteErrorDetail(rt);
    return Fail(rt, rc::kSyntaxError);
  }

  ScriptStore& store = rt.store<ScriptStore>();
  static_assert(kMaxRunDepth == 64 && kMaxLoadDepth == 8, "the details name the limits");
  if (store.run_depth >= kMaxRunDepth) {
    (void)SetErrorDetail(rt, rc::kOutOfMemory, "Scripts nested 64 deep (CALL, EXEC$)"_tv);
    return Fail(rt, rc::kOutOfMemory);
  }
  if (!file.empty() && store.load_depth >= kMaxLoadDepth) {
    (void)SetErrorDetail(
        rt, rc::kOutOfMemory,
        rt.results().PushConcat("Script files loaded 8 deep (CALL, EXEC$): "_tv, file));
    return Fail(rt, rc::kOutOfMemory);
  }
  struct DepthGuard {
    std::uint16_t* depth;
    DepthGuard(std::uint16_t* d, bool counts) : depth(counts ? d : nullptr) {
      if (depth) ++*depth;
    }
    ~DepthGuard() {
      if (depth) --*depth;
    }
  };
  DepthGuard run_guard(&store.run_depth, true);
  DepthGuard load_guard(&store.load_depth, !file.empty());
  std::uint32_t loaded = 0;  // serial of the script this call loaded
  if (!file.empty()) {
    std::uint16_t index = LoadScript(rt, file);
    if (index >= rc::kUserCanceled) return index;
    loaded = store.at(index)->serial;
  }

  // The script: the newest that defines the entry, or the newest of all.
  std::uint16_t chosen = 0xFFFF, start = 0;
  if (!entry.empty()) {
    for (std::uint16_t i = store.count(); i-- > 0 && chosen == 0xFFFF;) {
      const CompiledScript* s = store.at(i);
      std::uint16_t p = ListFind(s->entry_names, entry, ',');
      if (p == 0) continue;
      chosen = i;
      start = s->entry_targets[p - 1];
    }
  } else if (store.count() > 0) {
    chosen = static_cast<std::uint16_t>(store.count() - 1);
  }

  Code outcome;
  if (chosen == 0xFFFF) {
    (void)SetErrorDetail(rt, rc::kSyntaxError, entry);
    outcome = Fail(rt, rc::kSyntaxError);
  } else {
    std::uint8_t loop = flags & run_flag::kLeaveValue ? loop_flag::kLeaveValue : 0;
    if (entry.empty()) loop |= loop_flag::kWholeScript;
    outcome = RunStatements(rt, chosen, start, loop);
  }

  // A statement's detail names its line; the innermost script file that
  // failed is the one the error box names.
  if (IsError(outcome) && !file.empty() && ErrorSource(rt).empty() && !ErrorDetail(rt).empty())
    SetErrorSource(rt, file);
  if (loaded) {
    std::uint16_t index = store.IndexOfSerial(loaded);
    Code u = index == 0xFFFF ? Fail(rt, rc::kInternalError) : UnloadScript(rt, index);
    if (outcome == 0) outcome = u;
  }
  if (flags & run_flag::kLocal) {
    Code r = RollBackVariables(rt, scope);
    if (outcome == 0) outcome = r;
  }
  return outcome;
}

}  // namespace vendalo
