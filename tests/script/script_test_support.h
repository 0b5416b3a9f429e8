// A runtime over an in-memory device with the core stores and the
// variables, for the tests of the script compiler and runner, and helpers
// that write script files, load them and read the string lists scripts use.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "data/data_fixture.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"
#include "lang/variable_store.h"
#include "script/script_loader.h"
#include "script/script_runner.h"
#include "script/script_store.h"

namespace vendalo::testing_support {

class ScriptTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_EQ(CreateVariables(*rt), 0);
  }
  void TearDown() override {
    EXPECT_EQ(ReleaseScripts(*rt), 0);
    EXPECT_EQ(ReleaseVariables(*rt), 0);
    EXPECT_EQ(rt->results().top(), 0) << "a temporary outlived its operation";
    EXPECT_EQ(rt->ReleaseCoreStores(), 0) << "a block outlived the scripts";
  }

  // Writes a script file from lines joined with CR LF.
  void Script(const std::string& name, const std::vector<std::string>& lines) {
    std::string data;
    for (const std::string& l : lines) data += l + "\r\n";
    Put(name, data);
  }
  std::uint16_t Load(const std::string& name) { return LoadScript(*rt, TextValue::Of(name)); }
  ScriptStore& Store() { return rt->store<ScriptStore>(); }

  // Runs a whole script file with flag 2 (as EXEC$ does).
  Code RunFile(const std::string& name, std::uint8_t flags = run_flag::kLeaveValue) {
    return RunScript(*rt, TextValue(), TextValue::Of(name), flags);
  }
  Code RunEntry(const std::string& entry, const std::string& file = "",
                std::uint8_t flags = run_flag::kLeaveValue) {
    return RunScript(*rt, TextValue::Of(entry), TextValue::Of(file), flags);
  }

  // Evaluates an expression and gives "N <number>", "T <text>" or "E <code>".
  std::string Eval(const std::string& expression) {
    ResultMark mark(rt->results());
    Code r = Evaluate(*rt, TextValue::Of(expression));
    if (r >= 128) return "E " + std::to_string(r);
    TextValue top = rt->results().TopText();
    if (r == kTextResult) return "T " + top.str();
    return "N " + FormatNumber(ResultStack::AsNumber(top), Precision(*rt)).text().str();
  }

  std::vector<std::string> List(std::uint16_t k) {
    std::vector<std::string> out;
    for (std::uint16_t i = 0; i < rt->strings().Count(k); ++i) {
      out.push_back(rt->strings().Get(k, i).str());
    }
    return out;
  }
  std::vector<std::string> Values() { return List(strlist::kScriptValues); }
  std::string Detail() { return ErrorDetail(*rt).str(); }
};

}  // namespace vendalo::testing_support
