// Reorganising a data file of 100,000 records of 64 bytes (CODE 8, NAME 40,
// CITY 16) with two keys, CODE and NAME + CODE, one record in ten marked
// deleted, on a real device folder: the copy of the live records, its
// read-back check, the swap and the index rebuild (one sort per key).
// Beside it, in the same run, SQLite's REINDEX and VACUUM of a table with
// the same rows and the same two indexes.  Every iteration starts from the
// same files.  Target: the reorganisation within 2 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/runtime.h"
#include "data/dictionary_loader.h"
#include "data/index_rebuild.h"
#include "lang/variable_store.h"
#include "platform/host_file_system.h"
#include "shell/maintenance_reorganise.h"

#if VENDALO_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace vendalo {
namespace {

constexpr int kRecords = 100000;
constexpr std::size_t kLength = 64;

std::string Code(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "K%07d", (i * 7919) % kRecords);
  return code;
}

std::string Name(std::mt19937& rng) {
  std::string name;
  for (int j = 0; j < 12; ++j) name += static_cast<char>('a' + rng() % 8);
  return name;
}

std::string TempFolder() {
  std::string base = (std::filesystem::temp_directory_path() / "vendalo-reorg-XXXXXX").string();
  char* made = mkdtemp(base.data());
  return made ? made : "";
}

void BM_Reorganise(benchmark::State& state) {
  const std::string folder = TempFolder();
  std::filesystem::create_directories(folder + "/My Documents");
  {
    std::ofstream d(folder + "/BEDICC.DAT", std::ios::binary);
    d << "01*               *01items\r\n01       008 ACODE\r\n01       040 ANAME\r\n"
         "01       016 ACITY\r\n31<0001008>\r\n31<00090400001008>\r\n";
    std::mt19937 rng(20240315);
    std::string data;
    for (int i = 0; i < kRecords; ++i) {
      std::string record = Code(i) + Name(rng);
      record.resize(kLength, ' ');
      if (i % 10 == 5) record[0] = 27;
      data += record;
    }
    std::ofstream(folder + "/My Documents/items.FD", std::ios::binary) << data;
  }
  std::unique_ptr<HostFileSystem> files;
  if (HostFileSystem::Create(folder, &files) != perr::kOk) return state.SkipWithError("folder");
  Platform p;
  p.files = files.get();
  Runtime rt(p);
  RebuildReport rebuilt;
  if (rt.CreateCoreStores() || CreateVariables(rt) ||
      LoadDictionary(rt, ""_tv, "BE"_tv, "\\My Documents"_tv) || RebuildIndex(rt, 1, &rebuilt))
    return state.SkipWithError("set-up");
  const std::string docs = folder + "/My Documents/";
  std::filesystem::copy_file(docs + "items.FD", folder + "/items.FD.orig");
  std::filesystem::copy_file(docs + "items.DIR", folder + "/items.DIR.orig");
  ReorganiseReport report;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(folder + "/items.FD.orig", docs + "items.FD",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(folder + "/items.DIR.orig", docs + "items.DIR",
                               std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (ReorganiseFile(rt, 1, nullptr, nullptr, &report)) return state.SkipWithError("reorganise");
  }
  state.counters["kept"] = report.kept;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Reorganise)->Unit(benchmark::kMillisecond);

#if VENDALO_HAVE_SQLITE
void Exec(sqlite3* db, const char* sql) { (void)sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The same rows (the deleted ones left out, as SQLite keeps no deleted
// rows) with the same two indexes; `sql` is timed.
void SqliteMaintenance(benchmark::State& state, const char* sql) {
  const std::string folder = TempFolder();
  sqlite3* db = nullptr;
  if (sqlite3_open((folder + "/bench.db").c_str(), &db) != SQLITE_OK) return state.SkipWithError("db");
  Exec(db, "PRAGMA synchronous=OFF");
  Exec(db, "CREATE TABLE items(code TEXT, name TEXT, city TEXT)");
  Exec(db, "CREATE INDEX by_code ON items(code)");
  Exec(db, "CREATE INDEX by_name ON items(name, code)");
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  (void)sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?, ?, '')", -1, &insert, nullptr);
  std::mt19937 rng(20240315);
  for (int i = 0; i < kRecords; ++i) {
    const std::string code = Code(i), name = Name(rng);
    if (i % 10 == 5) continue;
    sqlite3_bind_text(insert, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    (void)sqlite3_step(insert);
    (void)sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  for (auto _ : state) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return state.SkipWithError(sql);
  }
  sqlite3_close(db);
  std::filesystem::remove_all(folder);
}
void BM_SqliteReindex(benchmark::State& state) { SqliteMaintenance(state, "REINDEX"); }
void BM_SqliteVacuum(benchmark::State& state) { SqliteMaintenance(state, "VACUUM"); }
BENCHMARK(BM_SqliteReindex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteVacuum)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace vendalo
