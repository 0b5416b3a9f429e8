// Evaluations per second of typical formulas, and for comparison Lua 5.4
// compiling and running the same formula from its text each time (the
// evaluator, too, reads the text afresh at every evaluation).
//
// At the end the program prints, for every formula that has a Lua twin, the
// ratio of the two CPU times per evaluation measured in this run (medians
// when --benchmark_repetitions is given): ratios from one run are what the
// speed targets are written against, since the machine's load moves both
// sides alike.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_files.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/evaluator.h"
#include "lang/variable_store.h"
#include "platform/memory_file_system.h"

#if VENDALO_HAVE_LUA
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

namespace vendalo {
namespace {

// A started runtime with the variables a formula uses and, when asked, the
// subsystems and the open files of bench/bench_files.h.
class BenchRuntime {
 public:
  BenchRuntime(const char* setup, bool with_files) {
    Platform p;
    p.files = &files_;
    rt_ = std::make_unique<Runtime>(p);
    rt_->blocks().Configure(0xFFFF, 512);  // the application's result-stack size
    ok_ = rt_->CreateCoreStores() == 0 && CreateVariables(*rt_) == 0;
    if (ok_ && with_files) {
      started_ = true;
      ok_ = bench::OpenBenchFiles(*rt_, files_);
    }
    ok_ = ok_ && EvaluateForEffect(*rt_, TextValue::Of(setup)) == 0;
  }
  ~BenchRuntime() {
    if (started_) (void)StopSubsystems(*rt_);
  }
  bool ok() const { return ok_; }
  Runtime& rt() { return *rt_; }

 private:
  MemoryFileSystem files_;
  std::unique_ptr<Runtime> rt_;
  bool ok_ = false;
  bool started_ = false;
};

void RunFormula(benchmark::State& state, const char* setup, const char* formula,
                const char* reset, bool with_files = false) {
  BenchRuntime b(setup, with_files);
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
    // Keep accumulating values inside their range.
    if (++n == 10000) {
      n = 0;
      (void)EvaluateForEffect(rt, again);
    }
  }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void BM_EvalIntegerArithmetic(benchmark::State& state) {
  RunFormula(state, "x=0", "x=x+1*2", "x=0");
}
BENCHMARK(BM_EvalIntegerArithmetic);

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

// Two numeric fields of the current records of two open files.
void BM_EvalFieldReference(benchmark::State& state) {
  RunFormula(state, "", "STOCK{items}-QTY{lines}", "", true);
}
BENCHMARK(BM_EvalFieldReference);

// A built-in call over a text field.
void BM_EvalBuiltinCall(benchmark::State& state) {
  RunFormula(state, "", "FN$MIDS(NAME{customers};1;10)", "", true);
}
BENCHMARK(BM_EvalBuiltinCall);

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

void BM_LuaIntegerArithmetic(benchmark::State& state) { RunLua(state, "x=0", "x=x+1*2"); }
BENCHMARK(BM_LuaIntegerArithmetic);

void BM_LuaAssignArithmetic(benchmark::State& state) { RunLua(state, "x=0 q=2", "x=x+1.5*q"); }
BENCHMARK(BM_LuaAssignArithmetic);

void BM_LuaTextConcatCompare(benchmark::State& state) {
  RunLua(state, "a='John' b='Smith'", "c=a..' '..b r=c:sub(1,4):upper()=='JOHN'");
}
BENCHMARK(BM_LuaTextConcatCompare);

// The records as tables of fields, the nearest Lua has to a current record.
constexpr const char kLuaRecords[] =
    "items={CODE='A100',NAME='Widget',STOCK='250'} lines={ORDER='O1',ITEM='A100',QTY='12'} "
    "customers={CODE='C7',NAME='Harrington Wholesale Supplies'}";

void BM_LuaFieldReference(benchmark::State& state) {
  RunLua(state, kLuaRecords, "r=tonumber(items.STOCK)-tonumber(lines.QTY)");
}
BENCHMARK(BM_LuaFieldReference);

void BM_LuaBuiltinCall(benchmark::State& state) {
  RunLua(state, kLuaRecords, "r=string.sub(customers.NAME,1,10)");
}
BENCHMARK(BM_LuaBuiltinCall);
#endif

// The console output, and the CPU time per evaluation of each benchmark
// (the median when repetitions are run).
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (median || single)
        ns_[r.run_name.function_name] = r.GetAdjustedCPUTime() * NanosPerUnit(r.time_unit);
    }
  }
  double Nanos(const std::string& name) const {
    auto it = ns_.find(name);
    return it == ns_.end() ? 0 : it->second;
  }

 private:
  static double NanosPerUnit(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kMicrosecond: return 1e3;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kSecond: return 1e9;
      default: return 1;
    }
  }
  std::map<std::string, double> ns_;
};

struct Pair {
  const char* formula;
  const char* ours;
  const char* lua;
  double target;  // 0: reported without a target
};
constexpr Pair kPairs[] = {
    {"x=x+1*2", "BM_EvalIntegerArithmetic", "BM_LuaIntegerArithmetic", 0.20},
    {"x#=x#+1.5*q#", "BM_EvalAssignArithmetic", "BM_LuaAssignArithmetic", 0.15},
    {"c$=a$+' '+b$;c$=='JOHN*'", "BM_EvalTextConcatCompare", "BM_LuaTextConcatCompare", 0.15},
    {"STOCK{items}-QTY{lines}", "BM_EvalFieldReference", "BM_LuaFieldReference", 0},
    {"FN$MIDS(NAME{customers};1;10)", "BM_EvalBuiltinCall", "BM_LuaBuiltinCall", 0},
};

void PrintRatios(const RatioReporter& r) {
  std::printf("\n%-32s %10s %10s %8s %8s\n", "formula", "ours ns", "Lua ns", "ratio", "target");
  for (const Pair& p : kPairs) {
    double ours = r.Nanos(p.ours), lua = r.Nanos(p.lua);
    if (ours <= 0) continue;
    if (lua <= 0) {
      std::printf("%-32s %10.0f %10s\n", p.formula, ours, "-");
      continue;
    }
    const double ratio = ours / lua;  // our time per evaluation over Lua's
    if (p.target > 0)
      std::printf("%-32s %10.0f %10.0f %7.3fx %7.2fx %s\n", p.formula, ours, lua, ratio, p.target,
                  ratio <= p.target ? "met" : "MISSED");
    else
      std::printf("%-32s %10.0f %10.0f %7.3fx %8s\n", p.formula, ours, lua, ratio, "-");
  }
}

}  // namespace
}  // namespace vendalo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vendalo::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  vendalo::PrintRatios(reporter);
  return 0;
}
