// Compiling script files: statement table, jump targets, entry points,
// texts, and the compile errors with their details and limits.
#include "script/script_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/hook_table.h"
#include "script/keywords.h"
#include "lang/script_runner_hook.h"
#include "script/script_test_support.h"

namespace vendalo {
namespace {

using Pairs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
using Lines = std::vector<std::string>;

class ScriptCompilerTest : public testing_support::ScriptTest {
 protected:
  // Compiles the lines as file "t.prc"; the index or the code.
  std::uint16_t Compile(const Lines& lines) {
    Script("t.prc", lines);
    return Load("t.prc");
  }
  Pairs Table(std::uint16_t index) {
    Pairs out;
    const CompiledScript* s = Store().at(index);
    for (std::uint16_t i = 0; s && i < s->count; ++i) {
      out.emplace_back(s->statements[i].code, s->statements[i].target);
    }
    return out;
  }
  Lines Texts(std::uint16_t index) {
    Lines out;
    const CompiledScript* s = Store().at(index);
    for (std::uint16_t i = 0; s && i < s->count; ++i) out.push_back(s->Text(i).str());
    return out;
  }
  // Expects a failed compile with `code` and `detail`, recorded by the
  // compiler, and nothing loaded.
  void ExpectFailure(const Lines& lines, Code code, const std::string& detail) {
    ClearErrorRecord(*rt);
    DeleteErrorDetail(*rt);
    EXPECT_EQ(Compile(lines), code);
    EXPECT_EQ(Detail(), detail);
    EXPECT_EQ(rt->error().code, code);
    EXPECT_EQ(rt->error().module, module::kExecCompiler);
    EXPECT_EQ(Store().count(), 0);
  }
};

TEST_F(ScriptCompilerTest, BlocksAndJumpsResolveToStatementIndexes) {
  std::uint16_t i = Compile({
      "x=0",             // 0
      ":TOP",
      "IF x<3",          // 1 -> 4, after ELSE
      "  x=x+1",         // 2
      "ELSE",            // 3 -> 6, after ENDIF
      "  y=1",           // 4
      "ENDIF",           // 5 -> 3, its opener
      "GOTO TOP",        // 6 -> 1
      "DO",              // 7 -> 9
      "LOOP_WHILE x<1",  // 8 -> 7
      "DO_UNTIL x>5",    // 9 -> 12
      "GOSUB SUB",       // 10 -> 13
      "LOOP",            // 11 -> 9
      ":SUB",
      "RETURN",          // 12 -> 0
  });
  ASSERT_EQ(i, 0);
  EXPECT_EQ(Table(i), (Pairs{{0, 0},
                             {stmt::kIf, 4},
                             {0, 0},
                             {stmt::kElse, 6},
                             {0, 0},
                             {stmt::kEndIf, 3},
                             {stmt::kGoto, 1},
                             {stmt::kDo, 9},
                             {stmt::kLoopWhile, 7},
                             {stmt::kDoUntil, 12},
                             {stmt::kGosub, 12},
                             {stmt::kLoop, 9},
                             {stmt::kReturn, 0}}));
  const CompiledScript* s = Store().at(i);
  EXPECT_EQ(s->position, 0);
  EXPECT_EQ(s->return_depth, 0);
  EXPECT_EQ(s->result, 0);
}

TEST_F(ScriptCompilerTest, EveryOpenerPairsWithTheNextCloserWhateverItsKind) {
  // IF_TRUE, IF_FALSE, DO_WHILE, DO_UNTIL and DO all take the statement
  // after their closer; a DO closed by ENDIF compiles.
  std::uint16_t i = Compile({"IF_TRUE 1", "ENDIF", "IF_FALSE 1", "LOOP", "DO_WHILE 1",
                             "LOOP_UNTIL 1", "DO", "ENDIF", "DO_UNTIL 1", "ELSE", "LOOP"});
  ASSERT_EQ(i, 0);
  EXPECT_EQ(Table(i), (Pairs{{stmt::kIfTrue, 2},
                             {stmt::kEndIf, 0},
                             {stmt::kIfFalse, 4},
                             {stmt::kLoop, 2},
                             {stmt::kDoWhile, 6},
                             {stmt::kLoopUntil, 4},
                             {stmt::kDo, 8},
                             {stmt::kEndIf, 6},
                             {stmt::kDoUntil, 10},
                             {stmt::kElse, 11},
                             {stmt::kLoop, 9}}));
}

TEST_F(ScriptCompilerTest, NestedBlocksCloseInnermostFirst) {
  std::uint16_t i = Compile({"DO_WHILE a", "IF b", "IF c", "x=1", "ENDIF", "ENDIF", "LOOP"});
  ASSERT_EQ(i, 0);
  EXPECT_EQ(Table(i), (Pairs{{stmt::kDoWhile, 7},
                             {stmt::kIf, 6},
                             {stmt::kIf, 5},
                             {0, 0},
                             {stmt::kEndIf, 2},
                             {stmt::kEndIf, 1},
                             {stmt::kLoop, 0}}));
}

TEST_F(ScriptCompilerTest, TextsAreOperandsOrWholeTrimmedLines) {
  std::uint16_t i = Compile({"  x = 1 + 2  ", "if  x>1 ", "KILL 'a b', c", "ENDIF",
                             "IF\tx>1", "y$='with spaces inside'", "CALL sub,f 1,2"});
  ASSERT_EQ(i, 0);
  EXPECT_EQ(Texts(i), (Lines{"x = 1 + 2", "x>1", "'a b', c", "", "IF\tx>1",
                             "y$='with spaces inside'", "sub,f 1,2"}));
  // The statement texts are one NUL-separated list, field n = statement n.
  EXPECT_EQ(Store().at(i)->texts.str(),
            std::string("x = 1 + 2\0x>1\0'a b', c\0\0IF\tx>1\0y$='with spaces inside'\0sub,f 1,2",
                        64));
  EXPECT_EQ(Table(i)[1].first, stmt::kIf);   // lower case keyword
  EXPECT_EQ(Table(i)[4].first, 0);           // a tab does not end the keyword
}

TEST_F(ScriptCompilerTest, EntryPointsAndLabelsTargetTheNextStatement) {
  std::uint16_t i = Compile({"; header", "DEF_FN First", "a=1", "", "DEF_FN Second",
                             "# remark", "b=2", ":DONE", "END", "DEF_FN Last", ":AFTER"});
  ASSERT_EQ(i, 0);
  const CompiledScript* s = Store().at(i);
  EXPECT_EQ(s->count, 3);
  EXPECT_EQ(s->entry_count, 3);
  EXPECT_EQ(s->entry_names.str(), "First,Second,Last");
  EXPECT_EQ(s->entry_targets[0], 0);
  EXPECT_EQ(s->entry_targets[1], 1);
  EXPECT_EQ(s->entry_targets[2], 3);  // the statement count: the run ends at once
}

TEST_F(ScriptCompilerTest, LabelAtTheEndTargetsTheStatementCount) {
  std::uint16_t i = Compile({"GOTO OUT", "x=1", ":OUT"});
  ASSERT_EQ(i, 0);
  EXPECT_EQ(Table(i), (Pairs{{stmt::kGoto, 2}, {0, 0}}));
}

TEST_F(ScriptCompilerTest, RemarksOnlyMakeAScriptOfNoStatements) {
  std::uint16_t i = Compile({"; one", "# two", "/ three", "", "   "});
  ASSERT_EQ(i, 0);
  EXPECT_EQ(Store().at(i)->count, 0);
  EXPECT_EQ(Store().at(i)->texts.len, 0);
}

TEST_F(ScriptCompilerTest, ABlockLeftOpenRunsToTheEnd) {
  std::uint16_t i = Compile({"IF x", "y=1", "DO_WHILE y", "ELSE"});
  ASSERT_EQ(i, 0);
  // IF closed by ELSE; DO_WHILE and ELSE are still open at the end.
  EXPECT_EQ(Table(i), (Pairs{{stmt::kIf, 4}, {0, 0}, {stmt::kDoWhile, 4}, {stmt::kElse, 4}}));
}

TEST_F(ScriptCompilerTest, UnknownLabelFailsWithItsTextAndStatementNumber) {
  // Remarks, blank lines, labels and DEF_FN lines are not counted.
  ExpectFailure({"; remark", "x=1", "", ":A", "DEF_FN E", "# more", "y=2", "GOTO Nowhere"},
                rc::kSyntaxError, "\r\nLabel 'Nowhere' in line 3 (+ remmarks) not found");
  // Labels are case-sensitive; the label line's further words do not count.
  ExpectFailure({":Top of the loop", "GOSUB TOP"}, rc::kSyntaxError,
                "\r\nLabel 'TOP' in line 1 (+ remmarks) not found");
  EXPECT_EQ(Compile({":Top of the loop", "GOSUB Top"}), 0);
}

TEST_F(ScriptCompilerTest, CloserWithoutBlockFailsWithItsStatementNumber) {
  const std::string tail = " (+ remmarks)";
  const std::string head =
      "\r\nFinal of Conditional or loop without \r\nBegin (Loop, Endif...) in line ";
  ExpectFailure({"x=1", "; r", "ENDIF"}, rc::kSyntaxError, head + "2" + tail);
  ExpectFailure({"IF 1", "ENDIF", "LOOP_UNTIL 1"}, rc::kSyntaxError, head + "3" + tail);
  ExpectFailure({"ELSE"}, rc::kSyntaxError, head + "1" + tail);
}

TEST_F(ScriptCompilerTest, SixteenOpenBlocksCompileSeventeenDoNot) {
  Lines lines;
  for (int k = 0; k < 16; ++k) lines.push_back("IF 1");
  for (int k = 0; k < 16; ++k) lines.push_back("ENDIF");
  EXPECT_EQ(Compile(lines), 0);
  EXPECT_EQ(UnloadScript(*rt, 0), 0);
  lines.insert(lines.begin(), "IF 1");
  lines.push_back("ENDIF");
  ExpectFailure(lines, rc::kOutOfMemory, "");
  // ELSE closes before it opens, so it never adds a level.
  lines.erase(lines.begin());
  lines.pop_back();
  lines.insert(lines.begin() + 16, "ELSE");
  EXPECT_EQ(Compile(lines), 0);
}

TEST_F(ScriptCompilerTest, AtMost128LabelsAndAtMost128EntryPoints) {
  for (const char* kind : {":L", "DEF_FN L"}) {
    Lines lines;
    for (int k = 1; k <= 128; ++k) {
      lines.push_back(kind + std::to_string(k));
      lines.push_back("x=" + std::to_string(k));
    }
    lines.push_back(std::string(kind[0] == ':' ? "GOTO L128" : "END"));
    std::uint16_t i = Compile(lines);
    ASSERT_EQ(i, 0) << kind;
    if (kind[0] == ':') {
      EXPECT_EQ(Table(i).back(), (std::pair<std::uint16_t, std::uint16_t>{stmt::kGoto, 127}));
    } else {
      EXPECT_EQ(Store().at(i)->entry_count, 128);
      EXPECT_EQ(Store().at(i)->entry_targets[127], 127);
    }
    EXPECT_EQ(UnloadScript(*rt, i), 0);
    lines.insert(lines.end() - 1, kind + std::string("129"));
    ExpectFailure(lines, rc::kOutOfMemory, "");
  }
}

TEST_F(ScriptCompilerTest, NamesPastTheListBufferAreLeftOutButKeepTheirSlots) {
  // Ten names of 100 characters fill 1009 of the 1024; the eleventh would
  // pass the buffer, so it and every later name (however short) are left
  // out of the list.
  auto name = [](int k) { return std::string(99, 'a' + k) + "Z"; };
  Lines lines;
  for (int k = 0; k < 11; ++k) {
    lines.push_back(":" + name(k));
    lines.push_back("DEF_FN " + name(k));
    lines.push_back("x=" + std::to_string(k));
  }
  lines.push_back(":S");
  lines.push_back("DEF_FN S");
  lines.push_back("x=99");
  lines.push_back("GOTO " + name(9));
  std::uint16_t i = Compile(lines);
  ASSERT_EQ(i, 0);
  const CompiledScript* s = Store().at(i);
  EXPECT_EQ(s->entry_count, 12);
  EXPECT_EQ(s->entry_names.len, 1009);
  EXPECT_EQ(s->entry_targets[11], 11);  // the slot of the left-out S is used
  EXPECT_EQ(Table(i).back().second, 9);
  EXPECT_EQ(UnloadScript(*rt, i), 0);

  lines.back() = "GOSUB S";
  ExpectFailure(lines, rc::kSyntaxError, "\r\nLabel 'S' in line 13 (+ remmarks) not found");
  lines.back() = "GOTO " + name(10);
  ExpectFailure(lines, rc::kSyntaxError,
                "\r\nLabel '" + name(10) + "' in line 13 (+ remmarks) not found");
}

TEST_F(ScriptCompilerTest, StorageOfMoreThan65535BytesIsRefused) {
  // 1900 statements of 30 characters fit in the string area, but with
  // their table entries, text starts and separators they pass 64 KB.
  Lines lines(1900, "x=" + std::string(28, '1'));
  ExpectFailure(lines, rc::kOutOfMemory, "");
  lines.resize(1500);
  std::uint16_t i = Compile(lines);
  ASSERT_EQ(i, 0);
  EXPECT_LE(Store().at(i)->storage_size, 0xFFFFu);
  EXPECT_EQ(Store().at(i)->count, 1500);
  EXPECT_EQ(Store().at(i)->Text(1499).str(), lines[1499]);
}

TEST_F(ScriptCompilerTest, CompilingRegistersTheScriptRunnerAsHook1) {
  EXPECT_EQ(rt->hooks().Get(hook::kScriptRunner), nullptr);
  // Even a compile that fails starts by registering it.
  EXPECT_EQ(Compile({"ENDIF"}), rc::kSyntaxError);
  EXPECT_EQ(rt->hooks().GetAs<ScriptRunner>(hook::kScriptRunner), &RunScript);
}

}  // namespace
}  // namespace vendalo
