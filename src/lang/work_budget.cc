/*
 * Counts work inside nested scopes against one budget kept in the runtime's store, and turns a
 * process-wide flag into an error code. The signal handler only sets that flag; ChargeWork polls
 * it, so work stops at a charge and not inside the handler. The count restarts only when a
 * WorkScope opens at depth 0.
 */
#include "lang/work_budget.h"

#include <signal.h>

#include "core/error_record.h"
#include "core/text_value.h"

namespace vendalo {

namespace {

volatile std::sig_atomic_t g_interrupt = 0;
volatile std::sig_atomic_t g_stopped = 0;  // some work was stopped by an interrupt

void OnSignal(int) { g_interrupt = 1; }

}  // namespace

WorkScope::WorkScope(Runtime& rt) : budget_(rt.store<WorkBudget>()) {
  if (budget_.depth++ == 0) budget_.spent = 0;
}

WorkScope::~WorkScope() {
  // The interrupt stopped this piece of work; the next one starts afresh.
  if (--budget_.depth == 0 && g_stopped) g_interrupt = 0;
}

Code ChargeWork(Runtime& rt, std::uint32_t units) {
  WorkBudget& b = rt.store<WorkBudget>();
  if (g_interrupt) {
    g_stopped = 1;
    (void)RecordError(rt, 1, module::kExpExec, rc::kUserCanceled, rc::kUserCanceled);
    (void)SetErrorDetail(rt, rc::kUserCanceled, "Interrupted"_tv);
    return rc::kUserCanceled;
  }
  b.spent += units;
  if (b.spent <= b.units) return rc::kOk;
  // Clamping to one past the budget makes every later charge in this scope fail too, even one of 0
  // units: with units 2000000 and spent 1999999, charging 5 gives 2000004, kept as 2000001.
  b.spent = b.units + 1;  // stays spent until the outermost scope ends
  (void)RecordError(rt, 1, module::kExpExec, rc::kLoopFailure, rc::kLoopFailure);
  (void)SetErrorDetail(rt, rc::kLoopFailure, "Work budget spent"_tv);
  return rc::kLoopFailure;
}

void RequestInterrupt() { g_interrupt = 1; }
bool InterruptRequested() { return g_interrupt != 0; }
void ClearInterrupt() { g_interrupt = 0; }
bool WorkWasInterrupted() { return g_stopped != 0; }

void CatchInterruptSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace vendalo
