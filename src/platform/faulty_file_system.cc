/*
 * Wraps another file system and consults a shared plan before passing calls on, so that chosen
 * calls fail without touching the base. A call that has an Op first goes through Plan::Check,
 * which counts it and returns either an error or 0; only on 0 does the base see the call. Open and
 * OpenStandard wrap the base's file in a FaultyFile that holds the same plan through a shared_ptr.
 * Faults, limits and resets made later on the file system therefore act on files that are already
 * open.
 */
#include "platform/faulty_file_system.h"

#include <algorithm>

namespace vendalo {

// Op values index both arrays directly, so kCount must stay the last enumerator and new kinds go
// before it.
struct FaultyFileSystem::Plan {
  struct Fault {
    int countdown = 0;  // 0: none armed; 1: the next call fails
    bool sticky = false;
    bool firing = false;  // sticky and already fired
    PlatformError error = perr::kGeneralFailure;
  };
  Fault faults[static_cast<int>(Op::kCount)];
  int calls[static_cast<int>(Op::kCount)] = {};
  std::size_t read_limit = 0;
  std::size_t write_limit = 0;

  // Counts the call; the error to answer, or 0 to go ahead.
  PlatformError Check(Op op) {
    int i = static_cast<int>(op);
    ++calls[i];
    Fault& f = faults[i];
    // Tested before the countdown, because a sticky fault that has fired leaves countdown at 0,
    // which on its own would mean that nothing is armed.
    if (f.firing) return f.error;
    if (f.countdown == 0) return perr::kOk;
    // With FailAt(op, 3) the countdown goes 3, 2, 1 and the first two calls pass; the third brings
    // it to 0 and gets the error. Without sticky it then rests at 0, so later calls pass again.
    if (--f.countdown > 0) return perr::kOk;
    if (f.sticky) f.firing = true;
    return f.error;
  }
};

namespace {

// Owns the base's open file and shares the plan. The out counts are zeroed before the plan is
// asked, so a planned failure reports no bytes moved.
class FaultyFile final : public File {
 public:
  FaultyFile(std::unique_ptr<File> base, std::shared_ptr<FaultyFileSystem::Plan> plan)
      : base_(std::move(base)), plan_(std::move(plan)) {}

  PlatformError Read(void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (PlatformError e = plan_->Check(FaultyFileSystem::Op::kRead)) return e;
    // The request is cut before the base sees it, so the base's position advances only by what the
    // caller receives. With a limit of 4, a read of 10 asks the base for 4 and still succeeds.
    if (plan_->read_limit) n = std::min(n, plan_->read_limit);
    return base_->Read(buf, n, got);
  }
  PlatformError Write(const void* buf, std::size_t n, std::size_t* put) override {
    *put = 0;
    if (PlatformError e = plan_->Check(FaultyFileSystem::Op::kWrite)) return e;
    // With a limit of 4, a write of 10 puts 4 bytes in the base, sets *put to 4 and answers
    // kDiskFull; a write of exactly 4 succeeds. An error of the base itself takes precedence over
    // kDiskFull.
    if (plan_->write_limit && n > plan_->write_limit) {
      PlatformError e = base_->Write(buf, plan_->write_limit, put);
      return e ? e : perr::kDiskFull;
    }
    return base_->Write(buf, n, put);
  }
  PlatformError Seek(std::uint64_t pos) override {
    if (PlatformError e = plan_->Check(FaultyFileSystem::Op::kSeek)) return e;
    return base_->Seek(pos);
  }
  // Tell, Flush and Lock have no Op, so they are neither counted nor failed.
  std::uint64_t Tell() override { return base_->Tell(); }
  PlatformError Size(std::uint64_t* size) override {
    *size = 0;
    if (PlatformError e = plan_->Check(FaultyFileSystem::Op::kSize)) return e;
    return base_->Size(size);
  }
  PlatformError Flush() override { return base_->Flush(); }
  // Shares the kRead count and countdown with Read. It calls the base's ReadAt rather than the
  // inherited default, which would go through Seek and Read here and count one transfer several
  // times.
  PlatformError ReadAt(std::uint64_t pos, void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (PlatformError e = plan_->Check(FaultyFileSystem::Op::kRead)) return e;
    if (plan_->read_limit) n = std::min(n, plan_->read_limit);
    return base_->ReadAt(pos, buf, n, got);
  }
  PlatformError WriteAt(std::uint64_t pos, const void* buf, std::size_t n,
                        std::size_t* put) override {
    *put = 0;
    if (PlatformError e = plan_->Check(FaultyFileSystem::Op::kWrite)) return e;
    if (plan_->write_limit && n > plan_->write_limit) {
      PlatformError e = base_->WriteAt(pos, buf, plan_->write_limit, put);
      return e ? e : perr::kDiskFull;
    }
    return base_->WriteAt(pos, buf, n, put);
  }
  PlatformError Lock(FileLock kind) override { return base_->Lock(kind); }
  // No view: every read goes through ReadAt, where faults can be planned.
  PlatformError Close() override {
    if (PlatformError e = plan_->Check(FaultyFileSystem::Op::kClose)) {
      (void)base_->Close();  // the handle is gone either way
      return e;
    }
    return base_->Close();
  }

 private:
  std::unique_ptr<File> base_;
  std::shared_ptr<FaultyFileSystem::Plan> plan_;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem* base)
    : base_(base), plan_(std::make_shared<Plan>()) {}

FaultyFileSystem::~FaultyFileSystem() = default;

void FaultyFileSystem::FailAt(Op op, int nth, PlatformError error, bool sticky) {
  Plan::Fault& f = plan_->faults[static_cast<int>(op)];
  // Starting from a blank fault also clears firing, so arming an operation again ends an earlier
  // sticky failure. The call count is kept.
  f = Plan::Fault{};
  if (nth <= 0) return;
  f.countdown = nth;
  f.sticky = sticky;
  f.error = error;
}

void FaultyFileSystem::LimitReads(std::size_t max) { plan_->read_limit = max; }
void FaultyFileSystem::LimitWrites(std::size_t max) { plan_->write_limit = max; }
int FaultyFileSystem::calls(Op op) const { return plan_->calls[static_cast<int>(op)]; }

void FaultyFileSystem::Reset() {
  // The contents are overwritten rather than the pointer replaced, since open files hold the same
  // Plan and would otherwise keep the old one. The read and write limits are cleared too.
  Plan fresh;
  *plan_ = fresh;
}

PlatformError FaultyFileSystem::Open(std::string_view name, unsigned mode,
                                     std::unique_ptr<File>* file) {
  file->reset();
  if (PlatformError e = plan_->Check(Op::kOpen)) return e;
  std::unique_ptr<File> inner;
  if (PlatformError e = base_->Open(name, mode, &inner)) return e;
  *file = std::make_unique<FaultyFile>(std::move(inner), plan_);
  return perr::kOk;
}

PlatformError FaultyFileSystem::OpenStandard(StandardStream which, std::unique_ptr<File>* file) {
  // Opening a stream is not counted, but the stream is wrapped, so its later reads, writes and
  // closes follow the plan.
  file->reset();
  std::unique_ptr<File> inner;
  if (PlatformError e = base_->OpenStandard(which, &inner)) return e;
  *file = std::make_unique<FaultyFile>(std::move(inner), plan_);
  return perr::kOk;
}

PlatformError FaultyFileSystem::Find(std::string_view pattern, std::vector<FileInfo>* found) {
  found->clear();
  if (PlatformError e = plan_->Check(Op::kFind)) return e;
  return base_->Find(pattern, found);
}

PlatformError FaultyFileSystem::Stat(std::string_view name, FileInfo* info) {
  // A planned failure returns before the base is called and leaves *info as the caller passed it.
  if (PlatformError e = plan_->Check(Op::kStat)) return e;
  return base_->Stat(name, info);
}

PlatformError FaultyFileSystem::SetWriteTime(std::string_view name, const DateTime& when) {
  return base_->SetWriteTime(name, when);
}

PlatformError FaultyFileSystem::CreateFolder(std::string_view name) {
  if (PlatformError e = plan_->Check(Op::kCreateFolder)) return e;
  return base_->CreateFolder(name);
}

PlatformError FaultyFileSystem::RemoveFolder(std::string_view name) {
  // Shares one countdown with Delete: after FailAt(Op::kDelete, 2), a Delete followed by a
  // RemoveFolder fails the RemoveFolder.
  if (PlatformError e = plan_->Check(Op::kDelete)) return e;
  return base_->RemoveFolder(name);
}

PlatformError FaultyFileSystem::Delete(std::string_view name) {
  if (PlatformError e = plan_->Check(Op::kDelete)) return e;
  return base_->Delete(name);
}

PlatformError FaultyFileSystem::Rename(std::string_view old_name, std::string_view new_name) {
  if (PlatformError e = plan_->Check(Op::kRename)) return e;
  return base_->Rename(old_name, new_name);
}

PlatformError FaultyFileSystem::Copy(std::string_view from, std::string_view to,
                                     bool fail_if_exists) {
  // The whole copy is one kCopy call; the reads and writes the base does inside it do not pass
  // through the plan.
  if (PlatformError e = plan_->Check(Op::kCopy)) return e;
  return base_->Copy(from, to, fail_if_exists);
}

PlatformError FaultyFileSystem::Replace(std::string_view temp_name, std::string_view name) {
  if (PlatformError e = plan_->Check(Op::kReplace)) return e;
  return base_->Replace(temp_name, name);
}

}  // namespace vendalo
