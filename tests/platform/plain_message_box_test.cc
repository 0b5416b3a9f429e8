/*
 * Checks a message box that answers without anyone at the keyboard. An answer comes from the queue
 * first, then from the fixed answer, and last from the closing answer of the button set, which
 * also replaces an answer the buttons do not offer. The text form of a box is checked through
 * Format and once more by reading back what Show wrote to a temporary file. The other boxes get a
 * null stream and must answer all the same.
 */
#include "platform/plain_message_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vendalo {
namespace {

TEST(PlainMessageBox, ClosedAnswerNeverConfirms) {
  struct Case {
    BoxButtons buttons;
    BoxAnswer want;
  } cases[] = {
      {BoxButtons::kOk, BoxAnswer::kOk},
      {BoxButtons::kOkCancel, BoxAnswer::kCancel},
      {BoxButtons::kRetryCancel, BoxAnswer::kCancel},
      {BoxButtons::kYesNo, BoxAnswer::kNo},
      {BoxButtons::kYesNoCancel, BoxAnswer::kCancel},
  };
  for (const Case& c : cases) {
    PlainMessageBox box(nullptr);
    EXPECT_EQ(box.Show("t", "c", c.buttons, BoxIcon::kInformation, false), c.want);
    EXPECT_EQ(ClosingAnswer(c.buttons), c.want);
  }
}

// The queue wins although the fixed answer was set before it: No, Cancel, then the fixed Yes.
// ClearAnswers drops the fixed answer as well, so the fourth box gets the closing No, but it does
// not reset the count of boxes shown.
TEST(PlainMessageBox, QueueThenFixedThenClosed) {
  PlainMessageBox box(nullptr);
  box.SetFixedAnswer(BoxAnswer::kYes);
  box.QueueAnswers({BoxAnswer::kNo, BoxAnswer::kCancel});
  EXPECT_EQ(box.Show("", "", BoxButtons::kYesNoCancel, BoxIcon::kInformation, false),
            BoxAnswer::kNo);
  EXPECT_EQ(box.Show("", "", BoxButtons::kYesNoCancel, BoxIcon::kInformation, false),
            BoxAnswer::kCancel);
  EXPECT_EQ(box.Show("", "", BoxButtons::kYesNoCancel, BoxIcon::kInformation, false),
            BoxAnswer::kYes);
  box.ClearAnswers();
  EXPECT_EQ(box.Show("", "", BoxButtons::kYesNo, BoxIcon::kInformation, false), BoxAnswer::kNo);
  EXPECT_EQ(box.shown(), 4);
}

TEST(PlainMessageBox, AnswerNotOfferedIsTheClosedAnswer) {
  PlainMessageBox box(nullptr);
  box.QueueAnswers({BoxAnswer::kYes, BoxAnswer::kRetry, BoxAnswer::kOk});
  EXPECT_EQ(box.Show("", "", BoxButtons::kOkCancel, BoxIcon::kInformation, false),
            BoxAnswer::kCancel);
  EXPECT_EQ(box.Show("", "", BoxButtons::kYesNo, BoxIcon::kInformation, false), BoxAnswer::kNo);
  EXPECT_EQ(box.Show("", "", BoxButtons::kOk, BoxIcon::kInformation, false), BoxAnswer::kOk);
}

// Bit 0, the rightmost, belongs to all[0]. For Yes, No, Cancel the mask 0b0011010 has bits 1, 3
// and 4 set: Cancel, Yes and No. No button set here offers Abort or Ignore.
TEST(PlainMessageBox, OffersExactlyItsButtons) {
  const BoxAnswer all[] = {BoxAnswer::kOk,  BoxAnswer::kCancel, BoxAnswer::kRetry,
                           BoxAnswer::kYes, BoxAnswer::kNo,     BoxAnswer::kAbort,
                           BoxAnswer::kIgnore};
  struct Case {
    BoxButtons buttons;
    int offered;  // bit per answer, in the order of `all`
  } cases[] = {
      {BoxButtons::kOk, 0b0000001},        {BoxButtons::kOkCancel, 0b0000011},
      {BoxButtons::kRetryCancel, 0b0000110}, {BoxButtons::kYesNo, 0b0011000},
      {BoxButtons::kYesNoCancel, 0b0011010},
  };
  for (const Case& c : cases)
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(BoxOffers(c.buttons, all[i]), ((c.offered >> i) & 1) != 0)
          << static_cast<int>(c.buttons) << " " << i;
}

// CR LF, a lone CR and a lone LF each give one line break, and the Latin-1 byte ED becomes C3 AD.
// An empty text adds no line at all.
TEST(PlainMessageBox, FormatIsUtf8WithLineBreaks) {
  EXPECT_EQ(PlainMessageBox::Format("Line 1\r\nL\xEDnea 2\rthree\nfour", "Caption \xBF?",
                                    BoxButtons::kYesNo, BoxIcon::kWarning, BoxAnswer::kNo),
            "[Caption \xC2\xBF?] (warning)\n"
            "Line 1\nL\xC3\xADnea 2\nthree\nfour\n"
            "<Yes> <No> -> No\n");
  EXPECT_EQ(PlainMessageBox::Format("", "", BoxButtons::kOk, BoxIcon::kError, BoxAnswer::kOk),
            "[] (error)\n<OK> -> OK\n");
}

TEST(PlainMessageBox, WritesTheBoxToItsStream) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  PlainMessageBox box(f);
  EXPECT_EQ(box.Show("Delete Record(s)?", "Information Request", BoxButtons::kYesNo,
                     BoxIcon::kInformation, true),
            BoxAnswer::kNo);
  EXPECT_TRUE(box.last_discarded_input());
  // The stream goes from writing to reading, which C allows only after a repositioning call such
  // as this one.
  std::rewind(f);
  char buf[256] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n),
            "[Information Request] (information)\nDelete Record(s)?\n<Yes> <No> -> No\n");
}

}  // namespace
}  // namespace vendalo
