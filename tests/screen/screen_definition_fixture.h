// Fixture for the tests of screen definitions and accept forms: the window
// manager's fixture with the screens themselves registered (links and
// hook 0), the demo application's dictionary on the in-memory device, and
// helpers that read fields and values back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "data/dictionary.h"
#include "data/dictionary_loader.h"
#include "lang/evaluator.h"
#include "screen/field_values.h"
#include "screen/screen_links.h"
#include "screen/screen_builder.h"
#include "screen/screen_loader.h"
#include "screen/screen_record.h"
#include "screen/screen_test_support.h"
#include "screen/window_records.h"

namespace vendalo::screen_testing {

// The dictionary of the demo application, as far as the tests need it.
inline constexpr const char kDictionary[] =
    "01*                    *01customers\r\n"
    "01       006 ACODE\r\n"
    "01       030 ANAME\r\n"
    "01       020 ACITY\r\n"
    "01       008 DSINCE\r\n"
    "01*                    *01items\r\n"
    "01       008 ACODE\r\n"
    "01       030 ANAME\r\n"
    "01       009 2PRICE\r\n"
    "31<0001006>\r\n"
    "32<0001008>\r\n";

class ScreenDefinitionTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    RegisterScreens(rt);
  }
  void TearDown() override {
    EXPECT_EQ(ReleaseWindowRecords(rt), 0);
    EXPECT_EQ(ReleaseScreens(rt), 0);
    ScreenTest::TearDown();
  }
  void Put(const std::string& name, const std::string& data) {
    ASSERT_EQ(fs.PutFile(name, data), perr::kOk) << name;
  }
  void LoadDemoDictionary() {
    Put("\\ORDICC.DAT", kDictionary);
    ASSERT_EQ(LoadDictionary(rt, "\\"_tv, "OR"_tv, "\\My Documents"_tv), 0)
        << ErrorDetail(rt).str();
  }
  // A plain window on top for a screen to go into.
  WindowHandle OpenPlain(std::uint16_t columns = 60, std::uint16_t rows = 12) {
    OpenWindowArgs a;
    a.kind = 3;
    a.role = WindowRole::kMaintenance;
    a.title = "Screen"_tv;
    a.columns = columns;
    a.rows = rows;
    const WindowHandle w = OpenWindow(rt, a);
    EXPECT_NE(w, kNoWindow);
    return w;
  }
  // Builds the screen `b` into the window on top, bound to b.file, with its
  // window record and controls, as a program shows a screen; *screen gets
  // the screen record, kept in use for the test.
  void ShowBuiltScreen(const ScreenBuild& b, std::uint16_t* screen) {
    ASSERT_EQ(BuildScreen(rt, b, screen), 0);
    ScreenRecord s = Screen(*screen);
    ++s.use_count;
    ASSERT_EQ(WriteScreen(rt, *screen, s), 0);
    WindowRecordSpec w;
    w.screen = *screen;
    w.file = b.file;
    w.window = wm().stack().Top();
    w.values_size = s.values_size;
    w.record_size = RecordLength(rt, b.file);
    ASSERT_EQ(CreateWindowRecord(rt, w), 0);
    ASSERT_EQ(CreateScreenControls(rt, 0), 0);
  }
  ScreenRecord Screen(std::uint16_t k) {
    ScreenRecord s;
    EXPECT_TRUE(ReadScreen(rt, k, &s));
    return s;
  }
  // The value of an expression as text, or "<code>".
  std::string Eval(const std::string& expression) {
    ResultMark mark(rt.results());
    TextValue v = EvaluateAsText(rt, TextValue::Of(expression));
    return v.missing() ? "<" + std::to_string(v.code()) + ">" : v.str();
  }
  std::string Value(std::uint16_t source, std::uint16_t n) {
    ResultMark mark(rt.results());
    TextValue v = FieldValue(rt, source, n);
    return v.missing() ? "<" + std::to_string(v.code()) + ">" : v.str();
  }
  std::string FieldText(std::uint16_t n) {
    WindowRecord rec;
    if (!ReadCurrentWindowRecord(rt, &rec)) return "<no window>";
    const WindowHandle c = ws.GetControl(rec.window, FieldControlId(n));
    return c ? Text(c) : "<no control>";
  }
};

}  // namespace vendalo::screen_testing
