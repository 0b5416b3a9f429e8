/*
 * Exercises the variable store through a Runtime: what kind a name stands for, the system
 * variables, assignment and reading, rounding, error reports, scope roll-back and the screen-field
 * hook. A name's place in its list of names is also the index of its value, in a typed array for
 * integers and numbers and in a string list for texts, so many checks compare both sides. Numbers
 * travel as integers scaled by the state word _PRECIS, so with its default of 2 the value 7 is
 * passed and read as 700. The core stores must exist before the variables are created, and the
 * variables must be released before the core stores.
 */
#include "lang/variable_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_record.h"
#include "lang/array_variables.h"
#include "lang/screen_field_hook.h"
#include "lang/system_variables.h"
#include "lang/typed_arrays.h"
#include "lang/variable_test_support.h"

namespace vendalo {
namespace {

// The characters in a name decide its kind, and the order of the tests matters: "@" rules the name
// out, then "(" makes an array, "$" a text and "#" a number, and what is left is an integer. So
// "X$(" is an array although it holds a "$".
TEST(VariableKinds, ByName) {
  struct Case {
    const char* name;
    std::uint16_t kind;
    // Stays kNone for a name without "("; otherwise it tells what the array holds, even where "@"
    // has already made the name itself invalid.
    std::uint16_t element;
  } cases[] = {
      {"", varkind::kNone, varkind::kNone},
      {"A@B", varkind::kNone, varkind::kNone},
      {"X$(@", varkind::kNone, varkind::kText},  // "@" wins over "("
      {"X(", varkind::kArray, varkind::kInteger},
      {"X$(", varkind::kArray, varkind::kText},
      {"S#(", varkind::kArray, varkind::kNumber},
      {"_#(", varkind::kArray, varkind::kNumber},
      {"T$", varkind::kText, varkind::kNone},
      {"A$B#", varkind::kText, varkind::kNone},  // "$" is tested before "#"
      {"SUM#", varkind::kNumber, varkind::kNone},
      {"MAXLINE%", varkind::kInteger, varkind::kNone},  // "%" is an ordinary character
      {"_LASTKEY", varkind::kInteger, varkind::kNone},
      {"a", varkind::kInteger, varkind::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfName(TextValue::Of(c.name)), c.kind) << c.name;
    EXPECT_EQ(ElementKindOfName(TextValue::Of(c.name)), c.element) << c.name;
  }
}

// Before CreateVariables a read gives 0 but a write is refused, so code that runs early can ask
// for a state word but cannot leave one behind. A second create only warns, and the defaults can
// still be read after it.
TEST(SystemVariables, StateWordsBeforeStartUpReadZero) {
  Runtime rt;
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  EXPECT_EQ(GetStateWord(rt, sysvar::kPrecis), 0);
  EXPECT_EQ(GetWord32(rt, 0), 0);
  EXPECT_EQ(SetStateWord(rt, sysvar::kPrecis, 2), rc::kStructMemError);  // no registry yet
  ASSERT_EQ(CreateVariables(rt), 0);
  EXPECT_EQ(CreateVariables(rt), rc::kUndefWarning);
  EXPECT_EQ(GetStateWord(rt, sysvar::kPrecis), 2);
  EXPECT_EQ(ReleaseVariables(rt), 0);
  EXPECT_EQ(rt.ReleaseCoreStores(), 0);
}

// The defaults, parsed independently from the definition text: every item
// is the state word of its position, with its default.
TEST_F(VariablesTest, SystemVariableDefaultsInOrder) {
  std::string defs = kSystemIntegerDefinitions;
  std::vector<std::pair<std::string, int>> items;
  std::size_t b = 0;
  // The last item has no comma after it: e becomes the size of the text, b goes one past it, and
  // the loop ends. With "<=", a text ending in a comma would yield one more, empty item, and the
  // count check below would notice it.
  while (b <= defs.size()) {
    std::size_t e = defs.find(',', b);
    if (e == std::string::npos) e = defs.size();
    std::string item = defs.substr(b, e - b);
    std::size_t eq = item.find('=');
    // An item without "=" has the default 0; substr with npos as its length then takes the whole
    // item as the name.
    items.push_back({item.substr(0, eq), eq == std::string::npos ? 0 : std::stoi(item.substr(eq + 1))});
    b = e + 1;
  }
  ASSERT_EQ(items.size(), sysvar::kTotal);
  for (std::uint16_t n = 0; n < sysvar::kTotal; ++n) {
    const auto& [name, value] = items[n];
    EXPECT_EQ(SystemVariableName(n).str(), name) << n;
    EXPECT_EQ(SystemVariableDefault(n), value) << name;
    EXPECT_EQ(GetStateWord(rt, n), value) << name;
    EXPECT_EQ(FindVariable(rt, TextValue::Of(name)).index, n) << name;
    // Reading by name yields the scaled form, so the default 2 of _PRECIS itself comes back as
    // 200.
    EXPECT_EQ(Num(name.c_str()), value * 100) << name;
  }
  // Named constants the other subsystems use.
  EXPECT_EQ(SystemVariableName(sysvar::kPrecis).str(), "_PRECIS");
  EXPECT_EQ(SystemVariableName(sysvar::kBYear).str(), "_BYEAR");
  EXPECT_EQ(SystemVariableName(sysvar::kBkYear).str(), "_BKYEAR");
  EXPECT_EQ(SystemVariableName(sysvar::kAuxStat).str(), "_AUXSTAT");
  EXPECT_EQ(SystemVariableName(sysvar::kUser03).str(), "_USER03");
  // The integer array holds exactly the system variables at start-up, so the first integer a
  // program creates gets index kTotal.
  EXPECT_EQ(rt.store<TypedArrays>().Count(tarray::kIntegers), sysvar::kTotal);

  const char* texts[] = {"_ACUM$", "_ACUMX$", "_LTEXT$"};
  for (std::uint16_t i = 0; i < systext::kTotal; ++i) {
    EXPECT_EQ(FindVariable(rt, TextValue::Of(texts[i])).index, i);
    EXPECT_EQ(Text(texts[i]), "");
  }
  // Names and values of the system texts must be equally long lists, since a text is found by the
  // index of its name.
  EXPECT_EQ(rt.strings().Count(strlist::kTextValues), systext::kTotal);
  EXPECT_EQ(NameList(varlist::kTextNames), "_ACUM$,_ACUMX$,_LTEXT$");
}

TEST_F(VariablesTest, StateWordsByNumberAndByName) {
  EXPECT_EQ(SetStateWord(rt, sysvar::kLb, 77), 0);
  // The number and the name reach the same word: 77 set by number reads as 77 * 100 = 7700 by
  // name.
  EXPECT_EQ(Num("_LB"), 7700);
  ASSERT_EQ(SetNum("_DEVWID", 13200), 0);
  EXPECT_EQ(GetStateWord(rt, sysvar::kDevWid), 132);
  ASSERT_EQ(AssignInteger(rt, "_USER01"_tv, -5), 0);
  EXPECT_EQ(GetStateWord(rt, sysvar::kUser01), -5);

  // Values are 16-bit and the getter sign-extends.
  EXPECT_EQ(SetStateWord(rt, sysvar::kAux, 0x18000), 0);
  // Only the low 16 bits are kept: 0x18000 becomes 0x8000, which is -32768 once the sign is
  // extended.
  EXPECT_EQ(GetStateWord(rt, sysvar::kAux), -32768);

  // Bits.
  EXPECT_FALSE(TestStateBits(rt, sysvar::kAuxStat, auxstat::kNoWildcard));
  // The result is the state of the bits after the change, true here and false when they are
  // cleared below.
  EXPECT_TRUE(ChangeStateBits(rt, sysvar::kAuxStat, auxstat::kNoWildcard, true));
  EXPECT_TRUE(ChangeStateBits(rt, sysvar::kAuxStat, auxstat::kBlankDate, true));
  // 192 is 128 + 64. Clearing kNoWildcard leaves 64, which shows that the two flags do not disturb
  // each other.
  EXPECT_EQ(GetStateWord(rt, sysvar::kAuxStat), 192);
  EXPECT_FALSE(ChangeStateBits(rt, sysvar::kAuxStat, auxstat::kNoWildcard, false));
  EXPECT_EQ(GetStateWord(rt, sysvar::kAuxStat), 64);

  // A state word beyond the defined ones grows the typed array.
  EXPECT_EQ(GetStateWord(rt, 60), 0);
  // Writing word 60 makes every word up to it exist, and the gap is filled with zeros, as word 59
  // shows.
  EXPECT_EQ(SetStateWord(rt, 60, 9), 0);
  EXPECT_EQ(GetStateWord(rt, 60), 9);
  EXPECT_EQ(GetStateWord(rt, 59), 0);
}

// An integer is stored as a plain whole number and scaled on each read, while a number is stored
// already scaled. Changing _PRECIS therefore changes what an integer reads as, but leaves the
// stored digits of a number alone, which shifts their meaning.
TEST_F(VariablesTest, PrecisionScalesIntegersButNotStoredNumbers) {
  ASSERT_EQ(SetNum("X#", 150), 0);
  ASSERT_EQ(SetNum("I", 700), 0);
  EXPECT_EQ(Num("X#"), 150);
  EXPECT_EQ(Num("I"), 700);
  ASSERT_EQ(SetStateWord(rt, sysvar::kPrecis, 3), 0);
  EXPECT_EQ(Num("X#"), 150);  // 0.150 now: numbers are not rescaled
  EXPECT_EQ(Num("I"), 7000);  // integer 7 in the new scale
  // System variables are integers too, so 2000 is now multiplied by 1000 instead of 100.
  EXPECT_EQ(Num("_BYEAR"), 2000000);
  ASSERT_EQ(SetStateWord(rt, sysvar::kPrecis, 0), 0);
  EXPECT_EQ(Num("I"), 7);
  // The raw stored word, read by index, is still the 150 that was assigned under precision 2.
  EXPECT_EQ(GetWord32(rt, FindVariable(rt, "X#"_tv).index), 150);
}

// Assigning to an integer divides by the scale, rounds, and then cuts to 16 bits. With scale 100,
// 250 is 2.5 and becomes 3, and -250 becomes -3. 3276800 is 32768, one above the largest 16-bit
// value, and wraps to -32768; 6553600 is 65536 and wraps to 0. Neither is reported as an error.
TEST_F(VariablesTest, IntegerAssignmentRoundsAndKeeps16Bits) {
  struct Case {
    std::int32_t scaled;  // with _PRECIS 2
    std::int32_t stored;
  } cases[] = {
      {250, 3},   {249, 2},   {-250, -3}, {150, 2},  {-150, -2}, {149, 1},
      // Halves round away from zero also when the quotient is 0.
      {50, 1},    {-50, -1},  {49, 0},    {99, 1},   {0, 0},     {100, 1},   {3276700, 32767},
      {3276800, -32768},      {6553600, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetNum("N", c.scaled), 0) << c.scaled;
    EXPECT_EQ(GetStateWord(rt, FindVariable(rt, "N"_tv).index), c.stored) << c.scaled;
  }
}

// Reading must not add a name. Otherwise each misspelt name in an expression would take up room in
// the lists and shift the index of the variables created later.
TEST_F(VariablesTest, UnassignedVariablesReadEmptyWithoutBeingCreated) {
  std::string texts = NameList(varlist::kTextNames);
  EXPECT_EQ(Text("NEVER$"), "");
  EXPECT_EQ(Num("NEVER#"), 0);
  EXPECT_EQ(Num("NEVER"), 0);
  EXPECT_EQ(NameList(varlist::kTextNames), texts);
  EXPECT_EQ(FindVariable(rt, "NEVER$"_tv).index, kNoVariable);
  EXPECT_EQ(FindVariable(rt, "NEVER#"_tv).index, kNoVariable);

  ASSERT_EQ(SetText("NEVER$", "now"), 0);
  // The first text a program creates stands right after the system texts, and its value lies at
  // the same index in the value list.
  EXPECT_EQ(FindVariable(rt, "NEVER$"_tv).index, systext::kTotal);
  EXPECT_EQ(rt.strings().Get(strlist::kTextValues, systext::kTotal).str(), "now");
  EXPECT_EQ(Text("NEVER$"), "now");
}

TEST_F(VariablesTest, NamesCompareExactly) {
  ASSERT_EQ(SetNum("A", 100), 0);
  ASSERT_EQ(SetNum("a", 200), 0);
  ASSERT_EQ(SetNum("AB", 300), 0);
  EXPECT_EQ(Num("A"), 100);
  EXPECT_EQ(Num("a"), 200);
  EXPECT_EQ(Num("AB"), 300);
  EXPECT_NE(FindVariable(rt, "A"_tv).index, FindVariable(rt, "a"_tv).index);
  // A number and an integer variable live in separate lists.
  ASSERT_EQ(SetNum("A#", 5), 0);
  // Index 0 in the number list: there are no system variables of this kind, and the integers A, a
  // and AB are counted in a list of their own.
  EXPECT_EQ(FindVariable(rt, "A#"_tv).index, 0);
  EXPECT_EQ(NameList(varlist::kNumberNames), "A#");
  EXPECT_EQ(Num("A"), 100);
}

TEST_F(VariablesTest, TextAndNumberValues) {
  ASSERT_EQ(SetText("T$", "hello"), 0);
  ASSERT_EQ(SetText("U$", ""), 0);
  ASSERT_EQ(SetText("T$", "bye"), 0);
  EXPECT_EQ(Text("T$"), "bye");
  EXPECT_EQ(Text("U$"), "");
  ASSERT_EQ(SetNum("Z#", -123456789), 0);
  EXPECT_EQ(Num("Z#"), -123456789);
  // An empty value counts as the number 0.
  {
    ResultMark mark(rt.results());
    ASSERT_EQ(AssignVariable(rt, "Z#"_tv, ""_tv), 0);
  }
  EXPECT_EQ(Num("Z#"), 0);
}

// A refused assignment must leave nothing behind: the result stack keeps its height, the name
// lists stay as they were, and the error record names the assigning module.
TEST_F(VariablesTest, AssignmentErrors) {
  struct Case {
    const char* name;
    TextValue value;
    Code code;
  } cases[] = {
      {"A@B", "x"_tv, rc::kSyntaxError},
      {"", "x"_tv, rc::kSyntaxError},
      {"ARR(", "x"_tv, rc::kSyntaxError},
      {"X#", "abc"_tv, rc::kTypeMismatch},  // not a number temporary
      {"N", "ab"_tv, rc::kTypeMismatch},
      {".lf$", "x"_tv, rc::kVarNameError},  // special names are read only
      {"A,B$", "x"_tv, rc::kVarNameError},  // cannot be kept in a comma list
      {"Q'$", "x"_tv, rc::kVarNameError},
      {"M$", TextValue::Missing(rc::kFileNotFound), rc::kFileNotFound},
  };
  for (const Case& c : cases) {
    // The record is emptied for each case so that the code checked below comes from this
    // assignment and not from the one before.
    ClearErrorRecord(rt);
    std::string lists[4];
    for (std::uint16_t e = 0; e < 4; ++e) lists[e] = NameList(e);
    std::uint16_t top = rt.results().top();
    // For M$ the value is itself a missing text, and the code it carries is passed on instead of
    // being replaced by one of the store's own.
    EXPECT_EQ(AssignVariable(rt, TextValue::Of(c.name), c.value), c.code) << c.name;
    EXPECT_EQ(rt.results().top(), top) << c.name;
    EXPECT_EQ(rt.error().code, c.code) << c.name;
    EXPECT_EQ(rt.error().module, module::kVarNmAssign) << c.name;
    for (std::uint16_t e = 0; e < 4; ++e) EXPECT_EQ(NameList(e), lists[e]) << c.name;
  }
  ClearErrorRecord(rt);
}

TEST_F(VariablesTest, FullStringAreaIsReported) {
  // Leave room for a few names but not for a long value.
  std::string big(StringArea::kTextCapacity - rt.strings().used_bytes() - 40, 'x');
  ASSERT_EQ(rt.strings().Set(20, 0, TextValue::Of(big)), 0);
  std::string value(100, 'v');
  ClearErrorRecord(rt);
  EXPECT_EQ(SetText("LONG$", value.c_str()), rc::kStrOutBound);
  // The returned code and the recorded one differ: the record keeps the first error, set deeper
  // down, while the caller gets the store's own answer.
  EXPECT_EQ(rt.error().code, rc::kLoadStrError);  // the string area records first
  // No room for the name either: the variable cannot be created.
  ASSERT_EQ(rt.strings().Set(21, 0, TextValue::Of(std::string(30, 'y'))), 0);
  ClearErrorRecord(rt);
  // The 30 bytes just added leave at most 10, too few for this name of 16 characters, so the
  // failure comes from the name list and no variable appears.
  EXPECT_EQ(SetNum("ANOTHERLONGNAME#", 5), rc::kVarNameError);
  EXPECT_EQ(FindVariable(rt, "ANOTHERLONGNAME#"_tv).index, kNoVariable);
  ClearErrorRecord(rt);
  ASSERT_EQ(rt.strings().Truncate(20, 0), 0);
  ASSERT_EQ(rt.strings().Truncate(21, 0), 0);
}

// An array name without subscripts has no value of its own, so "ARR(" is refused like a malformed
// name, and nothing is pushed on the result stack.
TEST_F(VariablesTest, ReadErrors) {
  for (const char* name : {"A@B", "", "ARR("}) {
    std::uint16_t top = rt.results().top();
    EXPECT_EQ(ReadVariable(rt, TextValue::Of(name)), rc::kSyntaxError) << name;
    EXPECT_EQ(rt.results().top(), top);
  }
}

TEST_F(VariablesTest, SpecialTextNames) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {{".lf$", "\r\n"}, {".tab$", "\t"}, {".pchr$", "\\"}, {".null$", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.name), c.text) << c.name;
    EXPECT_TRUE(SpecialText(TextValue::Of(c.name)).Is(c.text)) << c.name;
  }
  // Only the exact spelling counts, with the leading dot, lower case and the final "$". Anything
  // else gives a missing text, which is not the same as the empty text of ".null$".
  for (const char* other : {"lf$", ".LF$", ".lf", ".", ".x$"})
    EXPECT_EQ(SpecialText(TextValue::Of(other)).code(), rc::kBadInputData) << other;
}

TEST_F(VariablesTest, AssignIntegerAndFromText) {
  ASSERT_EQ(AssignInteger(rt, "K"_tv, 12), 0);
  // The 12 is a whole value, not a scaled one. K# therefore has to store 1200, while K stores 12,
  // and both read as 1200.
  ASSERT_EQ(AssignInteger(rt, "K#"_tv, 12), 0);
  EXPECT_EQ(rt.results().top(), 0);
  EXPECT_EQ(Num("K"), 1200);
  EXPECT_EQ(Num("K#"), 1200);

  struct Case {
    const char* name;
    const char* text;
    std::int32_t number;
  } cases[] = {
      {"P#", "12.345", 1235}, {"P#", "-0.5", -50},  {"P#", "abc", 0},   {"P#", " 7 ", 700},
      {"P#", "15D2", 150000}, {"P#", "1.5D2", 150}, {"P#", "1.005", 101}, {"P", "2.5", 300},
      {"P", "2.49", 200},
  };
  for (const Case& c : cases) {
    // With false as the last argument the value is text to be converted: "12.345" is 1234.5 in
    // hundredths and rounds to 1235. For the integer P, "2.5" rounds to 3 and reads as 300.
    ASSERT_EQ(AssignFromText(rt, TextValue::Of(c.name), TextValue::Of(c.text), false), 0) << c.text;
    EXPECT_EQ(rt.results().top(), 0);
    EXPECT_EQ(Num(c.name), c.number) << c.name << " " << c.text;
  }
  ASSERT_EQ(AssignFromText(rt, "S$"_tv, "12.345"_tv, false), 0);
  EXPECT_EQ(Text("S$"), "12.345");

  ResultMark mark(rt.results());
  TextValue n = rt.results().PushNumber(4321);
  // With true the value is already a scaled number and is taken unchanged, so 4321 stays 4321.
  ASSERT_EQ(AssignFromText(rt, "P#"_tv, n, true), 0);
  EXPECT_EQ(Num("P#"), 4321);
}

TEST_F(VariablesTest, QuietAssignmentLeavesNothing) {
  ResultMark mark(rt.results());
  TextValue n = rt.results().PushNumber(250);
  // Measured after the push, because n must stay on the stack while it is being assigned; success
  // and refusal alike must return to this height.
  const std::uint16_t top = rt.results().top();
  EXPECT_EQ(AssignVariableQuietly(rt, "Q#"_tv, n), 0);
  EXPECT_EQ(AssignVariableQuietly(rt, "Q$"_tv, "q"_tv), 0);
  EXPECT_EQ(rt.results().top(), top);
  EXPECT_EQ(AssignVariableQuietly(rt, "Q@"_tv, n), rc::kSyntaxError);
  EXPECT_EQ(rt.results().top(), top);
  EXPECT_EQ(Num("Q#"), 250);
  EXPECT_EQ(Text("Q$"), "q");
}

// The bounds are the highest subscripts and counting starts at 0, so {2, 3} gives 3 * 4 elements
// with the last subscript running fastest. (1,2) lies at 1 * 4 + 2 = 6 and (2;3) at 2 * 4 + 3 =
// 11. A semicolon separates subscripts as a comma does.
TEST_F(VariablesTest, AssignFromTextToElements) {
  std::int32_t bounds[] = {2, 3};
  ASSERT_EQ(DimensionArray(rt, "G#("_tv, bounds, varkind::kNumber), 0);
  ASSERT_EQ(AssignFromText(rt, "G#(1,2)"_tv, "7.5"_tv, false), 0);
  ASSERT_EQ(AssignFromText(rt, "G#(2;3)"_tv, "1"_tv, false), 0);
  EXPECT_EQ(rt.results().top(), 0);
  const ArrayDescriptor* a = FindArray(rt, "G#("_tv);
  ASSERT_NE(a, nullptr);
  auto element = [&](int pos) {
    std::int32_t v;
    // Copied byte by byte because the buffer is addressed in bytes; reading it through an integer
    // pointer could break the alignment rules.
    std::memcpy(&v, a->data.buffer + pos * 4, 4);
    return v;
  };
  EXPECT_EQ(element(6), 750);
  EXPECT_EQ(element(11), 100);
  // 3 is above the first bound of 2, which is an error of range. Five subscripts, or an array that
  // does not exist, are errors of structure instead.
  EXPECT_EQ(AssignFromText(rt, "G#(3,0)"_tv, "1"_tv, false), rc::kDataOutBound);
  EXPECT_EQ(AssignFromText(rt, "G#(0,0,0,0,0)"_tv, "1"_tv, false), rc::kDimStructError);
  EXPECT_EQ(AssignFromText(rt, "H#(1)"_tv, "1"_tv, false), rc::kDimStructError);  // no array
  ClearErrorRecord(rt);
}

TEST_F(VariablesTest, ScopeRollBackRemovesLocalVariables) {
  ASSERT_EQ(SetNum("G#", 100), 0);
  ASSERT_EQ(SetText("GT$", "global"), 0);
  std::int32_t bounds[] = {4};
  ASSERT_EQ(DimensionArray(rt, "GA#("_tv, bounds, varkind::kNumber), 0);
  std::string lists[4];
  for (std::uint16_t e = 0; e < 4; ++e) lists[e] = NameList(e);
  std::uint16_t texts = rt.strings().Count(strlist::kTextValues);
  std::uint16_t blocks = rt.blocks().CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive);
  // The mark records how long the lists are at this moment, so all the globals have to be created
  // before it is taken.
  VariableScopeMark mark = TakeVariableScopeMark(rt);

  ASSERT_EQ(SetNum("X#", 500), 0);
  ASSERT_EQ(SetText("T$", "local"), 0);
  ASSERT_EQ(SetNum("L", 300), 0);
  ASSERT_EQ(SetNum("G#", 200), 0);  // a global changed inside the scope stays changed
  std::int32_t lb[] = {9, 9};
  ASSERT_EQ(DimensionArray(rt, "LA("_tv, lb, varkind::kInteger), 0);
  EXPECT_GT(rt.blocks().CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive), blocks);

  ASSERT_EQ(RollBackVariables(rt, mark), 0);
  EXPECT_EQ(Num("X#"), 0);
  EXPECT_EQ(Text("T$"), "");
  EXPECT_EQ(Num("L"), 0);
  EXPECT_EQ(Num("G#"), 200);
  EXPECT_EQ(Text("GT$"), "global");
  EXPECT_EQ(FindArray(rt, "LA("_tv), nullptr);
  EXPECT_NE(FindArray(rt, "GA#("_tv), nullptr);
  for (std::uint16_t e = 0; e < 4; ++e) EXPECT_EQ(NameList(e), lists[e]) << e;
  TypedArrays& ta = rt.store<TypedArrays>();
  EXPECT_EQ(ta.Count(tarray::kIntegers), mark.integers);
  EXPECT_EQ(ta.Count(tarray::kNumbers), mark.numbers);
  EXPECT_EQ(ta.Count(tarray::kArrayDescriptors), mark.arrays);
  // The live block count is back at its starting value, so the data of LA( was freed along with
  // its descriptor.
  EXPECT_EQ(rt.blocks().CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive), blocks);
  // List 13 keeps its length with emptied strings; the next text variable
  // reuses the slot.
  EXPECT_EQ(rt.strings().Count(strlist::kTextValues), texts + 1);
  EXPECT_EQ(rt.strings().Get(strlist::kTextValues, texts).str(), "");
  ASSERT_EQ(SetText("V$", "v"), 0);
  EXPECT_EQ(FindVariable(rt, "V$"_tv).index, texts);
  EXPECT_EQ(rt.strings().Count(strlist::kTextValues), texts + 1);

  // Rolling back to the same mark again removes V$ as well.
  ASSERT_EQ(RollBackVariables(rt, mark), 0);
  // A mark is not used up by a roll-back; it stays usable as long as the lists still begin with
  // what they held when it was taken.
  EXPECT_EQ(FindVariable(rt, "V$"_tv).index, kNoVariable);
}

TEST_F(VariablesTest, RollBackRefusesListsShorterThanTheMark) {
  ASSERT_EQ(SetNum("X#", 1), 0);
  VariableScopeMark mark = TakeVariableScopeMark(rt);
  // The list is now shorter than the mark says, so there is nothing to cut back to.
  ASSERT_EQ(rt.strings().Set(strlist::kVariableNames, varlist::kNumberNames, ""_tv), 0);
  EXPECT_EQ(RollBackVariables(rt, mark), rc::kInternalError);
}

TEST_F(VariablesTest, RollBackRefusesAListThatWasRewritten) {
  ASSERT_EQ(SetNum("X#", 1), 0);
  VariableScopeMark mark = TakeVariableScopeMark(rt);
  // This text is longer than the marked "X#", so comparing lengths alone would not reveal the
  // change. But a "Z" stands where the comma after the last marked name belongs, and cutting there
  // would split a name.
  ASSERT_EQ(rt.strings().Set(strlist::kVariableNames, varlist::kNumberNames, "Y#Z#"_tv), 0);
  EXPECT_EQ(RollBackVariables(rt, mark), rc::kInternalError);
}

// A scripted screen-field reader: names starting with "_F" are fields.
struct FakeScreen {
  // These members are static because the hook is a plain function without an object. They outlive
  // a test: SetUp resets only the answer and the error, so the other members are meaningful only
  // after a call in the same test.
  static inline std::string last_name;
  static inline int last_mode = 0;
  static inline std::string written;
  static inline std::string answer = "42";
  static inline Code error = 0;

  // Answers for the store in one of three ways: kBadInputData means "not a field" and lets the
  // store go on to its ordinary variable, another missing code ends the access with that error,
  // and a text is the field's value.
  static TextValue Reader(Runtime& rt, TextValue name, int mode) {
    // The size is checked first so that name[1] can be read; only this second character decides,
    // so _LB and _PRECIS are declined.
    if (name.size() < 2 || name[1] != 'F') return TextValue::Missing(rc::kBadInputData);
    last_name = name.str();
    last_mode = mode;
    if (error) return TextValue::Missing(error);
    if (mode == field_mode::kWrite) {
      // In write mode the value is not an argument: the store leaves it on top of the result
      // stack.
      written = rt.results().TopText().str();
      return ""_tv;
    }
    return rt.results().PushCopy(TextValue::Of(answer));
  }
};

class ScreenFieldTest : public VariablesTest {
 protected:
  void SetUp() override {
    // The base class has to prepare rt before the hook is set. Each test gets a new fixture and so
    // a new Runtime, which is why the hook is installed every time.
    VariablesTest::SetUp();
    rt.hooks().SetAs(hook::kScreenFieldReader, &FakeScreen::Reader);
    FakeScreen::error = 0;
    FakeScreen::answer = "42";
  }
};

TEST_F(ScreenFieldTest, ReadsGoToTheHookFirst) {
  // The answer "42" is text and is converted to the kind of the name: 4200 here, while _FNAME$
  // below receives its answer unconverted.
  EXPECT_EQ(Num("_FQTY"), 4200);
  EXPECT_EQ(FakeScreen::last_mode, field_mode::kRead);
  EXPECT_EQ(FakeScreen::last_name, "_FQTY");
  FakeScreen::answer = "1.5";
  EXPECT_EQ(Num("_FPRICE#"), 150);
  EXPECT_EQ(Text("_FNAME$"), "1.5");
  // Not a field: the ordinary variable.
  EXPECT_EQ(Num("_PRECIS"), 200);
  EXPECT_EQ(FindVariable(rt, "_FQTY"_tv).index, kNoVariable);
  // Kinds that have no field value.
  EXPECT_EQ(ReadVariable(rt, "_FA("_tv), rc::kSyntaxError);
  EXPECT_EQ(rt.results().top(), 0);
  FakeScreen::error = rc::kVariableScreenField;
  EXPECT_EQ(ReadVariable(rt, "_FQTY"_tv), rc::kVariableScreenField);
  EXPECT_EQ(rt.results().top(), 0);
}

TEST_F(ScreenFieldTest, WritesGoToTheHookFirst) {
  ASSERT_EQ(SetNum("_FQTY", 300), 0);
  EXPECT_EQ(FakeScreen::last_mode, field_mode::kWrite);
  // A number reaches the hook as its four-byte scaled form and not as digits, so a reader has to
  // look at the kind of the name before it uses the bytes.
  EXPECT_EQ(FakeScreen::written.size(), 4u);
  EXPECT_EQ(FindVariable(rt, "_FQTY"_tv).index, kNoVariable);  // nothing stored here
  ASSERT_EQ(SetText("_FNAME$", "abc"), 0);
  EXPECT_EQ(FakeScreen::written, "abc");
  ASSERT_EQ(SetNum("_LB", 500), 0);  // not a field
  EXPECT_EQ(GetStateWord(rt, sysvar::kLb), 5);
  FakeScreen::error = rc::kVariableScreenField;
  ClearErrorRecord(rt);
  EXPECT_EQ(SetNum("_FQTY", 300), rc::kVariableScreenField);
  EXPECT_EQ(rt.error().module, module::kVarNmAssign);
  ClearErrorRecord(rt);
}

TEST(VariableStoreLifecycle, ReleaseFreesEveryBlock) {
  Runtime rt;
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  ASSERT_EQ(CreateVariables(rt), 0);
  std::int32_t b1[] = {10};
  std::int32_t b2[] = {3, 3, 3, 3};
  ASSERT_EQ(DimensionArray(rt, "A("_tv, b1, varkind::kInteger), 0);
  ASSERT_EQ(DimensionArray(rt, "B#("_tv, b2, varkind::kNumber), 0);
  // Enough numbers to make both the name list and the typed array grow several times, so blocks
  // given up during growth are covered by the check at the end.
  for (int i = 0; i < 300; ++i) {
    std::string name = "V" + std::to_string(i) + "#";
    ResultMark mark(rt.results());
    ASSERT_EQ(AssignVariable(rt, TextValue::Of(name), rt.results().PushNumber(i)), 0);
  }
  EXPECT_EQ(ReleaseVariables(rt), 0);
  EXPECT_EQ(rt.strings().Count(strlist::kVariableNames), 0);
  EXPECT_EQ(rt.ReleaseCoreStores(), 0);
}

TEST(VariableStoreLifecycle, ForgottenReleaseIsReportedAsALeak) {
  Runtime rt;
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  ASSERT_EQ(CreateVariables(rt), 0);
  std::int32_t b[] = {10};
  ASSERT_EQ(DimensionArray(rt, "A("_tv, b, varkind::kInteger), 0);
  // The result is 0 when every block was returned, otherwise the owner of one that was not. Both
  // the array's data and the typed arrays are still held here, and the test does not fix which of
  // them is named.
  std::uint16_t leaked = rt.ReleaseCoreStores();
  EXPECT_TRUE(leaked == owner::kArrayData || leaked == owner::kTypedArrays) << leaked;
}

TEST(VariableStoreLifecycle, CreateAgainAfterRelease) {
  Runtime rt;
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  ASSERT_EQ(CreateVariables(rt), 0);
  ASSERT_EQ(SetStateWord(rt, sysvar::kPrecis, 4), 0);
  ASSERT_EQ(ReleaseVariables(rt), 0);
  EXPECT_EQ(GetStateWord(rt, sysvar::kPrecis), 0);
  ASSERT_EQ(CreateVariables(rt), 0);
  // A new start loads the defaults again: the 4 set before the release is gone, and the value is 2
  // as on the first start.
  EXPECT_EQ(GetStateWord(rt, sysvar::kPrecis), 2);
  EXPECT_EQ(FindVariable(rt, "_USER03"_tv).index, sysvar::kUser03);
  EXPECT_EQ(ReleaseVariables(rt), 0);
  EXPECT_EQ(rt.ReleaseCoreStores(), 0);
}

}  // namespace
}  // namespace vendalo
