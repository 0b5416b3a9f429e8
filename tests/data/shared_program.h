// One program's runtime over a host device folder with the dictionary TS:
// one file "clients" (CODE A8, NAME A40, CITY A16; key 1 CODE, key 2
// NAME + CODE), for the tests in which several runtimes, in this process
// or in child processes, share one data file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <map>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/dictionary_loader.h"
#include "data/index_check.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "lang/variable_store.h"
#include "platform/host_file_system.h"
#include "platform/temp_folder.h"

namespace vendalo::testing_support {

inline constexpr std::uint16_t kShared = 1;

// Also makes "My Documents", so that programs starting at once do not
// race to create it.
inline void PutSharedDictionary(const TempFolder& root) {
  std::filesystem::create_directories(root / "My Documents");
  root.Put("App/TSDICC.DAT",
           "01*               *01clients\r\n01       008 ACODE\r\n01       040 ANAME\r\n"
           "01       016 ACITY\r\n31<0001008>\r\n31<00090400001008>\r\n");
}

class SharedProgram {
 public:
  explicit SharedProgram(const std::string& root) {
    if (HostFileSystem::Create(root, &files_) != perr::kOk) return;
    Platform p;
    p.files = files_.get();
    rt_ = std::make_unique<Runtime>(p);
    rt_->blocks().Configure(256, 512);
    if (rt_->CreateCoreStores() || CreateVariables(*rt_)) return;
    ready_ = LoadDictionary(*rt_, "\\App"_tv, "TS"_tv, "\\My Documents"_tv) == 0;
  }
  ~SharedProgram() {
    if (rt_) (void)CloseAllDataFiles(*rt_);
  }
  bool ready() const { return ready_; }
  Runtime& rt() { return *rt_; }

  Code Open(std::uint8_t mode = openmode::kMakeCurrent) { return OpenDataFile(*rt_, kShared, mode); }
  Code Close() { return CloseDataFile(*rt_, kShared); }
  Code Insert(const std::string& code, const std::string& name, const std::string& city = "") {
    if (Code c = ClearRecord(*rt_, kShared, half::kBoth)) return c;
    for (auto [j, v] : {std::pair<std::uint16_t, std::string>{1, code}, {2, name}, {3, city}})
      if (Code c = SetField(*rt_, kShared, j, TextValue::Of(v))) return c;
    return InsertRecord(*rt_, kShared);
  }
  Code Find(const std::string& code) { return vendalo::Find(*rt_, kShared, 1, TextValue::Of(code), 0); }
  // Finds the record and saves one field changed; the find's status when
  // it is not found.
  Code Change(const std::string& code, std::uint16_t field, const std::string& value) {
    if (Code c = Find(code)) return c;
    return Set(field, value);
  }
  // Changes a field of the record in the buffer and saves it.
  Code Set(std::uint16_t field, const std::string& value) {
    if (Code c = SetField(*rt_, kShared, field, TextValue::Of(value))) return c;
    return SaveRecordChanges(*rt_, kShared);
  }
  Code Delete(const std::string& code) {
    if (Code c = Find(code)) return c;
    return DeleteRecord(*rt_, kShared, 0);
  }
  std::string Field(std::uint16_t j) {
    ResultMark mark(rt_->results());
    std::string s = GetField(*rt_, kShared, j, half::kCurrent).str();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // Every record in key 1's order as CODE=NAME, walked with TOP and NXT.
  std::map<std::string, std::string> Records(int* total) {
    std::map<std::string, std::string> out;
    *total = 0;
    (void)SetCurrentKey(*rt_, kShared, 1);
    for (Code c = Navigate(*rt_, kShared, navflag::kTop); c == 0;
         c = Navigate(*rt_, kShared, navflag::kNext)) {
      ++*total;
      out[Field(1)] = Field(2);
    }
    return out;
  }
  // The check of index against data, as `fd check` makes it.
  std::string Faults() {
    IndexCheckReport report;
    if (Code c = CheckIndexAgainstData(*rt_, kShared, &report)) return "check: " + std::to_string(c);
    std::string out;
    for (const auto& f : report.findings)
      if (f.fault) out += f.text + "\n";
    return out;
  }

 private:
  std::unique_ptr<HostFileSystem> files_;
  std::unique_ptr<Runtime> rt_;
  bool ready_ = false;
};

// A writer's sequence of operations on its own keys, decided by its seed
// and by what it did so far, so that the test can tell which operations a
// stopped writer had done from the number it reported.
class WriterScript {
 public:
  enum Kind { kInsert, kRename, kDelete };
  struct Step {
    Kind kind;
    std::string code, name;
  };
  WriterScript(const std::string& prefix, std::uint32_t seed, int keys)
      : prefix_(prefix), rng_(seed), keys_(keys) {}

  Step Next(int i) {
    int k = static_cast<int>(rng_() % keys_);
    std::string code = prefix_ + std::to_string(k);
    if (!model_.count(code)) return {kInsert, code, "n" + std::to_string(i)};
    if (rng_() % 3 == 0) return {kDelete, code, ""};
    return {kRename, code, "r" + std::to_string(i)};
  }
  void Apply(const Step& s) {
    if (s.kind == kDelete) {
      model_.erase(s.code);
    } else {
      model_[s.code] = s.name;
    }
  }
  static Code Perform(SharedProgram& p, const Step& s) {
    switch (s.kind) {
      case kInsert:
        return p.Insert(s.code, s.name);
      case kRename:
        return p.Change(s.code, 2, s.name);
      case kDelete:
        return p.Delete(s.code);
    }
    return rc::kInternalError;
  }
  const std::map<std::string, std::string>& model() const { return model_; }

 private:
  std::string prefix_;
  std::mt19937 rng_;
  int keys_;
  std::map<std::string, std::string> model_;
};

}  // namespace vendalo::testing_support
