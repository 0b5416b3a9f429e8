// The host file system never reaches outside its root: not through links
// swapped in while it works, and not through any name built from "..",
// links, long names, NUL bytes and Latin-1 characters (checked against a
// model of the tree).
#include "platform/root_walk.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "platform/device_names.h"
#include "platform/host_file_system.h"
#include "platform/temp_folder.h"

namespace vendalo {
namespace {

namespace sfs = std::filesystem;
using testing_support::TempFolder;

// Reads in chunks of 64 bytes until a read fails or brings nothing. An error ends the loop just as
// the end of the file does, so it shows up as content that is too short.
std::string ReadAll(File& f) {
  std::string out;
  char buf[64];
  std::size_t got;
  while (f.Read(buf, sizeof buf, &got) == perr::kOk && got > 0) out.append(buf, got);
  return out;
}

// Everything below `folder`, as relative path -> content ("<dir>", "<link>").
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  // The iterator lists a link to a folder but does not descend into it, so the snapshot stays
  // within `folder`.
  for (auto it = sfs::recursive_directory_iterator(folder); it != sfs::end(it); ++it) {
    std::string rel = sfs::relative(it->path(), folder).string();
    // Asked before is_directory(), which follows links and would record a link to a folder as
    // "<dir>".
    if (it->is_symlink()) {
      out[rel] = "<link>";
    } else if (it->is_directory()) {
      out[rel] = "<dir>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

// A folder of the root flipped again and again between a real folder and a
// link to a folder outside, while reads and writes go through it.
TEST(RootWalk, LinkSwappedDuringUseNeverLeadsOutside) {
  TempFolder tmp;
  tmp.Put("root/sub/in.txt", "inside");
  // Same file name as inside but other content, so a read that went through the link can be told
  // from a proper one.
  tmp.Put("out/in.txt", "OUTSIDE");
  sfs::create_directory_symlink("../out", tmp / "root/alt");
  std::unique_ptr<HostFileSystem> fs;
  ASSERT_EQ(HostFileSystem::Create(tmp / "root", &fs), perr::kOk);
  const auto outside_before = Snapshot(tmp / "out");

  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    const std::string a = tmp / "root/sub", b = tmp / "root/alt";
    for (int i = 0; i < 20000 && !stop; ++i) {
      // RENAME_EXCHANGE swaps the two names in one atomic step. "sub" therefore exists at every
      // moment, as the folder or as the link, and the opens below race with the swap itself and
      // not with a gap in which the name is missing.
      if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    }
  });
  int inside_reads = 0;
  for (int i = 0; i < 3000; ++i) {
    std::unique_ptr<File> f;
    // A failed open is accepted, because the link may stand at "sub" just then. What counts is
    // that an open that works gives the inside content.
    if (fs->Open("sub\\in.txt", open_mode::kRead, &f) == perr::kOk) {
      std::string got = ReadAll(*f);
      ASSERT_EQ(got, "inside") << "read " << i;
      ++inside_reads;
    }
    // If this landed outside, w.txt would appear in the final snapshot of "out".
    if (fs->Open("sub\\w.txt", ParseOpenMode("w"), &f) == perr::kOk) {
      std::size_t put;
      EXPECT_EQ(f->Write("PWNED", 5, &put), perr::kOk);
      (void)f->Close();
    }
    // The results of these three calls depend on where the swap stands, so they are dropped; only
    // their effect on the outside folder is checked, at the end.
    FileInfo info;
    (void)fs->Stat("sub\\in.txt", &info);
    (void)fs->Copy("sub\\in.txt", "sub\\copy.txt", false);
    (void)fs->Delete("sub\\copy.txt");
  }
  stop = true;
  swapper.join();
  // Both counts guard against an empty success: without swaps there was no race, and without a
  // single good read the file system may simply have refused everything.
  EXPECT_GT(swaps.load(), 100);
  EXPECT_GT(inside_reads, 0);
  EXPECT_EQ(Snapshot(tmp / "out"), outside_before);
}

// ---- Random names against a model ----

// The tree the model knows: host name -> node, links by their target.
struct ModelNode {
  // With `dir` false and `link` empty the node is a plain file.
  bool dir = false;
  std::string link;  // "in": to \Data; "out": outside the root
  std::string data;
  std::map<std::string, ModelNode> children;  // host spelling (UTF-8)
};

struct Expect {
  PlatformError code;
  std::string data;  // for a file found
  std::string where;  // host path relative to the root of the entry (created files)
};

// The model keeps state: creating adds a node and opening an existing file with `create` empties
// it. Resolve() must therefore be called once per open on the real file system, in the same order,
// or the two trees drift apart.
class Model {
 public:
  Model() {
    root_.dir = true;
    ModelNode data_dir;
    data_dir.dir = true;
    data_dir.children["f.txt"].data = "data-f";
    // The literal is split because the "a" would otherwise be read as a further hex digit of the
    // escape before it.
    data_dir.children["Se\xC3\xB1" "a.txt"].data = "sena";
    data_dir.children["M\xC3\xBC" "ll.txt"].data = "muell";
    root_.children["Data"] = data_dir;
    root_.children["top.txt"].data = "top";
    root_.children["in"].link = "in";
    root_.children["out"].link = "out";
    root_.children["My Documents"].dir = true;
  }

  // What opening `name` (for reading, or creating with `create`) answers.
  Expect Resolve(std::string_view name, bool create) {
    if (name.find('\0') != std::string_view::npos) return {perr::kInvalidName, "", ""};
    // Own reading of a device name: drive part, separators, "." and "..".
    std::size_t colon = name.find(':'), sep = name.find_first_of("\\/");
    // A colon marks a drive only ahead of the first separator: "C:\Data" becomes "\Data", while in
    // "Data\C:" it stays part of the component.
    if (colon != std::string_view::npos && (sep == std::string_view::npos || colon < sep)) {
      name.remove_prefix(colon + 1);
    }
    std::vector<std::string> comps;
    std::string part;
    // Runs one step past the end so that the last component is stored without a separator after
    // it.
    for (std::size_t i = 0; i <= name.size(); ++i) {
      if (i == name.size() || name[i] == '\\' || name[i] == '/') {
        // ".." is worked out on the text alone, before links are looked at: "in\..\top.txt" means
        // top.txt in the root, not something next to the target of "in". At the root it has no
        // effect.
        if (part == "..") {
          if (!comps.empty()) comps.pop_back();
        } else if (!part.empty() && part != ".") {
          comps.push_back(FoldPlatformName(part));
        }
        part.clear();
      } else {
        part.push_back(name[i]);
      }
    }
    if (comps.empty()) return {perr::kAccessDenied, "", ""};  // the root is no file
    ModelNode* cur = &root_;
    std::string where;
    for (std::size_t i = 0; i < comps.size(); ++i) {
      const bool last = i + 1 == comps.size();
      std::string spelled = Latin1ToUtf8(comps[i]);
      // The limit applies to the UTF-8 bytes and is checked only when the walk gets here. Behind a
      // missing folder, the 300-character piece gives kPathNotFound instead.
      if (spelled.size() > 255) return {perr::kInvalidName, "", ""};
      // The exact spelling wins; only without it are the children searched ignoring case.
      auto it = cur->children.find(spelled);
      if (it == cur->children.end()) {
        for (auto j = cur->children.begin(); j != cur->children.end(); ++j) {
          if (EqualIgnoringCase(FoldPlatformName(Utf8ToLatin1(j->first)), comps[i])) {
            it = j;
            break;
          }
        }
      }
      if (it == cur->children.end()) {
        if (!last) return {perr::kPathNotFound, "", ""};
        if (!create) return {perr::kNotFound, "", ""};
        std::string at = where + spelled;
        // The new file stays in the tree, so later rounds must find it too.
        cur->children[spelled].data = "";
        return {perr::kOk, "", at};
      }
      ModelNode* n = &it->second;
      std::string step = it->first;
      if (n->link == "out") return {perr::kAccessDenied, "", ""};
      // The walk goes on in Data, and `where` starts afresh, because the host path of the entry is
      // the real one: "in\new" is created as "Data/new".
      if (n->link == "in") {
        n = &root_.children["Data"];
        step = "Data";
        where.clear();
      }
      if (last) {
        if (n->dir) return {perr::kAccessDenied, "", ""};
        if (create) n->data.clear();
        return {perr::kOk, n->data, where + step};
      }
      if (!n->dir) return {perr::kPathNotFound, "", ""};
      cur = n;
      where += step + "/";
    }
    // Not reached: `comps` is not empty, and the last component returns in every branch above.
    return {perr::kGeneralFailure, "", ""};
  }

 private:
  ModelNode root_;
};

std::string Printable(std::string_view s) {
  std::string out;
  // Taken as unsigned char so that bytes from 0x80 up are not negative in the comparison and the
  // hex output.
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

TEST(RootWalk, RandomNamesAgreeWithTheModelAndStayInside) {
  TempFolder tmp;
  // The files and links made here must match the tree built in Model's constructor.
  tmp.Put("root/Data/f.txt", "data-f");
  tmp.Put("root/Data/Se\xC3\xB1" "a.txt", "sena");
  tmp.Put("root/Data/M\xC3\xBC" "ll.txt", "muell");
  tmp.Put("root/top.txt", "top");
  // Same names as files inside, so an escape shows as wrong content and not as a missing file.
  tmp.Put("outside/f.txt", "SECRET");
  tmp.Put("outside/top.txt", "SECRET");
  sfs::create_directory_symlink("Data", tmp / "root/in");
  sfs::create_directory_symlink("../outside", tmp / "root/out");
  std::unique_ptr<HostFileSystem> fs;
  ASSERT_EQ(HostFileSystem::Create(tmp / "root", &fs), perr::kOk);
  const auto outside_before = Snapshot(tmp / "outside");
  Model model;

  const std::vector<std::string> pieces = {
      "..", ".", "", "Data", "DATA", "data", "in", "IN", "out", "Out", "f.txt", "F.TXT",
      "top.txt", "Se\xF1" "a.txt", "SENA.TXT", "M\xFC" "ll.txt", "m\xDC" "LL.txt", "C:",
      "new", "N\xE9w", std::string(300, 'x'), std::string("a\0b", 3), "My Documents",
      "\xD1" "o"};
  // A fixed seed gives the same names in every run, so the round number in a failure message can
  // be reproduced.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 4000; ++round) {
    std::string name;
    if (rng() % 3 == 0) name += '\\';
    const int n = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < n; ++i) {
      if (i) name += (rng() % 4 == 0) ? '/' : '\\';
      name += pieces[rng() % pieces.size()];
    }
    const bool create = rng() % 4 == 0;
    // A "w" round changes both trees, so a file emptied in one round is expected to be empty when
    // a later round reads it.
    Expect want = model.Resolve(name, create);
    std::unique_ptr<File> f;
    PlatformError got =
        fs->Open(name, create ? ParseOpenMode("w") : open_mode::kRead, &f);
    ASSERT_EQ(got, want.code) << "round " << round << " name " << Printable(name)
                              << (create ? " (create)" : "");
    if (got == perr::kOk && !create) {
      EXPECT_EQ(ReadAll(*f), want.data) << Printable(name);
    }
    if (got == perr::kOk && create) {
      EXPECT_TRUE(tmp.Has("root/" + want.where)) << Printable(name) << " at " << want.where;
    }
  }
  EXPECT_EQ(Snapshot(tmp / "outside"), outside_before);
}

}  // namespace
}  // namespace vendalo
