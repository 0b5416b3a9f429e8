/*
 * Checks the operand reader from its lookup tables up to complete operands. The first tests call
 * the operator and constant lookups directly; the fixture then hands one text and a start position
 * to ReadOperand and compares the offsets, kind bits, operator and next position left in the
 * Operand. Built-in names and field references are answered through lists and providers held by
 * the runtime, so tests that replace them do so before reading.
 */
#include "lang/operand_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "core/text_test_support.h"
#include "lang/builtin_names.h"
#include "lang/operand_providers.h"

namespace vendalo {
namespace {

using testing_support::TextTest;
using testing_support::Tv;

// The number FindOperator returns is also the index into kOperators and the argument of
// Precedence, so each row checks that the three agree. For "<>" the lookup must give 14,
// Precedence(14) must give 2, and kOperators[14] must be usable on texts.
TEST(OperatorTable, NumbersTextsAndPrecedences) {
  struct Case {
    const char* text;
    std::uint8_t number;
    std::uint8_t precedence;
    bool on_texts;
  } cases[] = {
      {"*", 1, 4, false},   {"/", 2, 4, false},   {"!", 3, 4, false},  {"%", 4, 4, false},
      {"\xF7", 5, 4, false}, {"+", 6, 3, true},   {"-", 7, 3, false},  {"=", 8, 0, true},
      {">", 9, 2, true},    {"<", 10, 2, true},   {"==", 11, 2, true}, {">=", 12, 2, true},
      {"<=", 13, 2, true},  {"<>", 14, 2, true},  {"&", 15, 1, false}, {"|", 16, 5, false},
      {"@", 17, 1, false},  {"&&", 18, 1, false}, {"||", 19, 1, false}, {"@@", 20, 1, false},
  };
  for (const Case& c : cases) {
    std::uint8_t o = FindOperator(c.text, static_cast<std::uint16_t>(std::string(c.text).size()));
    EXPECT_EQ(o, c.number) << c.text;
    EXPECT_EQ(Precedence(o), c.precedence) << c.text;
    EXPECT_EQ(kOperators[o].on_texts, c.on_texts) << c.text;
  }
  // Lookup needs the complete spelling: "!=" must not be taken for "!", nor ">>" for ">". The
  // empty text finds nothing either.
  for (const char* t : {":", "!=", "*=", "=>", "=<", ">>", "(", ")", ";", ""})
    EXPECT_EQ(FindOperator(t, static_cast<std::uint16_t>(std::string(t).size())), op::kNone) << t;
  // Assignment has precedence 0 as well, so precedence alone cannot tell "=" from no operator.
  EXPECT_EQ(Precedence(op::kNone), 0);
}

TEST(NamedConstants, WholeTable) {
  const char* names =
      "envron,lang,cmdline,apname,apdesc,langmodule,docpath,docroot,helppath,funclist,"
      "butlabels,maskparms,datem,datey,envvar,maincond,pdfhead,dialog,aux,scrbuf,fsel,wret,"
      "fnparm,usrfil,fileln,usrfif,top,next,previous,bottom";
  // Paired with the names by position. Values repeat, as with docpath and docroot (both 5) or
  // usrfil and top (both 36), so a value cannot be mapped back to one name.
  const std::int16_t values[] = {0, 0, 1, 2, 3, 4, 5, 5, 7, 8, 9, 10, 100, 10000, 9,
                                 1, 3, 7, 31, 32, 33, 34, 35, 36, 37, 38, 36, 16, 20, 32};
  std::string all(names);
  std::size_t at = 0;
  for (int i = 0; i < kNamedConstantCount; ++i) {
    std::size_t comma = all.find(',', at);
    std::string name = all.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    // After the last name comma is npos and this wraps to 0. The loop has to end there, so the
    // names, the values and kNamedConstantCount must be kept at the same length.
    at = comma + 1;
    // No constant in the table is -1, so a lookup that reports success without storing a value is
    // noticed.
    std::int16_t v = -1;
    ASSERT_TRUE(FindNamedConstant(Tv(name), &v)) << name;
    EXPECT_EQ(v, values[i]) << name;
  }
  std::int16_t v = 0;
  EXPECT_FALSE(FindNamedConstant("ENVVAR"_tv, &v));  // compared exactly
  EXPECT_FALSE(FindNamedConstant("nope"_tv, &v));
  EXPECT_FALSE(FindNamedConstant(""_tv, &v));
}

class OperandReaderTest : public TextTest {
 protected:
  // The Operand holds offsets, not characters. The text is kept in text_ so that Name and Parens
  // can cut from it, which means they must be called before the next Read replaces it.
  Operand Read(const std::string& text, std::uint16_t pos = 0) {
    text_ = text;
    Operand o;
    ReadOperand(rt, Tv(text_), pos, &o);
    return o;
  }
  std::string Name(const Operand& o) const { return text_.substr(o.start, o.length); }
  std::string Parens(const Operand& o) const {
    return text_.substr(o.paren_start, o.paren_length);
  }
  std::string text_;
};

// The rows fix which test wins when several could match. In "a$#" the "$" decides, giving a text
// variable, and "1D2" stays a constant with no kind bits. Parentheses after a name add kParens,
// while "(1+2)" has an empty name and is a subexpression instead. "_USR(1)" looks like a call but
// gets no kBuiltin bit.
TEST_F(OperandReaderTest, KindsInTestOrder) {
  using namespace kind;
  struct Case {
    const char* text;
    const char* name;
    std::uint8_t kind;
  } cases[] = {
      {"'abc'", "'abc'", kText},
      {"\"a\"", "\"a\"", kText},
      {"'a#b'", "'a#b'", kText},  // the quote is tested first
      {"'ab'c", "'ab'c", kText},
      {"a$", "a$", kText | kVariable},
      {"a$#", "a$#", kText | kVariable},
      {"x#", "x#", kVariable},
      {"ABC", "ABC", kVariable},
      {"_AUXSTAT", "_AUXSTAT", kVariable},
      {"12.5", "12.5", 0},
      {".envvar", ".envvar", 0},
      {"1D2", "1D2", 0},
      {"", "", 0},
      {"X$(1)", "X$", kText | kVariable | kParens},
      {"X#(1;2)", "X#", kVariable | kParens},
      {"a(3)", "a", kVariable | kParens},
      {"(1+2)", "", kSubExpression},
      {"FN$TRIM(x)", "FN$TRIM", kText | kVariable | kParens | kBuiltin},
      {"fn$trim(x)", "fn$trim", kText | kVariable | kParens | kBuiltin},
      {"_#(3)", "_#", kVariable | kParens | kBuiltin},
      {"SQLCHILD(1)", "SQLCHILD", kVariable | kParens | kBuiltin},
      {"_USR(1)", "_USR", kVariable | kParens},
  };
  for (const Case& c : cases) {
    Operand o = Read(c.text);
    EXPECT_EQ(o.status, 0) << c.text;
    EXPECT_EQ(Name(o), c.name) << c.text;
    // The full bit set is compared, so an extra bit fails as well as a missing one. The casts make
    // gtest print numbers instead of characters.
    EXPECT_EQ(int(o.kind), int(c.kind)) << c.text;
    EXPECT_EQ(o.op, op::kNone) << c.text;
    EXPECT_TRUE(o.at_end) << c.text;
  }
}

// A built-in's number is its one-based place in the names list, so "_#" is 1 and 0 is left to mean
// no built-in. Letter case does not matter: "Fn$Trim" gives 19 like "FN$TRIM".
TEST_F(OperandReaderTest, BuiltinNumbers) {
  EXPECT_EQ(Read("_#(1)").builtin, 1);
  EXPECT_EQ(Read("FN$TRIM(1)").builtin, 19);
  EXPECT_EQ(Read("Fn$Trim(1)").builtin, 19);
  EXPECT_EQ(Read("SQLCHILD(1)").builtin, 33);
  EXPECT_EQ(Read("NOTONE(1)").builtin, 0);
  // The names list went to environment element 8, NUL separated.
  TextValue names = rt.strings().Get(strlist::kEnvironment, kBuiltinNamesElement);
  EXPECT_EQ(names.size(), kBuiltinNames.len);
  // The explicit length 10 is needed because the expected text contains a NUL, where a plain
  // literal would be cut off after "_#".
  EXPECT_EQ(names.view().substr(0, 10), std::string_view("_#\0FN#FLEN", 10));
}

// The appended name follows SQLCHILD, number 33, and so becomes 34. Finding it from the lower-case
// "myfunc" shows that added names are matched without regard to case too.
TEST_F(OperandReaderTest, ExtendedNamesListIsUsed) {
  std::string list = std::string(kBuiltinNames.view()) + ",MYFUNC";
  for (char& ch : list)
    if (ch == ',') ch = '\0';
  ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, kBuiltinNamesElement, Tv(list)), 0);
  EXPECT_EQ(Read("myfunc(1)").builtin, 34);
}

// The provider receives the bare name, "ZZ" for "ZZ(1)". There is no fall back to the standard
// list when it answers 0, so FN$TRIM stops being a built-in.
TEST_F(OperandReaderTest, ProviderLookupReplacesTheStandardOne) {
  Providers(rt).find_builtin = [](Runtime&, TextValue name) -> std::uint16_t {
    return name.Is("ZZ") ? 7 : 0;
  };
  EXPECT_EQ(Read("ZZ(1)").builtin, 7);
  EXPECT_EQ(Read("FN$TRIM(1)").builtin, 0);
}

// next is the position just after the operator or separator: in "a==b" the operator fills
// positions 1 and 2, so next is 3. In "a=-b" it is 2, which leaves the "-" to start the following
// operand. In "f(a+(b))*2" the inner "+" is skipped with the parentheses and the "*" at 8 gives
// next 9.
TEST_F(OperandReaderTest, OperatorsAndNextPositions) {
  struct Case {
    const char* text;
    std::uint16_t pos;
    const char* name;
    std::uint8_t op;
    std::uint16_t next;
  } cases[] = {
      {"a+b", 0, "a", op::kAdd, 2},
      {"a+b", 2, "b", op::kNone, 3},
      {"a==b", 0, "a", op::kEqual, 3},
      {"a=b", 0, "a", op::kAssign, 2},
      {"a=-b", 0, "a", op::kAssign, 2},   // "-" does not join
      {"a<-b", 0, "a", op::kLess, 2},
      {"a<>b", 0, "a", op::kNotEqual, 3},
      {"a>=b", 0, "a", op::kGreaterEqual, 3},
      {"a&&b", 0, "a", op::kLogicalAnd, 3},
      {"a||b", 0, "a", op::kLogicalOr, 3},
      {"a@@b", 0, "a", op::kLogicalXor, 3},
      {"a|b", 0, "a", op::kBitOr, 2},
      {"a\xF7" "b", 0, "a", op::kLessPercent, 2},
      {"a!=b", 0, "a", op::kNone, 3},    // unknown: ends the expression
      {"a*=b", 0, "a", op::kNone, 3},
      {"a:b", 0, "a", op::kNone, 2},
      {"a;b", 0, "a", op::kNone, 2},
      {"a,b", 0, "a", op::kNone, 2},
      {"-5", 0, "", op::kSubtract, 1},
      {"'a+b'+c", 0, "'a+b'", op::kAdd, 6},  // quoted operator characters are not seen
      {"f(a+(b))*2", 0, "f", op::kMultiply, 9},
      {"x$(1)=2", 0, "x$", op::kAssign, 6},
      {"(1)", 0, "", op::kNone, 3},
      {"a;", 0, "a", op::kNone, 2},
  };
  for (const Case& c : cases) {
    Operand o = Read(c.text, c.pos);
    EXPECT_EQ(o.status, 0) << c.text;
    EXPECT_EQ(Name(o), c.name) << c.text;
    EXPECT_EQ(int(o.op), int(c.op)) << c.text;
    EXPECT_EQ(o.next, c.next) << c.text;
    // kNone does not imply the end of the text: "a;b" stops at 2 with "b" still unread, while "a;"
    // is used up.
    EXPECT_EQ(o.at_end, c.next >= std::string(c.text).size()) << c.text;
  }
}

// The "(" inside the quotes is not counted when the matching ")" is sought. The extent covers the
// name and both outer parentheses but not the operator: 7 + 11 + 2 = 20.
TEST_F(OperandReaderTest, ParenthesesAndExtent) {
  Operand o = Read("FN$MIDS('a(b';2;(3))+1");
  EXPECT_EQ(Name(o), "FN$MIDS");
  EXPECT_EQ(Parens(o), "'a(b';2;(3)");
  EXPECT_EQ(o.extent(), std::string("FN$MIDS('a(b';2;(3))").size());
  EXPECT_EQ(o.op, op::kAdd);
  EXPECT_FALSE(o.empty());
  Operand e = Read("+1");
  EXPECT_TRUE(e.empty());
  EXPECT_EQ(Read("()").kind, kind::kSubExpression);
  // "()" has nothing inside but still counts as an operand, unlike the missing one before "+1".
  EXPECT_FALSE(Read("()").empty());
}

TEST_F(OperandReaderTest, UnreadableOperands) {
  struct Case {
    const char* text;
    Code status;
  } cases[] = {
      {"f(1)x", rc::kSyntaxError},   // text between ")" and the operator
      {"(1)(2)", rc::kSyntaxError},
      {"'a'(1)", rc::kSyntaxError},  // a literal takes no parentheses
      {"a{1}(2)", rc::kSyntaxError},
      {"f(1", rc::kLoopFailure},     // no matching ")"
      {"x{1}", rc::kFileOutBound},   // no field provider
      {"{CLIENTS}", rc::kFileOutBound},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text).status, c.status) << c.text;
}

// The resolver gets the reference with its braces but without the operator, "NAME{1}" from
// "NAME{1}+1". A field of type 'A' also gets the kText bit, one of type 'N' does not, and an error
// from the resolver becomes the operand's status.
TEST_F(OperandReaderTest, FieldReferencesThroughTheProvider) {
  Providers(rt).resolve_field = [](Runtime&, TextValue ref, FieldHandle* out) -> Code {
    if (ref.Is("NAME{1}")) *out = FieldHandle{1, 2, 'A'};
    else if (ref.Is("QTY{1}")) *out = FieldHandle{1, 3, 'N'};
    else if (ref.Is("{1}")) *out = FieldHandle{1, FieldHandle::kWholeFile, 'N'};
    else return rc::kFileOutBound;
    return 0;
  };
  Operand name = Read("NAME{1}+1");
  EXPECT_EQ(name.status, 0);
  EXPECT_EQ(int(name.kind), kind::kField | kind::kText);
  EXPECT_EQ(name.field.field, 2);
  Operand qty = Read("QTY{1}");
  EXPECT_EQ(int(qty.kind), kind::kField);
  EXPECT_EQ(qty.field.type, 'N');
  EXPECT_EQ(Read("{1}").field.field, FieldHandle::kWholeFile);
  EXPECT_EQ(Read("BAD{9}").status, rc::kFileOutBound);
}

}  // namespace
}  // namespace vendalo
