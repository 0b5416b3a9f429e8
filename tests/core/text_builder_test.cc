/*
 * Checks a builder that writes into a buffer owned by the caller. Append returns the piece just
 * written, while text() gives the whole; after the first failure the code stays set and further
 * writes do nothing.
 */
#include "core/text_builder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/text_test_support.h"

namespace vendalo {
namespace {

using testing_support::Show;

TEST(TextBuilder, AppendsAndOverwrites) {
  char buf[8];
  // Filling the buffer gives the gap byte at offset 6 a known value when a later write starts at
  // 7.
  std::memset(buf, '.', sizeof buf);
  TextBuilder b(buf, sizeof buf);
  EXPECT_EQ(Show(b.Append("abc"_tv)), "abc");
  EXPECT_EQ(Show(b.Append("de"_tv)), "de");
  EXPECT_EQ(Show(b.text()), "abcde");
  EXPECT_EQ(Show(b.Append("X"_tv, 1)), "X");  // inside: the length stays
  EXPECT_EQ(Show(b.text()), "aXcde");
  EXPECT_EQ(Show(b.Append("YZ"_tv, 4)), "YZ");  // across the end: it grows
  EXPECT_EQ(Show(b.text()), "aXcdYZ");
  EXPECT_EQ(Show(b.Append("!"_tv, 7)), "!");  // past the end: the gap keeps the buffer's bytes
  EXPECT_EQ(Show(b.text()), "aXcdYZ.!");
  EXPECT_EQ(b.code, 0);
}

// A failed append returns an empty text that is present, so the failure shows only in the code.
TEST(TextBuilder, OverflowIsSticky) {
  char buf[4];
  TextBuilder b(buf, sizeof buf);
  EXPECT_EQ(Show(b.Append("abcd"_tv)), "abcd");  // exactly full
  TextValue r = b.Append("e"_tv);
  EXPECT_TRUE(r.present());
  EXPECT_EQ(r.len, 0);
  EXPECT_EQ(b.code, rc::kStrConcatError);
  EXPECT_EQ(b.Append(""_tv, 0).len, 0);  // even a write that would fit
  EXPECT_EQ(b.Append("x"_tv, 0).len, 0);
  EXPECT_EQ(Show(b.text()), "abcd");
}

// A missing text puts its own code in the builder. A builder without a buffer accepts empty text,
// but a single character overflows it.
TEST(TextBuilder, MissingTextAndNoBuffer) {
  char buf[4];
  TextBuilder b(buf, sizeof buf);
  EXPECT_EQ(b.Append(TextValue::Missing(145)).code(), 145);
  EXPECT_EQ(b.code, 145);
  EXPECT_EQ(b.Append("a"_tv).len, 0);
  TextBuilder none;
  EXPECT_EQ(none.Append(""_tv).len, 0);
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.Append("a"_tv).len, 0);
  EXPECT_EQ(none.code, rc::kStrConcatError);
  EXPECT_TRUE(none.text().Is(""));
}

}  // namespace
}  // namespace vendalo
