// The dictionary loader and the lookups of the file, field and key tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result_stack.h"
#include "data/data_file_names.h"
#include "data/dictionary.h"
#include "data/dictionary_loader.h"
#include "data/field_reference.h"
#include "data_files_fixture.h"

namespace vendalo {
namespace {

using testing_support::DataFilesTest;
using testing_support::FieldLine;
using testing_support::FileLine;
using testing_support::KeyLine;

using Lines = std::vector<std::string>;

// ASSERT_EQ needs a void function, so a failed lookup is only recorded, with the file and key
// numbers, and the test goes on. The descriptor returned after such a failure should not be relied
// on.
KeyDescriptor Key(Runtime& rt, std::uint16_t f, std::uint16_t k) {
  KeyDescriptor key;
  EXPECT_EQ(KeySegmentsOf(rt, f, k, &key), 0) << "file " << f << " key " << k;
  return key;
}

// Tests that load more than once call SetUp() again. That replaces only the runtime, and with it
// the tables and state words; the in-memory device keeps the files written earlier. Without the
// new runtime, the tables of one load would still be there for the next.
class DictionaryTest : public DataFilesTest {};

// Offsets are running sums of the widths: CODE takes bytes 0 to 5, so NAME starts at 6 and the
// record is 6 + 30 = 36 long. No key line is given, so the file gets one key over its first field,
// {0, 6}.
TEST_F(DictionaryTest, RecordLengthOffsetsAndDefaultKeyOfFieldOne) {
  ASSERT_EQ(Load({FileLine("clients"), FieldLine(6, 'A', "CODE"), FieldLine(30, 'A', "NAME")}), 0);
  ASSERT_EQ(FileCount(*rt), 1);
  EXPECT_EQ(RecordLength(*rt, 1), 36);
  EXPECT_EQ(FieldCount(*rt, 1), 2);
  FieldEntry code, name;
  ASSERT_TRUE(GetFieldEntry(*rt, 1, 1, &code));
  ASSERT_TRUE(GetFieldEntry(*rt, 1, 2, &name));
  EXPECT_EQ(code.offset, 0);
  EXPECT_EQ(code.width, 6);
  EXPECT_EQ(code.type, 'A');
  EXPECT_EQ(name.offset, 6);
  EXPECT_EQ(name.number, 2);
  EXPECT_EQ(FieldName(*rt, 1, 2).str(), "NAME");
  EXPECT_EQ(FileFolder(*rt, 1).str(), "\\My Documents");
  ASSERT_EQ(KeyCount(*rt, 1), 1);
  KeyDescriptor key = Key(*rt, 1, 1);
  EXPECT_EQ(key.segment_count, 1);
  EXPECT_EQ(key.segment[0].start, 0);
  EXPECT_EQ(key.segment[0].length, 6);
}

// A field named N_LINE stretches the default key from the start of the record to the end of that
// field, 4 + 3 = 7 bytes. Field B after it stays out of the key.
TEST_F(DictionaryTest, DefaultKeyReachesTheEndOfNLine) {
  ASSERT_EQ(Load({FileLine("lines"), FieldLine(4, 'A', "A"), FieldLine(3, 'N', "N_LINE"),
                  FieldLine(10, 'A', "B")}),
            0);
  EXPECT_EQ(LineField(*rt, 1), 2);
  KeyDescriptor key = Key(*rt, 1, 1);
  EXPECT_EQ(key.segment_count, 1);
  EXPECT_EQ(key.segment[0].start, 0);
  EXPECT_EQ(key.segment[0].length, 7);
}

TEST_F(DictionaryTest, KeyLineWithAndWithoutClosingBracket) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "with >" : "without >");
    // A new runtime for each form of the line; otherwise the keys of the first pass could add to
    // the count of 2 expected below.
    SetUp();
    // The second key line reads "31<00070080001002", with or without ">". Each group is a
    // four-digit column and a three-digit length, and columns count from one, so column 7 becomes
    // start 6. Segments keep the order written, not the order in the record.
    ASSERT_EQ(Load({FileLine("a"), FieldLine(6, 'A', "CODE"), FieldLine(8, 'A', "X"),
                    KeyLine(1, {{1, 6}}, close), KeyLine(1, {{7, 8}, {1, 2}}, close)}),
              0);
    ASSERT_EQ(KeyCount(*rt, 1), 2);
    KeyDescriptor k1 = Key(*rt, 1, 1);
    EXPECT_EQ(k1.segment_count, 1);
    EXPECT_EQ(k1.segment[0].start, 0);
    EXPECT_EQ(k1.segment[0].length, 6);
    KeyDescriptor k2 = Key(*rt, 1, 2);
    ASSERT_EQ(k2.segment_count, 2);
    EXPECT_EQ(k2.segment[0].start, 6);
    EXPECT_EQ(k2.segment[1].length, 2);
    EXPECT_EQ(KeyTotalLength(*rt, 1, 2), 10);
    // With 1 as the last argument the total is 8, the first segment alone, against 8 + 2 = 10 for
    // the whole key.
    EXPECT_EQ(KeyTotalLength(*rt, 1, 2, 1), 8);
  }
}

// The sixth group is dropped without an error: the load still gives 0, and the key keeps its first
// five segments.
TEST_F(DictionaryTest, KeyLinesTakeAtMostFiveSegments) {
  ASSERT_EQ(Load({FileLine("a"), FieldLine(12, 'A', "X"),
                  KeyLine(1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}})}),
            0);
  EXPECT_EQ(Key(*rt, 1, 1).segment_count, 5);
}

TEST_F(DictionaryTest, BrokenKeyLinesAreRefused) {
  struct Case {
    std::string line;
    Code code;
  } cases[] = {
      {"31", rc::kBadInputData},              // no "<"
      {"31<000100>", rc::kBadInputData},      // no whole group
      {"31<0000006>", rc::kBadInputData},     // start column 0
      {"32<0001006>", rc::kFileOutBound},     // file 2 does not exist
      {"61:1R1K1=X", rc::kOk},                // relation line: fine
      {"62:1R1K1=X", rc::kFileOutBound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    EXPECT_EQ(Load({FileLine("a"), FieldLine(6, 'A', "CODE"), c.line}), c.code);
    EXPECT_EQ(FileCount(*rt), 1) << "the file declared before the failure stays";
  }
}

// Names are put in lower case both when loaded and when looked up, so either spelling finds the
// file. An unknown name gives 0. A numeric text is returned without a check against the file
// count, so the caller has to check its range.
TEST_F(DictionaryTest, UpperCaseNamesFindLowerCasedFiles) {
  ASSERT_EQ(Load({FileLine("Clients"), FieldLine(6, 'A', "CODE")}), 0);
  EXPECT_EQ(FileName(*rt, 1).str(), "clients");
  EXPECT_EQ(FileNumberOfName(*rt, "CLIENTS"_tv), 1);
  EXPECT_EQ(FileNumberOfName(*rt, "clients"_tv), 1);
  EXPECT_EQ(FileNumberOfName(*rt, "other"_tv), 0);
  EXPECT_EQ(FileNumberOfName(*rt, "1"_tv), 1);
  EXPECT_EQ(FileNumberOfName(*rt, "7"_tv), 7) << "a number is taken as it is";
  // An empty name stands for the current file, which is why the state word must be set before the
  // lookup.
  SetWord(sysvar::kCurFil, 1);
  EXPECT_EQ(FileNumberOfName(*rt, ""_tv), 1);
}

TEST_F(DictionaryTest, KeepNameCaseBitKeepsNamesAsWritten) {
  // The bit must be set before the load, because the loader is what changes the case of the stored
  // names. With it set, lookups compare exactly, so "CLIENTS" finds nothing.
  SetWord(sysvar::kAuxStat, databit::kAuxKeepNameCase);
  ASSERT_EQ(Load({FileLine("Clients"), FieldLine(6, 'A', "CODE")}), 0);
  EXPECT_EQ(FileName(*rt, 1).str(), "Clients");
  EXPECT_EQ(FileNumberOfName(*rt, "Clients"_tv), 1);
  EXPECT_EQ(FileNumberOfName(*rt, "CLIENTS"_tv), 0);
}

TEST_F(DictionaryTest, ThirtyFilesFitAndTheThirtyFirstIsRefused) {
  Lines lines;
  for (int i = 1; i <= 30; ++i) {
    lines.push_back(FileLine("f" + std::to_string(i)));
    // File i has one field of width i, so each record length equals its file number, and a record
    // mixed up with another file's would show.
    lines.push_back(FieldLine(i, 'A', "F"));
  }
  ASSERT_EQ(Load(lines), 0);
  ASSERT_EQ(FileCount(*rt), 30);
  for (std::uint16_t f = 1; f <= 30; ++f) EXPECT_EQ(RecordLength(*rt, f), f);
  EXPECT_EQ(Key(*rt, 30, 1).segment[0].length, 30);

  // The second load starts from empty tables, so the final count of 30 shows that files 1 to 30
  // were kept when the next one was refused.
  SetUp();
  lines.push_back(FileLine("f31"));
  EXPECT_EQ(Load(lines), rc::kFileOutBound);
  EXPECT_EQ(FileCount(*rt), 30);
}

// A field line belongs to the file declared before it. Here there is none, and loading stops at
// that line, so file "a" after it is never declared.
TEST_F(DictionaryTest, FieldLineBeforeAnyFileLine) {
  EXPECT_EQ(Load({FieldLine(6, 'A', "CODE"), FileLine("a")}), rc::kFileOutBound);
  EXPECT_EQ(FileCount(*rt), 0);
}

TEST_F(DictionaryTest, MissingMainDictionaryNamesTheFileAndTheFolders) {
  // LoadDictionary is called directly because the Load helper would first write the very file that
  // has to be absent. The error detail holds the file name, then the whole folder list as it was
  // passed.
  EXPECT_EQ(LoadDictionary(*rt, "\\App,\\Other"_tv, "OR"_tv, "\\My Documents"_tv),
            rc::kFileNotFound);
  EXPECT_EQ(rt->error().code, rc::kFileNotFound);
  EXPECT_EQ(rt->error().module, module::kDataFile);
  EXPECT_EQ(Detail(), "ORDICC.DAT[\\App,\\Other]");
}

TEST_F(DictionaryTest, IncludeOfAPrefixWithoutDictionary) {
  // A "$" in the folder place turns a file line into an include, and the name part is then the
  // prefix: XX leads to XXDICC.DAT, searched for in the same folder list.
  EXPECT_EQ(Load({FileLine("a"), FieldLine(2, 'A', "X"), "01*$*01XX"}), rc::kFileNotFound);
  EXPECT_EQ(Detail(), "XXDICC.DAT[\\App]");
  EXPECT_EQ(FileCount(*rt), 1);
}

TEST_F(DictionaryTest, IncludedFilesTakeTheNextNumbersAndRelationDictionaryIsOptional) {
  // The included dictionary has to be on the device before Load, which reads it on meeting the "$"
  // line. Its two files take numbers 1 and 2, so own1 becomes 3 and own2 becomes 4.
  Put("\\App\\INDICC.DAT", testing_support::Lines({FileLine("inc1"), FieldLine(3, 'A', "X"),
                                                   FileLine("inc2"), FieldLine(4, 'A', "Y")}));
  // After the include the base is the file count less one (here 1), so
  // key line 32 is for file 3, and in REL.DAT (same base) relation line 63
  // for file 4 and 61 for file 2.
  Lines rel = {"63:7R1K1=abc", "61:2R1K1=def"};
  ASSERT_EQ(Load({"01*$*01IN", FileLine("own1", "\\Data"), FieldLine(5, 'A', "A"),
                  FileLine("own2"), FieldLine(6, 'A', "B"), KeyLine(2, {{1, 2}})},
                 &rel),
            0);
  ASSERT_EQ(FileCount(*rt), 4);
  EXPECT_EQ(FileName(*rt, 1).str(), "inc1");
  EXPECT_EQ(FileName(*rt, 3).str(), "own1");
  EXPECT_EQ(FileFolder(*rt, 3).str(), "\\Data");
  // The included dictionary ended on a field line: its files got default keys.
  EXPECT_EQ(Key(*rt, 1, 1).segment[0].length, 3);
  EXPECT_EQ(Key(*rt, 2, 1).segment[0].length, 4);
  EXPECT_EQ(KeyCount(*rt, 3), 1);
  // The only field of own1 is 5 wide, so a length of 2 shows that the key line reached file 3 and
  // that no default key was made for it.
  EXPECT_EQ(Key(*rt, 3, 1).segment[0].length, 2);
  // The main dictionary ended on a key line: file 4 got no default key.
  EXPECT_EQ(KeyCount(*rt, 4), 0);
  // The stored text starts at the colon. The number before it only selects the file: 63 is 3 plus
  // the base of 1, file 4.
  EXPECT_EQ(RelationText(*rt, 4).str(), ":7R1K1=abc");
  EXPECT_EQ(RelationText(*rt, 2).str(), ":2R1K1=def");
  EXPECT_EQ(RelationText(*rt, 3).str(), "");
}

// OR includes IN, which includes OR again. The loader must notice a prefix that is still being
// read, or the includes would nest without end. The detail names the prefix that came back.
TEST_F(DictionaryTest, IncludeCycleIsRefused) {
  Put("\\App\\INDICC.DAT", testing_support::Lines({"01*$*01OR"}));
  EXPECT_EQ(Load({"01*$*01IN"}), rc::kBadInputData);
  EXPECT_EQ(Detail(), "OR");
}

TEST_F(DictionaryTest, DefaultKeysAtTheTwoMoments) {
  // A key line for file 3 first gives files 1 and 2 their default keys;
  // the dictionary then ends on a key line, so file 4 gets none.
  ASSERT_EQ(Load({FileLine("a"), FieldLine(2, 'A', "A"), FileLine("b"), FieldLine(3, 'A', "B"),
                  FileLine("c"), FieldLine(4, 'A', "C"), FileLine("d"), FieldLine(5, 'A', "D"),
                  KeyLine(3, {{1, 1}})}),
            0);
  // The lengths tell the keys apart: 2 and 3 are the widths of the first fields of files 1 and 2,
  // so these are default keys, while the 1 of file 3 comes from its key line.
  EXPECT_EQ(KeyCount(*rt, 1), 1);
  EXPECT_EQ(Key(*rt, 1, 1).segment[0].length, 2);
  EXPECT_EQ(Key(*rt, 2, 1).segment[0].length, 3);
  EXPECT_EQ(Key(*rt, 3, 1).segment[0].length, 1);
  EXPECT_EQ(KeyCount(*rt, 4), 0);

  // Ending on a field line gives every file after the last keyed one its key.
  SetUp();
  // The last line is neither a field nor a key line and is passed over. It does not count as
  // ending on a key line, so files 2 and 3 still get their default keys at the end.
  ASSERT_EQ(Load({FileLine("a"), FieldLine(2, 'A', "A"), KeyLine(1, {{1, 1}}), FileLine("b"),
                  FieldLine(3, 'A', "B"), FileLine("c"), FieldLine(4, 'A', "C"), "99 a comment"}),
            0);
  EXPECT_EQ(Key(*rt, 1, 1).segment[0].length, 1);
  EXPECT_EQ(Key(*rt, 2, 1).segment[0].length, 3);
  EXPECT_EQ(Key(*rt, 3, 1).segment[0].length, 4);
}

// The key line for file 1 comes after file 2 already has a key. Adding it must leave the numbering
// of file 2 alone: its key 1 is still {0, 3}, and its next key line becomes key 2.
TEST_F(DictionaryTest, KeysOutOfFileOrderStayInFileOrder) {
  ASSERT_EQ(Load({FileLine("a"), FieldLine(4, 'A', "A"), FileLine("b"), FieldLine(4, 'A', "B"),
                  KeyLine(2, {{1, 3}}), KeyLine(1, {{1, 2}}), KeyLine(2, {{2, 2}})}),
            0);
  // File 1 got its default key when the key line of file 2 came, then the
  // late key line added its second key.
  ASSERT_EQ(KeyCount(*rt, 1), 2);
  EXPECT_EQ(Key(*rt, 1, 1).segment[0].length, 4);
  EXPECT_EQ(Key(*rt, 1, 2).segment[0].length, 2);
  ASSERT_EQ(KeyCount(*rt, 2), 2);
  EXPECT_EQ(Key(*rt, 2, 1).segment[0].length, 3);
  EXPECT_EQ(Key(*rt, 2, 2).segment[0].start, 1);
}

// Empty lines and lines of spaces neither end the current file nor count as fields, so both fields
// belong to file 1 and its record is 4 + 2 = 6 long.
TEST_F(DictionaryTest, BlankLinesAreIgnored) {
  ASSERT_EQ(Load({"", FileLine("a"), "   ", FieldLine(4, 'A', "A"), "", FieldLine(2, 'N', "B")}),
            0);
  EXPECT_EQ(FieldCount(*rt, 1), 2);
  EXPECT_EQ(RecordLength(*rt, 1), 6);
}

TEST_F(DictionaryTest, RecordBuffersAreMadeBlank) {
  ASSERT_EQ(Load({FileLine("a"), FieldLine(4, 'A', "A"), FileLine("b"), FieldLine(3, 'A', "B")}),
            0);
  // Both halves, the current and the saved record, are read as one text, so the length is twice
  // the record length: 2 x 4 here and 2 x 3 for file 2. They hold spaces, not zero bytes.
  EXPECT_EQ(Rec(1, half::kBoth), std::string(8, ' '));
  EXPECT_EQ(Rec(2, half::kBoth), std::string(6, ' '));
}

// Gives the lookup tests one dictionary. File 1 has fields at offsets 0, 6 and 36 and a record of
// 44 bytes; file 2 ends on a field line and so gets a default key. The third key of file 1 starts
// at column 50, past the record; the loader accepts it, and the error appears only when its fields
// are asked for.
class LookupTest : public DataFilesTest {
 protected:
  void SetUp() override {
    // Must run first: it creates the runtime that Load fills.
    DataFilesTest::SetUp();
    // One line holds three relations, split by colons. The 12R1 entry ends in the same characters
    // as 2R1, so a plain text search for the latter could stop at the wrong one.
    Lines rel = {"61:2R1K3=CODE{1}:12R1K9=X:2R2K4=Y"};
    ASSERT_EQ(
        Load({FileLine("clients"), FieldLine(6, 'A', "CODE"), FieldLine(30, 'A', "NAME"),
              FieldLine(8, '2', "BALANCE"), KeyLine(1, {{1, 6}}), KeyLine(1, {{7, 10}, {1, 6}}),
              KeyLine(1, {{50, 2}}), FileLine("items"), FieldLine(4, 'A', "ITEM")},
             &rel),
        0);
  }
};

TEST_F(LookupTest, CheckNamesFileAndField) {
  EXPECT_EQ(CheckFileField(*rt, 1, 3), 0);
  // kNoField asks for a check of the file alone. It is not the same as field 0, which is refused
  // because fields count from one.
  EXPECT_EQ(CheckFileField(*rt, 1, kNoField), 0);
  struct Case {
    std::uint16_t f, j;
    const char* detail;
  } cases[] = {{1, 0, "(File:1, Field:0)"},
               {1, 4, "(File:1, Field:4)"},
               {0, 1, "(File:0, Field:1)"},
               {3, kNoField, "(File:3, Field:65535)"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CheckFileField(*rt, c.f, c.j), rc::kDataOutBound) << c.detail;
    EXPECT_EQ(Detail(), c.detail);
  }
}

TEST_F(LookupTest, FileAndFieldNumbers) {
  EXPECT_EQ(FieldNumberOfName(*rt, 1, "NAME"_tv), 2);
  EXPECT_EQ(FieldNumberOfName(*rt, 1, "name"_tv), kNoField) << "exact comparison";
  EXPECT_EQ(FieldNumberOfName(*rt, 2, "ITEM"_tv), 1);
  // A missing field name gives kNoField, whereas a missing file name gives 0, so the two results
  // need different tests.
  EXPECT_EQ(FieldNumberOfName(*rt, 2, "NAME"_tv), kNoField);
  SetWord(sysvar::kCurFil, 2);
  EXPECT_EQ(FileOrCurrent(*rt, 1), 1);
  EXPECT_EQ(FileOrCurrent(*rt, 0), 2);
  // Both 0 and an undeclared number fall back to the current file, so a wrong file number gives no
  // error here.
  EXPECT_EQ(FileOrCurrent(*rt, 9), 2);
  // The result is the file that is current after the call, so a refused change is seen by
  // comparing it with the number asked for.
  EXPECT_EQ(SetCurrentFile(*rt, 1), 1);
  EXPECT_EQ(SetCurrentFile(*rt, 5), 1) << "an undeclared file is not made current";
}

TEST_F(LookupTest, KeyFieldsValuesAndLengths) {
  std::uint16_t fields[kMaxKeySegments];
  std::uint16_t count = 0;
  // Each segment is matched to a field by its start: 6 is where NAME begins and 0 where CODE
  // begins, which gives 2, 1 in segment order. Key 3 starts at 49 in a record of 44 and has no
  // field to match.
  ASSERT_EQ(KeyFields(*rt, 1, 2, fields, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(fields[0], 2);
  EXPECT_EQ(fields[1], 1);
  EXPECT_EQ(KeyFields(*rt, 1, 3, fields, &count), rc::kInternalError)
      << "starts past the last field";
  EXPECT_EQ(KeyFields(*rt, 1, 4, fields, &count), rc::kDataOutBound);

  // Key 2 takes ten bytes from offset 6 and then six from offset 0. The "x" at offset 16 lies just
  // past the first segment and must not appear, while the spaces after "Smith" stay in the value.
  std::string record = "C00001Smith     x                   00001234";
  ResultMark mark(rt->results());
  EXPECT_EQ(KeyValue(*rt, 1, 1, TextValue::Of(record)).str(), "C00001");
  EXPECT_EQ(KeyValue(*rt, 1, 2, TextValue::Of(record)).str(), "Smith     C00001");
  EXPECT_EQ(KeyTotalLength(*rt, 1, 2), 16);
  // An unknown key has length 0 with no error code, while KeyValue gives a missing value that
  // carries the code.
  EXPECT_EQ(KeyTotalLength(*rt, 1, 9), 0);
  EXPECT_EQ(KeyValue(*rt, 1, 9, TextValue::Of(record)).code(), rc::kDataOutBound);
}

TEST_F(LookupTest, RelationNumbers) {
  EXPECT_EQ(RelationText(*rt, 1).str(), ":2R1K3=CODE{1}:12R1K9=X:2R2K4=Y");
  // The arguments are the source file, the target file and the number after R; the result is the
  // number after K. "2R1K3" thus gives 3 and "2R2K4" gives 4. Zero means that there is no such
  // relation.
  EXPECT_EQ(RelationNumber(*rt, 1, 2, 1), 3);
  EXPECT_EQ(RelationNumber(*rt, 1, 12, 1), 9);
  EXPECT_EQ(RelationNumber(*rt, 1, 2, 2), 4);
  EXPECT_EQ(RelationNumber(*rt, 1, 3, 1), 0);
  EXPECT_EQ(RelationNumber(*rt, 2, 2, 1), 0);
}

TEST_F(LookupTest, ReferenceTexts) {
  ResultMark mark(rt->results());
  EXPECT_EQ(ReferenceText(*rt, 1, 2).str(), "NAME{1}");
  SetWord(sysvar::kCurFil, 2);
  // File 0 gives empty braces, so the text names no file and resolves to whichever file is current
  // when it is read back.
  EXPECT_EQ(ReferenceText(*rt, 0, 1).str(), "ITEM{}");
}

TEST_F(LookupTest, FieldReferences) {
  // With file 2 current, empty braces mean items. That is why "NAME{}" fails while "ITEM{}"
  // resolves.
  SetWord(sysvar::kCurFil, 2);
  struct Case {
    const char* text;
    Code code;
    std::uint16_t file, field;
  } cases[] = {
      {"NAME{clients}", 0, 1, 2}, {"NAME{CLIENTS}", 0, 1, 2}, {"NAME{1}", 0, 1, 2},
      {"ITEM{}", 0, 2, 1},        {"{clients}", 0, 1, 0},     {"{}", 0, 2, 0},
      {"3{1}", 0, 1, 3},          {"9{1}", 0, 1, 9},          {"NAME{}", rc::kSyntaxError, 0, 0},
      {"NAME", rc::kSyntaxError, 0, 0}, {"NAME}{1", rc::kSyntaxError, 0, 0},
      {"NAME{1}x", rc::kSyntaxError, 0, 0}, {"0{1}", rc::kSyntaxError, 0, 0},
      {"NAME{3}", rc::kFileOutBound, 0, 0}, {"NAME{99}", rc::kFileOutBound, 0, 0},
      {"NAME{nofile}", rc::kFileOutBound, 0, 0},
  };
  // A numeric field is not checked against the field count: "9{1}" resolves although clients has
  // three fields, so the caller has to check the range. "0{1}" is refused; field 0 comes only from
  // an empty field name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FieldRef ref;
    EXPECT_EQ(ResolveFieldReference(*rt, TextValue::Of(c.text), &ref), c.code);
    if (c.code) continue;
    EXPECT_EQ(ref.file, c.file);
    EXPECT_EQ(ref.field, c.field);
    if (c.field == 0) {
      // A reference without a field still gets a descriptor, with type 'N'.
      EXPECT_EQ(ref.descriptor.type, 'N');
    }
  }
  FieldRef ref;
  ASSERT_EQ(ResolveFieldReference(*rt, "BALANCE{1}"_tv, &ref), 0);
  EXPECT_EQ(ref.descriptor.type, '2');
  EXPECT_EQ(ref.descriptor.offset, 36);
  EXPECT_EQ(ResolveFieldReference(*rt, "X{1}"_tv, &ref), rc::kSyntaxError);
  EXPECT_EQ(Detail(), "Field:X{1}");
}

TEST_F(LookupTest, PhysicalNames) {
  ResultMark mark(rt->results());
  EXPECT_EQ(PhysicalFileName(*rt, 1, filekind::kBare).str(), "clients");
  EXPECT_EQ(PhysicalFileName(*rt, 1, filekind::kData).str(), "\\My Documents\\clients.FD");
  // Kinds are flags that can be combined. Lower case reaches the extension but leaves the folder
  // as declared.
  EXPECT_EQ(PhysicalFileName(*rt, 1, filekind::kData | filekind::kLowerCase).str(),
            "\\My Documents\\clients.fd");
  EXPECT_EQ(PhysicalFileName(*rt, 2, IndexFileKind(*rt)).str(), "\\My Documents\\items.DIR");
  // The index extension follows the state word at the time of the call, so changing the bit after
  // the load changes the name from .DIR to .NDX.
  SetWord(sysvar::kCompat, databit::kCompatNdx);
  EXPECT_EQ(PhysicalFileName(*rt, 2, IndexFileKind(*rt)).str(), "\\My Documents\\items.NDX");
  EXPECT_EQ(LockFileName(*rt, 2).str(), "items.lock");
  EXPECT_EQ(NamesOfAllFiles(*rt, filekind::kBare).str(), "clients,items");
  EXPECT_EQ(NamesOfAllFiles(*rt, filekind::kData).str(),
            "\\My Documents\\clients.FD,\\My Documents\\items.FD");
}

// Random dictionary lines: every outcome is a code, never a crash, and the
// tables stay readable.
TEST_F(DictionaryTest, RandomLinesGiveCodesNotCrashes) {
  std::uint32_t seed = testing_support::FuzzSeed(12345);
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of a generator with a power-of-two modulus repeat after short periods, and the
    // small remainders taken below would show it, so the lowest eight are dropped.
    return seed >> 8;
  };
  const char alphabet[] = "0123456789*$<>: {}ANBX\t";
  const int rounds = testing_support::FuzzRounds(300);
  for (int round = 0; round < rounds; ++round) {
    SetUp();
    Lines lines;
    int count = static_cast<int>(next() % 40);
    for (int i = 0; i < count; ++i) {
      std::string line;
      int kind = static_cast<int>(next() % 5);
      if (kind == 0) line = FileLine("f" + std::to_string(next() % 100));
      // Widths stay below 1000 so that they fit the three columns; a fourth digit would push the
      // type and the name out of place.
      if (kind == 1) line = FieldLine(static_cast<int>(next() % 1000), 'A', "X");
      // Numbers 31 to 70 cover both the key and the relation ranges, many of them for files that
      // do not exist.
      if (kind == 2) line = std::to_string(31 + next() % 40) + "<";
      // The prefixes are AQ, BQ and CQ. The first two include each other and CQ has no dictionary,
      // so both the cycle and the missing file come up. Kind 4 sets nothing, which leaves a line
      // of random bytes alone.
      if (kind == 3) line = "01*$*01" + std::string(1, static_cast<char>('A' + next() % 3)) + "Q";
      int extra = static_cast<int>(next() % 30);
      for (int j = 0; j < extra; ++j) {
        char c = alphabet[next() % (sizeof alphabet - 1)];
        if (next() % 4 == 0) c = static_cast<char>(1 + next() % 255);  // any byte but NUL
        // Line ends are left out because Lines() adds its own; one inside the text would split it
        // into two lines.
        if (c != '\r' && c != '\n') line += c;
      }
      lines.push_back(line);
    }
    // Some included prefixes exist and include others (or themselves).
    Put("\\App\\AQDICC.DAT", testing_support::Lines({FileLine("aq"), FieldLine(3, 'A', "X"),
                                                     "01*$*01BQ"}));
    Put("\\App\\BQDICC.DAT", testing_support::Lines({"01*$*01AQ"}));
    Code c = Load(lines);
    EXPECT_TRUE(c == 0 || IsError(c)) << c;
    // The tables are read after failed loads too, since a failure keeps what was declared before
    // it. Counts must stay within the limits, and every key number up to the count must be
    // readable.
    std::uint16_t files = FileCount(*rt);
    EXPECT_LE(files, kMaxDataFiles);
    for (std::uint16_t f = 1; f <= files; ++f) {
      KeyDescriptor key;
      for (std::uint16_t k = 1; k <= KeyCount(*rt, f); ++k) EXPECT_TRUE(GetKey(*rt, f, k, &key));
      EXPECT_LE(RecordLength(*rt, f), kMaxRecordLength);
    }
  }
}

}  // namespace
}  // namespace vendalo
