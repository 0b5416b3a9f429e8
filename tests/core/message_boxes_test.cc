/*
 * Checks which box a message type opens, which letter comes back for the button pressed, and what
 * a failed assertion writes to its log. The fixture supplies a runtime with an in-memory file
 * system, a clock and a box host that replays queued answers and remembers the last box. Default
 * captions and the yes and no letters come from the message catalog when a test puts a message
 * file in place, and from built-in English otherwise. A test therefore prepares the catalog and
 * the answers before it shows a box.
 */
#include "core/message_boxes.h"

#include <gtest/gtest.h>

#include <string>

#include "core/catalog_test_support.h"
#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "platform/faulty_file_system.h"

namespace vendalo {
namespace {

using testing_support::CatalogTest;

// Adds two shortcuts to the catalog fixture, so that the tests can vary just the type and the
// caption.
class MessageBoxesTest : public CatalogTest {
 protected:
  // An empty caption asks for the default of the type. The result is the answer letter, or
  // kBoxCancelAnswer.
  int Show(int type, const std::string& caption = "") {
    return ShowMessageBox(rt, "text"_tv, TextValue::Of(caption), type);
  }
  // If the log is absent the check fails but the test goes on with an empty text.
  std::string Log() {
    std::string data;
    EXPECT_TRUE(fs.GetFile("\\assertions.log", &data));
    return data;
  }
};

// The icon does not decide the caption: types 3 and 4 both show the error icon, yet 4 shares its
// caption with type 1. Types outside 0 to 6 are tried on both sides and behave as type 0.
TEST_F(MessageBoxesTest, TypesGiveButtonsIconsAndDefaultCaptions) {
  struct Case {
    int type;
    BoxButtons buttons;
    BoxIcon icon;
    std::string caption;
  } cases[] = {
      {0, BoxButtons::kOk, BoxIcon::kInformation, "Information Request"},
      {1, BoxButtons::kOk, BoxIcon::kWarning, "Information Message"},
      {2, BoxButtons::kOkCancel, BoxIcon::kInformation, "Information Request"},
      {3, BoxButtons::kOk, BoxIcon::kError, "Fatal Error Ocurred"},
      {4, BoxButtons::kRetryCancel, BoxIcon::kError, "Information Message"},
      {5, BoxButtons::kYesNo, BoxIcon::kInformation, "Information Request"},
      {6, BoxButtons::kYesNoCancel, BoxIcon::kInformation, "Information Request"},
      {7, BoxButtons::kOk, BoxIcon::kInformation, "Information Request"},  // unknown: type 0
      {-1, BoxButtons::kOk, BoxIcon::kInformation, "Information Request"},
  };
  for (const Case& c : cases) {
    (void)Show(c.type);
    EXPECT_EQ(boxes.last_buttons(), c.buttons) << c.type;
    EXPECT_EQ(boxes.last_icon(), c.icon) << c.type;
    EXPECT_EQ(boxes.last_caption(), c.caption) << c.type;
    EXPECT_EQ(boxes.last_text(), "text") << c.type;
  }
}

TEST_F(MessageBoxesTest, CaptionReplacesTheDefault) {
  (void)Show(3, "Mine");
  EXPECT_EQ(boxes.last_caption(), "Mine");
}

// Each line of the file is a message number, a blank and the text. Message 12 is the caption of
// type 1, 13 that of type 3 and 14 that of type 6.
TEST_F(MessageBoxesTest, DefaultCaptionsComeFromTheCatalog) {
  PutMessageFile("EN", "0012 Aviso\n0013 Error grave\n0014 Pregunta\n");
  (void)Show(1);
  EXPECT_EQ(boxes.last_caption(), "Aviso");
  (void)Show(3);
  EXPECT_EQ(boxes.last_caption(), "Error grave");
  (void)Show(6);
  EXPECT_EQ(boxes.last_caption(), "Pregunta");
}

// Callers see letters, not buttons: OK and Retry count as yes, so they give 'Y', while Cancel has
// a value of its own that differs from No.
TEST_F(MessageBoxesTest, AnswersWithTheEnglishLetters) {
  struct Case {
    int type;
    BoxAnswer pressed;
    int want;
  } cases[] = {
      {0, BoxAnswer::kOk, 'Y'},
      {2, BoxAnswer::kOk, 'Y'},
      {2, BoxAnswer::kCancel, kBoxCancelAnswer},
      {4, BoxAnswer::kRetry, 'Y'},
      {4, BoxAnswer::kCancel, kBoxCancelAnswer},
      {5, BoxAnswer::kYes, 'Y'},
      {5, BoxAnswer::kNo, 'N'},
      {6, BoxAnswer::kYes, 'Y'},
      {6, BoxAnswer::kNo, 'N'},
      {6, BoxAnswer::kCancel, kBoxCancelAnswer},
  };
  for (const Case& c : cases) {
    // Each box takes one answer from the queue, so one is queued per round.
    boxes.QueueAnswers({c.pressed});
    EXPECT_EQ(Show(c.type), c.want) << c.type << " " << BoxAnswerLabel(c.pressed);
  }
}

// A host that answers whatever it is told, offered or not, to reach the
// answers no plain button set gives.
class ScriptedHost final : public MessageBoxHost {
 public:
  BoxAnswer answer = BoxAnswer::kOk;
  bool discarded = false;
  BoxAnswer Show(std::string_view, std::string_view, BoxButtons, BoxIcon, bool d) override {
    discarded = d;
    return answer;
  }
};

// Type 4 offers Retry and Cancel only. Should a host report Abort or Ignore all the same, the
// caller gets the cancel answer and not an unknown value.
TEST_F(MessageBoxesTest, AbortAndIgnoreAnswerCancel) {
  ScriptedHost host;
  // The platform holds a plain pointer, so this redirects the boxes of this runtime and bypasses
  // the fixture's host.
  rt.platform().boxes = &host;
  host.answer = BoxAnswer::kAbort;
  EXPECT_EQ(Show(4), kBoxCancelAnswer);
  host.answer = BoxAnswer::kIgnore;
  EXPECT_EQ(Show(4), kBoxCancelAnswer);
}

// Message 11 is a list of two fields, yes letters and then no letters, and the first letter of
// each is the answer. OK follows the yes letter as well, so type 0 gives 'S'.
TEST_F(MessageBoxesTest, AnswersWithTheLettersOfTheCatalog) {
  PutMessageFile("EN", "0011 Ss,Nn\n");
  boxes.QueueAnswers({BoxAnswer::kYes, BoxAnswer::kNo, BoxAnswer::kOk});
  EXPECT_EQ(Show(5), 'S');
  EXPECT_EQ(Show(5), 'N');
  EXPECT_EQ(Show(0), 'S');
  EXPECT_EQ(YesLetter(rt), 'S');
  EXPECT_EQ(NoLetter(rt), 'N');
}

// Both fields exist but hold no letter, so each falls back on its own instead of answering with a
// NUL.
TEST_F(MessageBoxesTest, EmptyAnswerFieldsFallBackToYAndN) {
  PutMessageFile("EN", "0011 ,\n");
  boxes.QueueAnswers({BoxAnswer::kYes, BoxAnswer::kNo});
  EXPECT_EQ(Show(5), 'Y');
  EXPECT_EQ(Show(5), 'N');
}

TEST_F(MessageBoxesTest, YesNoQuestion) {
  boxes.QueueAnswers({BoxAnswer::kYes, BoxAnswer::kNo});
  EXPECT_EQ(YesNoQuestion(rt, "Continue?"_tv), 1);
  EXPECT_EQ(boxes.last_buttons(), BoxButtons::kYesNo);
  EXPECT_EQ(boxes.last_caption(), "Information Request");
  EXPECT_EQ(YesNoQuestion(rt, "Continue?"_tv), 0);
  EXPECT_EQ(YesNoQuestion(rt, "Continue?"_tv), 0);  // unattended: closed means No
}

// The result is 1 although the letter is 'S'. A comparison with a fixed 'Y' would turn every yes
// into 0 under this catalog.
TEST_F(MessageBoxesTest, YesNoQuestionWithOtherLetters) {
  PutMessageFile("EN", "0011 Ss,Nn\n");
  boxes.QueueAnswers({BoxAnswer::kYes, BoxAnswer::kNo});
  EXPECT_EQ(YesNoQuestion(rt, "Seguir?"_tv), 1);
  EXPECT_EQ(YesNoQuestion(rt, "Seguir?"_tv), 0);
}

TEST_F(MessageBoxesTest, PendingInputIsDiscardedWithoutAMainWindow) {
  (void)Show(0);
  EXPECT_TRUE(boxes.last_discarded_input());
  // The flag is kept in the runtime's store, so it changes every later box without an argument.
  rt.store<MessageBoxes>().set_main_window(true);
  (void)Show(0);
  EXPECT_FALSE(boxes.last_discarded_input());
}

// The text is a view into the string area, and the default caption still has to be fetched from
// the catalog during the same call. The view must stay readable through that fetch, or the box
// would show other bytes.
TEST_F(MessageBoxesTest, TextFromTheStringAreaSurvivesTheFirstCatalogLoad) {
  PutMessageFile("EN", "0014 Pregunta\n");
  (void)SetErrorDetail(rt, 0, "the detail"_tv);
  (void)ShowMessageBox(rt, ErrorDetail(rt), TextValue(), box_type::kInformation);
  EXPECT_EQ(boxes.last_text(), "the detail");
  EXPECT_EQ(boxes.last_caption(), "Pregunta");
}

// Looking up captions and building the log entry may use temporary slots, but callers rely on
// finding their own results at the top afterwards.
TEST_F(MessageBoxesTest, BoxesLeaveTheResultStackAsItWas) {
  const std::uint16_t top = rt.results().top();
  (void)Show(5);
  (void)YesNoQuestion(rt, "q"_tv);
  (void)Assert(rt, false, "x"_tv);
  EXPECT_EQ(rt.results().top(), top);
}

TEST_F(MessageBoxesTest, WithoutAHostThePlainFallbackAnswers) {
  rt.platform().boxes = nullptr;
  EXPECT_EQ(Show(5), 'N');  // closed without a button
  EXPECT_EQ(Show(0), 'Y');
  // The fixture's host was unhooked, so it must not have seen either box.
  EXPECT_EQ(boxes.shown(), 0);
}

// A condition that holds must not even create the log file.
TEST_F(MessageBoxesTest, AssertThatHoldsDoesNothing) {
  EXPECT_EQ(Assert(rt, true, "MantWindow"_tv), 0);
  EXPECT_EQ(boxes.shown(), 0);
  std::string data;
  EXPECT_FALSE(fs.GetFile("\\assertions.log", &data));
}

// The result reports the logging, not the button, so 0 means that the entry was written. The
// second failure is added behind the first, which is why the log is compared with both entries
// joined.
TEST_F(MessageBoxesTest, FailedAssertShowsABoxAndLogsAnEntry) {
  EXPECT_EQ(Assert(rt, false, "MantWindow"_tv), 0);
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(boxes.last_text(), "MantWindow");
  EXPECT_EQ(boxes.last_caption(), "Assertion Fail");
  EXPECT_EQ(boxes.last_icon(), BoxIcon::kError);
  EXPECT_EQ(boxes.last_buttons(), BoxButtons::kOk);
  const std::string entry =
      "*****************************\r\n Date:12-31-2024 - Time:09:05 - User:0\r\n"
      "MantWindow\r\n**********************\r\n\r\n";
  EXPECT_EQ(Log(), entry);
  // A day below 13 shows the order of the date: 2 January becomes 02-01-2025, where the
  // month-first form would be 01-02-2025.
  clock.Set(DateTime{2025, 1, 2, 17, 30, 0, 0});
  SetLanguage("ES");  // day first
  EXPECT_EQ(Assert(rt, false, "DataFileCtrl"_tv), 0);
  EXPECT_EQ(Log(), entry +
                       "*****************************\r\n Date:02-01-2025 - Time:17:30 - User:0\r\n"
                       "DataFileCtrl\r\n**********************\r\n\r\n");
}

// The box appears even when the log cannot be opened, so the message still reaches the user. The
// file name is left as error detail while the error record stays at 0.
TEST_F(MessageBoxesTest, AssertLogThatCannotBeOpened) {
  ASSERT_EQ(fs.CreateFolder("\\assertions.log"), 0u);  // a folder cannot be opened as a file
  EXPECT_EQ(Assert(rt, false, "MantWindow"_tv), rc::kFileNotFound);
  EXPECT_EQ(ErrorDetail(rt).str(), "assertions.log");
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(rt.error().code, 0);  // a detail, not a recorded error
}

// The log opens but takes only part of the entry, which is longer than the limit of 10. This has a
// code of its own, apart from a log that cannot be opened.
TEST_F(MessageBoxesTest, AssertLogThatIsWrittenShort) {
  FaultyFileSystem faulty(&fs);
  faulty.LimitWrites(10);
  rt.platform().files = &faulty;
  EXPECT_EQ(Assert(rt, false, "MantWindow"_tv), rc::kFileIo);
  EXPECT_EQ(ErrorDetail(rt).str(), "assertions.log");
}

// Uses no fixture, because only the Runtime constructor may have run. With no catalog to ask, the
// box must manage with the built-in caption and letter. The host and the file system are declared
// before the runtime, so they are destroyed after it.
TEST(MessageBoxesEarly, BoxBeforeTheCoreStoresExist) {
  PlainMessageBox boxes(nullptr);
  Platform p;
  p.boxes = &boxes;
  MemoryFileSystem fs;
  p.files = &fs;
  Runtime rt(p);
  EXPECT_EQ(ShowMessageBox(rt, "Unable to initialize String area"_tv, TextValue(),
                           box_type::kError),
            'Y');
  EXPECT_EQ(boxes.last_text(), "Unable to initialize String area");
  EXPECT_EQ(boxes.last_caption(), "Fatal Error Ocurred");
}

}  // namespace
}  // namespace vendalo
