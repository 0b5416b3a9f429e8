/*
 * Checks how a result code becomes something a user can read. CodeName and ModuleName look up
 * fixed names, TextOfCode picks the text for a code, MessageOfCode adds the prefix, module and
 * detail to errors, and ReportCode shows the result in a message box and then deletes the detail.
 * These steps read the runtime's error record, error detail and catalog, so each test sets them up
 * first. Code 65535 stands for whatever code is recorded.
 */
#include "core/error_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "core/catalog_test_support.h"
#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/string_area.h"

namespace vendalo {
namespace {

using testing_support::CatalogTest;

// Codes in gaps of the table and past its end give "Undefined", never an empty text, so a message
// always has something to show.
TEST(CodeName, Names) {
  struct Case {
    Code code;
    std::string want;
  } cases[] = {
      {0, "Undefined"},
      {57, "Undefined"},
      {121, "Undefined"},
      {122, "User Canceled"},
      {124, "Undef.Warning"},
      {127, "Out of Data"},
      {128, "Type Mismatch"},
      {130, "Disk I/O"},
      {140, "BADEXPRESION"},
      {145, "OUTOFMEMORY"},
      {147, "SINTAXERROR"},
      {148, "FEATUREREMOVED"},
      {164, "File Not Found"},
      {175, "Permission Denied"},
      {179, "Windows Control Error"},
      {181, "Variable ScreenField"},
      {182, "Undefined"},
      {183, "Data Already exist"},
      {185, "Graphic Support Low"},
      {186, "Undefined"},
      {65535, "Undefined"},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeName(c.code).str(), c.want) << c.code;
}

TEST(ModuleName, Names) {
  EXPECT_EQ(ModuleName(module::kStringInit).str(), "STRINGINIT");
  EXPECT_EQ(ModuleName(module::kMallocMemAcums).str(), "Malloc-MemAcums");
  EXPECT_EQ(ModuleName(module::kDataFile).str(), "DataFile");
  EXPECT_EQ(ModuleName(module::kHtmlScan).str(), "HtmlScan");
  // Unlike codes, unknown modules have an empty name, which lets a message leave out the brackets.
  EXPECT_EQ(ModuleName(0).str(), "");
  EXPECT_EQ(ModuleName(23).str(), "");
}

class ErrorMessagesTest : public CatalogTest {
 protected:
  void Detail(const std::string& d) { (void)SetErrorDetail(rt, 0, TextValue::Of(d)); }
  // Writes the record directly, so a test can replace an earlier error that RecordError would have
  // kept.
  void Record(Code code, std::uint16_t module_no) { rt.error() = ErrorRecord{code, module_no}; }
  std::string Text(Code code) { return TextOfCode(rt, code).str(); }
  std::string MessageOf(Code code) {
    // The mark releases the message when the helper returns; the string has been copied out by
    // then.
    ResultMark mark(rt.results());
    const std::uint16_t top = rt.results().top();
    TextValue m = MessageOfCode(rt, code);
    EXPECT_EQ(rt.results().top(), top + 1) << code;  // one result above the mark
    return m.str();
  }
};

// Success takes catalog text 5 and the codes from 1 to 120 share text 8. Only 121 and 126 let the
// detail replace their text; for the others, such as 164, TextOfCode ignores it.
TEST_F(ErrorMessagesTest, TextOfCode) {
  struct Case {
    Code code;
    std::string detail;
    std::string want;
  } cases[] = {
      {0, "", "Process Completed Succesfully"},
      {1, "", "Warning "},
      {57, "", "Warning "},
      {120, "x", "Warning "},
      {121, "", "Undefined"},
      {121, "x", "x"},
      {122, "x", "User Canceled"},
      {126, "", "Bad user data"},
      {126, "x", "x"},
      {127, "", "Out of Data"},
      {164, "name", "File Not Found"},
      {200, "", "Undefined"},
      {65535, "", "Undefined"},  // nothing recorded
  };
  for (const Case& c : cases) {
    // Set in every round, also when empty, so that no detail is left over from the case before.
    Detail(c.detail);
    EXPECT_EQ(Text(c.code), c.want) << c.code << " detail «" << c.detail << "»";
  }
}

TEST_F(ErrorMessagesTest, UnstatedCodeStandsForTheRecordedOne) {
  Record(rc::kFileNotFound, module::kDataFile);
  EXPECT_EQ(Text(65535), "File Not Found");
  Detail("clients.FD");
  // The recorded code supplies the name, and the record's module and the detail are added as for a
  // code that was stated.
  EXPECT_EQ(MessageOf(65535), "Error File Not Found(DataFile): clients.FD");
}

// An error is put together from the prefix, the name, the module in brackets and the detail behind
// a colon: "Error " + "File Not Found" + "(DataFile)" + ": name of the file". Each optional part
// disappears together with its punctuation.
TEST_F(ErrorMessagesTest, MessageOfCode) {
  struct Case {
    Code code;
    ErrorRecord record;
    std::string detail;
    std::string want;
  } cases[] = {
      {145, {145, 1}, "", "Error OUTOFMEMORY(STRINGINIT)"},
      {145, {0, 0}, "", "Error OUTOFMEMORY"},
      {200, {0, 0}, "", "Error Undefined"},
      {65535, {0, 0}, "", "Error Undefined"},
      {164, {164, 18}, "name of the file", "Error File Not Found(DataFile): name of the file"},
      {164, {0, 0}, "x.FD", "Error File Not Found: x.FD"},
      {148, {148, 0}, "ProcessChild", "Error FEATUREREMOVED: ProcessChild"},
      {164, {164, 99}, "", "Error File Not Found"},  // no such module: no brackets
      // Warnings and success carry neither prefix, module nor detail.
      {0, {145, 1}, "x", "Process Completed Succesfully"},
      {57, {145, 1}, "x", "Warning "},
      {124, {145, 1}, "x", "Undef.Warning"},
      {126, {145, 1}, "x", "x"},
      {126, {0, 0}, "", "Bad user data"},
  };
  for (const Case& c : cases) {
    rt.error() = c.record;
    Detail(c.detail);
    EXPECT_EQ(MessageOf(c.code), c.want) << c.code;
  }
}

// Prefix, warning and success texts come from the message file, but code and module names are
// fixed and stay as they are. The blank after "Fehler" has to survive loading, since the message
// adds none of its own.
TEST_F(ErrorMessagesTest, MessageWordsComeFromTheCatalog) {
  PutMessageFile("EN", "0005 Fertig\n0008 Warnung \n0009 Fehler \n");
  Record(rc::kFileNotFound, module::kDataFile);
  EXPECT_EQ(MessageOf(164), "Fehler File Not Found(DataFile)");
  EXPECT_EQ(MessageOf(57), "Warnung ");
  EXPECT_EQ(Text(0), "Fertig");
}

TEST_F(ErrorMessagesTest, DetailInTheStringAreaSurvivesTheFirstCatalogLoad) {
  // The first message request loads the catalog and so moves the texts of
  // the string area, the detail among them.
  PutMessageFile("EN", "0009 Fehler \n");
  Record(rc::kFileNotFound, module::kDataFile);
  Detail("clients.FD");
  // A pointer to the detail taken before the load would now show other bytes, so the detail has to
  // be read, or read again, after the catalog words.
  EXPECT_EQ(MessageOf(164), "Fehler File Not Found(DataFile): clients.FD");
}

TEST_F(ErrorMessagesTest, FullStackGivesAShorterMessageNeverAMissingOne) {
  Record(rc::kFileNotFound, module::kDataFile);
  Detail("clients.FD");
  // Loads the catalog while the stack still has room, so that the full stack affects only the
  // building of the message.
  LoadCatalog(rt);
  ResultMark mark(rt.results());
  // Pushes empty temporaries until one is refused, which leaves no slot for the message.
  while (rt.results().PushBytes(0, 0).present()) {
  }
  TextValue m = MessageOfCode(rt, 164);
  // The text is empty but present, so a caller can show it without checking for a failure.
  EXPECT_TRUE(m.present());
  EXPECT_TRUE(m.empty());
}

TEST_F(ErrorMessagesTest, ReportCodeShowsTheBoxAndDeletesTheDetail) {
  Record(rc::kFileNotFound, module::kDataFile);
  Detail("clients.FD");
  EXPECT_EQ(ReportCode(rt, 164), 0);
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(boxes.last_text(), "Error File Not Found(DataFile): clients.FD");
  EXPECT_EQ(boxes.last_caption(), "Fatal Error Ocurred");
  EXPECT_EQ(boxes.last_icon(), BoxIcon::kError);
  EXPECT_EQ(boxes.last_buttons(), BoxButtons::kOk);
  // The detail belongs to the message just shown; if it stayed, it would turn up in the next
  // unrelated one.
  EXPECT_TRUE(ErrorDetail(rt).empty());
  EXPECT_EQ(rt.error().code, rc::kFileNotFound);  // the record stays
  EXPECT_EQ(rt.error().module, module::kDataFile);
}

// For this code the detail is the whole text, and the box takes the milder caption and icon. The
// message built on the result stack is released before ReportCode returns.
TEST_F(ErrorMessagesTest, ReportCodeOfAWarning) {
  Detail("bad");
  const std::uint16_t top = rt.results().top();
  EXPECT_EQ(ReportCode(rt, rc::kBadUserData), 0);
  EXPECT_EQ(rt.results().top(), top);
  EXPECT_EQ(boxes.last_text(), "bad");
  EXPECT_EQ(boxes.last_caption(), "Information Message");
  EXPECT_EQ(boxes.last_icon(), BoxIcon::kWarning);
  EXPECT_EQ(boxes.last_buttons(), BoxButtons::kOk);
  EXPECT_TRUE(ErrorDetail(rt).empty());
}

// With nothing recorded the code stays 65535, which is above the warnings and is therefore shown
// as an error.
TEST_F(ErrorMessagesTest, ReportOfTheUnstatedCodeIsAnError) {
  EXPECT_EQ(ReportCode(rt, 65535), 0);
  EXPECT_EQ(boxes.last_text(), "Error Undefined");
  EXPECT_EQ(boxes.last_icon(), BoxIcon::kError);
}

// The error record and the detail as the messages above rely on them.
TEST_F(ErrorMessagesTest, RecordKeepsTheFirstError) {
  (void)RecordError(rt, 1, module::kStringAssign, rc::kLoadStrError, 0);
  (void)RecordError(rt, 1, module::kDataFile, rc::kFileNotFound, 0);
  // Under condition 1 the first error stays, so the message names the original cause and not a
  // later consequence.
  EXPECT_EQ(rt.error().code, rc::kLoadStrError);
  EXPECT_EQ(rt.error().module, module::kStringAssign);
  ClearErrorRecord(rt);
  (void)RecordError(rt, 1, module::kDataFile, rc::kUndefWarning, 0);
  EXPECT_EQ(rt.error().code, 0);
  (void)RecordError(rt, 1, module::kDataFile, rc::kFileNotFound, 0);
  EXPECT_EQ(rt.error().code, rc::kFileNotFound);
  (void)RecordError(rt, 2, module::kScreens, rc::kScreenEnviron, 0);  // condition 2 overwrites
  EXPECT_EQ(rt.error().code, rc::kScreenEnviron);
  // Condition 0 means that nothing went wrong: the record stays as it is and the result is 0, not
  // the 7 passed in.
  EXPECT_EQ(RecordError(rt, 0, module::kScreens, rc::kInternalError, 7), 0);
  EXPECT_EQ(rt.error().code, rc::kScreenEnviron);
}

// The text passes through unchanged when either the condition or the code is 0. Only when both are
// set is the error recorded and the text replaced by a missing one that carries the code.
TEST_F(ErrorMessagesTest, RecordErrorText) {
  TextValue ok = "value"_tv;
  EXPECT_TRUE(RecordErrorText(rt, 0, 11, 140, ok).Is("value"));
  EXPECT_TRUE(RecordErrorText(rt, 1, 11, 0, ok).Is("value"));
  TextValue bad = RecordErrorText(rt, 1, 11, 140, ok);
  EXPECT_TRUE(bad.missing());
  EXPECT_EQ(bad.code(), 140);
  EXPECT_EQ(rt.error().code, 140);
  EXPECT_EQ(rt.error().module, 11);
}

TEST_F(ErrorMessagesTest, DetailAppendAndReplace) {
  // The code comes straight back, so a caller can set the detail and return the code in one
  // statement.
  EXPECT_EQ(SetErrorDetail(rt, 164, "a"_tv), 164);
  EXPECT_EQ(SetErrorDetail(rt, 131, "b"_tv, true), 131);
  EXPECT_EQ(ErrorDetail(rt).str(), "a\r\nb");
  (void)SetErrorDetail(rt, 0, "c"_tv);
  EXPECT_EQ(ErrorDetail(rt).str(), "c");
  // A long detail without carriage returns keeps its first 1024 characters.
  (void)SetErrorDetail(rt, 0, TextValue::Of(std::string(1500, 'x')));
  (void)SetErrorDetail(rt, 0, "next"_tv, true);
  // Without a carriage return there is no line to cut back to, so the full 1024 characters stay in
  // front of the new text.
  EXPECT_EQ(ErrorDetail(rt).str(), std::string(1024, 'x') + "\r\nnext");
  DeleteErrorDetail(rt);
  (void)SetErrorDetail(rt, 0, "only"_tv, true);  // nothing to append to
  // With no earlier detail the line break is left out too.
  EXPECT_EQ(ErrorDetail(rt).str(), "only");
}

}  // namespace
}  // namespace vendalo
