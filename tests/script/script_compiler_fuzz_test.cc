// Garbled script files: whatever the file holds, loading answers a script
// index or a code, leaves the result stack and the line queue as they were,
// enters nothing on failure, and every loaded script unloads without a
// leaked block.  The seed is fixed; VENDALO_FUZZ_ITERATIONS sets the number
// of files (default 1500), for longer runs under the sanitizer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "script/compiled_script.h"
#include "script/script_loader.h"
#include "script/script_store.h"
#include "script/script_test_support.h"

namespace vendalo {
namespace {

int Iterations() {
  const char* e = std::getenv("VENDALO_FUZZ_ITERATIONS");
  const int n = e ? std::atoi(e) : 0;
  return n > 0 ? n : 1500;
}

const char* const kLines[] = {
    "x=1", "IF x<3", "IF_TRUE x", "IF_FALSE x", "ELSE", "ENDIF", "DO", "DO_WHILE x<3",
    "DO_UNTIL x", "LOOP", "LOOP_WHILE x", "LOOP_UNTIL x", "GOTO TOP", "GOSUB SUB", "GOTO",
    "GOTO NOWHERE", "RETURN", ":TOP", ":SUB", ":", "::", "DEF_FN f", "DEF_FN", "CALL f",
    "LOCAL_VARS a,b", "END", "KILL 'x'", "SYSTEM", "; remark", "# remark", "/ remark", "",
    "   ", "\t", "if x", "endif", "'unclosed", "\"unclosed", "x='a b' c", "ACCEPT", "goto top",
};

std::string GarbledScript(std::mt19937& rng) {
  std::string data;
  const int kind = static_cast<int>(rng() % 25);
  if (kind == 0) {  // binary
    data.assign(rng() % 5000, '\0');
    for (char& c : data) c = static_cast<char>(rng() % 256);
    return data;
  }
  if (kind == 1) return "x='" + std::string(1 + rng() % 70000, 'y') + "'\r\n";
  // Many lines, many labels or deep blocks: past the compiler's limits.
  const int lines = kind == 2 ? 100 + static_cast<int>(rng() % 2000)
                              : static_cast<int>(rng() % 50);
  const int style = static_cast<int>(rng() % 4);
  for (int i = 0; i < lines; ++i) {
    if (style == 1 && kind == 2) {
      data += ":L" + std::to_string(i);
    } else if (style == 2 && kind == 2) {
      data += (i < lines / 2) ? "DO" : "LOOP";
    } else if (rng() % 10 == 0) {
      for (int k = static_cast<int>(rng() % 30); k > 0; --k)
        data += static_cast<char>(rng() % 256);
    } else {
      data += kLines[rng() % (sizeof kLines / sizeof kLines[0])];
    }
    data += (rng() % 8 == 0) ? "\n" : "\r\n";
  }
  if (!data.empty() && rng() % 4 == 0) data.resize(rng() % data.size());
  return data;
}

class ScriptCompilerFuzzTest : public testing_support::ScriptTest {};

TEST_F(ScriptCompilerFuzzTest, GarbledScriptFilesLoadOrAreRefused) {
  std::mt19937 rng(20250110);
  const int n = Iterations();
  ASSERT_EQ(rt->strings().Append(strlist::kLineQueue, "not mine"_tv), 0);
  for (int i = 0; i < n; ++i) {
    const std::string data = GarbledScript(rng);
    Put("g.prc", data);
    if (i % 6 == 0) {
      faulty.LimitReads(1 + rng() % 300);
      if (rng() % 2) faulty.FailAt(FaultyFileSystem::Op::kRead, 1 + rng() % 5, perr::kReadFault);
    }
    const std::uint16_t before = Store().count();
    const std::uint16_t r = Load("g.prc");
    faulty.Reset();
    EXPECT_EQ(rt->results().top(), 0);
    ASSERT_EQ(rt->strings().Count(strlist::kLineQueue), 1);
    EXPECT_EQ(rt->strings().Get(strlist::kLineQueue, 0).str(), "not mine");
    if (r < 122) {
      ASSERT_EQ(Store().count(), before + 1);
      const CompiledScript* s = Store().at(r);
      ASSERT_NE(s, nullptr);
      for (std::uint16_t k = 0; k < s->count; ++k) {
        EXPECT_LE(s->statements[k].target, s->count) << k;
        (void)s->Text(k).str();
      }
      EXPECT_EQ(UnloadScript(*rt, r), 0);
    } else {
      EXPECT_TRUE(r == 141 || r == 145 || r == 147 || r == 164) << r;
    }
    EXPECT_EQ(Store().count(), before);
    if (HasFailure()) {
      ADD_FAILURE() << "file: " << ::testing::PrintToString(data.substr(0, 400));
      return;
    }
  }
  EXPECT_EQ(rt->strings().Delete(strlist::kLineQueue, 0), 0);
}

}  // namespace
}  // namespace vendalo
