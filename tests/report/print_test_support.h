// Fixture of the print-document and report tests: the stock application
// of the data tests (items, lines, notes) with a few items, templates
// written into the document folder \App, and the output read back from a
// plain file without paging.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/stock_fixture.h"
#include "report/device_record.h"
#include "report/print_document.h"

namespace vendalo::testing_support {

// Marker characters as they stand in template files.
inline const std::string kM1 = "\x17";   // a line
inline const std::string kM4 = "\x18";   // a relative line
inline const std::string kM16 = "\x19";  // a section

class PrintTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    Open(kItems);
    for (const auto& item : std::vector<std::vector<std::string>>{
             {"PEN", "Pen", "10"}, {"PAD", "Pad", "4"}, {"INK", "Ink", "25"}, {"BOX", "Box", "1"}})
      ASSERT_EQ(Add(kItems, item), 0);
    ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
  }
  void TearDown() override {
    EXPECT_EQ(LiveBlocks(kDeviceNameOwner), 0) << "a device was left open";
    StockTest::TearDown();
  }

  void Template(const std::string& name, const std::vector<std::string>& lines) {
    Put("\\App\\" + name, Lines(lines));
  }
  // Prints `document` on the plain file \OUT.TXT without paging.
  Code Print(const std::string& document, const std::string& settings = "",
             std::uint16_t copies = 0, const std::string& spec = "\\OUT.TXT /LP:0") {
    PrintRequest r;
    r.device_spec = TextValue::Of(spec);
    r.document = TextValue::Of(document);
    r.settings = TextValue::Of(settings);
    r.copies = copies;
    r.key_text = TextValue::Of(key);
    r.key_given = key_given;
    ResultMark mark(rt->results());
    Code c = PrintDocument(*rt, r);
    EXPECT_EQ(rt->results().top(), mark.mark()) << "the result stack was not released";
    return c;
  }
  std::string Out() { return Get("\\OUT.TXT"); }
  // The temporary files of rewritten reports left at the root.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> left;
    std::vector<FileInfo> found;
    if (mem.Find("\\.vendalo-new-*", &found) == perr::kOk)
      for (const FileInfo& f : found) left.push_back(f.name);
    return left;
  }

  std::string key;
  bool key_given = true;  // an empty bound: every record
};

}  // namespace vendalo::testing_support
