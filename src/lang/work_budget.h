// The work budget: one bound on how much one piece of work (a top-level
// expression or a top-level script run) may do, so that a runaway such as
// FN#ACUM(FN#ACUM(0;j;1;32767);i;1;32767) stops with 129 (Loop Failure)
// within seconds instead of running for hours; and the interrupt flag that
// Ctrl+C, SIGINT or SIGTERM raise, which stops the current work at its
// next charge with 122 (User Canceled).
//
// Work is charged in units: one per evaluation, per round of a built-in's
// loop, per script statement and per bracket rescan.  The budget is
// refilled when the outermost WorkScope opens; nested scopes share it.
#pragma once

#include <csignal>
#include <cstdint>

#include "core/result_code.h"
#include "core/runtime.h"

namespace vendalo {

class WorkBudget final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kWorkBudget;
  // About a second or two of the cheapest work on an ordinary machine;
  // far above what a script loop over thousands of records needs.
  static constexpr std::uint64_t kDefaultUnits = 2'000'000;

  explicit WorkBudget(Runtime&) {}

  std::uint64_t units = kDefaultUnits;  // the budget of one piece of work
  std::uint64_t spent = 0;
  std::uint32_t depth = 0;              // open WorkScopes
};

// Opens a piece of work for as long as it lives (the outermost one refills
// the budget).
class WorkScope final {
 public:
  explicit WorkScope(Runtime& rt);
  ~WorkScope();
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;

 private:
  WorkBudget& budget_;
};

// Charges `units` of work: 0, or 129 when the budget is spent, or 122 when
// an interrupt was asked for (each recorded once, under ExpExec, with a
// detail saying which).
[[nodiscard]] Code ChargeWork(Runtime& rt, std::uint32_t units = 1);

// Asks the current work to stop (safe to call from a signal handler).
void RequestInterrupt();
// True once RequestInterrupt was called and until ClearInterrupt.
bool InterruptRequested();
void ClearInterrupt();
// True once an interrupt stopped some work (the flag itself is cleared
// when that work's outermost scope ends).
bool WorkWasInterrupted();
// Makes SIGINT and SIGTERM call RequestInterrupt instead of ending the
// process, so the runtime can close its files and save its indexes.
void CatchInterruptSignals();

}  // namespace vendalo
