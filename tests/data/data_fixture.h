// A runtime over an in-memory device (and a fixed clock) for the tests of
// the file-system layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/runtime.h"
#include "core/string_area.h"
#include "platform/clock.h"
#include "platform/faulty_file_system.h"
#include "platform/memory_file_system.h"

namespace vendalo::testing_support {

class DataTest : public ::testing::Test {
 protected:
  DataTest() : mem(&clock), faulty(&mem) {}

  void SetUp() override {
    Platform p;
    p.files = &faulty;
    p.clock = &clock;
    rt = std::make_unique<Runtime>(p);
    ASSERT_EQ(rt->CreateCoreStores(), 0);
  }

  void SetEnv(std::uint16_t element, const std::string& text) {
    ASSERT_EQ(rt->strings().Set(strlist::kEnvironment, element, TextValue::Of(text)), 0);
  }
  void Put(const std::string& name, const std::string& data) {
    ASSERT_EQ(mem.PutFile(name, data), perr::kOk) << name;
  }
  std::string Get(const std::string& name) {
    std::string data;
    return mem.GetFile(name, &data) ? data : "<missing>";
  }
  // The text of a result (or "<missing N>").
  static std::string Str(TextValue t) {
    return t.missing() ? "<missing " + std::to_string(t.code()) + ">" : t.str();
  }

  FixedClock clock{DateTime{2024, 3, 15, 10, 20, 30, 400}};
  MemoryFileSystem mem;
  FaultyFileSystem faulty;
  std::unique_ptr<Runtime> rt;
};

}  // namespace vendalo::testing_support
