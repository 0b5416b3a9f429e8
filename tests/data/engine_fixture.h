// A dictionary of four files for the open-file and record-engine tests,
// with helpers that store records and read the index back.
//   1 clients: CODE A6, NAME A30, CITY A10; key 1 CODE, key 2 NAME + CODE
//   2 lines:   ORDER A6, N_LINE N3, TEXT A10; default key ORDER + N_LINE
//   3 tiny:    K A3; default key K
//   4 types:   A A6, N N5, D2 2-8, C C4, S N3
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result_stack.h"
#include "data/data_file_names.h"
#include "data/index_file.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data_files_fixture.h"

namespace vendalo::testing_support {

inline constexpr std::uint16_t kClients = 1;
inline constexpr std::uint16_t kLines = 2;
inline constexpr std::uint16_t kTiny = 3;
inline constexpr std::uint16_t kTypes = 4;
inline constexpr std::uint16_t kClientLength = 46;

class EngineTest : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    ASSERT_EQ(Load({FileLine("clients"), FieldLine(6, 'A', "CODE"), FieldLine(30, 'A', "NAME"),
                    FieldLine(10, 'A', "CITY"), KeyLine(1, {{1, 6}}),
                    KeyLine(1, {{7, 30}, {1, 6}}), FileLine("lines"), FieldLine(6, 'A', "ORDER"),
                    FieldLine(3, 'N', "N_LINE"), FieldLine(10, 'A', "TEXT"), FileLine("tiny"),
                    FieldLine(3, 'A', "K"), FileLine("types"), FieldLine(6, 'A', "A"),
                    FieldLine(5, 'N', "N"), FieldLine(8, '2', "D2"), FieldLine(4, 'C', "C"),
                    FieldLine(3, 'N', "S")}),
              0);
  }

  static std::string DataName(const std::string& name) { return "\\My Documents\\" + name + ".FD"; }
  static std::string IndexName(const std::string& name) {
    return "\\My Documents\\" + name + ".DIR";
  }

  // Starts a new record with the given field values and inserts it.
  Code Add(std::uint16_t f, const std::vector<std::string>& fields) {
    if (Code c = ClearRecord(*rt, f, half::kBoth)) return c;
    for (std::size_t j = 0; j < fields.size(); ++j) {
      if (Code c = SetField(*rt, f, static_cast<std::uint16_t>(j + 1), TextValue::Of(fields[j])))
        return c;
    }
    return InsertRecord(*rt, f);
  }
  Code AddClient(const std::string& code, const std::string& name, const std::string& city = "") {
    return Add(kClients, {code, name, city});
  }

  FileIndex& Index(std::uint16_t f) { return rt->store<OpenFiles>().slot(f)->index; }
  std::vector<std::uint32_t> List(std::uint16_t f, std::uint16_t k) {
    FileIndex& index = Index(f);
    if (!index.loaded()) return {};
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < index.n; ++i) out.push_back(index.entry(k, i));
    return out;
  }

  // The values of field j of the records in key k's order, walked with
  // TOP and NXT (which changes the file's current key and record).
  std::vector<std::string> Walk(std::uint16_t f, std::uint16_t k, std::uint16_t j) {
    std::vector<std::string> out;
    EXPECT_EQ(SetCurrentKey(*rt, f, k), 0);
    for (Code c = Navigate(*rt, f, navflag::kTop); c == 0; c = Navigate(*rt, f, navflag::kNext))
      out.push_back(Trimmed(FieldText(f, j)));
    return out;
  }
  static std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
  }
  // The record with that number as it stands in the data file.
  std::string DiskRecord(const std::string& name, std::uint32_t r, std::uint16_t length) {
    std::string data = Get(DataName(name));
    if (data.size() < (r + 1ull) * length) return "<short>";
    return data.substr(static_cast<std::size_t>(r) * length, length);
  }
};

}  // namespace vendalo::testing_support
