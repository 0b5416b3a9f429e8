// The indexed file engine on a real device folder, next to SQLite running
// the same workload in the same process: one table (or data file) of
// 64-byte records (CODE 8, NAME 40, CITY 16) with two keys, CODE and
// NAME + CODE, 100,000 records.
//
//   Insert            records inserted in random key order, one by one
//   FindExact         exact finds of random codes
//   FindPrefixNext10  a prefix find and 10 next-record steps
//   WalkKeyOrder      every record in key order
//   DeleteReinsert    10,000 records deleted, then inserted again
//
// The engine runs shared (a plain open: every operation under the
// journal's lock, as when other programs may have the file open) and
// exclusive (the file held with its lock file).  SQLite runs with
// synchronous=OFF (neither side calls fsync) in three ways: autocommit
// with the default rollback journal, autocommit with WAL, and everything
// in one transaction.  The counter "per_op" is the time of one operation;
// the last benchmark prints the ratios engine / SQLite of this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <map>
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

// The dictionary that Engine writes declares a single file, items, so every engine call in the
// benchmarks uses file number 1.
constexpr std::uint16_t kFile = 1;

// The keys of a data set: codes K0000000.. in random order, names from a
// small alphabet so that key 2 has long runs of equal prefixes.
struct DataSet {
  std::vector<std::string> codes, names;
  // The generator has a fixed seed, so the engine and SQLite get the same keys in the same order.
  // Codes are numbered from 0, and "K%07d" gives exactly the 8 characters of the CODE field (i =
  // 42 becomes K0000042). Names are 12 letters from a to h.
  explicit DataSet(int n) {
    std::mt19937 rng(20240315);
    for (int i = 0; i < n; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "K%07d", i);
      codes.push_back(code);
      std::string name;
      for (int j = 0; j < 12; ++j) name += static_cast<char>('a' + rng() % 8);
      names.push_back(name);
    }
    // Only the codes are shuffled, after the names are drawn. Position i in both vectors still
    // makes one record, and inserting in index order means random order for key 1.
    std::shuffle(codes.begin(), codes.end(), rng);
  }
};

// The size only picks one of two cached sets, and the first call for a slot fixes its contents.
// Benchmarks call this before starting their stopwatch, so generating the keys is not in the
// table's times.
const DataSet& Keys(int n) {
  static std::unique_ptr<DataSet> small, large;
  auto& slot = n <= 10000 ? small : large;
  if (!slot) slot = std::make_unique<DataSet>(n);
  return *slot;
}

// Folders made for the data sets that several benchmarks share; removed
// when the program ends.
struct SharedFolders {
  std::vector<std::string> paths;
  // Runs at normal program exit, because the one instance is a static in Shared(). A folder should
  // be registered as soon as it is made, so that it is removed even if filling it fails.
  ~SharedFolders() {
    for (const auto& p : paths) std::filesystem::remove_all(p);
  }
};
SharedFolders& Shared() {
  static SharedFolders folders;
  return folders;
}

// mkdtemp replaces the XXXXXX in place, which is why it gets the string's own writable buffer.
// Each call makes a new, empty folder; the result is "" when none could be made.
std::string TempFolder(const char* tag) {
  std::string base = (std::filesystem::temp_directory_path() / "vendalo-bench-").string() + tag +
                     "-XXXXXX";
  char* made = mkdtemp(base.data());
  return made ? made : "";
}

// A runtime over a host folder with the dictionary of one file.
class Engine {
 public:
  // Writes the dictionary, then brings the runtime up just far enough to open the file, stopping
  // at the first step that fails; ok() tells the outcome. Only BEDICC.DAT is rewritten, so an
  // Engine over a folder that already holds records opens them again. That is how the find and
  // walk benchmarks reuse one data set.
  Engine(const std::string& folder, std::uint8_t mode) : folder_(folder) {
    // Key 1 is CODE; key 2 is NAME followed by CODE.
    std::FILE* d = std::fopen((folder + "/BEDICC.DAT").c_str(), "wb");
    if (d) {
      // The fields are 8, 40 and 16 characters wide, 64 in all. A key part is a 4-digit start
      // counted from 1 and a 3-digit length: 0001 008 is CODE, and 0009 040 followed by 0001 008
      // is NAME and then CODE. A change of widths here must be matched by the key parts and by the
      // padding in Insert.
      std::fputs("01*               *01items\r\n01       008 ACODE\r\n01       040 ANAME\r\n"
                 "01       016 ACITY\r\n31<0001008>\r\n31<00090400001008>\r\n",
                 d);
      std::fclose(d);
    }
    ok_ = HostFileSystem::Create(folder, &files_) == perr::kOk;
    if (!ok_) return;
    Platform p;
    p.files = files_.get();
    rt_ = std::make_unique<Runtime>(p);
    rt_->blocks().Configure(256, 512);
    // The order matters: the dictionary has to be loaded before the file it declares can be opened
    // by number. For the open, any status up to kEndOfFile counts as success, not just 0.
    ok_ = rt_->CreateCoreStores() == 0 && CreateVariables(*rt_) == 0 &&
          LoadDictionary(*rt_, ""_tv, "BE"_tv, "\\My Documents"_tv) == 0 &&
          OpenDataFile(*rt_, kFile, mode) <= recstat::kEndOfFile;
  }
  ~Engine() {
    // The files are closed while the runtime still exists; rt_ is null when the device folder
    // could not be opened. The members then go in reverse order, so the runtime is destroyed
    // before files_, to which its platform holds a plain pointer.
    if (rt_) (void)CloseAllDataFiles(*rt_);
  }
  bool ok() const { return ok_; }
  Runtime& rt() { return *rt_; }

  // Builds the fixed-width record by padding to the end of each field: the code to 8, the name to
  // 48, then a 16-character city, which makes 64. Returns 0 or the code of the first step that
  // failed.
  Code Insert(const std::string& code, const std::string& name) {
    Runtime& rt = *rt_;
    if (Code c = ClearRecord(rt, kFile, half::kBoth)) return c;
    std::string record = code;
    record.resize(8, ' ');
    record += name;
    record.resize(48, ' ');
    record += "Madrid          ";
    if (Code c = SetRecord(rt, kFile, half::kCurrent, TextValue::Of(record))) return c;
    Code c = InsertRecord(rt, kFile);
    // A repeated-key status is not a failure for the benchmarks, so it is turned into 0.
    return c == recstat::kRepeatedKey ? 0 : c;
  }

 private:
  std::string folder_;
  std::unique_ptr<HostFileSystem> files_;
  std::unique_ptr<Runtime> rt_;
  bool ok_ = false;
};

// Per-operation times of this run, by benchmark, for the ratio table.
std::map<std::string, double>& Results() {
  // Holds seconds per operation. BM_Ratios looks entries up by exact name, so the names given to
  // Stopwatch::Report and the strings in its rows must stay the same.
  static std::map<std::string, double> results;
  return results;
}

// The two flags together turn a count into seconds per operation: 100,000 operations in an
// iteration of 0.5 s are 200,000 per second, inverted 5 microseconds. This uses the library's own
// timing of the whole loop body, including set-up and removal of folders, unlike the stopwatch's
// figure in the ratio table.
void PerOp(benchmark::State& state, double ops_per_iteration) {
  state.counters["per_op"] =
      benchmark::Counter(ops_per_iteration, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

// Times the measured part of an iteration by hand as well, for the table.
class Stopwatch {
 public:
  void Start() { start_ = std::chrono::steady_clock::now(); }
  // Adds to the total, so several Start and Stop pairs sum up and whatever lies between them is
  // left out.
  void Stop() { total_ += std::chrono::steady_clock::now() - start_; }
  // `ops` is the count of one iteration, while total_ covers all of them. The table's figure is
  // therefore right only for benchmarks registered with Iterations(1), as those here are.
  void Report(benchmark::State& state, const std::string& name, double ops) {
    PerOp(state, ops);
    Results()[name] = std::chrono::duration<double>(total_).count() / ops;
  }

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::duration total_{};
};

constexpr int kRecords = 100000;
constexpr int kReinserted = 10000;
// The open modes double as benchmark arguments: each is passed through Arg and cast back from
// state.range(0).
constexpr std::uint8_t kSharedOpen = openmode::kMakeCurrent;
constexpr std::uint8_t kExclusiveOpen = openmode::kMakeCurrent | openmode::kExclusive;

const char* ModeName(std::uint8_t mode) { return mode == kSharedOpen ? "shared" : "exclusive"; }

// A folder holding the 100,000-record file, made once.
const std::string& FindFolder() {
  // Filled on the first call, so whichever benchmark comes first pays for it, before its stopwatch
  // starts. The Engine ends with the block, which closes the file before another Engine opens it
  // or the folder is copied. Users must leave the records as they are; the delete benchmark works
  // on a copy.
  static std::string folder;
  if (folder.empty()) {
    folder = TempFolder("find");
    Shared().paths.push_back(folder);
    Engine e(folder, kSharedOpen);
    const DataSet& keys = Keys(kRecords);
    // Insert results are dropped here; a short data set shows up later, when the walk compares its
    // count with kRecords.
    for (int i = 0; i < kRecords && e.ok(); ++i) (void)e.Insert(keys.codes[i], keys.names[i]);
  }
  return folder;
}

void BM_EngineInsert(benchmark::State& state) {
  const std::uint8_t mode = static_cast<std::uint8_t>(state.range(0));
  const DataSet& keys = Keys(kRecords);
  Stopwatch watch;
  for (auto _ : state) {
    std::string folder = TempFolder("insert");
    auto e = std::make_unique<Engine>(folder, mode);
    if (!e->ok()) {
      state.SkipWithError("engine start failed");
      break;
    }
    // Starting the engine is outside the measured part, but closing the file is inside it, so work
    // put off until the close is counted. The SQLite benchmark likewise closes its database before
    // stopping the watch.
    watch.Start();
    for (int i = 0; i < kRecords; ++i) {
      if (e->Insert(keys.codes[i], keys.names[i])) {
        state.SkipWithError("insert failed");
        // Leaves only the insert loop; the rest of the iteration still closes the file and removes
        // the folder.
        break;
      }
    }
    (void)CloseDataFile(e->rt(), kFile);
    watch.Stop();
    e.reset();
    std::filesystem::remove_all(folder);
  }
  watch.Report(state, std::string("insert ") + ModeName(mode), kRecords);
}
BENCHMARK(BM_EngineInsert)
    ->Arg(kSharedOpen)
    ->Arg(kExclusiveOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_EngineFindExact(benchmark::State& state) {
  const std::uint8_t mode = static_cast<std::uint8_t>(state.range(0));
  Engine e(FindFolder(), mode);
  const DataSet& keys = Keys(kRecords);
  // The SQLite version uses the same seed, so both sides look up the same codes in the same order.
  // The seed of the prefix benchmarks is shared in the same way.
  std::mt19937 rng(7);
  const int finds = 100000;
  Stopwatch watch;
  for (auto _ : state) {
    watch.Start();
    for (int i = 0; i < finds; ++i) {
      const std::string& code = keys.codes[rng() % kRecords];
      if (Find(e.rt(), kFile, 1, TextValue::Of(code), 0) != 0) state.SkipWithError("not found");
    }
    watch.Stop();
  }
  watch.Report(state, std::string("find ") + ModeName(mode), finds);
}
BENCHMARK(BM_EngineFindExact)
    ->Arg(kSharedOpen)
    ->Arg(kExclusiveOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_EngineFindPrefixNext10(benchmark::State& state) {
  Engine e(FindFolder(), kSharedOpen);
  const DataSet& keys = Keys(kRecords);
  std::mt19937 rng(8);
  const int finds = 10000;
  Stopwatch watch;
  for (auto _ : state) {
    watch.Start();
    for (int i = 0; i < finds; ++i) {
      // Six characters are K and five digits, leaving two digits open: K00123 matches the 100
      // codes K0012300 to K0012399.
      std::string prefix = keys.codes[rng() % kRecords].substr(0, 6);
      if (Find(e.rt(), kFile, 1, TextValue::Of(prefix), 0) != 0) state.SkipWithError("no prefix");
      for (int step = 0; step < 10; ++step) (void)Navigate(e.rt(), kFile, navflag::kNext);
    }
    watch.Stop();
  }
  // One operation in this figure is a find together with its ten steps, not a single step.
  watch.Report(state, "prefix+10 shared", finds);
}
BENCHMARK(BM_EngineFindPrefixNext10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineWalkKeyOrder(benchmark::State& state) {
  const std::uint8_t mode = static_cast<std::uint8_t>(state.range(0));
  Engine e(FindFolder(), mode);
  int records = 0;
  Stopwatch watch;
  for (auto _ : state) {
    records = 0;
    watch.Start();
    // Any code other than 0 ends the walk, whether it is the end of the file or an error. The
    // comparison of the count with kRecords after the loop tells the two apart.
    for (Code c = Navigate(e.rt(), kFile, navflag::kTop); c == 0;
         c = Navigate(e.rt(), kFile, navflag::kNext))
      ++records;
    watch.Stop();
  }
  if (records != kRecords) state.SkipWithError("walk missed records");
  watch.Report(state, std::string("walk ") + ModeName(mode), records);
}
BENCHMARK(BM_EngineWalkKeyOrder)
    ->Arg(kSharedOpen)
    ->Arg(kExclusiveOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_EngineDeleteReinsert(benchmark::State& state) {
  const std::uint8_t mode = static_cast<std::uint8_t>(state.range(0));
  const DataSet& keys = Keys(kRecords);
  Stopwatch watch;
  for (auto _ : state) {
    std::string folder = TempFolder("delete");
    // Works on a copy, because the shared folder must keep all its records for the other
    // benchmarks. The target exists already but is empty, so the copy puts the folder's contents
    // straight into it.
    std::filesystem::copy(FindFolder(), folder, std::filesystem::copy_options::recursive |
                                                    std::filesystem::copy_options::overwrite_existing);
    auto e = std::make_unique<Engine>(folder, mode);
    watch.Start();
    for (int i = 0; i < kReinserted; ++i) {
      // Find makes the record current and DeleteRecord then removes it, so a delete here includes
      // its lookup. As the codes are shuffled, the first 10,000 are spread over the whole key
      // range.
      if (Find(e->rt(), kFile, 1, TextValue::Of(keys.codes[i]), 0) != 0 ||
          DeleteRecord(e->rt(), kFile, 0) != 0)
        state.SkipWithError("delete failed");
    }
    for (int i = 0; i < kReinserted; ++i) (void)e->Insert(keys.codes[i], keys.names[i]);
    (void)CloseDataFile(e->rt(), kFile);
    watch.Stop();
    e.reset();
    std::filesystem::remove_all(folder);
  }
  // Each delete and each insert counts as one operation, 20,000 in all.
  watch.Report(state, std::string("delete+reinsert ") + ModeName(mode), 2 * kReinserted);
}
BENCHMARK(BM_EngineDeleteReinsert)
    ->Arg(kSharedOpen)
    ->Arg(kExclusiveOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

#if VENDALO_HAVE_SQLITE

// How SQLite commits: each statement on its own with the rollback
// journal or with WAL, or all of a benchmark in one transaction.
enum SqlMode : int { kRollback = 0, kWal = 1, kTransaction = 2 };
// The names become part of the result names, such as "insert SQLite WAL", which BM_Ratios looks
// up.
const char* SqlName(int mode) {
  return mode == kRollback ? "autocommit" : mode == kWal ? "WAL" : "transaction";
}

// The SQLite side of the comparison: one connection with the statements prepared once, so that
// parsing SQL is not part of each operation. Callers put the measured work between Begin and End,
// which do something only in transaction mode.
class Sql {
 public:
  // Each step runs only if the one before it succeeded, and the table has to exist before
  // statements on it can be prepared. IF NOT EXISTS lets the same constructor open a database that
  // is already filled. The indexes k1 and k2 mirror the engine's two keys.
  Sql(const std::string& path, int mode) : mode_(mode) {
    ok_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK && Exec("PRAGMA synchronous=OFF") &&
          (mode != kWal || Exec("PRAGMA journal_mode=WAL")) &&
          Exec("CREATE TABLE IF NOT EXISTS items(code TEXT, name TEXT, city TEXT)") &&
          Exec("CREATE INDEX IF NOT EXISTS k1 ON items(code)") &&
          Exec("CREATE INDEX IF NOT EXISTS k2 ON items(name, code)") &&
          Prepare("INSERT INTO items VALUES(?1, ?2, 'Madrid')", &insert_) &&
          Prepare("SELECT code, name, city FROM items WHERE code = ?1", &find_) &&
          Prepare("SELECT code, name, city FROM items WHERE code >= ?1 ORDER BY code LIMIT 11",
                  &prefix_) &&
          Prepare("DELETE FROM items WHERE code = ?1", &delete_);
  }
  ~Sql() {
    // Statements go first, since sqlite3_close refuses to close a connection that still has some.
    // Finalizing a null statement does nothing, so this also works after a constructor that
    // stopped halfway.
    for (sqlite3_stmt* s : {insert_, find_, prefix_, delete_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  bool ok() const { return ok_; }
  bool Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // The measured part begins and ends here (a transaction in that mode).
  void Begin() {
    if (mode_ == kTransaction) Exec("BEGIN");
  }
  void End() {
    if (mode_ == kTransaction) Exec("COMMIT");
  }
  bool Insert(const std::string& code, const std::string& name) {
    return Run1(insert_, code, &name) == SQLITE_DONE;
  }
  bool Find(const std::string& code) { return Run1(find_, code, nullptr) == SQLITE_ROW; }
  // Reads the first code at or after the prefix and up to ten more, at most 11 rows, to match a
  // find and 10 next steps. The query does not compare the prefix itself, so 0 means that no code
  // sorts at or after it.
  int Prefix(const std::string& prefix) {
    sqlite3_reset(prefix_);
    sqlite3_bind_text(prefix_, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(prefix_) == SQLITE_ROW) {
      // Fetching a column makes SQLite hand over row data, and DoNotOptimize keeps the compiler
      // from dropping the result.
      benchmark::DoNotOptimize(sqlite3_column_text(prefix_, 1));
      ++rows;
    }
    return rows;
  }
  // True means that the statement ran to its end, which is also the case when no row had the code.
  bool Delete(const std::string& code) { return Run1(delete_, code, nullptr) == SQLITE_DONE; }
  // Prepares its own statement on each call, so that small cost is part of the measured walk.
  int Walk() {
    sqlite3_stmt* s = nullptr;
    Prepare("SELECT code, name, city FROM items ORDER BY code", &s);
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
  // Runs one of the prepared statements for a single step: SQLITE_ROW for a find that hits,
  // SQLITE_DONE for a finished insert or delete. `b` is null for statements with one parameter.
  int Run1(sqlite3_stmt* s, const std::string& a, const std::string* b) {
    // A find leaves its statement standing on a row, and SQLite refuses new bindings until it is
    // reset.
    sqlite3_reset(s);
    // SQLITE_STATIC means that SQLite keeps the pointer without copying the text, so the strings
    // must outlive the step below.
    sqlite3_bind_text(s, 1, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
    if (b) sqlite3_bind_text(s, 2, b->data(), static_cast<int>(b->size()), SQLITE_STATIC);
    int r = sqlite3_step(s);
    if (r == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
    return r;
  }
  int mode_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_ = nullptr, *find_ = nullptr, *prefix_ = nullptr, *delete_ = nullptr;
  bool ok_ = false;
};

// The 100,000-record table of each journal mode, made once.
const std::string& SqlFindFile(int mode) {
  static std::map<int, std::string> paths;
  // Transaction mode shares the rollback file, as the two differ only in Begin and End. WAL needs
  // a file of its own because the journal mode is stored in the database.
  std::string& path = paths[mode == kWal ? kWal : kRollback];
  if (path.empty()) {
    std::string folder = TempFolder("sqlfind");
    Shared().paths.push_back(folder);
    path = folder + "/items.db";
    Sql db(path, mode == kWal ? kWal : kRollback);
    const DataSet& keys = Keys(kRecords);
    // The Sql object is never in transaction mode here, so its Begin would do nothing; the
    // explicit BEGIN loads all the records in one commit.
    db.Exec("BEGIN");
    for (int i = 0; i < kRecords && db.ok(); ++i) (void)db.Insert(keys.codes[i], keys.names[i]);
    db.Exec("COMMIT");
  }
  return path;
}

void BM_SqliteInsert(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const DataSet& keys = Keys(kRecords);
  Stopwatch watch;
  for (auto _ : state) {
    std::string folder = TempFolder("sqlinsert");
    auto db = std::make_unique<Sql>(folder + "/items.db", mode);
    watch.Start();
    db->Begin();
    for (int i = 0; i < kRecords; ++i)
      if (!db->Insert(keys.codes[i], keys.names[i])) state.SkipWithError("insert failed");
    db->End();
    // Closing the connection is measured too, as closing the data file is for the engine.
    db.reset();
    watch.Stop();
    std::filesystem::remove_all(folder);
  }
  watch.Report(state, std::string("insert SQLite ") + SqlName(mode), kRecords);
}
BENCHMARK(BM_SqliteInsert)
    ->Arg(kRollback)
    ->Arg(kWal)
    ->Arg(kTransaction)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_SqliteFindExact(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Sql db(SqlFindFile(mode), mode);
  const DataSet& keys = Keys(kRecords);
  std::mt19937 rng(7);
  const int finds = 100000;
  Stopwatch watch;
  for (auto _ : state) {
    watch.Start();
    // In transaction mode all the finds share one read transaction; in autocommit each find starts
    // and ends its own.
    db.Begin();
    for (int i = 0; i < finds; ++i)
      if (!db.Find(keys.codes[rng() % kRecords])) state.SkipWithError("not found");
    db.End();
    watch.Stop();
  }
  watch.Report(state, std::string("find SQLite ") + SqlName(mode), finds);
}
BENCHMARK(BM_SqliteFindExact)
    ->Arg(kRollback)
    ->Arg(kTransaction)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SqliteFindPrefixNext10(benchmark::State& state) {
  Sql db(SqlFindFile(kTransaction), kTransaction);
  const DataSet& keys = Keys(kRecords);
  std::mt19937 rng(8);
  const int finds = 10000;
  Stopwatch watch;
  for (auto _ : state) {
    watch.Start();
    db.Begin();
    for (int i = 0; i < finds; ++i)
      if (db.Prefix(keys.codes[rng() % kRecords].substr(0, 6)) == 0)
        state.SkipWithError("no prefix");
    db.End();
    watch.Stop();
  }
  watch.Report(state, "prefix+10 SQLite transaction", finds);
}
BENCHMARK(BM_SqliteFindPrefixNext10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqliteWalkKeyOrder(benchmark::State& state) {
  Sql db(SqlFindFile(kTransaction), kTransaction);
  int rows = 0;
  Stopwatch watch;
  for (auto _ : state) {
    watch.Start();
    db.Begin();
    rows = db.Walk();
    db.End();
    watch.Stop();
  }
  if (rows != kRecords) state.SkipWithError("walk missed records");
  watch.Report(state, "walk SQLite transaction", rows);
}
BENCHMARK(BM_SqliteWalkKeyOrder)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqliteDeleteReinsert(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const DataSet& keys = Keys(kRecords);
  Stopwatch watch;
  for (auto _ : state) {
    std::string folder = TempFolder("sqldelete");
    // Copies the whole folder rather than the one file, so anything SQLite keeps beside the
    // database goes with it.
    std::filesystem::copy(std::filesystem::path(SqlFindFile(mode)).parent_path(), folder,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    auto db = std::make_unique<Sql>(folder + "/items.db", mode);
    watch.Start();
    db->Begin();
    for (int i = 0; i < kReinserted; ++i)
      if (!db->Delete(keys.codes[i])) state.SkipWithError("delete failed");
    for (int i = 0; i < kReinserted; ++i) (void)db->Insert(keys.codes[i], keys.names[i]);
    db->End();
    db.reset();
    watch.Stop();
    std::filesystem::remove_all(folder);
  }
  watch.Report(state, std::string("delete+reinsert SQLite ") + SqlName(mode), 2 * kReinserted);
}
BENCHMARK(BM_SqliteDeleteReinsert)
    ->Arg(kWal)
    ->Arg(kTransaction)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The ratios of this run: engine time per operation over SQLite's.
void BM_Ratios(benchmark::State& state) {
  // The loop has no work to time, but the library expects every benchmark to run through its
  // state.
  for (auto _ : state) {
  }
  struct Row {
    const char* what;
    const char* engine;
    const char* sqlite;
    double target;
  };
  // The middle two strings must equal names passed to Stopwatch::Report. A target of 0 means that
  // none is printed; the targets are only shown beside the ratio, and nothing fails when one is
  // missed.
  const Row rows[] = {
      {"exact find", "find shared", "find SQLite transaction", 0.5},
      {"walk, per record", "walk shared", "walk SQLite transaction", 0.25},
      {"insert, shared", "insert shared", "insert SQLite WAL", 1.0},
      {"insert, exclusive", "insert exclusive", "insert SQLite transaction", 1.5},
      {"delete+reinsert, shared", "delete+reinsert shared", "delete+reinsert SQLite WAL", 1.0},
      {"delete+reinsert, exclusive", "delete+reinsert exclusive",
       "delete+reinsert SQLite transaction", 1.5},
      {"insert against autocommit", "insert shared", "insert SQLite autocommit", 0},
  };
  std::map<std::string, double>& r = Results();
  std::printf("\n%-28s %12s %12s %8s %7s\n", "ratio (engine / SQLite)", "engine us", "SQLite us",
              "ratio", "target");
  for (const Row& row : rows) {
    // A row is left out when either side has no result, for example when a filter ran only some of
    // the benchmarks.
    if (!r.count(row.engine) || !r.count(row.sqlite)) continue;
    // Seconds become microseconds. A ratio below 1 means the engine was faster: 2 us against 4 us
    // prints 0.50.
    double e = r[row.engine] * 1e6, q = r[row.sqlite] * 1e6;
    std::printf("%-28s %12.3f %12.3f %8.2f", row.what, e, q, e / q);
    if (row.target > 0) std::printf(" %7.2f", row.target);
    std::printf("\n");
  }
  std::fflush(stdout);
}
// Must stay the last registration: benchmarks run in the order they are registered, and the table
// can only use results already stored.
BENCHMARK(BM_Ratios)->Iterations(1);

#endif  // VENDALO_HAVE_SQLITE

}  // namespace
}  // namespace vendalo
