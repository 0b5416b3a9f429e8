// Fixture for the catalog, error-message and message-box tests: a fresh
// runtime over an in-memory device, a fixed clock and a plain message box
// that writes nothing, with the language "EN" and the document folder
// "\My Documents" set as start-up sets them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/catalog.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "platform/clock.h"
#include "platform/memory_file_system.h"
#include "platform/plain_message_box.h"

namespace vendalo::testing_support {

inline Platform MakePlatform(FileSystem* files, Clock* clock, MessageBoxHost* boxes) {
  Platform p;
  p.files = files;
  p.clock = clock;
  p.boxes = boxes;
  return p;
}

// The bytes of a file of the demo application folder (examples/vendalo);
// empty when it cannot be read.
inline std::string DemoFile(const std::string& name) {
  std::ifstream in(std::string(VENDALO_SOURCE_DIR) + "/examples/vendalo/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CatalogTest : public ::testing::Test {
 protected:
  CatalogTest() : rt(MakePlatform(&fs, &clock, &boxes)) {}

  void SetUp() override {
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    SetLanguage("EN");
    ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, "\\My Documents"_tv), 0);
  }

  void SetLanguage(const std::string& code) {
    ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, kEnvLanguage, TextValue::Of(code)), 0);
  }
  // A message file in the document folder.
  void PutMessageFile(const std::string& language, const std::string& data) {
    ASSERT_EQ(fs.PutFile("\\My Documents\\KV_LANG_" + language + ".MSJ", data), 0u);
  }
  std::string Msg(const std::string& code_text) {
    return CatalogMessage(rt, TextValue::Of(code_text)).str();
  }

  MemoryFileSystem fs;
  FixedClock clock{DateTime{2024, 12, 31, 9, 5, 7, 0}};
  PlainMessageBox boxes{nullptr};
  Runtime rt;
};

}  // namespace vendalo::testing_support
