#include "report/device_translation.h"

#include <gtest/gtest.h>

#include "report/device_spec.h"
#include "report/device_test_support.h"

namespace vendalo {
namespace {

using namespace device_kind;
using testing_support::DeviceTest;

constexpr std::uint8_t kPlain = kFile | kAny;
constexpr std::uint8_t kLpt = kFile | kPrinterPort | kPrinterCodes | kAny;
constexpr std::uint8_t kSerialPort = kSerial | kPrinterCodes | kAny;

class DeviceTranslationTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // Type 1: entry n is "<n>" for the ten control characters.
    Put("KVPRNP00.DAT",
        TableFile({{"<0>", "<1>", "<2>", "<3>", "<4>", "<5>", "<6>", "<7>", "<8>", "<9>"}}));
  }
  std::string Encode(const std::string& text, std::uint8_t kind, std::uint16_t type) {
    ResultMark mark(rt->results());
    TextValue t = EncodeForDevice(*rt, TextValue::Of(text), kind, type);
    EXPECT_EQ(rt->results().top(), mark.mark() + (t.missing() ? 0 : 1));
    return t.missing() ? "<missing " + std::to_string(t.code()) + ">" : t.str();
  }
};

TEST_F(DeviceTranslationTest, NationalCharacters) {
  struct Case {
    const char* text;
    std::uint8_t kind;
    const char* sent;
  } cases[] = {
      {"\xE9", kLpt, "\x82"},    // é to 130 on a printer port
      {"\xE9", kPlain, "\xE9"},  // kept on a plain file
      {"\xBA\xD1\xF1\xE1\xE9\xED\xF3\xFA", kLpt, "\xA7\xA5\xA4\xA0\x82\xA1\xA2\xA3"},
      {"\xBA\xD1\xF1\xE1\xE9\xED\xF3\xFA", kPlain, "\xBA\xD1\xF1\xE1\xE9\xED\xF3\xFA"},
      {"\xE9", kSerialPort, "\x82"},
      {"\xE9\x0F", kPdf | kAny, "\xE9\x0F"},  // PDF sees the text as it is
      {"\xC9\xFC plain", kLpt, "\xC9\xFC plain"},  // not in the list: unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.text, c.kind, 1), c.sent) << c.text;
}

TEST_F(DeviceTranslationTest, ControlCharactersBecomeThePrinterSequences) {
  const std::string controls = "\x0F\x12\x0E\x14\x10\x11\x1C\x1D\x1E\x1F";
  EXPECT_EQ(Encode("a" + controls + "b", kLpt, 1), "a<0><1><2><3><4><5><6><7><8><9>b");
  // Type 0 has no sequences: they are removed.
  EXPECT_EQ(Encode("a" + controls + "b", kLpt, 0), "ab");
  // Without printer codes the shift characters are blanks, the others go.
  EXPECT_EQ(Encode("a" + controls + "b", kPlain, 1), "a   b");
  EXPECT_EQ(Encode("\r\n\t", kLpt, 1), "\r\n\t");
}

TEST_F(DeviceTranslationTest, ResultLongerThanATextIsRefused) {
  std::string many(30000, '\x0F');  // each becomes "<0>"
  EXPECT_EQ(Encode(many, kLpt, 1), "<missing 146>");
  EXPECT_TRUE(Encode(many, kPlain, 1) == std::string(30000, ' '));
  ResultMark mark(rt->results());
  EXPECT_EQ(EncodeForDevice(*rt, TextValue::Missing(rc::kBadInputData), kLpt, 1).code(),
            rc::kBadInputData);
}

}  // namespace
}  // namespace vendalo
