// Evaluations per second of typical formulas, and for comparison Lua 5.4
// compiling and running the same formula from its text each time (the
// evaluator, too, reads the text afresh at every evaluation).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/evaluator.h"
#include "lang/variable_store.h"

#if VENDALO_HAVE_LUA
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

namespace vendalo {
namespace {

// A started runtime with the variables a formula uses.
class BenchRuntime {
 public:
  explicit BenchRuntime(const char* setup) {
    rt_.blocks().Configure(0xFFFF, 512);  // the application's result-stack size
    ok_ = rt_.CreateCoreStores() == 0 && CreateVariables(rt_) == 0 &&
          EvaluateForEffect(rt_, TextValue::Of(setup)) == 0;
  }
  bool ok() const { return ok_; }
  Runtime& rt() { return rt_; }

 private:
  Runtime rt_;
  bool ok_ = false;
};

void RunFormula(benchmark::State& state, const char* setup, const char* formula,
                const char* reset) {
  BenchRuntime b(setup);
  if (!b.ok()) {
    state.SkipWithError("runtime start-up failed");
    return;
  }
  Runtime& rt = b.rt();
  const TextValue text = TextValue::Of(formula);
  const TextValue again = TextValue::Of(reset);
  ResultStack& rs = rt.results();
  const std::uint16_t mark = rs.TakeMark();
  std::uint32_t n = 0;
  for (auto _ : state) {
    Code r = Evaluate(rt, text);
    if (r >= 128) {
      state.SkipWithError("evaluation failed");
      break;
    }
    benchmark::DoNotOptimize(rs.TopText().ptr);
    rs.ReleaseTo(mark);
    // Keep accumulating values inside 32 bits.
    if (++n == 1000000) {
      n = 0;
      (void)EvaluateForEffect(rt, again);
    }
  }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void BM_EvalAssignArithmetic(benchmark::State& state) {
  RunFormula(state, "x#=0;q#=2", "x#=x#+1.5*q#", "x#=0");
}
BENCHMARK(BM_EvalAssignArithmetic);

void BM_EvalTextConcatCompare(benchmark::State& state) {
  RunFormula(state, "a$='John';b$='Smith'", "c$=a$+' '+b$;c$=='JOHN*'", "");
}
BENCHMARK(BM_EvalTextConcatCompare);

// A date number moved by a year with the multiplier of the named constants.
void BM_EvalDateShift(benchmark::State& state) {
  RunFormula(state, "day#=20240131", "due#=day#+.datey", "");
}
BENCHMARK(BM_EvalDateShift);

void BM_EvalCondition(benchmark::State& state) {
  RunFormula(state, "q#=5;s$='OPEN'", "q#>0&&s$=='OPEN'", "");
}
BENCHMARK(BM_EvalCondition);

#if VENDALO_HAVE_LUA
void RunLua(benchmark::State& state, const char* setup, const char* chunk) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dostring(L, setup) != LUA_OK) {
    state.SkipWithError("lua set-up failed");
    lua_close(L);
    return;
  }
  for (auto _ : state) {
    if (luaL_loadstring(L, chunk) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  lua_close(L);
}

void BM_LuaAssignArithmetic(benchmark::State& state) { RunLua(state, "x=0 q=2", "x=x+1.5*q"); }
BENCHMARK(BM_LuaAssignArithmetic);

void BM_LuaTextConcatCompare(benchmark::State& state) {
  RunLua(state, "a='John' b='Smith'", "c=a..' '..b r=c:sub(1,4):upper()=='JOHN'");
}
BENCHMARK(BM_LuaTextConcatCompare);
#endif

}  // namespace
}  // namespace vendalo
