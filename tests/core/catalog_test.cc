#include "core/catalog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/catalog_builtin.h"
#include "core/catalog_test_support.h"
#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "platform/faulty_file_system.h"

namespace vendalo {
namespace {

using testing_support::CatalogTest;

// Compares exact bytes, including trailing blanks, tabs and the CR/LF order. In the text for 33
// the literal is split after \xBF because a hex escape takes every hex digit that follows, and the
// D of "Do" would become part of it.
TEST(BuiltinMessage, Texts) {
  struct Case {
    std::uint16_t code;
    std::string want;
  } cases[] = {
      {1, "Unable to initialize String area"},
      {5, "Process Completed Succesfully"},
      {8, "Warning "},
      {9, "Error "},
      {11, "Yy,Nn"},
      {12, "Information Message"},
      {13, "Fatal Error Ocurred"},
      {14, "Information Request"},
      {17, "Bad params for screen field %s\r\n (%s)"},
      {19, ".,'0123456789.-D',' NY','  ,NO,YES'"},
      {23, "Key not Found,End of file,,,Bad Key,Repeated Key,Concurrent Change. Update "
           "canceled,Data Change. Please confirm,Passwords do not match"},
      {33, "Remember your Safety Copies\n\r\xBF"
           "Do you want to Close Program? (%i Screens, %i Windows)"},
      {56, "'File Name:':'A40'"},
      {110, "'Reports','\tCreate New,[$]','\tReports,[$]%APNAME%report.ppn'"},
      {117, "'January,February,March,April,May,June,July,August,September,October,November,"
            "December','[M] [D],[Y]'"},
      {121, "Only Server Side Copy was done"},
      {130, "Exit,Print,Save"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuiltinMessage(c.code).str(), c.want) << c.code;
  // "Remember your Safety Copies" fills positions 0 to 26, \n is 27 and \r is 28, so the single
  // byte lands on 29. The comparison also needs at() to give an unsigned value: as a signed char
  // the byte would read -65.
  EXPECT_EQ(BuiltinMessage(33).at(29), 0xBF);  // one Latin-1 byte, not UTF-8
}

TEST(BuiltinMessage, CodesWithoutText) {
  // Zero, gaps inside the table and codes past its end all give an empty text instead of failing,
  // so a caller may pass any 16-bit code.
  for (std::uint16_t code : {0, 69, 76, 78, 79, 102, 105, 109, 122, 126, 129, 131, 9999})
    EXPECT_TRUE(BuiltinMessage(code).empty()) << code;
  // The total catches an entry lost or added at a code that neither list above names.
  int with_text = 0;
  for (std::uint16_t code = 1; code <= kBuiltinLastCode; ++code)
    if (!BuiltinMessage(code).empty()) ++with_text;
  EXPECT_EQ(with_text, 110);
}

// A fifth character selects the caller's default even when nothing follows it: in "0011J" the J is
// the separator and the answer is the empty rest, not the built-in "Yy,Nn". Code zero gives an
// empty text even with a default behind it.
TEST_F(CatalogTest, WithoutFileTheBuiltinTableOrTheDefaultAnswers) {
  struct Case {
    std::string code_text;
    std::string want;
  } cases[] = {
      {"0011", "Yy,Nn"},
      {"0011 Ja,Nein", "Ja,Nein"},
      {"0011_Ja,Nein", "Ja,Nein"},  // any separator character
      {"0011J", ""},                // nothing after the separator
      {"0200 default", "default"},
      {"0200", ""},
      {"0069", ""},
      {"11", ""},    // the first four characters must match exactly
      {" 011", ""},
      {"0000 x", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Msg(c.code_text), c.want) << c.code_text;
  // A search that found no file ends in kTried, which tells it apart from a catalog in use.
  EXPECT_EQ(rt.store<Catalog>().state(), Catalog::State::kTried);
}

// Once a file covers a code, the text after the code in the request is ignored: "0011 Ja,Nein"
// gives the file's "Jj,Nn".
TEST_F(CatalogTest, LoadedFileAnswersBeforeTheCallersDefault) {
  PutMessageFile("EN", "0010 Nicht definiert\r\n0011 Jj,Nn\r\n0012 Hinweis\r\n");
  EXPECT_EQ(Msg("0011"), "Jj,Nn");
  EXPECT_EQ(Msg("0011 Ja,Nein"), "Jj,Nn");
  EXPECT_EQ(Msg("0010"), "Nicht definiert");
  EXPECT_EQ(Msg("0012"), "Hinweis");
  EXPECT_EQ(rt.store<Catalog>().state(), Catalog::State::kLoaded);
  // The texts are stored end to end without codes or separators, here 15 + 5 + 7 = 27 bytes, so
  // only the recorded ends can tell one message from the next.
  EXPECT_EQ(rt.strings().Get(strlist::kMisc, misc::kCatalogTexts).str(),
            "Nicht definiertJj,NnHinweis");
  EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0);  // the lines were consumed
}

// Codes 3 and 4 have no line but lie between 1 and 5, so they count as empty messages and hide
// both the default and the built-in table.
TEST_F(CatalogTest, SkippedCodesReadEmptyAndUncoveredCodesFallBack) {
  PutMessageFile("EN", "0001 Uno\n0002 Dos\n0005 Cinco\n");
  EXPECT_EQ(Msg("0001"), "Uno");
  EXPECT_EQ(Msg("0002"), "Dos");
  EXPECT_EQ(Msg("0003"), "");
  EXPECT_EQ(Msg("0004 default"), "");  // inside the file's range: empty
  EXPECT_EQ(Msg("0005"), "Cinco");
  // Beyond the file's last code the file has no answer: the caller's
  // default text, else the built-in table.
  EXPECT_EQ(Msg("0006"), "Cancelled by user");
  EXPECT_EQ(Msg("0006 Cancelado"), "Cancelado");
  // One end for each code from 1 to 5, the two skipped codes included.
  EXPECT_EQ(rt.store<Catalog>().ends_used(), 5);
}

// The range starts at the file's first code: 9 lies before 10 and goes to the built-in table,
// while 11 is a gap inside the range and stays empty.
TEST_F(CatalogTest, CodesBelowTheFirstFallBack) {
  PutMessageFile("EN", "0010 Diez\n0012 Doce\n");
  EXPECT_EQ(Msg("0009"), "Error ");
  EXPECT_EQ(Msg("0010"), "Diez");
  EXPECT_EQ(Msg("0011"), "");
  EXPECT_EQ(Msg("0012"), "Doce");
}

// The doubled backslashes put a real backslash and the letter n into the file. The last message
// ends in a single backslash just before the line end; with no n behind it, it is kept as it is.
TEST_F(CatalogTest, BackslashNBecomesCarriageReturnLineFeed) {
  PutMessageFile("EN", "0012 Aviso\\nImportante\n0013 a\\n\\nb\\\n");
  EXPECT_EQ(Msg("0012"), "Aviso\r\nImportante");
  EXPECT_EQ(Msg("0013"), "a\r\n\r\nb\\");
}

TEST_F(CatalogTest, RemarksAndBlankLinesAreSkipped) {
  PutMessageFile("EN", "REM Spanish messages\n\n   \n0001 Uno\nREM more\n\n0002 Dos\n");
  EXPECT_EQ(Msg("0001"), "Uno");
  EXPECT_EQ(Msg("0002"), "Dos");
  // Remarks, empty lines and lines of blanks take no end, so only the two messages count.
  EXPECT_EQ(rt.store<Catalog>().ends_used(), 2);
}

// CR LF, LF alone and CR alone each end a line, and so does the end of the file, so the last
// message needs no terminator.
TEST_F(CatalogTest, LineEndsOfEveryKind) {
  PutMessageFile("EN", "0001 crlf\r\n0002 lf\n0003 cr\r0004 last");
  EXPECT_EQ(Msg("0001"), "crlf");
  EXPECT_EQ(Msg("0002"), "lf");
  EXPECT_EQ(Msg("0003"), "cr");
  EXPECT_EQ(Msg("0004"), "last");
}

// The 0x1A byte after the last line end must not be taken for a third message; the number of ends
// stays at 2.
TEST_F(CatalogTest, TrailingCtrlZIsNotALine) {
  PutMessageFile("EN", "0001 Uno\r\n0002 Dos\r\n\x1A");
  EXPECT_EQ(Msg("0002"), "Dos");
  EXPECT_EQ(rt.store<Catalog>().ends_used(), 2);
}

// With one byte for each read, the CR and the LF of a pair come from different reads, so the
// reader has to remember across reads that it has just seen a CR.
TEST_F(CatalogTest, CrLfSplitAcrossReadsIsOneLineEnd) {
  FaultyFileSystem faulty(&fs);
  faulty.LimitReads(1);
  // The fixture's own runtime is bound to the plain file system, so a second one is built over the
  // wrapper. SetUp did not prepare it: its stores, language and document folder have to be set
  // here before the first request.
  Runtime one(testing_support::MakePlatform(&faulty, &clock, &boxes));
  ASSERT_EQ(one.CreateCoreStores(), 0);
  ASSERT_EQ(one.strings().Set(strlist::kEnvironment, kEnvLanguage, "EN"_tv), 0);
  ASSERT_EQ(one.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, "\\My Documents"_tv), 0);
  PutMessageFile("EN", "0001 Uno\r\n0002 Dos\r\n0003 Tres");
  EXPECT_EQ(CatalogMessage(one, "0002"_tv).str(), "Dos");
  EXPECT_EQ(CatalogMessage(one, "0003"_tv).str(), "Tres");
  EXPECT_EQ(one.store<Catalog>().ends_used(), 3);
}

// The file has 20 bytes and needs at least three reads of 8, so the failure comes after part of it
// has arrived. Nothing of that part may be used: code 1 answers from the built-in table, not with
// "Uno".
TEST_F(CatalogTest, ReadFailureLoadsNothing) {
  FaultyFileSystem faulty(&fs);
  faulty.LimitReads(8);
  faulty.FailAt(FaultyFileSystem::Op::kRead, 2, perr::kReadFault);
  Runtime one(testing_support::MakePlatform(&faulty, &clock, &boxes));
  ASSERT_EQ(one.CreateCoreStores(), 0);
  ASSERT_EQ(one.strings().Set(strlist::kEnvironment, kEnvLanguage, "EN"_tv), 0);
  ASSERT_EQ(one.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, "\\My Documents"_tv), 0);
  PutMessageFile("EN", "0001 Uno\r\n0002 Dos\r\n");
  EXPECT_EQ(CatalogMessage(one, "0001"_tv).str(), "Unable to initialize String area");
  EXPECT_EQ(one.store<Catalog>().state(), Catalog::State::kTried);
  // Lines queued before the failure must be taken back, or the next user of the queue would find
  // them.
  EXPECT_EQ(one.strings().Count(strlist::kLineQueue), 0);
}

// At 6 bytes a read, the 10 bytes of the first line are complete before the failure. Undoing the
// load therefore has to remove only the loader's own lines from the back of the queue, not empty
// it.
TEST_F(CatalogTest, ReadFailureLeavesEarlierQueueEntriesAlone) {
  FaultyFileSystem faulty(&fs);
  faulty.LimitReads(6);
  faulty.FailAt(FaultyFileSystem::Op::kRead, 4, perr::kReadFault);
  Runtime one(testing_support::MakePlatform(&faulty, &clock, &boxes));
  ASSERT_EQ(one.CreateCoreStores(), 0);
  ASSERT_EQ(one.strings().Set(strlist::kEnvironment, kEnvLanguage, "EN"_tv), 0);
  ASSERT_EQ(one.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, "\\My Documents"_tv), 0);
  // This entry has the form of a message line on purpose: it may be neither read as a message nor
  // removed.
  ASSERT_EQ(one.strings().Append(strlist::kLineQueue, "0012 not mine"_tv), 0);
  ASSERT_EQ(one.strings().Append(strlist::kLineQueue, "mine too"_tv), 0);
  PutMessageFile("EN", "0001 Uno\r\n0002 Dos\r\n0003 Tres\r\n");
  EXPECT_EQ(CatalogMessage(one, "0001"_tv).str(), "Unable to initialize String area");
  ASSERT_EQ(one.strings().Count(strlist::kLineQueue), 2);
  EXPECT_EQ(one.strings().Get(strlist::kLineQueue, 0).str(), "0012 not mine");
  EXPECT_EQ(one.strings().Get(strlist::kLineQueue, 1).str(), "mine too");
  // Zero means that no memory block is still owned, so the failed load gave back what it had
  // allocated.
  EXPECT_EQ(one.ReleaseCoreStores(), 0);
}

// Builds a file with the codes 1 to n in rising order, one line for each: Lines(2) gives "0001
// Text 1" and "0002 Text 2", each ended by CR LF.
std::string Lines(int n) {
  std::string data;
  for (int i = 1; i <= n; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%04d Text %d\r\n", i, i);
    data += line;
  }
  return data;
}

// 255 lines is the largest file accepted, and both its first and its last message must be
// reachable.
TEST_F(CatalogTest, FileOf255LinesIsUsed) {
  PutMessageFile("EN", Lines(255));
  EXPECT_EQ(Msg("0255"), "Text 255");
  EXPECT_EQ(Msg("0001"), "Text 1");
}

// One line more rejects the whole file instead of cutting it: even code 1 falls back to the
// built-in text. The queue is emptied and no error is recorded, so the program simply runs on with
// its own texts.
TEST_F(CatalogTest, FileOf256LinesIsIgnored) {
  PutMessageFile("EN", Lines(256));
  EXPECT_EQ(Msg("0001"), "Unable to initialize String area");
  EXPECT_EQ(Msg("0011 Ja,Nein"), "Ja,Nein");
  EXPECT_EQ(rt.store<Catalog>().state(), Catalog::State::kTried);
  EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0);
  EXPECT_EQ(rt.error().code, 0);
}

// One message and 255 empty lines make 256, so the limit applies to the lines as read, before the
// empty ones are dropped.
TEST_F(CatalogTest, BlankLinesCountTowardsTheLineLimit) {
  PutMessageFile("EN", "0001 Uno\r\n" + std::string(255, '\n'));
  EXPECT_EQ(Msg("0001"), "Unable to initialize String area");
}

// Filling the gap between 1 and 300 with empty messages uses up the kMaxEnds ends before 300 is
// reached. Code 300 then counts as beyond the file, and the caller's default answers.
TEST_F(CatalogTest, MessagesBeyondTheLastEndAreNotRegistered) {
  PutMessageFile("EN", "0001 Uno\n0300 Trescientos\n");
  EXPECT_EQ(Msg("0001"), "Uno");
  EXPECT_EQ(Msg("0200"), "");  // skipped inside the range
  EXPECT_EQ(Msg("0256"), "");
  EXPECT_EQ(Msg("0300 fallback"), "fallback");
  EXPECT_EQ(rt.store<Catalog>().ends_used(), Catalog::kMaxEnds);
}

// Codes must rise from line to line. After 2, the lines for 1 and the second 2 are dropped and 3
// is accepted. The first text of a repeated code wins, and 1 lies below the range.
TEST_F(CatalogTest, LinesOutOfOrderAreSkipped) {
  PutMessageFile("EN", "0002 Dos\n0001 Uno\n0002 Otra\n0003 Tres\n");
  EXPECT_EQ(Msg("0002"), "Dos");
  EXPECT_EQ(Msg("0003"), "Tres");
  EXPECT_EQ(Msg("0001"), "Unable to initialize String area");
}

TEST_F(CatalogTest, FileIsFoundWhateverTheCaseOfItsName) {
  ASSERT_EQ(fs.PutFile("\\My Documents\\kv_lang_en.msj", "0011 Oo,Nn\n"), 0u);
  EXPECT_EQ(Msg("0011"), "Oo,Nn");
}

TEST_F(CatalogTest, FileOfTheCurrentLanguageOnly) {
  PutMessageFile("ES", "0011 Ss,Nn\n");
  EXPECT_EQ(Msg("0011"), "Yy,Nn");
}

TEST_F(CatalogTest, FileOutsideTheDocumentFolderIsNotUsed) {
  ASSERT_EQ(fs.PutFile("\\KV_LANG_EN.MSJ", "0011 Oo,Nn\n"), 0u);
  EXPECT_EQ(Msg("0011"), "Yy,Nn");
}

// FR is stored first, yet DE answers: without a language the name matches any message file, and
// the first one the file system finds is used.
TEST_F(CatalogTest, EmptyLanguageFindsTheFirstMessageFile) {
  SetLanguage("");
  PutMessageFile("FR", "0011 Oo,Nn\n");
  PutMessageFile("DE", "0011 Jj,Nn\n");
  EXPECT_EQ(Msg("0011"), "Jj,Nn");
}

TEST_F(CatalogTest, NameLongerThanFifteenCharactersFindsNothing) {
  SetLanguage("ABCD");  // "KV_LANG_ABCD.MSJ" has 16 characters
  PutMessageFile("ABCD", "0011 Oo,Nn\n");
  EXPECT_EQ(Msg("0011"), "Yy,Nn");
  SetLanguage("ABC");
  // A fresh runtime has its load still to spend. "KV_LANG_ABC.MSJ" has 8 + 3 + 4 = 15 characters
  // and just fits.
  Runtime other(testing_support::MakePlatform(&fs, &clock, &boxes));
  ASSERT_EQ(other.CreateCoreStores(), 0);
  ASSERT_EQ(other.strings().Set(strlist::kEnvironment, kEnvLanguage, "ABC"_tv), 0);
  ASSERT_EQ(other.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, "\\My Documents"_tv),
            0);
  PutMessageFile("ABC", "0011 Oo,Nn\n");
  EXPECT_EQ(CatalogMessage(other, "0011"_tv).str(), "Oo,Nn");
}

// After the first load neither a changed file, nor another language, nor an explicit LoadCatalog
// replaces the texts.
TEST_F(CatalogTest, LoadedOnceAndNeverAgain) {
  PutMessageFile("EN", "0011 Jj,Nn\n");
  EXPECT_EQ(Msg("0011"), "Jj,Nn");
  PutMessageFile("EN", "0011 Oo,Nn\n");
  SetLanguage("FR");
  PutMessageFile("FR", "0011 Oo,Nn\n");
  LoadCatalog(rt);
  EXPECT_EQ(Msg("0011"), "Jj,Nn");
}

TEST_F(CatalogTest, ARequestWhileTheLoadIsHeldDoesNotSpendIt) {
  PutMessageFile("ES", "0011 Ss,Nn\n");
  Catalog& cat = rt.store<Catalog>();
  cat.HoldLoad();
  // Start-up's early requests, before the language and the folder are
  // known: the built-in table and the caller's default answer.
  EXPECT_EQ(Msg("0011"), "Yy,Nn");
  EXPECT_EQ(Msg("0011 Ja,Nein"), "Ja,Nein");
  LoadCatalog(rt);
  EXPECT_EQ(cat.state(), Catalog::State::kNotTried);
  SetLanguage("ES");
  cat.ReleaseLoad();
  EXPECT_EQ(Msg("0011"), "Ss,Nn");
  EXPECT_EQ(cat.state(), Catalog::State::kLoaded);
}

TEST_F(CatalogTest, AnEmptyDocumentFolderIsTheDeviceRoot) {
  // An application whose folder is the device root has an empty document
  // folder; its message file lies at the root.
  ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, ""_tv), 0);
  ASSERT_EQ(fs.PutFile("\\KV_LANG_EN.MSJ", "0011 Oo,Nn\n"), 0u);
  EXPECT_EQ(Msg("0011"), "Oo,Nn");
}

// An error may be pending when the first message is requested, often for the very message that
// reports it, so loading must neither clear nor replace the record.
TEST_F(CatalogTest, LoadingLeavesTheErrorRecordAlone) {
  (void)RecordError(rt, 1, module::kDataFile, rc::kFileNotFound, 0);
  PutMessageFile("EN", "0011 Jj,Nn\n");
  EXPECT_EQ(Msg("0011"), "Jj,Nn");
  EXPECT_EQ(rt.error().code, rc::kFileNotFound);
  EXPECT_EQ(rt.error().module, module::kDataFile);
}

// A catalog message takes no slot on the result stack, neither from the file nor from the caller's
// default, so callers have nothing to release.
TEST_F(CatalogTest, MessageLeavesTheResultStackAsItWas) {
  PutMessageFile("EN", "0011 Jj,Nn\n");
  const std::uint16_t top = rt.results().top();
  (void)CatalogMessage(rt, "0011"_tv);
  (void)CatalogMessage(rt, "0300 x"_tv);
  EXPECT_EQ(rt.results().top(), top);
}

// Places `*data` lines at the back of the line queue.
std::uint16_t QueueLines(Runtime& rt, void* data) {
  // LoadCatalog hands the pointer on untyped, so the caller must pass the address of a vector of
  // strings that lives until the load returns.
  const auto* lines = static_cast<const std::vector<std::string>*>(data);
  for (const std::string& l : *lines)
    if (rt.strings().Append(strlist::kLineQueue, TextValue::Of(l)) != 0) return 0;
  // The count tells LoadCatalog how many entries at the back of the queue belong to the catalog;
  // older entries in front of them stay untouched.
  return static_cast<std::uint16_t>(lines->size());
}

// Loader lines follow the rules for file lines: REM is counted in the returned 3 but is no
// message, and 12 is an empty gap between 11 and 13.
TEST_F(CatalogTest, LoaderAnswersWhenNoFileIsFound) {
  std::vector<std::string> lines = {"0011 Da,Nu", "REM", "0013 Eroare"};
  LoadCatalog(rt, QueueLines, &lines);
  EXPECT_EQ(Msg("0011"), "Da,Nu");
  EXPECT_EQ(Msg("0012"), "");
  EXPECT_EQ(Msg("0013"), "Eroare");
  EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0);
}

TEST_F(CatalogTest, LoaderLinesLeaveEarlierQueueEntriesAlone) {
  ASSERT_EQ(rt.strings().Append(strlist::kLineQueue, "0012 not mine"_tv), 0);
  std::vector<std::string> lines = {"0011 Da,Nu"};
  LoadCatalog(rt, QueueLines, &lines);
  EXPECT_EQ(Msg("0011"), "Da,Nu");
  // If the older queue entry had been read too, this would give "not mine"; the range is 11 alone,
  // so the built-in table answers.
  EXPECT_EQ(Msg("0012"), "Information Message");
  ASSERT_EQ(rt.strings().Count(strlist::kLineQueue), 1);
  EXPECT_EQ(rt.strings().Get(strlist::kLineQueue, 0).str(), "0012 not mine");
}

// The loader is only a substitute: a message file found in the document folder comes first.
TEST_F(CatalogTest, LoaderIsNotAskedWhenAFileIsFound) {
  PutMessageFile("EN", "0011 Jj,Nn\n");
  std::vector<std::string> lines = {"0011 Da,Nu"};
  LoadCatalog(rt, QueueLines, &lines);
  EXPECT_EQ(Msg("0011"), "Jj,Nn");
}

TEST_F(CatalogTest, LoaderWithTooManyLinesIsIgnored) {
  std::vector<std::string> lines;
  // The lines repeat one code because only their number matters here: 256 is over the limit, as it
  // is for a file.
  for (int i = 1; i <= 256; ++i) lines.push_back("0001 x");
  LoadCatalog(rt, QueueLines, &lines);
  EXPECT_EQ(rt.store<Catalog>().state(), Catalog::State::kTried);
  EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0);
  EXPECT_EQ(Msg("0011"), "Yy,Nn");
}

// Languages 1 to 5 add _en, _es, _fr, _de and _it; other numbers leave the name alone. The suffix
// goes before the first dot after the last backslash, so "A.TAR.GZ" becomes "A_es.TAR.GZ", while
// the dot in the folder "\Dir.x\" is passed over.
TEST_F(CatalogTest, LocalizedFileNames) {
  struct Case {
    std::string name;
    std::uint16_t language;
    std::string want;
  } cases[] = {
      {"ORHELP.HLP", 3, "ORHELP_fr.HLP"},
      {"HELP.HLP", 2, "HELP_es.HLP"},
      {"HELP.HLP", 1, "HELP_en.HLP"},
      {"HELP.HLP", 4, "HELP_de.HLP"},
      {"HELP.HLP", 5, "HELP_it.HLP"},
      {"README", 2, "README_es"},
      {"\\My Documents\\ORHELP.HLP", 3, "\\My Documents\\ORHELP_fr.HLP"},
      {"\\Dir.x\\HELP", 2, "\\Dir.x\\HELP_es"},
      {"C:HELP.HLP", 2, "C:HELP_es.HLP"},
      {"A.TAR.GZ", 2, "A_es.TAR.GZ"},
      {"HELP.HLP", 0, "HELP.HLP"},
      {"HELP.HLP", 6, "HELP.HLP"},
      {"", 2, "_es"},
  };
  for (const Case& c : cases) {
    const std::uint16_t top = rt.results().top();
    TextValue got = LocalizedFileName(rt, TextValue::Of(c.name), c.language);
    EXPECT_EQ(got.str(), c.want) << c.name << " " << c.language;
    // The name takes exactly one slot on the result stack, even when it is returned unchanged, and
    // the caller has to release it.
    EXPECT_EQ(rt.results().top(), top + 1);
    rt.results().ReleaseTo(top);
  }
}

TEST_F(CatalogTest, LocalizedFileNameOfTheCurrentLanguage) {
  struct Case {
    std::string language;
    std::string want;
  } cases[] = {
      {"FR", "ORHELP_fr.HLP"},
      {"IT", "ORHELP_it.HLP"},
      {"XX", "ORHELP.HLP"},  // not in the list: unchanged
      {"fr", "ORHELP.HLP"},  // codes compare exactly
      {"", "ORHELP.HLP"},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language);
    // Releases the name at the end of each round; str() has copied the text by then.
    ResultMark mark(rt.results());
    EXPECT_EQ(LocalizedFileName(rt, "ORHELP.HLP"_tv, kCurrentLanguage).str(), c.want) << c.language;
  }
}

// The catalog stays with the language it was loaded for, while file names look up the current
// language at each call.
TEST_F(CatalogTest, LanguageChangeAfterLoadOnlyChangesFileNames) {
  PutMessageFile("EN", "0011 Jj,Nn\n");
  EXPECT_EQ(Msg("0011"), "Jj,Nn");
  SetLanguage("ES");
  EXPECT_EQ(Msg("0011"), "Jj,Nn");
  ResultMark mark(rt.results());
  EXPECT_EQ(LocalizedFileName(rt, "HELP.HLP"_tv, kCurrentLanguage).str(), "HELP_es.HLP");
}

}  // namespace
}  // namespace vendalo
