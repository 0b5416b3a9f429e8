/*
 * Keeps a device file system in memory as a tree of nodes in which each folder owns its children.
 * Path operations other than PutFile start with Lookup, which yields the node, its parent folder
 * and the last name component; changes to the tree then go through the parent. A file's bytes and
 * times sit in a shared block of their own, so an open file goes on working after its node is
 * deleted, renamed or given new data. The standard streams stay outside the tree and share their
 * text and a capture flag with the file system object.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/device_names.h"
#include "platform/device_root.h"

namespace vendalo {

namespace {

// The fixed time used when there is no clock, so that dates are the same in every run.
DateTime DefaultTime() {
  DateTime t;
  t.year = 2000;
  t.month = 1;
  t.day = 1;
  return t;
}

// The data and times of one file, shared by its node and its open files.
struct FileData {
  std::string bytes;
  DateTime created, accessed, written;
};

// Orders names by their letters with A-Z lowered, then a prefix before the longer name. The last
// raw comparison separates names that differ only in case, "README" before "readme", so the order
// does not depend on how the children were stored.
bool NameLess(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

// A file node must have `data` before anyone else sees it, since FillInfo, Open and Copy
// dereference it unchecked. The directory and archive attributes are not kept in `extra`; FillInfo
// derives them from `dir`.
struct MemoryFileSystem::Node {
  std::string name;
  bool dir = false;
  std::uint32_t extra = 0;            // read-only, hidden, system bits
  std::shared_ptr<FileData> data;     // files
  DateTime created, written;          // folders
  std::vector<std::unique_ptr<Node>> children;

  // An exact match wins over one that differs in case. Among several of the latter the smallest in
  // byte order is taken, whatever the order of creation: with "Readme" and "README" present,
  // "readme" finds "README".
  Node* Child(std::string_view want) const {
    for (const auto& c : children) {
      if (c->name == want) return c.get();
    }
    Node* best = nullptr;
    for (const auto& c : children) {
      if (EqualIgnoringCase(FoldPlatformName(c->name), want) &&
          (!best || c->name < best->name)) {
        best = c.get();
      }
    }
    return best;
  }
  // Detaches a child and hands its ownership to the caller; dropping the result destroys the node
  // and everything below it. Nodes are allocated one by one, so pointers to the siblings stay
  // valid.
  std::unique_ptr<Node> Take(Node* child) {
    for (auto it = children.begin(); it != children.end(); ++it) {
      if (it->get() == child) {
        std::unique_ptr<Node> out = std::move(*it);
        children.erase(it);
        return out;
      }
    }
    return nullptr;
  }
  // True for the node itself as well as for anything below it; Rename needs both cases.
  bool Holds(const Node* other) const {
    if (this == other) return true;
    for (const auto& c : children) {
      if (c->Holds(other)) return true;
    }
    return false;
  }
};

namespace {

// An open file with its own position over bytes it shares with the node and other open files. A
// null `data_` marks it closed, and the calls that touch the data then answer kInvalidHandle.
class MemoryFile final : public File {
 public:
  MemoryFile(std::shared_ptr<FileData> data, unsigned mode, Clock* clock)
      : data_(std::move(data)), mode_(mode), clock_(clock) {}

  PlatformError Read(void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (!data_) return perr::kInvalidHandle;
    if (!(mode_ & open_mode::kRead)) return perr::kAccessDenied;
    const std::string& b = data_->bytes;
    // The position can lie past the end, after a Seek or when another open truncated the file. The
    // test keeps the unsigned subtraction below from wrapping; such a read succeeds with 0 bytes.
    if (pos_ < b.size()) {
      *got = static_cast<std::size_t>(std::min<std::uint64_t>(n, b.size() - pos_));
      std::memcpy(buf, b.data() + pos_, *got);
      pos_ += *got;
    }
    return perr::kOk;
  }

  PlatformError Write(const void* buf, std::size_t n, std::size_t* put) override {
    *put = 0;
    if (!data_) return perr::kInvalidHandle;
    if (!(mode_ & open_mode::kWrite)) return perr::kAccessDenied;
    std::string& b = data_->bytes;
    // The end is looked up at every write, so appends through several open files do not overwrite
    // each other.
    if (mode_ & open_mode::kAppend) pos_ = b.size();
    // Writing past the end fills the gap with zero bytes: 2 bytes at position 5 of a 3-byte file
    // make it 7 long, with bytes 3 and 4 zero.
    if (pos_ + n > b.size()) b.resize(static_cast<std::size_t>(pos_ + n), '\0');
    std::memcpy(b.data() + pos_, buf, n);
    pos_ += n;
    *put = n;
    data_->written = clock_ ? clock_->Now() : DefaultTime();
    return perr::kOk;
  }

  PlatformError Seek(std::uint64_t pos) override {
    if (!data_) return perr::kInvalidHandle;
    if (pos > 0xFFFFFFFFull) return perr::kSeek;  // keeps a test's memory in bounds
    pos_ = pos;
    return perr::kOk;
  }
  std::uint64_t Tell() override { return pos_; }
  PlatformError Size(std::uint64_t* size) override {
    *size = 0;
    if (!data_) return perr::kInvalidHandle;
    *size = data_->bytes.size();
    return perr::kOk;
  }
  PlatformError Flush() override { return data_ ? perr::kOk : perr::kInvalidHandle; }
  PlatformError Close() override {
    data_.reset();
    return perr::kOk;
  }

 private:
  std::shared_ptr<FileData> data_;
  unsigned mode_;
  Clock* clock_;
  std::uint64_t pos_ = 0;
};

// One standard stream. All consoles of a file system share the same strings and capture flag, so
// switching the flag also affects those already open; only the byte count and the closed state
// belong to the single object.
class MemoryConsole final : public File {
 public:
  MemoryConsole(StandardStream which, std::shared_ptr<bool> capture,
                std::shared_ptr<std::string> in, std::shared_ptr<std::string> out,
                std::shared_ptr<std::string> log)
      : which_(which), capture_(std::move(capture)), in_(std::move(in)), out_(std::move(out)),
        log_(std::move(log)) {}

  PlatformError Read(void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (closed_) return perr::kInvalidHandle;
    if (which_ != StandardStream::kInput) return perr::kAccessDenied;
    // While output is captured, input looks like end of file: success with 0 bytes, and the
    // waiting text stays untouched.
    if (*capture_) return perr::kOk;
    *got = std::min(n, in_->size());
    std::memcpy(buf, in_->data(), *got);
    // What is read is removed from the shared text, so another input console continues after it.
    in_->erase(0, *got);
    passed_ += *got;
    return perr::kOk;
  }
  PlatformError Write(const void* buf, std::size_t n, std::size_t* put) override {
    *put = 0;
    if (closed_) return perr::kInvalidHandle;
    if (which_ == StandardStream::kInput) return perr::kAccessDenied;
    (*capture_ ? *log_ : *out_).append(static_cast<const char*>(buf), n);
    *put = n;
    passed_ += n;
    return perr::kOk;
  }
  PlatformError Seek(std::uint64_t) override {
    return closed_ ? perr::kInvalidHandle : perr::kSeek;
  }
  std::uint64_t Tell() override { return passed_; }
  PlatformError Size(std::uint64_t* size) override {
    *size = 0;
    return closed_ ? perr::kInvalidHandle : perr::kNotSupported;
  }
  PlatformError Flush() override { return closed_ ? perr::kInvalidHandle : perr::kOk; }
  PlatformError Close() override {
    closed_ = true;
    return perr::kOk;
  }

 private:
  StandardStream which_;
  std::shared_ptr<bool> capture_;
  std::shared_ptr<std::string> in_, out_, log_;
  std::uint64_t passed_ = 0;
  bool closed_ = false;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem(Clock* clock)
    : clock_(clock),
      root_(std::make_unique<Node>()),
      capture_(std::make_shared<bool>(false)),
      console_in_(std::make_shared<std::string>()),
      console_out_(std::make_shared<std::string>()),
      console_log_(std::make_shared<std::string>()) {
  // Must come before the CreateFolder call below: Lookup gives no parent when the root is not a
  // folder, and the failure would go unnoticed because the result is dropped.
  root_->dir = true;
  root_->created = root_->written = Now();
  (void)CreateFolder(kMyDocuments);
}

MemoryFileSystem::~MemoryFileSystem() = default;

DateTime MemoryFileSystem::Now() const { return clock_ ? clock_->Now() : DefaultTime(); }

// Succeeds for any name that can be split, found or not; callers tell the cases apart by the
// pointers. With only "\a" present, "\a\b" gives no node but parent "a" (kNotFound), while "\x\b"
// gives neither (kPathNotFound). An empty `leaf` means the root, which is its own parent here.
PlatformError MemoryFileSystem::Lookup(std::string_view name, Node** node, Node** parent,
                                       std::string* leaf) const {
  *node = nullptr;
  *parent = nullptr;
  leaf->clear();
  std::vector<std::string> comps;
  if (PlatformError e = SplitDeviceName(name, &comps)) return e;
  Node* at = root_.get();
  Node* up = root_.get();
  for (const std::string& c : comps) {
    up = at;
    at = (at && at->dir) ? at->Child(c) : nullptr;
    // A file in the middle of a path cannot be a parent, so "\file\x" ends as a missing path.
    if (up && !up->dir) up = nullptr;
  }
  *node = at;
  *parent = comps.empty() ? root_.get() : up;
  if (!comps.empty()) *leaf = comps.back();
  return perr::kOk;
}

void MemoryFileSystem::FillInfo(const Node& n, FileInfo* info) {
  info->name = n.name;
  // The type bits come from the node's kind, so SetAttributes cannot change them.
  info->attributes = n.extra | (n.dir ? file_attr::kDirectory : file_attr::kArchive);
  if (!n.name.empty() && n.name[0] == '.') info->attributes |= file_attr::kHidden;  // as on the host
  if (n.dir) {
    info->size = 0;
    info->created = n.created;
    info->accessed = n.written;
    info->written = n.written;
  } else {
    info->size = n.data->bytes.size();
    info->created = n.data->created;
    info->accessed = n.data->accessed;
    info->written = n.data->written;
  }
}

// Makes the missing folders on the way. Below a folder just made everything is new, so the errors
// can only arise before the tree has been changed. An existing file keeps its spelling and
// attributes, and its read-only bit is not consulted.
PlatformError MemoryFileSystem::PutFile(std::string_view name, std::string_view data) {
  std::vector<std::string> comps;
  if (PlatformError e = SplitDeviceName(name, &comps)) return e;
  if (comps.empty()) return perr::kAccessDenied;
  Node* at = root_.get();
  for (std::size_t i = 0; i + 1 < comps.size(); ++i) {
    Node* next = at->Child(comps[i]);
    if (!next) {
      auto made = std::make_unique<Node>();
      made->name = comps[i];
      made->dir = true;
      made->created = made->written = Now();
      next = made.get();
      at->children.push_back(std::move(made));
    }
    if (!next->dir) return perr::kPathNotFound;
    at = next;
  }
  Node* file = at->Child(comps.back());
  if (file && file->dir) return perr::kAccessDenied;
  if (!file) {
    auto made = std::make_unique<Node>();
    made->name = comps.back();
    file = made.get();
    at->children.push_back(std::move(made));
  }
  // A new block rather than a change in place: files already open keep reading the old contents.
  file->data = std::make_shared<FileData>();
  file->data->bytes.assign(data);
  file->data->created = file->data->accessed = file->data->written = Now();
  return perr::kOk;
}

bool MemoryFileSystem::GetFile(std::string_view name, std::string* data) const {
  Node *n, *p;
  std::string leaf;
  if (Lookup(name, &n, &p, &leaf) || !n || n->dir) return false;
  *data = n->data->bytes;
  return true;
}

PlatformError MemoryFileSystem::SetAttributes(std::string_view name, std::uint32_t attributes) {
  Node *n, *p;
  std::string leaf;
  if (PlatformError e = Lookup(name, &n, &p, &leaf)) return e;
  if (!n) return p ? perr::kNotFound : perr::kPathNotFound;
  // The three bits are replaced as a set, so a bit left out of `attributes` is cleared. Others are
  // dropped without an error.
  n->extra = attributes & (file_attr::kReadOnly | file_attr::kHidden | file_attr::kSystem);
  return perr::kOk;
}

// Replaces input not yet read. The string object stays the same, so consoles already open see the
// new text.
void MemoryFileSystem::SetConsoleInput(std::string_view data) { console_in_->assign(data); }

PlatformError MemoryFileSystem::Open(std::string_view name, unsigned mode,
                                     std::unique_ptr<File>* file) {
  file->reset();
  using namespace open_mode;
  bool reads = mode & kRead, writes = mode & kWrite;
  // Append and truncate make sense only for writing, and an open must ask for reading or writing
  // at least.
  if ((!reads && !writes) || ((mode & (kAppend | kTruncate)) && !writes)) {
    return perr::kInvalidParameter;
  }
  Node *n, *p;
  std::string leaf;
  if (PlatformError e = Lookup(name, &n, &p, &leaf)) return e;
  if (leaf.empty()) return perr::kAccessDenied;
  if (n) {
    if (n->dir || (n->extra & file_attr::kSystem)) return perr::kAccessDenied;
    if (writes && (n->extra & file_attr::kReadOnly)) return perr::kAccessDenied;
    // The refusals come before truncation, so a failed open leaves the contents as they were.
    if ((mode & kCreate) && (mode & kExclusive)) return perr::kAlreadyExists;
    if (mode & kTruncate) {
      // Clears the shared block itself, so other open files see the file become empty at once,
      // unlike with PutFile or Copy.
      n->data->bytes.clear();
      n->data->written = Now();
    }
  } else {
    if (!p) return perr::kPathNotFound;
    if (!(mode & kCreate)) return perr::kNotFound;
    auto made = std::make_unique<Node>();
    made->name = leaf;
    made->data = std::make_shared<FileData>();
    made->data->created = made->data->accessed = made->data->written = Now();
    n = made.get();
    p->children.push_back(std::move(made));
  }
  *file = std::make_unique<MemoryFile>(n->data, mode, clock_);
  return perr::kOk;
}

PlatformError MemoryFileSystem::OpenStandard(StandardStream which, std::unique_ptr<File>* file) {
  *file = std::make_unique<MemoryConsole>(which, capture_, console_in_, console_out_,
                                          console_log_);
  return perr::kOk;
}

// Only the last component may act as a pattern; the folder before it is resolved by Lookup. No
// match is reported as kNotFound, not as success with an empty list.
PlatformError MemoryFileSystem::Find(std::string_view pattern, std::vector<FileInfo>* found) {
  found->clear();
  std::vector<std::string> comps;
  if (PlatformError e = SplitDeviceName(pattern, &comps)) return e;
  if (comps.empty()) return perr::kNotFound;
  std::string want = comps.back();
  comps.pop_back();
  std::string folder;
  for (const std::string& c : comps) folder += "\\" + c;
  Node *n, *p;
  std::string leaf;
  if (PlatformError e = Lookup(folder, &n, &p, &leaf)) return e;
  if (!n || !n->dir) return perr::kPathNotFound;
  bool wild = HasWildcard(want);
  for (const auto& c : n->children) {
    // Patterns are matched against the folded name, while FillInfo reports the stored one. Several
    // children can match even without a wildcard, when their names differ only in case.
    std::string folded = FoldPlatformName(c->name);
    if (wild ? !MatchWildcard(want, folded) : !EqualIgnoringCase(want, folded)) continue;
    FileInfo info;
    FillInfo(*c, &info);
    found->push_back(std::move(info));
  }
  if (found->empty()) return perr::kNotFound;
  std::sort(found->begin(), found->end(),
            [](const FileInfo& a, const FileInfo& b) { return NameLess(a.name, b.name); });
  return perr::kOk;
}

PlatformError MemoryFileSystem::Stat(std::string_view name, FileInfo* info) {
  *info = FileInfo{};
  Node *n, *p;
  std::string leaf;
  if (PlatformError e = Lookup(name, &n, &p, &leaf)) return e;
  if (!n) return p ? perr::kNotFound : perr::kPathNotFound;
  FillInfo(*n, info);
  return perr::kOk;
}

PlatformError MemoryFileSystem::SetWriteTime(std::string_view name, const DateTime& when) {
  Node *n, *p;
  std::string leaf;
  if (PlatformError e = Lookup(name, &n, &p, &leaf)) return e;
  if (!n) return p ? perr::kNotFound : perr::kPathNotFound;
  // The name is checked first, so a bad date for a missing file reports the missing file.
  if (!IsValidDateTime(when)) return perr::kInvalidParameter;
  (n->dir ? n->written : n->data->written) = when;
  return perr::kOk;
}

PlatformError MemoryFileSystem::CreateFolder(std::string_view name) {
  Node *n, *p;
  std::string leaf;
  if (PlatformError e = Lookup(name, &n, &p, &leaf)) return e;
  if (n) return perr::kAlreadyExists;
  if (!p) return perr::kPathNotFound;
  auto made = std::make_unique<Node>();
  made->name = leaf;
  made->dir = true;
  made->created = made->written = Now();
  p->children.push_back(std::move(made));
  return perr::kOk;
}

PlatformError MemoryFileSystem::RemoveFolder(std::string_view name) {
  Node *n, *p;
  std::string leaf;
  if (PlatformError e = Lookup(name, &n, &p, &leaf)) return e;
  if (!n) return p ? perr::kNotFound : perr::kPathNotFound;
  // The empty leaf protects the root, which has no parent to be taken from.
  if (leaf.empty() || !n->dir) return perr::kAccessDenied;
  if (!n->children.empty()) return perr::kDirNotEmpty;
  p->Take(n);
  return perr::kOk;
}

PlatformError MemoryFileSystem::Delete(std::string_view name) {
  Node *n, *p;
  std::string leaf;
  if (PlatformError e = Lookup(name, &n, &p, &leaf)) return e;
  if (!n) return p ? perr::kNotFound : perr::kPathNotFound;
  if (leaf.empty() || n->dir || (n->extra & file_attr::kReadOnly)) return perr::kAccessDenied;
  // The returned node is dropped, which destroys it. The bytes live on while an open file still
  // shares them.
  p->Take(n);
  return perr::kOk;
}

// Moves the node itself, so a folder takes its contents along and attributes and times stay. An
// existing target is never overwritten; Replace does that.
PlatformError MemoryFileSystem::Rename(std::string_view old_name, std::string_view new_name) {
  Node *from, *from_parent, *to, *to_parent;
  std::string from_leaf, to_leaf;
  if (PlatformError e = Lookup(old_name, &from, &from_parent, &from_leaf)) return e;
  if (!from) return from_parent ? perr::kNotFound : perr::kPathNotFound;
  if (from_leaf.empty()) return perr::kAccessDenied;
  if (PlatformError e = Lookup(new_name, &to, &to_parent, &to_leaf)) return e;
  if (to_leaf.empty()) return perr::kAlreadyExists;
  // Finding the source itself is allowed, so "\readme" can be renamed to "\README" to change its
  // case.
  if (to && to != from) return perr::kAlreadyExists;
  if (!to_parent) return perr::kPathNotFound;
  // Without this, renaming "\a" to "\a\b" would hang the folder under itself and cut it off from
  // the root.
  if (from->Holds(to_parent)) return perr::kInvalidParameter;  // a folder into itself
  std::unique_ptr<Node> moved = from_parent->Take(from);
  moved->name = to_leaf;
  to_parent->children.push_back(std::move(moved));
  return perr::kOk;
}

// Copies bytes and write time but not the attributes: a new target starts with none, an existing
// one keeps its own. Creation and access times are set to now.
PlatformError MemoryFileSystem::Copy(std::string_view from, std::string_view to,
                                     bool fail_if_exists) {
  Node *src, *src_parent, *dst, *dst_parent;
  std::string src_leaf, dst_leaf;
  if (PlatformError e = Lookup(from, &src, &src_parent, &src_leaf)) return e;
  if (!src) return src_parent ? perr::kNotFound : perr::kPathNotFound;
  if (src->dir || (src->extra & file_attr::kSystem)) return perr::kAccessDenied;
  if (PlatformError e = Lookup(to, &dst, &dst_parent, &dst_leaf)) return e;
  if (dst_leaf.empty()) return perr::kAccessDenied;
  if (!dst_parent) return perr::kPathNotFound;
  if (dst) {
    if (fail_if_exists) return perr::kAlreadyExists;
    if (dst->dir || (dst->extra & file_attr::kReadOnly)) return perr::kAccessDenied;
    // Tested after the read-only check, so copying a read-only file onto itself reports
    // kAccessDenied.
    if (dst == src) return perr::kSharingViolation;
  } else {
    auto made = std::make_unique<Node>();
    made->name = dst_leaf;
    dst = made.get();
    dst_parent->children.push_back(std::move(made));
  }
  auto copy = std::make_shared<FileData>(*src->data);
  copy->created = copy->accessed = Now();
  dst->data = std::move(copy);  // open files of the old target keep the old data
  return perr::kOk;
}

// Puts a finished temporary file in the place of `name`, whether or not that exists. The node of
// the temporary file moves, so its attributes and times come with it, and the old file's
// attributes go.
PlatformError MemoryFileSystem::Replace(std::string_view temp_name, std::string_view name) {
  Node *from, *from_parent, *to, *to_parent;
  std::string from_leaf, to_leaf;
  if (PlatformError e = Lookup(temp_name, &from, &from_parent, &from_leaf)) return e;
  if (!from) return from_parent ? perr::kNotFound : perr::kPathNotFound;
  if (from_leaf.empty() || from->dir) return perr::kAccessDenied;
  if (PlatformError e = Lookup(name, &to, &to_parent, &to_leaf)) return e;
  if (!to_parent) return perr::kPathNotFound;
  if (to_leaf.empty()) return perr::kAccessDenied;
  // Has to return before the target is removed, because that would destroy the source too.
  if (to == from) return perr::kOk;
  if (to) {
    if (to->dir || (to->extra & file_attr::kReadOnly)) return perr::kAccessDenied;
    to_leaf = to->name;  // the old file's spelling stays
    // Destroys the old node; `from` stays valid even in the same folder, since only the owning
    // pointers shift in the list. Files open on the old contents keep them.
    to_parent->Take(to);
  }
  std::unique_ptr<Node> moved = from_parent->Take(from);
  moved->name = to_leaf;
  to_parent->children.push_back(std::move(moved));
  return perr::kOk;
}

}  // namespace vendalo
