// A runtime with variables over an in-memory device (behind a fault
// injector), and helpers that write dictionary lines, for the tests of the
// dictionary, the open-file table and the record engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/error_record.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/dictionary_loader.h"
#include "data/field_operands.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/relational_updates.h"
#include "lang/builtin_table.h"
#include "lang/builtins_data.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "platform/clock.h"
#include "platform/faulty_file_system.h"
#include "platform/memory_file_system.h"
#include "screen/bracket_substitution.h"
#include "shell/environment.h"

namespace vendalo::testing_support {

// "01*folder*01name": a file line (class 01).
inline std::string FileLine(const std::string& name, const std::string& folder = "") {
  return "01*" + folder + "*01" + name;
}
// A field line: width in columns 10-12, type in 14, name from 15.
inline std::string FieldLine(int width, char type, const std::string& name) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "01       %03d %c", width, type);
  return buf + name;
}
// A key line for file base + n with segments {start column, length}.
inline std::string KeyLine(int n, std::vector<std::pair<int, int>> segments, bool close = true) {
  std::string line = std::to_string(30 + n) + "<";
  for (auto [column, length] : segments) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%03d", column, length);
    line += buf;
  }
  return close ? line + ">" : line;
}
// Rounds of the random-input tests: `normal`, or VENDALO_FUZZ_ROUNDS when
// set (to run them long by hand); the seed may be moved with VENDALO_FUZZ_SEED.
inline int FuzzRounds(int normal) {
  const char* v = std::getenv("VENDALO_FUZZ_ROUNDS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : normal;
}
inline std::uint32_t FuzzSeed(std::uint32_t normal) {
  const char* v = std::getenv("VENDALO_FUZZ_SEED");
  return v ? static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10)) : normal;
}

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

class DataFilesTest : public ::testing::Test {
 protected:
  DataFilesTest() : mem(&clock), faulty(&mem) {}

  void SetUp() override {
    Platform p;
    p.files = &faulty;
    p.clock = &clock;
    rt = std::make_unique<Runtime>(p);
    rt->blocks().Configure(256, 512);
    ASSERT_EQ(rt->CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(*rt), 0);
  }

  // What expressions over the files need: the built-ins, field operands,
  // relational updates and bracket substitution, with the application name
  // and document folder ("\\App") of the tests' files.
  void StartEvaluation() {
    ASSERT_EQ(SetEnvironmentElement(*rt, env::kAppName, "OR0000"_tv), 0);
    ASSERT_EQ(SetEnvironmentElement(*rt, env::kDocPath, "\\App"_tv), 0);
    ASSERT_EQ(RegisterBuiltins(*rt), 0);
    ASSERT_EQ(RegisterDataBuiltins(*rt), 0);
    RegisterFieldOperands(*rt);
    InstallRelationalUpdates(*rt);
    RegisterBracketSubstitution(*rt);
  }

  void Put(const std::string& name, const std::string& data) {
    ASSERT_EQ(mem.PutFile(name, data), perr::kOk) << name;
  }
  std::string Get(const std::string& name) const {
    std::string data;
    return mem.GetFile(name, &data) ? data : "<missing>";
  }
  bool Has(const std::string& name) const {
    std::string data;
    return mem.GetFile(name, &data);
  }

  // Writes prefix DICC.DAT (and REL.DAT when given) into \App and loads
  // the dictionary with the folder list "\App" and the default folder
  // "\My Documents".
  Code Load(const std::vector<std::string>& dicc, const std::vector<std::string>* rel = nullptr,
            const std::string& prefix = "OR") {
    Put("\\App\\" + prefix + "DICC.DAT", Lines(dicc));
    if (rel) Put("\\App\\" + prefix + "REL.DAT", Lines(*rel));
    return LoadDictionary(*rt, "\\App"_tv, TextValue::Of(prefix), "\\My Documents"_tv);
  }

  void SetWord(std::uint16_t n, std::int32_t v) { ASSERT_EQ(SetStateWord(*rt, n, v), 0); }
  std::string Detail() { return ErrorDetail(*rt).str(); }

  // The current (1) or saved (2) record of f as a host string.
  std::string Rec(std::uint16_t f, int which = half::kCurrent) {
    TextValue t = RecordView(*rt, f, which);
    return t.missing() ? "<missing " + std::to_string(t.code()) + ">" : t.str();
  }
  std::string FieldText(std::uint16_t f, std::uint16_t j, int which = half::kCurrent) {
    ResultMark mark(rt->results());
    TextValue t = GetField(*rt, f, j, which);
    return t.missing() ? "<missing " + std::to_string(t.code()) + ">" : t.str();
  }

  FixedClock clock{DateTime{2024, 3, 15, 10, 20, 30, 400}};
  MemoryFileSystem mem;
  FaultyFileSystem faulty;
  std::unique_ptr<Runtime> rt;
};

}  // namespace vendalo::testing_support
