/*
 * Runs calculation files held in an in-memory file system, then evaluates variable names to see
 * what each run assigned. SetUp creates the core stores and the variables first, then fills
 * environment elements 2 and 5, from which the application prefix and the folders to search are
 * taken. Files, variables and environment live in the fixture, so one test can run several files
 * and see their combined effect.
 */
#include "lang/calculation_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/evaluator.h"
#include "lang/variable_store.h"
#include "platform/memory_file_system.h"

namespace vendalo {
namespace {

class CalculationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform p;
    p.files = &files;
    rt = std::make_unique<Runtime>(p);
    ASSERT_EQ(rt->CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(*rt), 0);
    SetEnv(2, "OR0000");
    SetEnv(5, "\\Apps\\Vendalo");
  }
  void SetEnv(std::uint16_t element, const std::string& text) {
    ASSERT_EQ(rt->strings().Set(strlist::kEnvironment, element, TextValue::Of(text)), 0);
  }
  void Put(const std::string& name, const std::string& data) {
    ASSERT_EQ(files.PutFile(name, data), perr::kOk) << name;
  }
  std::string Value(const char* expression) {
    TextValue t = EvaluateAsText(*rt, TextValue::Of(expression));
    std::string s = t.missing() ? "<missing " + std::to_string(t.code()) + ">" : t.str();
    rt->results().ReleaseTo(0);
    return s;
  }
  // Requires an empty result stack after the run, which is why Value releases down to 0 once its
  // text is copied.
  Code Run(const char* name, bool report) {
    Code c = RunCalculationFile(*rt, TextValue::Of(name), report);
    EXPECT_EQ(rt->results().top(), 0) << name;
    return c;
  }

  // Declared before rt, which is given a pointer to it: members are destroyed in reverse order, so
  // the runtime goes first.
  MemoryFileSystem files;
  std::unique_ptr<Runtime> rt;
};

TEST_F(CalculationFileTest, LinesAreOneExpressionList) {
  // Both line ends and the semicolon separate expressions; TOTAL# is 1.5 * 3 = 4.5.
  Put("\\Apps\\Vendalo\\ORCLCUSR.DAT", "RATE#=1.5\r\nNAME$='Shop'\nCOUNT=3;TOTAL#=RATE#*COUNT\r\n");
  EXPECT_EQ(Run("ORCLCUSR.DAT", false), 0);
  EXPECT_EQ(Value("RATE#"), "1.5");
  EXPECT_EQ(Value("NAME$"), "Shop");
  EXPECT_EQ(Value("TOTAL#"), "4.5");
}

TEST_F(CalculationFileTest, FoundAlongTheDocumentFolders) {
  // The first folder lacks the file, so the search must go on, and the name matches despite its
  // case.
  SetEnv(5, "\\Nowhere,\\Apps\\Other");
  Put("\\Apps\\Other\\calc.dat", "X=7");
  EXPECT_EQ(Run("CALC.DAT", true), 0);
  EXPECT_EQ(Value("X"), "7");
}

TEST_F(CalculationFileTest, PlaceholdersOfTheNameAreReplaced) {
  Put("\\My Documents\\calc.dat", "Y=8");
  EXPECT_EQ(Run("%APPPATH_DATA%\\calc.dat", true), 0);
  EXPECT_EQ(Value("Y"), "8");
  // The application prefix: the first two characters of the name OR0000.
  Put("\\Apps\\Vendalo\\ORCLCFIX.DAT", "Z=9");
  EXPECT_EQ(Run("%APNAME%CLCFIX.DAT", true), 0);
  EXPECT_EQ(Value("Z"), "9");
}

TEST_F(CalculationFileTest, MissingFile) {
  ClearErrorRecord(*rt);
  EXPECT_EQ(Run("%APPPATH_DATA%\\CLCFIX.DAT", false), 0);
  EXPECT_EQ(rt->error().code, 0);
  EXPECT_EQ(Run("%APPPATH_DATA%\\CLCFIX.DAT", true), rc::kFileNotFound);
  EXPECT_EQ(ErrorDetail(*rt).str(), "\\My Documents\\CLCFIX.DAT");
  EXPECT_EQ(rt->error().code, rc::kFileNotFound);
}

TEST_F(CalculationFileTest, EvaluationErrorsAreReturnedWarningsAreNot) {
  Put("\\Apps\\Vendalo\\bad.dat", "A=1\nB$=2\nC=3");
  // The error is returned even without report, and the assignment to A made before it stays.
  EXPECT_EQ(Run("bad.dat", false), rc::kTypeMismatch);
  EXPECT_EQ(Value("A"), "1");
  EXPECT_EQ(Value("C"), "0");  // stopped at the error
  Put("\\Apps\\Vendalo\\empty.dat", "");
  EXPECT_EQ(Run("empty.dat", true), 0);
}

}  // namespace
}  // namespace vendalo
