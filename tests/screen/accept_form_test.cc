#include "screen/accept_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/string_area.h"
#include "data/stream_table.h"
#include "lang/variable_store.h"
#include "platform/temp_folder.h"
#include "screen/accept_spec.h"
#include "screen/screen_definition_fixture.h"

namespace vendalo::screen_testing {
namespace {

class AcceptFormTest : public ScreenDefinitionTest {
 protected:
  // Runs an accept form on a key script (a "screen:" step writes the
  // screen as the script reaches it; Screen() reads it back).
  AcceptResult Run(const std::string& spec, const std::string& keys, bool collect = true,
                   const std::string& title = "") {
    KeyScript parsed;
    std::string error;
    EXPECT_EQ(ParseKeyScript(keys, parsed, error), rc::kOk) << error;
    front = std::make_unique<HeadlessFrontEnd>(ws, std::move(parsed));
    front->Attach(display_columns, display_rows);
    return RunAccept(rt, TextValue::Of(title), TextValue::Of(spec), collect);
  }
  std::string ScreenPath() { return folder / "screen.txt"; }
  std::string Dump() {
    std::ifstream in(ScreenPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Var(const std::string& name) { return Eval(name); }

  testing_support::TempFolder folder;
};

TEST_F(AcceptFormTest, EnterOnTheLastFieldConfirmsAndCollects) {
  const AcceptResult r = Run("'Name:':'A20':n$,'Qty:':'N4':q#",
                             "Ana <Tab> 12 screen:" + ScreenPath() + " <Enter>");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.last_key, 0);
  EXPECT_EQ(r.values.str(), "'Ana','  12'");
  EXPECT_EQ(r.condition.str(), "");
  EXPECT_EQ(Var("n$"), "Ana");
  EXPECT_EQ(Var("q#"), "12");
  EXPECT_EQ(rt.strings().Get(strlist::kMisc, 7).str(), "'Ana','  12'");
  // The dialog as it stood before Enter: labels in column 1, the fields
  // one column after the longest label, "Ok" on the last row.
  const std::string screen = Dump();
  EXPECT_NE(screen.find("|  Name:Ana___"), std::string::npos) << screen;
  EXPECT_NE(screen.find("|  Qty: __12 "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Ok"), std::string::npos) << screen;
  EXPECT_EQ(WindowRecordCount(rt), 0);
  EXPECT_EQ(rt.store<ScreenStore>().live, 0);
}

}  // namespace
}  // namespace vendalo::screen_testing
