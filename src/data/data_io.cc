// The data-file operations over the platform file system, with a private
// table of open files.  (The stream table of the file-system layer takes
// this table's place once it is in.)
#include "data/data_io.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

class DataStreams final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kStreams;
  static constexpr std::uint16_t kEntries = 40;
  static constexpr std::uint16_t kFirstFile = 3;
  explicit DataStreams(Runtime&) {}

  std::unique_ptr<File> files[kEntries];
  std::uint32_t seed = 0;
};

File* StreamFile(Runtime& rt, std::uint16_t stream) {
  if (stream >= DataStreams::kEntries) return nullptr;
  return rt.store<DataStreams>().files[stream].get();
}

std::string Host(TextValue t) { return t.str(); }

}  // namespace

Code OpenDataStream(Runtime& rt, TextValue name, DataOpen how, std::uint16_t* stream) {
  *stream = kNoStream;
  if (name.empty() || name.size() >= 384) return rc::kBadInputData;
  DataStreams& ds = rt.store<DataStreams>();
  std::uint16_t slot = DataStreams::kFirstFile;
  while (slot < DataStreams::kEntries && ds.files[slot]) ++slot;
  if (slot == DataStreams::kEntries) return rc::kDataOutBound;
  unsigned mode = open_mode::kRead;
  if (how == DataOpen::kReadWrite) mode |= open_mode::kWrite | open_mode::kCreate;
  if (how == DataOpen::kCreate)
    mode |= open_mode::kWrite | open_mode::kCreate | open_mode::kTruncate;
  std::unique_ptr<File> f;
  if (FilesOf(rt.platform()).Open(Host(name), mode, &f) != perr::kOk) return rc::kFileNotFound;
  ds.files[slot] = std::move(f);
  *stream = slot;
  return rc::kOk;
}

void CloseDataStream(Runtime& rt, std::uint16_t stream) {
  if (stream < DataStreams::kFirstFile || stream >= DataStreams::kEntries) return;
  auto& f = rt.store<DataStreams>().files[stream];
  if (f) (void)f->Close();
  f.reset();
}

Code ReadDataAt(Runtime& rt, std::uint16_t stream, std::uint64_t pos, void* buf, std::uint32_t n,
                std::uint32_t* got) {
  *got = 0;
  File* f = StreamFile(rt, stream);
  if (!f) return rc::kDiskIo;
  if (f->Seek(pos) != perr::kOk) return rc::kDiskIo;
  char* out = static_cast<char*>(buf);
  while (*got < n) {
    std::size_t step = 0;
    if (f->Read(out + *got, n - *got, &step) != perr::kOk) return rc::kDiskIo;
    if (step == 0) break;
    *got += static_cast<std::uint32_t>(step);
  }
  return rc::kOk;
}

Code WriteDataAt(Runtime& rt, std::uint16_t stream, std::uint64_t pos, const void* buf,
                 std::uint32_t n, std::uint32_t* put) {
  *put = 0;
  File* f = StreamFile(rt, stream);
  if (!f) return rc::kDiskIo;
  if (f->Seek(pos) != perr::kOk) return rc::kDiskIo;
  std::size_t step = 0;
  PlatformError e = f->Write(buf, n, &step);
  *put = static_cast<std::uint32_t>(step);
  return e == perr::kOk && step == n ? rc::kOk : rc::kDiskIo;
}

Code DataStreamSize(Runtime& rt, std::uint16_t stream, std::uint64_t* size) {
  *size = 0;
  File* f = StreamFile(rt, stream);
  if (!f) return rc::kDiskIo;
  return f->Size(size) == perr::kOk ? rc::kOk : rc::kDiskIo;
}

TextValue ReadDataLine(Runtime& rt, std::uint16_t stream) {
  File* f = StreamFile(rt, stream);
  if (!f) return TextValue::Missing(rc::kDiskIo);
  std::uint64_t start = f->Tell();
  std::string line;
  char buf[512];
  bool any = false;
  for (;;) {
    std::size_t got = 0;
    if (f->Read(buf, sizeof buf, &got) != perr::kOk) return TextValue::Missing(rc::kDiskIo);
    if (got == 0) break;
    any = true;
    std::size_t end = 0;
    while (end < got && buf[end] != '\r' && buf[end] != '\n') ++end;
    line.append(buf, end);
    if (end < got) {
      std::uint64_t next = start + line.size() + 1;
      if (buf[end] == '\r') {
        if (end + 1 < got) {
          if (buf[end + 1] == '\n') ++next;
        } else {
          char c = 0;
          std::size_t one = 0;
          if (f->Read(&c, 1, &one) == perr::kOk && one == 1 && c == '\n') ++next;
        }
      }
      (void)f->Seek(next);
      return rt.results().PushCopy(TextValue::Of(line));
    }
  }
  if (!any && line.empty()) return TextValue::Missing(rc::kDiskIo);
  return rt.results().PushCopy(TextValue::Of(line));
}

bool DataFileExists(Runtime& rt, TextValue name) {
  return Exists(FilesOf(rt.platform()), Host(name));
}

Code DeleteDataFile(Runtime& rt, TextValue name) {
  return FilesOf(rt.platform()).Delete(Host(name)) == perr::kOk ? rc::kOk : rc::kFeatureRemoved;
}

Code RenameDataFile(Runtime& rt, TextValue from, TextValue to) {
  return FilesOf(rt.platform()).Rename(Host(from), Host(to)) == perr::kOk ? rc::kOk
                                                                          : rc::kUnstated;
}

TextValue SearchAlongFolders(Runtime& rt, TextValue folders, TextValue name) {
  ResultMark mark(rt.results());
  if (DataFileExists(rt, name)) return mark.Return(name);
  std::uint16_t from = 0;
  while (from <= folders.size() && !folders.empty()) {
    std::uint16_t comma = TextFindChar(folders, from, ',', Scan::kPlain);
    std::uint16_t end = comma == kNone ? folders.size() : comma;
    TextValue folder = TextSub(folders, from, static_cast<std::uint16_t>(end - from));
    if (!folder.empty()) {
      TextValue joined = JoinFolder(rt, folder, name);
      if (joined.present() && DataFileExists(rt, joined)) return mark.Return(joined);
    }
    if (comma == kNone) break;
    from = static_cast<std::uint16_t>(comma + 1);
  }
  return mark.Return(TextValue());
}

TextValue JoinFolder(Runtime& rt, TextValue folder, TextValue name) {
  ResultMark mark(rt.results());
  TextValue a = TextReplace(rt, folder, "/"_tv, "\\"_tv, Scan::kPlain);
  TextValue b = TextReplace(rt, name, "/"_tv, "\\"_tv, Scan::kPlain);
  if (a.missing()) return mark.Return(a);
  if (b.missing()) return mark.Return(b);
  bool sep = !a.empty() && a[a.len - 1] != '\\' && !b.empty() && b[0] != '\\';
  TextValue joined = sep ? TextJoin(rt, a, "\\"_tv, b) : rt.results().PushConcat(a, b);
  return mark.Return(joined);
}

TextValue FreshTemporaryName(Runtime& rt, TextValue extension) {
  DataStreams& ds = rt.store<DataStreams>();
  ResultMark mark(rt.results());
  if (ds.seed == 0) ds.seed = static_cast<std::uint32_t>(ClockOf(rt.platform()).Ticks()) | 1u;
  for (int tries = 0; tries < 64; ++tries) {
    ds.seed = ds.seed * 1103515245u + 12345u;
    unsigned n = (ds.seed >> 16) & 0x7FFF;
    TextValue name = TextFormat(rt, 64, "tmp%u.%v", n, &extension);
    if (name.missing()) return mark.Return(name);
    if (!DataFileExists(rt, name)) return mark.Return(name);
    rt.results().ReleaseTo(mark.mark());
  }
  return mark.Return(TextValue::Missing(rc::kFileExist));
}

}  // namespace vendalo
