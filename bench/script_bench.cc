// Statements per second of the script runner: tight loops whose every
// statement is counted, run as an entry point of a script loaded once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_files.h"
#include "core/runtime.h"
#include "lang/variable_store.h"
#include "platform/memory_file_system.h"
#include "script/script_loader.h"
#include "script/script_runner.h"

namespace vendalo {
namespace {

// A started runtime over an in-memory device holding one script; with
// `with_files`, also the subsystems and the open files of
// bench/bench_files.h.
class BenchRuntime {
 public:
  BenchRuntime(const std::string& script, bool with_files) {
    Platform p;
    p.files = &files_;
    rt_ = std::make_unique<Runtime>(p);
    rt_->blocks().Configure(0xFFFF, 512);  // the application's result-stack size
    ok_ = files_.PutFile("bench.prc", script) == perr::kOk && rt_->CreateCoreStores() == 0 &&
          CreateVariables(*rt_) == 0;
    if (ok_ && with_files) {
      started_ = true;
      ok_ = bench::OpenBenchFiles(*rt_, files_);
    }
    ok_ = ok_ && LoadScript(*rt_, "bench.prc"_tv) == 0;
  }
  ~BenchRuntime() {
    if (started_) {
      (void)StopSubsystems(*rt_);
      (void)rt_->ReleaseCoreStores();
      return;
    }
    (void)ReleaseScripts(*rt_);
    (void)ReleaseVariables(*rt_);
    (void)rt_->ReleaseCoreStores();
  }
  bool ok() const { return ok_; }
  Runtime& rt() { return *rt_; }

 private:
  MemoryFileSystem files_;
  std::unique_ptr<Runtime> rt_;
  bool ok_ = false;
  bool started_ = false;
};

// Runs entry `entry` once per iteration; each run carries out `statements`.
void RunLoop(benchmark::State& state, const std::string& script, std::uint32_t statements,
             bool with_files = false) {
  BenchRuntime b(script, with_files);
  if (!b.ok()) {
    state.SkipWithError("runtime start-up failed");
    return;
  }
  for (auto _ : state) {
    if (RunScript(b.rt(), "Loop"_tv, TextValue(), 0) != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.counters["statements/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * statements, benchmark::Counter::kIsRate);
}

// i=0, then 1000 rounds of DO_WHILE, i=i+1, LOOP, the DO_WHILE that ends
// it and the END: 3003 statements.
void BM_ScriptTightLoop(benchmark::State& state) {
  RunLoop(state, "DEF_FN Loop\r\ni=0\r\nDO_WHILE i<1000\r\ni=i+1\r\nLOOP\r\nEND\r\n", 3003);
}
BENCHMARK(BM_ScriptTightLoop);

// A counted loop around a subroutine: n#=0 and i=0, then 1000 rounds of
// DO, i=i+1, GOSUB, the subroutine's two statements and LOOP_UNTIL, and
// the END: 6003 statements.
void BM_ScriptLoopWithGosub(benchmark::State& state) {
  RunLoop(state,
          "DEF_FN Loop\r\nn#=0\r\ni=0\r\nDO\r\ni=i+1\r\nGOSUB ADD\r\nLOOP_UNTIL i>=1000\r\n"
          "END\r\n:ADD\r\nn#=n#+i\r\nRETURN\r\n",
          6003);
}
BENCHMARK(BM_ScriptLoopWithGosub);

// The tight loop with a formula over two numeric fields in each round:
// 4003 statements.
void BM_ScriptFieldReference(benchmark::State& state) {
  RunLoop(state,
          "DEF_FN Loop\r\ni=0\r\nDO_WHILE i<1000\r\ni=i+1\r\nn#=STOCK{items}-QTY{lines}\r\n"
          "LOOP\r\nEND\r\n",
          4003, true);
}
BENCHMARK(BM_ScriptFieldReference);

// The tight loop with a built-in call over a text field in each round:
// 4003 statements.
void BM_ScriptBuiltinCall(benchmark::State& state) {
  RunLoop(state,
          "DEF_FN Loop\r\ni=0\r\nDO_WHILE i<1000\r\ni=i+1\r\n"
          "t$=FN$MIDS(NAME{customers};1;10)\r\nLOOP\r\nEND\r\n",
          4003, true);
}
BENCHMARK(BM_ScriptBuiltinCall);

}  // namespace
}  // namespace vendalo
