// Fixture of the output-device tests: a runtime started as at start-up
// (core stores, variables) over an in-memory device with a fault-injecting
// wrapper, in-memory serial ports and a fixed clock.  Tear-down checks that
// no device name block (or any other block) was left behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "platform/clock.h"
#include "platform/faulty_file_system.h"
#include "platform/memory_file_system.h"
#include "platform/memory_serial_ports.h"
#include "report/printer_table.h"

namespace vendalo::testing_support {

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() : mem(&clock), faulty(&mem) {}

  void SetUp() override {
    Platform p;
    p.files = &faulty;
    p.clock = &clock;
    p.serial = &serial;
    rt = std::make_unique<Runtime>(p);
    ASSERT_EQ(rt->CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(*rt), 0);
  }
  void TearDown() override {
    EXPECT_EQ(ReleaseVariables(*rt), 0);
    EXPECT_EQ(rt->ReleaseCoreStores(), 0) << "a block (a device name?) was not released";
  }

  void Put(const std::string& name, const std::string& data) {
    ASSERT_EQ(mem.PutFile(name, data), perr::kOk) << name;
  }
  std::string Get(const std::string& name) {
    std::string data;
    return mem.GetFile(name, &data) ? data : "<missing>";
  }
  void SetEnv(std::uint16_t element, const std::string& text) {
    ASSERT_EQ(rt->strings().Set(strlist::kEnvironment, element, TextValue::Of(text)), 0);
  }
  void SetTextVariable(const std::string& name, const std::string& value) {
    ResultMark mark(rt->results());
    ASSERT_EQ(AssignVariable(*rt, TextValue::Of(name), TextValue::Of(value)), 0) << name;
  }
  std::int32_t State(std::uint16_t n) { return GetStateWord(*rt, n); }
  std::string Detail() { return ErrorDetail(*rt).str(); }

  // A printer table file: 160 unused bytes, then one record per entry of
  // `records` (each a list of 12 entries, padded with NUL bytes).
  static std::string TableFile(std::initializer_list<std::initializer_list<std::string>> records) {
    std::string file(kPrinterFileSkip, 'j');
    for (const auto& record : records) {
      std::string r;
      for (const std::string& e : record) {
        std::string entry = e.substr(0, kPrinterEntrySize);
        entry.resize(kPrinterEntrySize, '\0');
        r += entry;
      }
      r.resize(kPrinterRecordSize, '\0');
      file += r;
    }
    return file;
  }

  FixedClock clock{DateTime{2024, 3, 15, 10, 20, 30, 400}};
  MemoryFileSystem mem;
  FaultyFileSystem faulty;
  MemorySerialPorts serial;
  std::unique_ptr<Runtime> rt;
};

}  // namespace vendalo::testing_support
