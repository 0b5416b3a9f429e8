// Garbled message files: whatever the file (or loader) holds, every message
// request answers a text, leaves the result stack, the line queue and the
// error record as they were, and the runtime shuts down without a leaked
// block.  Clean files (ascending codes, plain texts) must also give back
// exactly their texts.  The seed is fixed; VENDALO_FUZZ_ITERATIONS sets the
// number of files (default 1500), for longer runs under the sanitizer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/catalog_test_support.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "platform/faulty_file_system.h"

namespace vendalo {
namespace {

using testing_support::MakePlatform;

int Iterations() {
  const char* e = std::getenv("VENDALO_FUZZ_ITERATIONS");
  const int n = e ? std::atoi(e) : 0;
  return n > 0 ? n : 1500;
}

const char* const kEnds[] = {"\n", "\r\n", "\r", "\n\r", ""};
const char* const kCodes[] = {"0001", "0011", "0130", "9999", "0000", "-001", " 12 ", "12",
                              "",     "abcd", "00 5", "+003", "0255", "0256", "99999999"};
const char* const kTexts[] = {"",      "Uno",    "a\\nb", "\\n",    "\\",  "%s %i",
                              "\x1A",  "\xFF\xFE", "Yy,Nn", "\\\\n", "x\ty"};

std::string RandomLine(std::mt19937& rng) {
  switch (rng() % 8) {
    case 0: return "REM " + std::to_string(rng());
    case 1: {
      std::string s(rng() % 20, '\0');
      for (char& c : s) c = static_cast<char>(rng() % 256);
      return s;
    }
    case 2: {
      char code[8];
      std::snprintf(code, sizeof code, "%04u", static_cast<unsigned>(rng() % 10000));
      return std::string(code) + " " + kTexts[rng() % (sizeof kTexts / sizeof kTexts[0])];
    }
    default:
      return std::string(kCodes[rng() % (sizeof kCodes / sizeof kCodes[0])]) +
             static_cast<char>(rng() % 2 ? ' ' : rng() % 256) +
             kTexts[rng() % (sizeof kTexts / sizeof kTexts[0])];
  }
}

// A garbled file: random lines and line ends, sometimes cut anywhere,
// sometimes oversized (very long lines, more lines than are allowed).
std::string GarbledFile(std::mt19937& rng) {
  std::string data;
  const int kind = static_cast<int>(rng() % 20);
  if (kind == 0) {
    data.assign(1 + rng() % 70000, 'x');
    return "0001 " + data;
  }
  const int lines = kind == 1 ? 250 + static_cast<int>(rng() % 10)
                              : static_cast<int>(rng() % 40);
  for (int i = 0; i < lines; ++i) {
    data += RandomLine(rng);
    if (rng() % 50 == 0) data += std::string(rng() % 3000, 'L');
    data += kEnds[rng() % (sizeof kEnds / sizeof kEnds[0])];
  }
  if (!data.empty() && rng() % 4 == 0) data.resize(rng() % data.size());
  return data;
}

// A clean file and the text each code must give.
std::string CleanFile(std::mt19937& rng, std::map<int, std::string>& want) {
  std::string data;
  int code = 1 + static_cast<int>(rng() % 50);
  const int lines = 1 + static_cast<int>(rng() % 60);
  for (int i = 0; i < lines && code <= 9999; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "%04d ", code);
    const std::string text = "m" + std::to_string(rng() % 1000);
    data += head + text + "\r\n";
    want[code] = text;
    code += 1 + static_cast<int>(rng() % 3);
  }
  return data;
}

struct Fixture {
  explicit Fixture(bool faulty_reads)
      : faulty(&fs), rt(MakePlatform(faulty_reads ? static_cast<FileSystem*>(&faulty) : &fs, &clock, &boxes)) {}
  MemoryFileSystem fs;
  FaultyFileSystem faulty;
  FixedClock clock{DateTime{2024, 12, 31, 9, 5, 7, 0}};
  PlainMessageBox boxes{nullptr};
  Runtime rt;
};

// Asks for every code and some code texts; checks the contract of each.
void AskAll(Runtime& rt) {
  ResultStack& rs = rt.results();
  const std::uint16_t top = rs.top();
  const std::uint16_t queued = rt.strings().Count(strlist::kLineQueue);
  for (std::uint16_t code = 0; code <= 300; ++code) {
    TextValue t = CatalogMessageNumber(rt, code);
    ASSERT_TRUE(t.present()) << code;
    if (t.len) (void)t.str();  // readable whole
    ASSERT_EQ(rs.top(), top) << code;
  }
  for (const char* ct : {"0011 Ja,Nein", "9999 x", "0000 y", "x", "", "-1 z", "0001"}) {
    TextValue t = CatalogMessage(rt, TextValue::Of(ct));
    ASSERT_TRUE(t.present()) << ct;
    ASSERT_EQ(rs.top(), top) << ct;
  }
  EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), queued);
  EXPECT_LE(rt.store<Catalog>().ends_used(), Catalog::kMaxEnds);
  EXPECT_LE(rt.store<Catalog>().range_count(), Catalog::kMaxRanges);
}

std::uint16_t QueueLines(Runtime& rt, void* data) {
  const auto* lines = static_cast<const std::vector<std::string>*>(data);
  std::uint16_t n = 0;
  for (const std::string& l : *lines) {
    TextValue t = TextValue::Of(l);
    if (t.missing() || rt.strings().Append(strlist::kLineQueue, t) != 0) break;
    ++n;
  }
  return n;
}

TEST(CatalogFuzz, GarbledMessageFilesNeverBreakTheContract) {
  std::mt19937 rng(20250109);
  const int n = Iterations();
  for (int i = 0; i < n; ++i) {
    Fixture f(i % 5 == 0);
    if (i % 5 == 0) {
      f.faulty.LimitReads(1 + rng() % 600);
      if (rng() % 2) f.faulty.FailAt(FaultyFileSystem::Op::kRead, 1 + rng() % 4, perr::kReadFault);
    }
    ASSERT_EQ(f.rt.CreateCoreStores(), 0);
    ASSERT_EQ(f.rt.strings().Set(strlist::kEnvironment, kEnvLanguage, "EN"_tv), 0);
    ASSERT_EQ(f.rt.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, "\\My Documents"_tv),
              0);
    // An entry of somebody else's stays in the line queue.
    ASSERT_EQ(f.rt.strings().Append(strlist::kLineQueue, "0012 not mine"_tv), 0);
    std::map<int, std::string> want;
    const bool clean = i % 3 == 0 && i % 5 != 0;
    const std::string data = clean ? CleanFile(rng, want) : GarbledFile(rng);
    std::vector<std::string> lines;
    if (i % 7 == 3) {
      // No file: the lines come from a loader instead.
      for (int k = static_cast<int>(rng() % 300); k > 0; --k) lines.push_back(RandomLine(rng));
      LoadCatalog(f.rt, QueueLines, &lines);
    } else {
      ASSERT_EQ(f.fs.PutFile("\\My Documents\\KV_LANG_EN.MSJ", data), 0u);
    }
    AskAll(f.rt);
    if (clean && i % 7 != 3) {
      for (const auto& [code, text] : want)
        EXPECT_EQ(CatalogMessageNumber(f.rt, static_cast<std::uint16_t>(code)).str(), text)
            << code;
    }
    EXPECT_EQ(f.rt.error().code, 0);
    ASSERT_EQ(f.rt.strings().Count(strlist::kLineQueue), 1);
    EXPECT_EQ(f.rt.strings().Get(strlist::kLineQueue, 0).str(), "0012 not mine");
    EXPECT_EQ(f.rt.results().top(), 0);
    EXPECT_EQ(f.rt.ReleaseCoreStores(), 0);
    if (HasFailure()) {
      ADD_FAILURE() << "file: " << ::testing::PrintToString(data.substr(0, 400));
      return;
    }
  }
}

}  // namespace
}  // namespace vendalo
