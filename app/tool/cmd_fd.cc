// vendalo-tool fd: looks at the data files of an application.
//
//   fd [--root DIR] [--app DIR] list PREFIX
//       the files, fields (name, type, width, offset) and keys of the
//       dictionary PREFIX + "DICC.DAT" (and "REL.DAT") found in the
//       application folder, names as a person reads them (tool.h);
//   fd [--root DIR] [--app DIR] [--prefix PP] dump FILE [--key N]
//       the records of FILE (a name or number of the dictionary PP, default
//       OR) in the order of key N (default 1), then the deleted records;
//   fd [--root DIR] [--app DIR] [--prefix PP] check FILE
//       the index of FILE against its data file; exit status 1 on a fault;
//   fd [--root DIR] [--app DIR] [--prefix PP] unlock FILE
//       removes the lock file an exclusive open of FILE left behind (as the
//       maintenance program's UnLock does); exit status 1 when there is none.
//   fd [--root DIR] [--app DIR] [--prefix PP] rebuild FILE
//       a new index for FILE made from its data file alone (the way out
//       of a fault that check finds).
//
// --root is the device root (as for the vendalo executable: else
// VENDALO_ROOT, else the current directory); --app the application folder
// inside it (default: the root), which is the folder the dictionary is
// looked for in.  Data files whose dictionary line names no folder are in
// "\My Documents".  Only unlock and rebuild write (a lock file, records or indexes): dump opens the
// file read-only and only when its data and index files exist (the open
// makes the index's journal when it is missing); check reads the files
// directly.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/data_file_names.h"
#include "data/data_io.h"
#include "data/dictionary.h"
#include "data/dictionary_loader.h"
#include "data/file_queries.h"
#include "data/index_check.h"
#include "data/index_rebuild.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "lang/variable_store.h"
#include "platform/device_root.h"
#include "platform/host_file_system.h"
#include "platform/host_options.h"
#include "tool/tool.h"

namespace vendalo::tool {
namespace {

constexpr const char kUsage[] =
    "fd [--root DIR] [--app DIR] list PREFIX | [--prefix PP] dump FILE [--key N] | "
    "[--prefix PP] check FILE | [--prefix PP] unlock FILE | [--prefix PP] rebuild FILE";

struct FdOptions {
  std::string root, app, prefix = "OR", command, target;
  int key = 1;
};

int Usage() {
  std::fprintf(stderr, "usage: vendalo-tool %s\n", kUsage);
  return 2;
}

bool ParseOptions(int argc, char** argv, FdOptions* o) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return !out->empty();
    };
    if (a == "--root") {
      if (!value(&o->root)) return false;
    } else if (a == "--app") {
      if (!value(&o->app)) return false;
    } else if (a == "--prefix") {
      if (!value(&o->prefix)) return false;
    } else if (a == "--key") {
      std::string k;
      if (!value(&k)) return false;
      o->key = std::atoi(k.c_str());
      if (o->key < 1) return false;
    } else {
      words.push_back(a);
    }
  }
  if (words.size() != 2) return false;
  o->command = words[0];
  o->target = words[1];
  return o->command == "list" || o->command == "dump" || o->command == "check" ||
         o->command == "unlock" || o->command == "rebuild";
}

std::string CodeText(Code c) {
  return std::to_string(c) + " " + std::string(CodeName(c).view());
}

// A runtime over the device root, with the dictionary loaded.
class Session {
 public:
  int Start(const FdOptions& o, const std::string& prefix) {
    std::string error;
    // Nothing is written, so nothing is made either.
    if (!OpenDeviceRoot(DeviceRoot::ChooseFolder(o.root), false, &files_, &error)) {
      std::fprintf(stderr, "fd: %s\n", error.c_str());
      return 2;
    }
    if (!o.app.empty() && !ResolveApplicationFolder(files_->root(), o.app, &app_, &error)) {
      std::fprintf(stderr, "fd: %s\n", error.c_str());
      return 2;
    }
    Platform p;
    p.files = files_.get();
    rt_ = std::make_unique<Runtime>(p);
    rt_->blocks().Configure(256, 512);
    if (rt_->CreateCoreStores() || CreateVariables(*rt_)) {
      std::fprintf(stderr, "fd: the runtime cannot start\n");
      return 2;
    }
    Code c = LoadDictionary(*rt_, TextValue::Of(app_), TextValue::Of(prefix), kMyDocuments_tv());
    if (c) {
      std::fprintf(stderr, "fd: dictionary %sDICC.DAT: %s", prefix.c_str(), CodeText(c).c_str());
      TextValue detail = ErrorDetail(*rt_);
      if (!detail.empty()) std::fprintf(stderr, " (%s)", Escape(detail.view()).c_str());
      std::fprintf(stderr, "\n");
      if (FileCount(*rt_) == 0) return 1;
    }
    return 0;
  }
  Runtime& rt() { return *rt_; }
  ~Session() {
    if (rt_) (void)CloseAllDataFiles(*rt_);
  }

 private:
  static TextValue kMyDocuments_tv() { return TextValue::Of(kMyDocuments); }
  std::unique_ptr<HostFileSystem> files_;
  std::string app_;
  std::unique_ptr<Runtime> rt_;
};

int List(Runtime& rt) {
  std::uint16_t count = FileCount(rt);
  for (std::uint16_t f = 1; f <= count; ++f) {
    FileEntry e;
    (void)GetFileEntry(rt, f, &e);
    ResultMark mark(rt.results());
    std::printf("file %u %s  folder %s  record %u  fields %u  keys %u  class %02u\n", f,
                Readable(FileName(rt, f).view()).c_str(), Readable(FileFolder(rt, f).view()).c_str(),
                e.record_length, e.field_count, e.key_count, e.klass);
    for (std::uint16_t j = 1; j <= e.field_count; ++j) {
      FieldEntry field;
      (void)GetFieldEntry(rt, f, j, &field);
      std::printf("  field %u %s %c %u at %u\n", j, Readable(FieldName(rt, f, j).view()).c_str(),
                  field.type, field.width, field.offset);
    }
    for (std::uint16_t k = 1; k <= e.key_count; ++k) {
      KeyDescriptor key;
      (void)GetKey(rt, f, k, &key);
      std::printf("  key %u:", k);
      for (std::uint16_t s = 0; s < key.segment_count; ++s)
        std::printf(" %u+%u", key.segment[s].start, key.segment[s].length);
      std::printf("  (%u bytes)\n", key.total_length());
    }
    TextValue rel = RelationText(rt, f);
    if (!rel.empty()) std::printf("  relations %s\n", Readable(rel.view()).c_str());
  }
  return 0;
}

std::uint16_t FileOf(Runtime& rt, const std::string& target) {
  std::uint16_t f = FileNumberOfName(rt, TextValue::Of(target));
  if (f == 0 || f > FileCount(rt)) {
    std::fprintf(stderr, "fd: no file '%s' in the dictionary\n", target.c_str());
    return 0;
  }
  return f;
}

int Dump(Runtime& rt, const FdOptions& o) {
  std::uint16_t f = FileOf(rt, o.target);
  if (!f) return 1;
  for (std::uint16_t kind : {filekind::kData, IndexFileKind(rt)}) {
    ResultMark mark(rt.results());
    TextValue name = PhysicalFileName(rt, f, kind);
    if (!DataFileExists(rt, name)) {
      std::fprintf(stderr, "fd: %s does not exist\n", Escape(name.view()).c_str());
      return 1;
    }
  }
  if (o.key > KeyCount(rt, f)) {
    std::fprintf(stderr, "fd: file %u has %u keys\n", f, KeyCount(rt, f));
    return 1;
  }
  Code c = OpenDataFile(rt, f, openmode::kReadOnly);
  if (IsError(c)) {
    std::fprintf(stderr, "fd: open: %s\n", CodeText(c).c_str());
    return 1;
  }
  FileIndex& index = rt.store<OpenFiles>().slot(f)->index;
  std::printf("file %u %s: %u records, %u deleted, key %d\n", f,
              Escape(FileName(rt, f).view()).c_str(), index.n, index.f, o.key);
  (void)SetCurrentKey(rt, f, static_cast<std::uint16_t>(o.key));
  for (c = Navigate(rt, f, navflag::kTop); c == 0; c = Navigate(rt, f, navflag::kNext)) {
    ResultMark mark(rt.results());
    std::printf("  %6u %s\n", CurrentRecordNumber(rt, f),
                Escape(RecordView(rt, f, half::kCurrent).view()).c_str());
  }
  if (IsError(c)) std::fprintf(stderr, "fd: read: %s\n", CodeText(c).c_str());
  std::vector<std::uint32_t> free(index.free_list(), index.free_list() + index.f);
  for (std::uint32_t r : free) {
    ResultMark mark(rt.results());
    if (Code e = ReadRecord(rt, f, r, half::kCurrent)) {
      std::printf("D %6u <%s>\n", r, CodeText(e).c_str());
      continue;
    }
    std::printf("D %6u %s\n", r, Escape(RecordView(rt, f, half::kCurrent).view()).c_str());
  }
  return IsError(c) ? 1 : 0;
}

int Check(Runtime& rt, const FdOptions& o) {
  std::uint16_t f = FileOf(rt, o.target);
  if (!f) return 1;
  IndexCheckReport report;
  if (Code c = CheckIndexAgainstData(rt, f, &report)) {
    std::fprintf(stderr, "fd: check: %s\n", CodeText(c).c_str());
    return 1;
  }
  std::printf("file %u %s: %u records in the data file; index %s, N=%u F=%u, %u keys\n", f,
              Escape(FileName(rt, f).view()).c_str(), report.records,
              report.index_present ? "present" : "missing", report.live, report.free,
              report.keys);
  for (const auto& finding : report.findings)
    std::printf("%s %s\n", finding.fault ? "FAULT" : "note ", Escape(finding.text).c_str());
  if (report.faulty()) {
    std::printf("faults found\nrebuild: 'vendalo-tool fd rebuild %s' makes a new index from "
                "the data file\n",
                Escape(o.target).c_str());
    return 1;
  }
  std::printf("ok\n");
  return 0;
}

int Rebuild(Runtime& rt, const FdOptions& o) {
  std::uint16_t f = FileOf(rt, o.target);
  if (!f) return 1;
  RebuildReport report;
  if (Code c = RebuildIndex(rt, f, &report)) {
    std::fprintf(stderr, "fd: rebuild: %s\n", CodeText(c).c_str());
    return 1;
  }
  std::printf("file %u %s: index rebuilt from %u records: %u live, %u deleted\n", f,
              Escape(FileName(rt, f).view()).c_str(), report.records, report.live, report.free);
  if (report.partial_bytes)
    std::printf("note  %u bytes after the last whole record were left alone\n",
                report.partial_bytes);
  return 0;
}

int Unlock(Runtime& rt, const FdOptions& o) {
  std::uint16_t f = FileOf(rt, o.target);
  if (!f) return 1;
  ResultMark mark(rt.results());
  TextValue lock = LockFileName(rt, f);
  if (lock.missing() || !DataFileExists(rt, lock)) {
    std::fprintf(stderr, "fd: %s has no lock file\n", Escape(FileName(rt, f).view()).c_str());
    return 1;
  }
  if (Code c = DeleteFile(rt, lock)) {
    std::fprintf(stderr, "fd: cannot remove %s: %s\n", Escape(lock.view()).c_str(),
                 CodeText(c).c_str());
    return 1;
  }
  std::printf("removed %s\n", Escape(lock.view()).c_str());
  return 0;
}

int RunFd(int argc, char** argv) {
  FdOptions o;
  if (!ParseOptions(argc, argv, &o)) return Usage();
  Session session;
  std::string prefix = o.command == "list" ? o.target : o.prefix;
  if (int e = session.Start(o, prefix)) return e;
  std::fflush(stderr);
  int result = 0;
  if (o.command == "list") result = List(session.rt());
  if (o.command == "dump") result = Dump(session.rt(), o);
  if (o.command == "check") result = Check(session.rt(), o);
  if (o.command == "unlock") result = Unlock(session.rt(), o);
  if (o.command == "rebuild") result = Rebuild(session.rt(), o);
  std::fflush(stdout);
  return result;
}

}  // namespace

VENDALO_TOOL_COMMAND(fd, "fd",
                     "fd [--root DIR] [--app DIR] list PREFIX | [--prefix PP] dump FILE "
                     "[--key N] | [--prefix PP] check|unlock|rebuild FILE  "
                     "look at data files, remove a lock, rebuild an index",
                     RunFd);

}  // namespace vendalo::tool
