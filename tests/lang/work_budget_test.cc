// The work budget stops runaway evaluations; an interrupt stops the
// current work.
#include "lang/work_budget.h"

#include <gtest/gtest.h>

#include "lang/builtin_test_support.h"

namespace vendalo {
namespace {

using WorkBudgetTest = testing_support::BuiltinsTest;

TEST_F(WorkBudgetTest, NestedCountedSumsEndWithLoopFailure) {
  // A thousand million evaluations: stopped by the default budget.
  EXPECT_EQ(Eval("FN#ACUM(FN#ACUM(0;j;1;32767);i;1;32767)"), "E 129");
  EXPECT_EQ(Detail().rfind("Work budget spent", 0), 0u) << Detail();
  // The next piece of work has a full budget again.
  EXPECT_EQ(Eval("FN#ACUM(FN#ACUM(1;j;1;100);i;1;100)"), "N 10000");
}

TEST_F(WorkBudgetTest, TheBudgetCoversOnePieceOfWork) {
  rt->store<WorkBudget>().units = 1000;
  EXPECT_EQ(Eval("FN#ACUM(1;i;1;900)"), "N 900");
  EXPECT_EQ(Eval("FN#ACUM(1;i;1;900)"), "N 900");  // refilled for each top-level expression
  EXPECT_EQ(Eval("FN#ACUM(1;i;1;1200)"), "E 129");
}

TEST_F(WorkBudgetTest, AnInterruptStopsTheWork) {
  RequestInterrupt();
  EXPECT_EQ(Eval("FN#ACUM(1;i;1;10)"), "E 122");
  EXPECT_EQ(Detail().rfind("Interrupted", 0), 0u) << Detail();
  ClearInterrupt();
  EXPECT_EQ(Eval("FN#ACUM(1;i;1;10)"), "N 10");
}

}  // namespace
}  // namespace vendalo
