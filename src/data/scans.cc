#include "data/scans.h"

#include "core/result_stack.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/save_phase.h"
#include "lang/evaluator.h"

namespace vendalo {

ScanStore::ScanStore(Runtime& rt) : rt_(rt) {}

ScanStore::~ScanStore() {
  // The open-file table may outlive this store within the runtime's
  // teardown; it must not keep a pointer to our updates.
  if (updates && rt_.has_store<OpenFiles>() && GetRelationalUpdates(rt_) == updates.get())
    SetRelationalUpdates(rt_, nullptr);
}

namespace {

bool Moves(std::uint16_t flags) {
  std::uint16_t move = flags & navflag::kMoveMask;
  return move == navflag::kTop || move == navflag::kBottom || move == navflag::kNext ||
         move == navflag::kPrevious;
}

// The default step: navigate, then test the bound.
Code DefaultStep(Runtime& rt, std::uint16_t f, std::uint16_t flags, TextValue bound) {
  Code c = Navigate(rt, f, flags);
  if (c > recstat::kNotFound) return c;
  return WithinBound(rt, f, flags, bound);
}

Code CallAction(Runtime& rt, std::uint16_t f, const ScanHooks& hooks) {
  ResultMark mark(rt.results());
  TextValue key = CurrentKeyValue(rt, f, CurrentKey(rt, f));
  if (key.missing()) return mark.Release(key.code());
  return mark.Release(hooks.action(rt, hooks.data, key));
}

}  // namespace

Code Scan(Runtime& rt, std::uint16_t f, std::uint16_t flags, TextValue condition,
          TextValue bound, const ScanHooks* hooks, bool move_first) {
  if (f == 0) f = CurrentFile(rt);
  if (!FileControl(rt, f)) return rc::kDataOutBound;
  ResultMark mark(rt.results());
  // The condition and bound may live in the string area, which the
  // evaluation of the condition can change.
  TextValue cond = rt.results().PushCopy(condition);
  TextValue b = rt.results().PushCopy(bound);
  if (cond.missing()) return mark.Release(cond.code());
  if (b.missing()) return mark.Release(b.code());
  const bool has_step = hooks && hooks->step;
  bool first = !move_first;
  for (;;) {
    if (!first) {
      Code c = has_step ? hooks->step(rt, hooks->data, f, flags, b) : DefaultStep(rt, f, flags, b);
      if (c > recstat::kNotFound) return mark.Release(c);
      if (hooks && hooks->action) {
        if (Code a = CallAction(rt, f, *hooks)) return mark.Release(a);
      }
    }
    first = false;
    std::uint16_t within = WithinBound(rt, f, flags, b);
    if (within > recstat::kNotFound) return mark.Release(within);
    Code t = ConditionTest(rt, cond);
    if (t >= rc::kUserCanceled) return mark.Release(t);
    if (t == 1) return mark.Release(rc::kOk);
    if (!has_step && !Moves(flags)) return mark.Release(recstat::kEndOfFile);
  }
}

}  // namespace vendalo
