// The FileSystem contract, run against the host and the in-memory
// implementation alike, followed by the behaviour only one of them has.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/host_file_system.h"
#include "platform/memory_file_system.h"
#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

// One file system under test, with a fresh root.
struct Subject {
  // Subjects are deleted through std::unique_ptr<Subject>, so the destructor has to be virtual for
  // the temporary folder or the in-memory files of the derived type to be released.
  virtual ~Subject() = default;
  virtual FileSystem& fs() = 0;
  // Takes away write access to the file `name` (a plain name at the root).
  virtual void MakeReadOnly(const std::string& name) = 0;
};

// The device root is a subfolder of the temporary folder, not the folder itself. `tmp` is declared
// before `host`, so on destruction the file system goes first, while its folder still exists.
struct HostSubject : Subject {
  TempFolder tmp;
  std::unique_ptr<HostFileSystem> host;
  HostSubject() {
    std::filesystem::create_directory(tmp / "root");
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor. If Create fails, `host` is not usable and fs() must not be called.
    EXPECT_EQ(HostFileSystem::Create(tmp / "root", &host), perr::kOk);
  }
  FileSystem& fs() override { return *host; }
  // Goes past the FileSystem and clears the write bits on the host itself. The name is joined as
  // it stands, with no case folding, so it must be spelled as it is on the host.
  void MakeReadOnly(const std::string& name) override {
    EXPECT_EQ(chmod((tmp / ("root/" + name)).c_str(), 0444), 0);
  }
};

struct MemorySubject : Subject {
  MemoryFileSystem mem;
  FileSystem& fs() override { return mem; }
  void MakeReadOnly(const std::string& name) override {
    EXPECT_EQ(mem.SetAttributes(name, file_attr::kReadOnly), perr::kOk);
  }
};

// The parameter holds a function that makes a subject, not a subject: parameters outlive single
// tests, and each test has to start from an empty root.
struct Factory {
  const char* name;
  std::function<std::unique_ptr<Subject>()> make;
};
// GoogleTest finds this by argument-dependent lookup when it describes a parameter. Without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const Factory& f, std::ostream* os) { *os << f.name; }

// Each TEST_P below runs once per Factory and speaks to the implementation only through `fs`. Put,
// Get and Names are themselves built on Open, Read, Write and Find, so a fault in those shows up
// in nearly every test.
class FileSystemContract : public ::testing::TestWithParam<Factory> {
 protected:
  // `fs` is borrowed from `subject` and stays valid only as long as it does.
  void SetUp() override {
    subject = GetParam().make();
    fs = &subject->fs();
  }

  // Opens with truncation, so an existing file is emptied and refilled under the spelling it
  // already has. A failed ASSERT leaves only Put, and the calling test goes on. Folders in the
  // path must exist already.
  void Put(std::string_view name, std::string_view data) {
    std::unique_ptr<File> f;
    ASSERT_EQ(fs->Open(name, ParseOpenMode("wb"), &f), perr::kOk) << name;
    std::size_t put;
    ASSERT_EQ(f->Write(data.data(), data.size(), &put), perr::kOk);
    // Closed by hand so that an error on closing is seen; the destructor could not report one.
    ASSERT_EQ(f->Close(), perr::kOk);
  }
  // Any failure to open gives "<missing>", whatever the error was. Tests that care about the code
  // call Open or Stat themselves.
  std::string Get(std::string_view name) {
    std::unique_ptr<File> f;
    if (fs->Open(name, open_mode::kRead, &f) != perr::kOk) return "<missing>";
    std::string out;
    // Small on purpose for the loop: the 21 bytes of bin.dat take three full reads of 7, and a
    // fourth that gets 0 bytes ends it.
    char buf[7];
    std::size_t got;
    while (f->Read(buf, sizeof buf, &got) == perr::kOk && got > 0) out.append(buf, got);
    return out;
  }
  // Keeps the order in which Find gave the entries. Callers compare whole vectors, so that order
  // is part of the contract: by name without regard to case, as in a.txt, B.TXT, c.dat.
  std::vector<std::string> Names(std::string_view pattern, PlatformError* err = nullptr) {
    std::vector<FileInfo> found;
    PlatformError e = fs->Find(pattern, &found);
    if (err) *err = e;
    std::vector<std::string> names;
    for (const FileInfo& i : found) names.push_back(i.name);
    return names;
  }

  std::unique_ptr<Subject> subject;
  FileSystem* fs = nullptr;
};

TEST_P(FileSystemContract, ParseOpenMode) {
  using namespace open_mode;
  // Zero bits stand for a mode string that is refused, as with "rw"; Open in turn rejects 0 with
  // kInvalidParameter. The `b` changes nothing and may stand before or after the plus.
  struct Case {
    const char* mode;
    unsigned bits;
  } cases[] = {
      {"r", kRead},
      {"rb", kRead},
      {"r+", kRead | kWrite},
      {"r+b", kRead | kWrite},
      {"rb+", kRead | kWrite},
      {"w", kWrite | kCreate | kTruncate},
      {"w+b", kRead | kWrite | kCreate | kTruncate},
      {"a", kWrite | kAppend | kCreate},
      {"a+", kRead | kWrite | kAppend | kCreate},
      {"", 0},
      {"x", 0},
      {"rw", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseOpenMode(c.mode), c.bits) << c.mode;
}

TEST_P(FileSystemContract, OpenModes) {
  std::unique_ptr<File> f;
  // The folder decides the code: a missing name in an existing folder is kNotFound, while a
  // missing folder on the way is kPathNotFound.
  EXPECT_EQ(fs->Open("missing.txt", ParseOpenMode("r"), &f), perr::kNotFound);
  EXPECT_EQ(fs->Open("missing.txt", ParseOpenMode("r+"), &f), perr::kNotFound);
  EXPECT_EQ(f, nullptr);
  // Creating a file does not create its folders, so the write mode fails just as the read mode
  // does.
  EXPECT_EQ(fs->Open("\\nofolder\\x.txt", ParseOpenMode("w"), &f), perr::kPathNotFound);
  EXPECT_EQ(fs->Open("\\nofolder\\x.txt", ParseOpenMode("r"), &f), perr::kPathNotFound);
  // Folders, the root included, exist but cannot be opened as files, hence kAccessDenied and not
  // kNotFound.
  EXPECT_EQ(fs->Open("\\My Documents", ParseOpenMode("r"), &f), perr::kAccessDenied);
  EXPECT_EQ(fs->Open("\\", ParseOpenMode("r"), &f), perr::kAccessDenied);
  // No file "x" exists, yet the answer is kInvalidParameter: bad mode bits win over the lookup.
  // Bits are bad with neither read nor write, or with append but no write.
  EXPECT_EQ(fs->Open("x", 0, &f), perr::kInvalidParameter);
  EXPECT_EQ(fs->Open("x", open_mode::kRead | open_mode::kAppend, &f), perr::kInvalidParameter);

  Put("a.txt", "hello");
  EXPECT_EQ(Get("a.txt"), "hello");
  // r+ keeps the data and writes over it.
  ASSERT_EQ(fs->Open("a.txt", ParseOpenMode("r+"), &f), perr::kOk);
  std::size_t put;
  // The position starts at 0 and nothing is truncated, so one byte turns "hello" into "Jello".
  ASSERT_EQ(f->Write("J", 1, &put), perr::kOk);
  EXPECT_EQ(put, 1u);
  f.reset();  // the destructor closes
  EXPECT_EQ(Get("a.txt"), "Jello");
  // a appends whatever the position.
  ASSERT_EQ(fs->Open("a.txt", ParseOpenMode("a+"), &f), perr::kOk);
  // Without append mode this would send the write to the start and give "!!llo". The bytes must
  // land at the end all the same.
  ASSERT_EQ(f->Seek(0), perr::kOk);
  ASSERT_EQ(f->Write("!!", 2, &put), perr::kOk);
  ASSERT_EQ(f->Close(), perr::kOk);
  EXPECT_EQ(Get("a.txt"), "Jello!!");
  // w empties it.
  ASSERT_EQ(fs->Open("a.txt", ParseOpenMode("w"), &f), perr::kOk);
  ASSERT_EQ(f->Close(), perr::kOk);
  EXPECT_EQ(Get("a.txt"), "");
  // Exclusive creation.
  using namespace open_mode;
  // a.txt is there from the steps above, so exclusive creation fails; b.txt is new and goes
  // through with the same bits.
  EXPECT_EQ(fs->Open("a.txt", kWrite | kCreate | kExclusive, &f), perr::kAlreadyExists);
  EXPECT_EQ(fs->Open("b.txt", kWrite | kCreate | kExclusive, &f), perr::kOk);
  // A read-only handle does not write, a write-only one does not read; a
  // closed one does nothing.
  char c;
  std::size_t got;
  // Mode "a" carries no kRead bit, and that alone makes the read fail. It also replaces the handle
  // to b.txt, which is closed by its destructor.
  ASSERT_EQ(fs->Open("a.txt", ParseOpenMode("a"), &f), perr::kOk);
  EXPECT_EQ(f->Read(&c, 1, &got), perr::kAccessDenied);
  ASSERT_EQ(fs->Open("a.txt", kRead, &f), perr::kOk);
  EXPECT_EQ(f->Write("x", 1, &put), perr::kAccessDenied);
  EXPECT_EQ(f->Close(), perr::kOk);
  // Closing twice is allowed and still reports kOk, while other calls on the closed file give
  // kInvalidHandle.
  EXPECT_EQ(f->Close(), perr::kOk);
  EXPECT_EQ(f->Read(&c, 1, &got), perr::kInvalidHandle);
  EXPECT_EQ(f->Seek(0), perr::kInvalidHandle);
}

TEST_P(FileSystemContract, SeekTellSizeAndBinaryData) {
  std::unique_ptr<File> f;
  ASSERT_EQ(fs->Open("bin.dat", ParseOpenMode("w+b"), &f), perr::kOk);
  // Eleven bytes that a text mode could alter or stop at: CR LF, a lone LF, a lone CR, 0x1A and a
  // zero byte. `sizeof data` is 12 because of the terminator, hence the `- 1` throughout.
  const char data[] = "a\r\nb\nc\rd\x1a\0e";
  std::size_t put, got;
  ASSERT_EQ(f->Write(data, sizeof data - 1, &put), perr::kOk);
  EXPECT_EQ(f->Tell(), sizeof data - 1);
  std::uint64_t size;
  ASSERT_EQ(f->Size(&size), perr::kOk);
  EXPECT_EQ(size, sizeof data - 1);
  ASSERT_EQ(f->Seek(2), perr::kOk);
  EXPECT_EQ(f->Tell(), 2u);
  char buf[32];
  ASSERT_EQ(f->Read(buf, sizeof buf, &got), perr::kOk);
  // From position 2 there are 11 - 2 = 9 bytes left. The buffer is larger, so a short read with
  // kOk is normal.
  EXPECT_EQ(std::string(buf, got), std::string(data + 2, sizeof data - 3));
  ASSERT_EQ(f->Read(buf, sizeof buf, &got), perr::kOk);
  // The end of the file is kOk with 0 bytes, not an error. Get relies on this to stop its loop.
  EXPECT_EQ(got, 0u);  // at the end
  // A write past the end fills the gap with zero bytes.
  ASSERT_EQ(f->Seek(20), perr::kOk);
  ASSERT_EQ(f->Write("Z", 1, &put), perr::kOk);
  ASSERT_EQ(f->Size(&size), perr::kOk);
  // One byte written at position 20 makes the size 21.
  EXPECT_EQ(size, 21u);
  ASSERT_EQ(f->Close(), perr::kOk);
  std::string all = Get("bin.dat");
  EXPECT_EQ(all.substr(0, sizeof data - 1), std::string(data, sizeof data - 1));
  // The gap runs from byte 11 to byte 19, which is 20 - 11 = 9 zero bytes. The comparison string
  // needs an explicit length, since it consists of zeros only.
  EXPECT_EQ(all.substr(sizeof data - 1, 20 - (sizeof data - 1)),
            std::string(20 - (sizeof data - 1), '\0'));
  EXPECT_EQ(all.back(), 'Z');
}

TEST_P(FileSystemContract, CaseInsensitiveAndCasePreserving) {
  Put("\\My Documents\\Clients.FD", "rec");
  EXPECT_EQ(Get("\\MY DOCUMENTS\\CLIENTS.fd"), "rec");
  EXPECT_EQ(Get("my documents/clients.fd"), "rec");
  // The drive letter is dropped, and `.` and `x\..` are resolved on the text of the path alone: no
  // folder x exists here.
  EXPECT_EQ(Get("C:\\My Documents\\.\\x\\..\\Clients.FD"), "rec");
  // Writing through another spelling changes the existing file.
  Put("\\my documents\\CLIENTS.FD", "new");
  // One entry only, and under its first spelling. A lookup that took case into account would have
  // made a second file beside it.
  EXPECT_EQ(Names("\\My Documents\\*"), std::vector<std::string>{"Clients.FD"});
  EXPECT_EQ(Get("\\My Documents\\Clients.FD"), "new");
  // Accents fold before they reach the platform; other Latin-1 letters stay.
  Put("Caf\xE9.txt", "1");
  Put("M\xFC" "ller.txt", "2");
  EXPECT_EQ(Get("cafe.TXT"), "1");
  EXPECT_EQ(Get("M\xFC" "LLER.txt"), "2");
  // The byte 0xE9 was stored as a plain `e`, so the listing gives "Cafe.txt" and not the name that
  // was put. The byte 0xFC comes back unchanged.
  EXPECT_EQ(Names("*.txt"), (std::vector<std::string>{"Cafe.txt", "M\xFC" "ller.txt"}));
  // Only A-Z fold: an upper-case U-umlaut is another letter.
  EXPECT_EQ(Get("M\xDC" "LLER.txt"), "<missing>");
}

// A `..` at the root is dropped instead of failing. In the second path the first `..` leaves My
// Documents for the root and the next one has nowhere to go, so the file becomes \two.txt.
TEST_P(FileSystemContract, DotDotNeverLeavesTheRoot) {
  Put("..\\..\\..\\escape.txt", "x");
  EXPECT_EQ(Get("\\escape.txt"), "x");
  Put("\\My Documents\\..\\..\\two.txt", "y");
  EXPECT_EQ(Get("two.txt"), "y");
  EXPECT_EQ(Names("\\..\\*.txt"), (std::vector<std::string>{"escape.txt", "two.txt"}));
}

// Two of the patterns need care. `*.*` matches names without a dot too, so noext and Sub are in
// its list, whereas `?.*` wants one character and then a real dot. My Documents shows up although
// the test never creates it.
TEST_P(FileSystemContract, FindPatterns) {
  Put("a.txt", "1");
  Put("B.TXT", "22");
  Put("c.dat", "333");
  Put("noext", "");
  ASSERT_EQ(fs->CreateFolder("Sub"), perr::kOk);
  Put("Sub\\inner.txt", "");
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
    // Tells an empty result from a bad folder: kNotFound when the folder exists but nothing in it
    // matches, kPathNotFound when the part before the pattern is missing or is a file, as in
    // a.txt\*.
    PlatformError error;
  } cases[] = {
      {"*.txt", {"a.txt", "B.TXT"}, perr::kOk},
      {"\\*.TXT", {"a.txt", "B.TXT"}, perr::kOk},
      {"?.*", {"a.txt", "B.TXT", "c.dat"}, perr::kOk},
      {"*.*", {"a.txt", "B.TXT", "c.dat", "My Documents", "noext", "Sub"}, perr::kOk},
      {"*", {"a.txt", "B.TXT", "c.dat", "My Documents", "noext", "Sub"}, perr::kOk},
      {"b.txt", {"B.TXT"}, perr::kOk},
      {"sub\\*", {"inner.txt"}, perr::kOk},
      {"*.zzz", {}, perr::kNotFound},
      {"\\nowhere\\*", {}, perr::kPathNotFound},
      {"a.txt\\*", {}, perr::kPathNotFound},
  };
  for (const Case& c : cases) {
    PlatformError e;
    EXPECT_EQ(Names(c.pattern, &e), c.names) << c.pattern;
    EXPECT_EQ(e, c.error) << c.pattern;
  }
  std::vector<FileInfo> found;
  ASSERT_EQ(fs->Find("*", &found), perr::kOk);
  for (const FileInfo& i : found) {
    bool folder = i.name == "Sub" || i.name == "My Documents";
    EXPECT_EQ((i.attributes & file_attr::kDirectory) != 0, folder) << i.name;
    // The system bit is kept for special host files such as pipes; ordinary files and folders must
    // not carry it.
    EXPECT_EQ(i.attributes & file_attr::kSystem, 0u) << i.name;
    if (i.name == "c.dat") {
      EXPECT_EQ(i.size, 3u);
    }
    // The exact time depends on the run, so this only rules out a date that was never filled in.
    EXPECT_GE(i.written.year, 2000) << i.name;
  }
}

TEST_P(FileSystemContract, StatAndWriteTime) {
  Put("f.txt", "abcd");
  FileInfo info;
  ASSERT_EQ(fs->Stat("F.TXT", &info), perr::kOk);
  // Stat gives the stored spelling, not the one it was asked for.
  EXPECT_EQ(info.name, "f.txt");
  EXPECT_EQ(info.size, 4u);
  EXPECT_EQ(info.attributes & file_attr::kDirectory, 0u);
  EXPECT_EQ(info.attributes & file_attr::kHidden, 0u);
  // A name that starts with a dot is hidden.
  Put(".profile", "");
  ASSERT_EQ(fs->Stat(".PROFILE", &info), perr::kOk);
  // Compared as a whole, unlike the checks around it: a new file carries the archive bit, and the
  // leading dot adds the hidden bit and nothing else.
  EXPECT_EQ(info.attributes, file_attr::kArchive | file_attr::kHidden);
  ASSERT_EQ(fs->Stat("\\My Documents", &info), perr::kOk);
  EXPECT_NE(info.attributes & file_attr::kDirectory, 0u);
  EXPECT_EQ(fs->Stat("nothing", &info), perr::kNotFound);
  EXPECT_EQ(fs->Stat("\\nothing\\x", &info), perr::kPathNotFound);
  EXPECT_TRUE(Exists(*fs, "f.txt"));
  EXPECT_FALSE(Exists(*fs, "g.txt"));

  DateTime when{2021, 3, 4, 5, 6, 7, 0};
  ASSERT_EQ(fs->SetWriteTime("f.txt", when), perr::kOk);
  ASSERT_EQ(fs->Stat("f.txt", &info), perr::kOk);
  EXPECT_EQ(info.written, when);
  // The file exists, so the refusal comes from the date: February has no day 30.
  EXPECT_EQ(fs->SetWriteTime("f.txt", DateTime{2021, 2, 30}), perr::kInvalidParameter);
  EXPECT_EQ(fs->SetWriteTime("g.txt", when), perr::kNotFound);
}

TEST_P(FileSystemContract, FoldersDeleteRename) {
  EXPECT_EQ(fs->CreateFolder("\\Data"), perr::kOk);
  EXPECT_EQ(fs->CreateFolder("\\DATA"), perr::kAlreadyExists);
  EXPECT_EQ(fs->CreateFolder("\\a\\b"), perr::kPathNotFound);
  Put("\\Data\\x.txt", "x");
  EXPECT_EQ(fs->RemoveFolder("\\data"), perr::kDirNotEmpty);
  // RemoveFolder is for folders and Delete for files. Each answers kAccessDenied to the other
  // kind, and the root cannot be removed at all.
  EXPECT_EQ(fs->RemoveFolder("\\data\\x.txt"), perr::kAccessDenied);
  EXPECT_EQ(fs->RemoveFolder("\\"), perr::kAccessDenied);

  EXPECT_EQ(fs->Delete("\\Data"), perr::kAccessDenied);
  EXPECT_EQ(fs->Delete("\\Data\\nothing"), perr::kNotFound);
  EXPECT_EQ(fs->Delete("\\Nope\\nothing"), perr::kPathNotFound);

  Put("y.txt", "y");
  // Rename never overwrites. X.TXT differs from the existing x.txt in case only, so it counts as
  // the same name; Replace is the call that puts a file over another.
  EXPECT_EQ(fs->Rename("y.txt", "\\DATA\\X.TXT"), perr::kAlreadyExists);
  EXPECT_EQ(fs->Rename("zz.txt", "w.txt"), perr::kNotFound);
  EXPECT_EQ(fs->Rename("y.txt", "\\nofolder\\y.txt"), perr::kPathNotFound);
  ASSERT_EQ(fs->Rename("Y.TXT", "\\data\\moved.txt"), perr::kOk);
  EXPECT_EQ(Get("\\Data\\moved.txt"), "y");
  EXPECT_FALSE(Exists(*fs, "y.txt"));
  // A change of letter case only.
  ASSERT_EQ(fs->Rename("\\data\\moved.txt", "\\data\\MOVED.TXT"), perr::kOk);
  // The new name matches the file's own entry, which must not count as kAlreadyExists. Only a
  // listing can show the result, since Get would find the file under either spelling.
  EXPECT_EQ(Names("\\Data\\m*"), std::vector<std::string>{"MOVED.TXT"});
  // Folders move with their contents.
  ASSERT_EQ(fs->Rename("\\Data", "\\Old"), perr::kOk);
  EXPECT_EQ(Get("\\old\\x.txt"), "x");

  // RemoveFolder does not delete contents, so both files have to go first. The second one is now
  // spelled MOVED.TXT and is found regardless.
  ASSERT_EQ(fs->Delete("\\Old\\x.txt"), perr::kOk);
  ASSERT_EQ(fs->Delete("\\Old\\moved.txt"), perr::kOk);
  EXPECT_EQ(fs->RemoveFolder("\\Old"), perr::kOk);
  EXPECT_FALSE(Exists(*fs, "\\Old"));
}

TEST_P(FileSystemContract, Copy) {
  Put("src.txt", "data");
  DateTime when{2019, 12, 31, 23, 59, 58, 0};
  ASSERT_EQ(fs->SetWriteTime("src.txt", when), perr::kOk);
  // The last argument makes an existing target an error. With true the second copy below gives
  // kAlreadyExists; with false the target's data is replaced.
  ASSERT_EQ(fs->Copy("SRC.TXT", "\\My Documents\\dst.txt", true), perr::kOk);
  EXPECT_EQ(Get("\\My Documents\\dst.txt"), "data");
  FileInfo info;
  ASSERT_EQ(fs->Stat("\\My Documents\\dst.txt", &info), perr::kOk);
  // The copy takes over the write time of its source instead of getting the time of copying.
  EXPECT_EQ(info.written, when);
  EXPECT_EQ(fs->Copy("src.txt", "\\My Documents\\DST.TXT", true), perr::kAlreadyExists);
  Put("src.txt", "other");
  ASSERT_EQ(fs->Copy("src.txt", "\\My Documents\\DST.TXT", false), perr::kOk);
  EXPECT_EQ(Get("\\My Documents\\dst.txt"), "other");
  EXPECT_EQ(Names("\\My Documents\\*"), std::vector<std::string>{"dst.txt"});
  // Source and target are one file here. Emptying the target before reading would lose the data,
  // so the call is refused and the next line checks that the contents survived.
  EXPECT_EQ(fs->Copy("src.txt", "src.txt", false), perr::kSharingViolation);
  EXPECT_EQ(Get("src.txt"), "other");
  EXPECT_EQ(fs->Copy("none.txt", "x.txt", false), perr::kNotFound);
  EXPECT_EQ(fs->Copy("\\My Documents", "x.txt", false), perr::kAccessDenied);
  EXPECT_EQ(fs->Copy("src.txt", "\\nofolder\\x.txt", false), perr::kPathNotFound);
}

// A read-only file is read but never written, replaced or deleted, also
// when the process could override the host's permissions.
TEST_P(FileSystemContract, ReadOnlyFilesAreKept) {
  // Both files must be written before MakeReadOnly, since afterwards Put could no longer open
  // ro.txt.
  Put("ro.txt", "keep");
  Put("src.txt", "new");
  subject->MakeReadOnly("ro.txt");
  FileInfo info;
  ASSERT_EQ(fs->Stat("ro.txt", &info), perr::kOk);
  EXPECT_NE(info.attributes & file_attr::kReadOnly, 0u);
  std::unique_ptr<File> f;
  // Every mode here includes writing. "w" matters most, because it has to be refused before the
  // file is truncated; the Get at the end would show the loss.
  for (const char* mode : {"r+", "w", "a", "a+"}) {
    EXPECT_EQ(fs->Open("RO.TXT", ParseOpenMode(mode), &f), perr::kAccessDenied) << mode;
  }
  EXPECT_EQ(fs->Copy("src.txt", "ro.txt", false), perr::kAccessDenied);
  EXPECT_EQ(fs->Replace("src.txt", "ro.txt"), perr::kAccessDenied);
  EXPECT_EQ(fs->Delete("ro.txt"), perr::kAccessDenied);
  EXPECT_EQ(Get("ro.txt"), "keep");
}

TEST_P(FileSystemContract, ReplacePutsAFileInThePlaceOfAnother) {
  Put("Target.txt", "old");
  Put("t1", "new");
  // Unlike Rename, this accepts an existing target. The source name disappears, and the target
  // keeps its spelling while its contents change.
  ASSERT_EQ(fs->Replace("t1", "TARGET.TXT"), perr::kOk);
  EXPECT_EQ(Get("Target.txt"), "new");
  EXPECT_EQ(Names("*.txt"), (std::vector<std::string>{"Target.txt"}));  // old spelling kept
  EXPECT_EQ(Names("t1").size(), 0u);
  Put("t2", "fresh");
  ASSERT_EQ(fs->Replace("t2", "made.txt"), perr::kOk);
  EXPECT_EQ(Get("made.txt"), "fresh");
  // A missing source has to be noticed before the target is touched, so made.txt still reads
  // "fresh" afterwards.
  EXPECT_EQ(fs->Replace("t3", "made.txt"), perr::kNotFound);
  EXPECT_EQ(Get("made.txt"), "fresh");
  ASSERT_EQ(fs->CreateFolder("dir"), perr::kOk);
  Put("t4", "x");
  EXPECT_EQ(fs->Replace("t4", "dir"), perr::kAccessDenied);
  EXPECT_EQ(fs->Replace("t4", "nofolder\\x"), perr::kPathNotFound);
}

TEST_P(FileSystemContract, CapturedConsoleKeepsOffTheTerminal) {
  fs->CaptureConsole(true);
  std::unique_ptr<File> out, in;
  ASSERT_EQ(fs->OpenStandard(StandardStream::kOutput, &out), perr::kOk);
  ASSERT_EQ(fs->OpenStandard(StandardStream::kInput, &in), perr::kOk);
  std::size_t put, got;
  ASSERT_EQ(out->Write("logged\n", 7, &put), perr::kOk);
  EXPECT_EQ(put, 7u);
  char c;
  ASSERT_EQ(in->Read(&c, 1, &got), perr::kOk);
  // Captured input is at its end at once: the read succeeds with 0 bytes and does not wait for a
  // key.
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(in->Write("x", 1, &put), perr::kAccessDenied);
  // A standard stream has neither position nor size, and the two calls report this with different
  // codes, kSeek and kNotSupported.
  EXPECT_EQ(out->Seek(0), perr::kSeek);
  std::uint64_t size;
  EXPECT_EQ(out->Size(&size), perr::kNotSupported);
  fs->CaptureConsole(false);
}

// Runs the whole suite once for each implementation. The last lambda turns the factory name into
// the test name suffix, Host or Memory, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Implementations, FileSystemContract,
    ::testing::Values(Factory{"Host", [] { return std::unique_ptr<Subject>(new HostSubject()); }},
                      Factory{"Memory",
                              [] { return std::unique_ptr<Subject>(new MemorySubject()); }}),
    [](const ::testing::TestParamInfo<Factory>& info) { return std::string(info.param.name); });

// ---- Host only ----

class HostFileSystemTest : public ::testing::Test {
 protected:
  // The secret lies beside the root, not in it, which gives the link tests something real to reach
  // for and to find unharmed.
  void SetUp() override {
    tmp.Put("outside/secret", "secret");
    std::filesystem::create_directory(tmp / "root");
    ASSERT_EQ(HostFileSystem::Create(tmp / "root", &fs), perr::kOk);
  }
  TempFolder tmp;
  std::unique_ptr<HostFileSystem> fs;
};

TEST_F(HostFileSystemTest, CreatesMyDocumentsAndNamesInUtf8) {
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "root/My Documents"));
  std::unique_ptr<File> f;
  // The literal is split because the `e` after it is a hex digit and would otherwise join the
  // escape. The single byte 0xDF becomes the two bytes C3 9F in the host name.
  ASSERT_EQ(fs->Open("Stra\xDF" "e.txt", ParseOpenMode("w"), &f), perr::kOk);
  EXPECT_TRUE(tmp.Has("root/Stra\xC3\x9F" "e.txt"));
  tmp.Put("root/\xE2\x82\xAC.txt", "euro");  // not Latin-1: comes back as '?'
  std::vector<FileInfo> found;
  ASSERT_EQ(fs->Find("*.txt", &found), perr::kOk);
  ASSERT_EQ(found.size(), 2u);
  // The question mark sorts before letters, so this entry comes first.
  EXPECT_EQ(found[0].name, "?.txt");
  EXPECT_EQ(found[1].name, "Stra\xDF" "e.txt");
  std::unique_ptr<HostFileSystem> other;
  // Create makes My Documents inside the root but not the root itself.
  EXPECT_EQ(HostFileSystem::Create(tmp / "missing", &other), perr::kPathNotFound);
}

// Whatever a listing gives can be named again: a host name holding a
// backslash would split into folders, so it is left out like a link outside.
TEST_F(HostFileSystemTest, ListedNamesLeadBackToTheirEntries) {
  // On the host this is one file with a backslash in its name. As a device path the same text
  // means b.txt in folder a, which the next line creates, so listing it would lead to the wrong
  // file.
  tmp.Put("root/My Documents/a\\b.txt", "odd");
  tmp.Put("root/My Documents/a/b.txt", "other");
  tmp.Put("root/My Documents/plain.txt", "plain");
  std::vector<FileInfo> found;
  ASSERT_EQ(fs->Find("\\My Documents\\*.txt", &found), perr::kOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "plain.txt");
  for (const FileInfo& i : found) {
    FileInfo again;
    ASSERT_EQ(fs->Stat("\\My Documents\\" + i.name, &again), perr::kOk) << i.name;
    EXPECT_EQ(again.size, i.size) << i.name;
  }
}

TEST_F(HostFileSystemTest, LinksOutsideTheRootAreNotReachable) {
  namespace sfs = std::filesystem;
  sfs::create_directory_symlink("../outside", tmp / "root/out");
  sfs::create_symlink("../outside/secret", tmp / "root/pw");
  // The target does not exist yet. Opening this link for writing in the ordinary way would create
  // a file outside the root, so refusing only existing outside targets would not be enough.
  sfs::create_symlink("../outside/new.txt", tmp / "root/dangling");
  std::unique_ptr<File> f;
  EXPECT_EQ(fs->Open("out\\secret", ParseOpenMode("r"), &f), perr::kAccessDenied);
  EXPECT_EQ(fs->Open("pw", ParseOpenMode("r+"), &f), perr::kAccessDenied);
  EXPECT_EQ(fs->Open("dangling", ParseOpenMode("w"), &f), perr::kAccessDenied);
  EXPECT_EQ(fs->Open("out\\made.txt", ParseOpenMode("w"), &f), perr::kAccessDenied);
  FileInfo info;
  EXPECT_EQ(fs->Stat("pw", &info), perr::kAccessDenied);
  EXPECT_EQ(fs->Delete("out\\secret"), perr::kAccessDenied);
  EXPECT_EQ(fs->Rename("out\\secret", "got.txt"), perr::kAccessDenied);
  EXPECT_EQ(fs->Copy("pw", "got.txt", false), perr::kAccessDenied);
  EXPECT_EQ(fs->CreateFolder("out\\dir"), perr::kAccessDenied);
  std::vector<FileInfo> found;
  EXPECT_EQ(fs->Find("out\\*", &found), perr::kAccessDenied);
  ASSERT_EQ(fs->Find("*", &found), perr::kOk);
  for (const FileInfo& i : found) EXPECT_EQ(i.name, "My Documents");  // links left out
  // Looked up on the host and not through `fs`, since an error code alone does not prove that
  // nothing was changed or created outside.
  EXPECT_EQ(tmp.Get("outside/secret"), "secret");
  EXPECT_FALSE(tmp.Has("outside/new.txt"));
  EXPECT_FALSE(tmp.Has("outside/made.txt"));
  EXPECT_FALSE(tmp.Has("outside/dir"));
}

TEST_F(HostFileSystemTest, SpecialFilesAreRefusedWithoutBlocking) {
  // Opening a pipe for reading normally waits until a writer appears. None ever does here, so a
  // plain open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((tmp / "root/pipe").c_str(), 0666), 0);
  std::unique_ptr<File> f;
  EXPECT_EQ(fs->Open("pipe", ParseOpenMode("r"), &f), perr::kAccessDenied);
  FileInfo info;
  ASSERT_EQ(fs->Stat("pipe", &info), perr::kOk);
  EXPECT_NE(info.attributes & file_attr::kSystem, 0u);
  EXPECT_EQ(fs->Copy("pipe", "x", false), perr::kAccessDenied);
}

TEST_F(HostFileSystemTest, CapturedConsoleGoesToTheLogInTheRoot) {
  fs->CaptureConsole(true);
  std::unique_ptr<File> out, err;
  ASSERT_EQ(fs->OpenStandard(StandardStream::kOutput, &out), perr::kOk);
  ASSERT_EQ(fs->OpenStandard(StandardStream::kError, &err), perr::kOk);
  std::size_t put;
  ASSERT_EQ(out->Write("one\n", 4, &put), perr::kOk);
  ASSERT_EQ(err->Write("two\n", 4, &put), perr::kOk);
  // Both streams add to one log in the order of the writes. It is read while they are still open,
  // so the bytes must reach the file without waiting for Close.
  EXPECT_EQ(tmp.Get("root/" + std::string(HostFileSystem::kConsoleLog)), "one\ntwo\n");
  fs->CaptureConsole(false);
}

TEST_F(HostFileSystemTest, FailedCopyLeavesTheTargetAlone) {
  tmp.Put("root/source.txt", std::string(64 * 1024, 'n'));
  tmp.Put("root/ro/t.txt", "old");
  // A file-size limit makes the write of the temporary copy fail half-way.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write returns an error that Copy can handle.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges. At 4096 bytes,
  // the copy of 65536 bytes cannot be completed.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  PlatformError e = fs->Copy("source.txt", "ro\\t.txt", false);
  // The limit applies to the whole process, so it is restored before the result is checked; a
  // failed check could otherwise leave it in force for later tests.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_NE(e, perr::kOk);
  EXPECT_EQ(tmp.Get("root/ro/t.txt"), "old");
  // No temporary copy is left behind.
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(tmp / "root/ro")) {
    (void)entry;
    ++entries;
  }
  // The one entry is t.txt itself.
  EXPECT_EQ(entries, 1u);
}

TEST_F(HostFileSystemTest, CopyNeverTouchesAFileNamedLikeItsTemporary) {
  tmp.Put("root/source.txt", "new data");
  tmp.Put("root/.t.txt.copying", "the user's own file");
  // 250 + 4 = 254 bytes fits the usual limit of 255 for a host name. A temporary name made by
  // adding several characters to the target's name would not.
  const std::string long_name(250, 'x');  // a 254-byte target name
  EXPECT_EQ(fs->Copy("source.txt", "t.txt", false), perr::kOk);
  EXPECT_EQ(tmp.Get("root/.t.txt.copying"), "the user's own file");
  EXPECT_EQ(fs->Copy("source.txt", long_name + ".txt", false), perr::kOk);
  EXPECT_EQ(tmp.Get("root/" + long_name + ".txt"), "new data");
}

// ---- Memory only ----

TEST(MemoryFileSystem, ReadOnlyFilesAndHelpers) {
  FixedClock clock(DateTime{2024, 5, 6, 7, 8, 9, 0});
  // The file system is handed a pointer to the clock, so the clock is declared first and outlives
  // it.
  MemoryFileSystem fs(&clock);
  // PutFile makes the missing folders Deep and Folder on its way, which Open does not do.
  ASSERT_EQ(fs.PutFile("\\Deep\\Folder\\f.txt", "abc"), perr::kOk);
  std::string data;
  ASSERT_TRUE(fs.GetFile("deep\\folder\\F.TXT", &data));
  EXPECT_EQ(data, "abc");
  EXPECT_FALSE(fs.GetFile("deep", &data));
  FileInfo info;
  ASSERT_EQ(fs.Stat("\\Deep\\Folder\\f.txt", &info), perr::kOk);
  EXPECT_EQ(info.written, clock.Now());
  ASSERT_EQ(fs.SetAttributes("\\Deep\\Folder\\f.txt", file_attr::kReadOnly), perr::kOk);
  std::unique_ptr<File> f;
  EXPECT_EQ(fs.Open("\\Deep\\Folder\\f.txt", ParseOpenMode("r+"), &f), perr::kAccessDenied);
  EXPECT_EQ(fs.Delete("\\Deep\\Folder\\f.txt"), perr::kAccessDenied);
  EXPECT_EQ(fs.Open("\\Deep\\Folder\\f.txt", ParseOpenMode("r"), &f), perr::kOk);
  ASSERT_EQ(fs.Stat("\\Deep\\Folder\\f.txt", &info), perr::kOk);
  // SetAttributes was given kReadOnly alone, yet the archive bit is still reported.
  EXPECT_EQ(info.attributes, file_attr::kReadOnly | file_attr::kArchive);
}

TEST(MemoryFileSystem, OpenFilesKeepTheirDataAfterDelete) {
  MemoryFileSystem fs;
  ASSERT_EQ(fs.PutFile("f", "abc"), perr::kOk);
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Open("f", ParseOpenMode("r"), &f), perr::kOk);
  // Deleting takes away the name only. The open file keeps hold of the contents, so the read below
  // still gets all three bytes.
  ASSERT_EQ(fs.Delete("f"), perr::kOk);
  char buf[4];
  std::size_t got;
  ASSERT_EQ(f->Read(buf, 4, &got), perr::kOk);
  EXPECT_EQ(std::string(buf, got), "abc");
}

TEST(MemoryFileSystem, ConsoleOutputAndInput) {
  MemoryFileSystem fs;
  fs.SetConsoleInput("typed");
  std::unique_ptr<File> in, out;
  ASSERT_EQ(fs.OpenStandard(StandardStream::kInput, &in), perr::kOk);
  ASSERT_EQ(fs.OpenStandard(StandardStream::kOutput, &out), perr::kOk);
  char buf[8];
  std::size_t got, put;
  ASSERT_EQ(in->Read(buf, 8, &got), perr::kOk);
  EXPECT_EQ(std::string(buf, got), "typed");
  ASSERT_EQ(out->Write("shown", 5, &put), perr::kOk);
  fs.CaptureConsole(true);
  // The stream was opened before capturing was switched on. The switch therefore acts on each
  // write, not on opening, and the two texts end up in separate buffers.
  ASSERT_EQ(out->Write("hidden", 6, &put), perr::kOk);
  EXPECT_EQ(fs.console_output(), "shown");
  EXPECT_EQ(fs.console_log(), "hidden");
}

}  // namespace
}  // namespace vendalo
