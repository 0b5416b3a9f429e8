// The indexed file engine on a real device folder, next to SQLite running
// the same workload in the same process: one table (or data file) of
// 40-byte records with two keys, CODE and NAME + CODE.
//
//   Insert/N          N records inserted in random key order, one by one
//                     (SQLite: autocommit, synchronous off)
//   FindExact         exact finds of random codes in 100,000 records
//   FindPrefixNext10  a prefix find and 10 next-record steps
//   WalkKeyOrder      every record in key order
//   DeleteReinsert    10% of the records deleted, then inserted again
//
// The engine reads every compared record from the file (about log2(N)
// one-record reads per search) and keeps nothing cached, as it does in the
// runtime.  The counter "per_op" is the time of one operation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/dictionary_loader.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "lang/variable_store.h"
#include "platform/host_file_system.h"

#if VENDALO_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace vendalo {
namespace {

constexpr std::uint16_t kFile = 1;
// Must stay above 10000, or Keys would put this set in the same slot as the small one.
constexpr int kFindRecords = 100000;

// The keys of a data set: codes K0000000.. in random order, names from a
// small alphabet so that key 2 has long runs of equal prefixes.
struct DataSet {
  std::vector<std::string> codes, names;
  explicit DataSet(int n) {
    // The fixed seed gives each run, and both engines, the same names and the same insert order.
    std::mt19937 rng(20240315);
    for (int i = 0; i < n; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "K%07d", i);
      codes.push_back(code);
      std::string name;
      // Twelve letters from a to h; the record pads them to the 24 bytes of NAME.
      for (int j = 0; j < 12; ++j) name += static_cast<char>('a' + rng() % 8);
      names.push_back(name);
    }
    // Shuffling makes the inserts arrive out of key order. It also means that the first n / 10
    // codes, which the delete benchmarks take, are spread over the whole key range.
    std::shuffle(codes.begin(), codes.end(), rng);
  }
};

// Builds a set on first use and keeps it, so generating it costs nothing later. A slot keeps the
// size of its first request: use one size up to 10000 and one above it, as the callers do with
// 10000 and 100000.
const DataSet& Keys(int n) {
  static std::unique_ptr<DataSet> small, large;
  auto& slot = n <= 10000 ? small : large;
  if (!slot) slot = std::make_unique<DataSet>(n);
  return *slot;
}

// Folders made for the data sets that several benchmarks share; removed
// when the program ends.
struct SharedFolders {
  // The owner is a function-local static, so its destructor removes these folders at normal
  // program exit, after the benchmarks that share them have run.
  std::vector<std::string> paths;
  ~SharedFolders() {
    for (const auto& p : paths) std::filesystem::remove_all(p);
  }
};
SharedFolders& Shared() {
  static SharedFolders folders;
  return folders;
}

std::string TempFolder(const char* tag) {
  std::string base = (std::filesystem::temp_directory_path() / "vendalo-bench-").string() + tag +
                     "-XXXXXX";
  // mkdtemp replaces the XXXXXX in place and creates the folder, so it needs the string's own
  // writable buffer. The result is empty when it fails.
  char* made = mkdtemp(base.data());
  return made ? made : "";
}

// A runtime over a host folder with the dictionary of one file.
class Engine {
 public:
  explicit Engine(const std::string& folder) : folder_(folder) {
    // Key 1 is CODE; key 2 is NAME followed by CODE.
    std::FILE* d = std::fopen((folder + "/BEDICC.DAT").c_str(), "wb");
    if (d) {
      // The field widths 8, 24 and 8 make the 40-byte record that Insert builds. In the key lines,
      // 0001008 is position 1 with length 8 (CODE), and 0009024 is position 9 with length 24
      // (NAME). Change these and Insert together.
      std::fputs("01*               *01items\r\n01       008 ACODE\r\n01       024 ANAME\r\n"
                 "01       008 NQTY\r\n31<0001008>\r\n31<00090240001008>\r\n",
                 d);
      std::fclose(d);
    }
    ok_ = HostFileSystem::Create(folder, &files_) == perr::kOk;
    if (!ok_) return;
    Platform p;
    p.files = files_.get();
    rt_ = std::make_unique<Runtime>(p);
    rt_->blocks().Configure(256, 512);
    // The steps run in this order and stop at the first failure, leaving ok_ false. For the open,
    // statuses up to kEndOfFile are accepted, so reaching the end of a file without records does
    // not count as a failure.
    ok_ = rt_->CreateCoreStores() == 0 && CreateVariables(*rt_) == 0 &&
          LoadDictionary(*rt_, ""_tv, "BE"_tv, "\\My Documents"_tv) == 0 &&
          OpenDataFile(*rt_, kFile, openmode::kMakeCurrent) <= recstat::kEndOfFile;
  }
  ~Engine() {
    // Data files are closed while the runtime still exists. rt_ is null when the file system could
    // not be created.
    if (rt_) (void)CloseAllDataFiles(*rt_);
  }
  bool ok() const { return ok_; }
  Runtime& rt() { return *rt_; }

  // Lays the record out by position: code in bytes 0 to 7, name blank-padded in 8 to 31, and the
  // quantity 1 right-aligned in 32 to 39. Returns 0 when the record went in.
  Code Insert(const std::string& code, const std::string& name) {
    Runtime& rt = *rt_;
    if (Code c = ClearRecord(rt, kFile, half::kBoth)) return c;
    std::string record = code;
    record.resize(8, ' ');
    record += name;
    record.resize(32, ' ');
    record += "       1";
    if (Code c = SetRecord(rt, kFile, half::kCurrent, TextValue::Of(record))) return c;
    Code c = InsertRecord(rt, kFile);
    // A repeated key is reported as success, so callers stop only for other codes.
    return c == recstat::kRepeatedKey ? 0 : c;
  }

 private:
  std::string folder_;
  // Declared before rt_ so that it is destroyed after it; the runtime's platform holds a plain
  // pointer to this file system.
  std::unique_ptr<HostFileSystem> files_;
  std::unique_ptr<Runtime> rt_;
  bool ok_ = false;
};

// The library multiplies the count by the iterations, divides by the time and inverts the rate,
// which leaves seconds per operation. For example, 100,000 finds in 0.5 s are 200,000 per second,
// shown as 5 microseconds.
void PerOp(benchmark::State& state, double ops_per_iteration) {
  state.counters["per_op"] =
      benchmark::Counter(ops_per_iteration, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

// A folder holding the 100,000-record file, made once.
const std::string& FindFolder() {
  static std::string folder;
  if (folder.empty()) {
    folder = TempFolder("find");
    Shared().paths.push_back(folder);
    // The engine lives only in this block, so the data file is closed before a benchmark opens it
    // again. Insert results are ignored here; missing records show up as failed finds or a short
    // walk.
    Engine e(folder);
    const DataSet& keys = Keys(kFindRecords);
    for (int i = 0; i < kFindRecords && e.ok(); ++i) (void)e.Insert(keys.codes[i], keys.names[i]);
  }
  return folder;
}

void BM_EngineInsert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const DataSet& keys = Keys(n);
  for (auto _ : state) {
    // Making the folder and starting the engine are not timed. A new folder for each iteration
    // means that the inserts begin with an empty file.
    state.PauseTiming();
    std::string folder = TempFolder("insert");
    auto e = std::make_unique<Engine>(folder);
    if (!e->ok()) {
      state.SkipWithError("engine start failed");
      break;
    }
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) {
      if (e->Insert(keys.codes[i], keys.names[i])) {
        state.SkipWithError("insert failed");
        break;
      }
    }
    (void)CloseDataFile(e->rt(), kFile);
    // The data file was closed while the clock ran, so closing counts as part of the inserts. Only
    // the teardown is left out.
    state.PauseTiming();
    e.reset();
    std::filesystem::remove_all(folder);
    // Timing resumes before the iteration ends because the library's loop stops the timer itself.
    state.ResumeTiming();
  }
  PerOp(state, n);
}
// One iteration is already the whole workload of 10,000 or 100,000 inserts, so the library must
// not repeat it to collect time.
BENCHMARK(BM_EngineInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineFindExact(benchmark::State& state) {
  Engine e(FindFolder());
  const DataSet& keys = Keys(kFindRecords);
  // The SQLite twin uses the same seed, so both look up the same codes in the same order.
  std::mt19937 rng(7);
  const int finds = 100000;
  for (auto _ : state) {
    for (int i = 0; i < finds; ++i) {
      const std::string& code = keys.codes[rng() % kFindRecords];
      if (Find(e.rt(), kFile, 1, TextValue::Of(code), 0) != 0) state.SkipWithError("not found");
    }
  }
  PerOp(state, finds);
}
BENCHMARK(BM_EngineFindExact)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineFindPrefixNext10(benchmark::State& state) {
  Engine e(FindFolder());
  const DataSet& keys = Keys(kFindRecords);
  std::mt19937 rng(8);
  const int finds = 10000;
  for (auto _ : state) {
    for (int i = 0; i < finds; ++i) {
      // Six characters leave two digits open: K00123 covers K0012300 to K0012399. That is 100
      // records, enough for the find and its ten steps.
      std::string prefix = keys.codes[rng() % kFindRecords].substr(0, 6);
      if (Find(e.rt(), kFile, 1, TextValue::Of(prefix), 0) != 0) state.SkipWithError("no prefix");
      for (int step = 0; step < 10; ++step) (void)Navigate(e.rt(), kFile, navflag::kNext);
    }
  }
  PerOp(state, finds);
}
BENCHMARK(BM_EngineFindPrefixNext10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineWalkKeyOrder(benchmark::State& state) {
  Engine e(FindFolder());
  int records = 0;
  for (auto _ : state) {
    records = 0;
    // Any non-zero code ends the walk, whether the end of the file or an error. The count checked
    // after the loop tells them apart.
    for (Code c = Navigate(e.rt(), kFile, navflag::kTop); c == 0;
         c = Navigate(e.rt(), kFile, navflag::kNext))
      ++records;
  }
  if (records != kFindRecords) state.SkipWithError("walk missed records");
  PerOp(state, records);
}
BENCHMARK(BM_EngineWalkKeyOrder)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineDeleteReinsert(benchmark::State& state) {
  const int n = 10000;
  const DataSet& keys = Keys(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = TempFolder("delete");
    auto e = std::make_unique<Engine>(folder);
    for (int i = 0; i < n; ++i) (void)e->Insert(keys.codes[i], keys.names[i]);
    state.ResumeTiming();
    for (int i = 0; i < n / 10; ++i) {
      // DeleteRecord is given no key; it works on the record that the find has just made current.
      // The time of a delete therefore includes its find.
      if (Find(e->rt(), kFile, 1, TextValue::Of(keys.codes[i]), 0) != 0 ||
          DeleteRecord(e->rt(), kFile, 0) != 0)
        state.SkipWithError("delete failed");
    }
    for (int i = 0; i < n / 10; ++i) (void)e->Insert(keys.codes[i], keys.names[i]);
    (void)CloseDataFile(e->rt(), kFile);
    state.PauseTiming();
    e.reset();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  // 1,000 deletes and 1,000 inserts make 2,000 operations; the untimed filling is not counted.
  PerOp(state, 2 * (n / 10));
}
BENCHMARK(BM_EngineDeleteReinsert)->Unit(benchmark::kMillisecond)->Iterations(1);

#if VENDALO_HAVE_SQLITE

class Sql {
 public:
  // Stops at the first failure. The table must exist before the indexes and the prepared
  // statements that name it. IF NOT EXISTS lets the same constructor make a new file or reopen the
  // filled one from SqlFindFile.
  explicit Sql(const std::string& path) {
    ok_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
          Exec("PRAGMA synchronous=OFF") &&
          Exec("CREATE TABLE IF NOT EXISTS items(code TEXT, name TEXT, qty INTEGER)") &&
          Exec("CREATE INDEX IF NOT EXISTS k1 ON items(code)") &&
          Exec("CREATE INDEX IF NOT EXISTS k2 ON items(name, code)") &&
          Prepare("INSERT INTO items VALUES(?1, ?2, 1)", &insert_) &&
          Prepare("SELECT code, name, qty FROM items WHERE code = ?1", &find_) &&
          Prepare("SELECT code, name, qty FROM items WHERE code >= ?1 ORDER BY code LIMIT 11",
                  &prefix_) &&
          Prepare("DELETE FROM items WHERE code = ?1", &delete_);
  }
  ~Sql() {
    // Statements go first, since sqlite3_close refuses a connection that still has open ones.
    // Finalizing a null pointer, left by a constructor that stopped early, does nothing.
    for (sqlite3_stmt* s : {insert_, find_, prefix_, delete_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  bool ok() const { return ok_; }
  bool Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  bool Insert(const std::string& code, const std::string& name) {
    return Run1(insert_, code, &name) == SQLITE_DONE;
  }
  bool Find(const std::string& code) { return Run1(find_, code, nullptr) == SQLITE_ROW; }
  // Returns up to 11 rows, the first match and ten following, to mirror a find with ten next
  // steps. The query takes codes from the prefix onward, so rows past the prefix would count too.
  int Prefix(const std::string& prefix) {
    sqlite3_reset(prefix_);
    sqlite3_bind_text(prefix_, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(prefix_) == SQLITE_ROW) {
      // Reading a column and keeping the value from being optimized away makes the loop fetch row
      // data, not just step.
      benchmark::DoNotOptimize(sqlite3_column_text(prefix_, 1));
      ++rows;
    }
    return rows;
  }
  // SQLITE_DONE means that the statement ran; it is also the result when no row had this code.
  bool Delete(const std::string& code) { return Run1(delete_, code, nullptr) == SQLITE_DONE; }
  int Walk() {
    sqlite3_stmt* s = nullptr;
    Prepare("SELECT code, name, qty FROM items ORDER BY code", &s);
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
      ++rows;
    }
    sqlite3_finalize(s);
    return rows;
  }

 private:
  bool Prepare(const char* sql, sqlite3_stmt** s) {
    return sqlite3_prepare_v2(db_, sql, -1, s, nullptr) == SQLITE_OK;
  }
  // Runs a statement up to its first row or its end. Pass null for b when the statement has one
  // parameter. The reset comes first because a find stops on its row and leaves the statement
  // active until the next call.
  int Run1(sqlite3_stmt* s, const std::string& a, const std::string* b) {
    sqlite3_reset(s);
    // SQLITE_STATIC makes SQLite use the caller's bytes without a copy, so the string must outlive
    // the step below. The next call binds new text before it steps again.
    sqlite3_bind_text(s, 1, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
    if (b) sqlite3_bind_text(s, 2, b->data(), static_cast<int>(b->size()), SQLITE_STATIC);
    int r = sqlite3_step(s);
    if (r == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
    return r;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_ = nullptr, *find_ = nullptr, *prefix_ = nullptr, *delete_ = nullptr;
  bool ok_ = false;
};

const std::string& SqlFindFile() {
  static std::string path;
  if (path.empty()) {
    std::string folder = TempFolder("sqlfind");
    Shared().paths.push_back(folder);
    path = folder + "/items.db";
    // Closed at the end of this block, before the path is handed to benchmarks that open their own
    // connection.
    Sql db(path);
    const DataSet& keys = Keys(kFindRecords);
    for (int i = 0; i < kFindRecords && db.ok(); ++i) (void)db.Insert(keys.codes[i], keys.names[i]);
  }
  return path;
}

void BM_SqliteInsert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const DataSet& keys = Keys(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = TempFolder("sqlinsert");
    auto db = std::make_unique<Sql>(folder + "/items.db");
    state.ResumeTiming();
    for (int i = 0; i < n; ++i)
      if (!db->Insert(keys.codes[i], keys.names[i])) state.SkipWithError("insert failed");
    // Closing the database is timed, to match the timed CloseDataFile in the engine's insert
    // benchmark.
    db.reset();
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  PerOp(state, n);
}
BENCHMARK(BM_SqliteInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqliteFindExact(benchmark::State& state) {
  Sql db(SqlFindFile());
  const DataSet& keys = Keys(kFindRecords);
  std::mt19937 rng(7);
  const int finds = 100000;
  for (auto _ : state)
    for (int i = 0; i < finds; ++i)
      if (!db.Find(keys.codes[rng() % kFindRecords])) state.SkipWithError("not found");
  PerOp(state, finds);
}
BENCHMARK(BM_SqliteFindExact)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqliteFindPrefixNext10(benchmark::State& state) {
  Sql db(SqlFindFile());
  const DataSet& keys = Keys(kFindRecords);
  // Same seed as the engine's prefix benchmark, so the prefixes match one for one.
  std::mt19937 rng(8);
  const int finds = 10000;
  for (auto _ : state)
    for (int i = 0; i < finds; ++i)
      if (db.Prefix(keys.codes[rng() % kFindRecords].substr(0, 6)) == 0)
        state.SkipWithError("no prefix");
  PerOp(state, finds);
}
BENCHMARK(BM_SqliteFindPrefixNext10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqliteWalkKeyOrder(benchmark::State& state) {
  Sql db(SqlFindFile());
  int rows = 0;
  for (auto _ : state) rows = db.Walk();
  if (rows != kFindRecords) state.SkipWithError("walk missed records");
  PerOp(state, rows);
}
BENCHMARK(BM_SqliteWalkKeyOrder)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqliteDeleteReinsert(benchmark::State& state) {
  const int n = 10000;
  const DataSet& keys = Keys(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = TempFolder("sqldelete");
    auto db = std::make_unique<Sql>(folder + "/items.db");
    // One transaction keeps the untimed filling short. The timed deletes and inserts below run
    // outside it, each committing on its own.
    db->Exec("BEGIN");
    for (int i = 0; i < n; ++i) (void)db->Insert(keys.codes[i], keys.names[i]);
    db->Exec("COMMIT");
    state.ResumeTiming();
    for (int i = 0; i < n / 10; ++i)
      if (!db->Delete(keys.codes[i])) state.SkipWithError("delete failed");
    for (int i = 0; i < n / 10; ++i) (void)db->Insert(keys.codes[i], keys.names[i]);
    // Closes inside the timed part, as the engine version does, and before the folder is removed.
    db.reset();
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  PerOp(state, 2 * (n / 10));
}
BENCHMARK(BM_SqliteDeleteReinsert)->Unit(benchmark::kMillisecond)->Iterations(1);

#endif  // VENDALO_HAVE_SQLITE

}  // namespace
}  // namespace vendalo
