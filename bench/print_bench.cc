// A report of one line per record printed to a plain file of a real device
// folder: 100,000 records of an items file, each line the code, the name
// and the quantity through masks, in a section that also adds the
// quantity into the accumulator.  Beside it, the yardstick: SQLite (when
// installed) reading the same rows from a table and writing the same bytes
// with printf-formatted columns through stdio — the cost of getting those
// bytes from stored rows into a file with a general engine.
//
// Measured on the shared 16-core build machine (load around 20), one
// iteration each: 1760 ms before the print path was trimmed (one write and
// one seek to the end per piece of output, a formatted field reference on
// the result stack for every item), 1062 ms with the device's output held
// in 8 KiB blocks, 753 ms with the references written in place and the
// constant BREAK$ not evaluated per record; SQLite about 80 ms.  What is
// left is mostly the evaluator (field references resolved by name, KEY$()
// looked up for BRKEND$ on every record) and the record scan.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/dictionary_loader.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "lang/variable_store.h"
#include "platform/host_file_system.h"
#include "report/print_document.h"
#include "shell/subsystems.h"

#if VENDALO_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace vendalo {
namespace {

constexpr int kRecords = 100000;

std::string Folder() {
  static std::string folder = [] {
    std::string base = (std::filesystem::temp_directory_path() / "vendalo-print-XXXXXX").string();
    char* made = mkdtemp(base.data());
    return std::string(made ? made : "");
  }();
  return folder;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

void PrintReport(benchmark::State& state) {
  const std::string folder = Folder();
  std::filesystem::create_directories(folder + "/My Documents");
  WriteFile(folder + "/BEDICC.DAT",
            "01*               *01items\r\n01       008 ACODE\r\n01       024 ANAME\r\n"
            "01       008 NQTY\r\n31<0001008>\r\n");
  WriteFile(folder + "/LIST.PRT", "01001ITEMS\r\n02001" + std::string(8, '\\') + "|" +
                                      std::string(24, '\\') +
                                      "|########\x19,, /TOTALBASE%:1\r\n"
                                      "01001TOTAL|##########\x18,_#(3)\r\n");
  std::unique_ptr<HostFileSystem> files;
  if (HostFileSystem::Create(folder, &files) != perr::kOk) return state.SkipWithError("folder");
  Platform p;
  p.files = files.get();
  Runtime rt(p);
  rt.blocks().Configure(256, 512);
  if (rt.CreateCoreStores() || CreateVariables(rt) || StartSubsystems(rt) ||
      LoadDictionary(rt, ""_tv, "BE"_tv, "\\My Documents"_tv) ||
      OpenDataFile(rt, 1, openmode::kMakeCurrent) > recstat::kEndOfFile)
    return state.SkipWithError("runtime");
  if (DataRecordCount(rt, 1) < kRecords) {
    for (int i = 0; i < kRecords; ++i) {
      char record[48];
      std::snprintf(record, sizeof record, "K%07dname of item %-11d%8d", i, i, i % 10);
      if (SetRecord(rt, 1, half::kCurrent, TextValue::Of(record)) || InsertRecord(rt, 1) >= 128)
        return state.SkipWithError("insert");
    }
  }
  for (auto _ : state) {
    if (Navigate(rt, 1, navflag::kTop) != 0) return state.SkipWithError("top");
    PrintRequest r;
    r.device_spec = "\\REPORT.TXT /LP:0"_tv;
    r.document = "LIST.PRT"_tv;
    r.key_given = true;
    if (Code c = PrintDocument(rt, r)) return state.SkipWithError(std::to_string(c).c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder + "/REPORT.TXT"));
  (void)CloseAllDataFiles(rt);
  (void)StopSubsystems(rt);
}
BENCHMARK(PrintReport)->Unit(benchmark::kMillisecond);

#if VENDALO_HAVE_SQLITE
void SqliteSameBytes(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE TABLE items(code TEXT PRIMARY KEY, name TEXT, qty INTEGER)", nullptr,
               nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?,?,?)", -1, &ins, nullptr);
  for (int i = 0; i < kRecords; ++i) {
    char code[16], name[32];
    std::snprintf(code, sizeof code, "K%07d", i);
    std::snprintf(name, sizeof name, "name of item %-11d", i);
    sqlite3_bind_text(ins, 1, code, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(ins, 3, i % 10);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const std::string path = Folder() + "/SQLITE.TXT";
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT printf('%-8s %-24s %8d', code, name, qty) FROM items ORDER BY code",
                       -1, &q, nullptr);
    long long total = 0;
    std::fputs("ITEMS\r\n", out);
    while (sqlite3_step(q) == SQLITE_ROW) {
      std::fputs(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), out);
      std::fputs("\r\n", out);
      total += sqlite3_column_int(q, 0);
    }
    std::fprintf(out, "TOTAL %10lld\r\n", total);
    sqlite3_finalize(q);
    std::fclose(out);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  sqlite3_close(db);
}
BENCHMARK(SqliteSameBytes)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace vendalo
