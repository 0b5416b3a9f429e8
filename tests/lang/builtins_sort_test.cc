// SORT$: sorted text lists, and kept lists behind handles.
#include <gtest/gtest.h>

#include <string>

#include "lang/builtin_call.h"
#include "lang/builtin_test_support.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"

namespace vendalo {
namespace {

using testing_support::BuiltinsTest;
using testing_support::EvalCase;

// Sorts separated texts in one call and builds sorted lists that stay in memory behind a 24-byte
// handle. NEW, ADD and MOVE return the handle, and the tests store it back in H$ because it
// carries the state of the list. GET reads the current item, and MOVE reports through _IER whether
// it could move. KILL must end each kept list, since TearDown fails when a block is left over.
class SortBuiltin : public BuiltinsTest {
 protected:
  // Returns the bytes of a variable. The string is copied before the mark cuts the result stack
  // back.
  std::string Var(const char* name) {
    ResultMark mark(rt->results());
    EXPECT_EQ(ReadVariable(*rt, TextValue::Of(name)), 0);
    return rt->results().TopText().str();
  }
  // Puts bytes into a variable that an expression could not spell, such as zero bytes or an
  // altered handle. Codes below 128 are accepted because they are not errors.
  void SetVar(const char* name, const std::string& value) {
    ResultMark mark(rt->results());
    ASSERT_LT(AssignVariable(*rt, TextValue::Of(name), TextValue::Of(value)), 128);
  }
  // Runs SORT$ directly, to see codes that the top of an expression hides.
  Code Call(const char* args) {
    ResultMark mark(rt->results());
    bool is_text = false;
    return CallBuiltin(*rt, builtin::kSort, "SORT$"_tv, TextValue::Of(args), &is_text);
  }
  // Holds 0 after a move that succeeded and 2 when there was no item to move to.
  std::int32_t Ier() { return GetStateWord(*rt, sysvar::kIer); }
};

// The flags add up: 1 drops equal items, 2 sorts downwards, 64 separates by zero bytes, 128 leaves
// out the padding. A quoted comma does not split: 'z,y' counts 5 characters with its quotes, so x
// is padded to 5.
TEST_F(SortBuiltin, TextLists) {
  const EvalCase cases[] = {
      {"SORT$('b,a,c')", "T a,b,c"},
      {"SORT$('b,a,b';1)", "T a,b"},
      {"SORT$('b,a,c';2)", "T c,b,a"},
      {"SORT$('b,a,b,c';3)", "T c,b,a"},
      {"SORT$('bb,a,ccc')", "T a  ,bb ,ccc"},  // items are as wide as the longest
      {"SORT$('bb,a,ccc';128)", "T a,bb,ccc"},
      {"SORT$('a ,a';129)", "T a"},  // trailing blanks: equal keys
      {"SORT$('x')", "T x"},
      {"SORT$('')", "T "},
      {"SORT$('b,,a';128)", "T ,a,b"},
      {"SORT$(\"'z,y',x\")", "T 'z,y',x    "},
      {"SORT$('b,a';1;2)", "E 147"},
      {"SORT$(5)", "E 128"},
  };
  EXPECT_EVAL_CASES(cases);
  // The length is given because a plain C string would end at the first zero byte. The 7 below is
  // these 5 bytes plus the "T " of Eval.
  SetVar("L$", std::string("b\0c\0a", 5));
  EXPECT_EQ(Eval("SORT$(L$;64)"), std::string("T a\0b\0c", 7));
}

TEST_F(SortBuiltin, KeptListKeepsOrderOfEqualKeys) {
  // Items are 3 wide but only the first character is the key, so b1 and b2 are equal and must stay
  // in the order they were added.
  ASSERT_EQ(Eval("H$=SORT$('NEW';3;1)").substr(0, 2), "T ");
  EXPECT_EQ(Var("H$").size(), 24u);
  for (const char* item : {"b1", "a1", "b2", "c", "a2"}) {
    ASSERT_EQ(Eval(std::string("H$=SORT$('ADD';H$;'") + item + "')").substr(0, 2), "T ") << item;
  }
  std::string order;
  EXPECT_EQ(Eval("H$=SORT$('MOVE';H$;'TOP')").substr(0, 2), "T ");
  for (int i = 0; i < 5; ++i) {
    order += Eval("SORT$('GET';H$)").substr(2) + "|";
    EXPECT_EQ(Ier(), 0);
    (void)Eval("H$=SORT$('MOVE';H$;'NXT')");
  }
  EXPECT_EQ(order, "a1 |a2 |b1 |b2 |c  |");
  EXPECT_EQ(Ier(), 2);  // past the last: stays there
  EXPECT_EQ(Eval("SORT$('GET';H$)"), "T c  ");
  EXPECT_EQ(Eval("H$=SORT$('MOVE';H$;'prv')").substr(0, 2), "T ");
  EXPECT_EQ(Eval("SORT$('GET';H$)"), "T b2 ");
  EXPECT_EQ(Eval("H$=SORT$('MOVE';H$;'Bottom')").substr(0, 2), "T ");
  EXPECT_EQ(Eval("SORT$('GET';H$)"), "T c  ");
  EXPECT_EQ(Eval("H$=SORT$('MOVE';H$;'TOP')").substr(0, 2), "T ");
  EXPECT_EQ(Eval("H$=SORT$('MOVE';H$;'PREVIOUS')").substr(0, 2), "T ");
  EXPECT_EQ(Ier(), 2);
  EXPECT_EQ(Eval("SORT$('GET';H$)"), "T a1 ");
  EXPECT_EQ(Eval("SORT$('MOVE';H$;'JUMP')"), "E 147");
  // Four characters do not fit an item of 3, and the item is refused, not cut.
  EXPECT_EQ(Eval("SORT$('ADD';H$;'long')"), "E 163");
  EXPECT_EQ(Eval("SORT$('KILL';H$)"), "T ");
  // The handle of a freed list is refused.
  EXPECT_EQ(Eval("SORT$('GET';H$)"), "E 147");
}

TEST_F(SortBuiltin, DescendingUniqueListReportsDuplicates) {
  // The last argument combines flags 1 and 2: no duplicates, highest first.
  ASSERT_EQ(Eval("H$=SORT$('NEW';2;2;3)").substr(0, 2), "T ");
  ASSERT_EQ(Eval("H$=SORT$('ADD';H$;'ab')").substr(0, 2), "T ");
  EXPECT_EQ(Call("'ADD';H$;'ab'"), 5);  // rejected as a duplicate
  ASSERT_EQ(Eval("H$=SORT$('ADD';H$;'zz')").substr(0, 2), "T ");
  ASSERT_EQ(Eval("H$=SORT$('ADD';H$;'m')").substr(0, 2), "T ");
  ASSERT_EQ(Eval("H$=SORT$('ADD';H$;'ab')").substr(0, 2), "T ");  // rejected, handle unchanged
  std::string order;
  (void)Eval("H$=SORT$('MOVE';H$;'TOP')");
  // Four rounds over three items, so the last round also shows that NXT at the end stays on ab.
  for (int i = 0; i < 4; ++i) {
    order += Eval("SORT$('GET';H$)").substr(2) + "|";
    (void)Eval("H$=SORT$('MOVE';H$;'NXT')");
  }
  EXPECT_EQ(order, "zz|m |ab|ab|");  // the last GET repeats the last item
  EXPECT_EQ(Eval("SORT$('KILL';H$)"), "T ");
}

// Reading or moving in an empty list is no error: GET gives an empty text and MOVE sets 2.
TEST_F(SortBuiltin, EmptyListAndGrowth) {
  ASSERT_EQ(Eval("H$=SORT$('NEW';4)").substr(0, 2), "T ");
  EXPECT_EQ(Eval("SORT$('GET';H$)"), "T ");
  EXPECT_EQ(Eval("H$=SORT$('MOVE';H$;'TOP')").substr(0, 2), "T ");
  EXPECT_EQ(Ier(), 2);
  // Adding from 1600 down to 1001 puts each new item before all the others while the list grows.
  // The handle must be stored back each time, as the next ADD starts from it.
  for (int i = 600; i > 0; --i) {
    ASSERT_EQ(Eval("H$=SORT$('ADD';H$;'" + std::to_string(1000 + i) + "')").substr(0, 2), "T ")
        << i;
  }
  (void)Eval("H$=SORT$('MOVE';H$;'BOT')");
  EXPECT_EQ(Eval("SORT$('GET';H$)"), "T 1600");
  (void)Eval("H$=SORT$('MOVE';H$;'TOP')");
  EXPECT_EQ(Eval("SORT$('GET';H$)"), "T 1001");
  EXPECT_EQ(Eval("SORT$('KILL';H$)"), "T ");
}

TEST_F(SortBuiltin, ForgedOrWrongHandlesAreRefused) {
  const EvalCase cases[] = {
      {"SORT$('GET';'short')", "E 147"},
      {"SORT$('GET';'xxxxxxxxxxxxxxxxxxxxxxxx')", "E 147"},  // right length, no list
      {"SORT$('GET')", "E 147"},
      {"SORT$('NEW')", "E 147"},
      {"SORT$('NEW';0)", "E 147"},
      {"SORT$('NEW';-1;4)", "E 147"},
      {"SORT$('ADD';'x')", "E 147"},
  };
  EXPECT_EVAL_CASES(cases);
  ASSERT_EQ(Eval("H$=SORT$('NEW';3)").substr(0, 2), "T ");
  std::string h = Var("H$");
  ASSERT_EQ(h.size(), 24u);
  // A count beyond the capacity, a key longer than the item, a block that is
  // not a sorted list's: each refused.
  std::string bad = h;
  // Bytes 14 and 15 hold the count, low byte first, so this claims 32767 items.
  bad[14] = '\xFF';
  bad[15] = '\x7F';
  SetVar("G$", bad);
  EXPECT_EQ(Eval("SORT$('GET';G$)"), "E 147");
  bad = h;
  // Byte 18 is the key length; 9 is more than the item width of 3.
  bad[18] = 9;
  SetVar("G$", bad);
  EXPECT_EQ(Eval("SORT$('GET';G$)"), "E 147");
  bad = h;
  // One changed bit makes the handle point to a different block, and KILL has to refuse it before
  // freeing anything.
  bad[4] ^= 0x40;
  SetVar("G$", bad);
  EXPECT_EQ(Eval("SORT$('KILL';G$)"), "E 147");
  EXPECT_EQ(Eval("SORT$('GET';H$;1)"), "E 147");
  // The original handle still works after the refusals, and this frees its block before TearDown
  // checks for leftovers.
  EXPECT_EQ(Eval("SORT$('KILL';H$)"), "T ");
}

}  // namespace
}  // namespace vendalo
