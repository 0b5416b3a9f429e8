// The open-file table: one control record ("DataFileCtrl") and one
// in-memory index per dictionary file, for as long as the runtime runs.
// There is no separate handle: a data file is always named by its
// dictionary number (0: the current file, _CURFIL, where an operation
// resolves it).
//
// Opening a file in a mode opens its data file through the stream table,
// and (unless the mode has no index) its index file, whose lists are then
// kept in memory (data/index_file.h) until the file is closed or
// committed, and kept in step with the other programs that share the file
// through its journal (data/shared_index.h).  Exclusive mode guards the file with a lock file at the root.
// The record operations themselves are in data/record_engine.h.
//
// A control-record request for a file that is not declared reports the
// assertion "DataFileCtrl" and fails (168) without touching anything.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "data/data_constants.h"
#include "data/index_file.h"
#include "data/index_journal.h"

namespace vendalo {

class RelationalUpdates;

struct ControlRecord {
  std::uint16_t current_key = 1;
  std::uint16_t last_status = recstat::kEndOfFile;
  std::uint16_t data_stream = 0xFFFF;   // kNoStream when closed
  std::uint16_t update_base = 0xFFFF;   // first string of the file's updates in list 7
  std::uint16_t record_lists[3] = {0, 0, 0};
  std::uint8_t mode = 0;                // 0 closed, else openmode bits
};

class OpenFiles final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kOpenFiles;
  // Device names are shorter than this (the stream table refuses longer).
  static constexpr std::uint16_t kNameRoom = 384;

  struct Slot {
    ControlRecord control;
    FileIndex index;
    // The names the file was opened under (temporary names included), so
    // that commit and close reach the same files.
    char data_name[kNameRoom] = {};
    char index_name[kNameRoom] = {};
    std::uint16_t data_name_len = 0;
    std::uint16_t index_name_len = 0;
    bool locked = false;     // this open made the lock file
    bool temporary = false;  // opened on fresh temporary files (deleted at close)
    // The journal shared with the other programs that have the file open
    // (data/shared_index.h); not open for temporary files.
    IndexJournal journal;
    // The record this program last read by navigating or finding, or
    // wrote, and its bytes then: a save or delete finds a concurrent
    // change by comparing the record in the data file with them and with
    // the saved half.
    std::uint32_t seen_record = 0xFFFFFFFF;
    std::vector<char> seen_image;
    // The current record, when another program deleted it (or changed it
    // out of the list) since this one positioned on it.
    std::uint32_t lost_record = 0xFFFFFFFF;
    // A view of the data file that record reads copy from (null: they
    // read the file), and how much of it the file held when last asked.
    std::unique_ptr<FileMapping> data_view;
    std::uint64_t data_view_valid = 0;
    // The largest size this program saw the data file have.
    std::uint64_t data_size_seen = 0;
    TextValue data_file() const { return TextValue(data_name, data_name_len); }
    TextValue index_file() const { return TextValue(index_name, index_name_len); }
  };

  explicit OpenFiles(Runtime&) {}
  // The slot of dictionary file f (1..30); null otherwise.  No assertion:
  // see FileControl.
  Slot* slot(std::uint16_t f) { return f >= 1 && f <= kMaxDataFiles ? &slots_[f - 1] : nullptr; }
  // The relational updates the save phase calls (data/save_phase.h).
  RelationalUpdates* updates() const { return updates_; }
  void set_updates(RelationalUpdates* u) { updates_ = u; }

 private:
  Slot slots_[kMaxDataFiles];
  RelationalUpdates* updates_ = nullptr;
};

// The control record of file f (no resolving of 0).  Null, with the
// assertion "DataFileCtrl" reported, when f is not a declared file.
ControlRecord* FileControl(Runtime& rt, std::uint16_t f);
// The slot of a declared file f (no resolving of 0), or null (with the
// assertion).
OpenFiles::Slot* FileSlot(Runtime& rt, std::uint16_t f);
bool IsFileOpen(Runtime& rt, std::uint16_t f);

// Opens file f (0: the current file) in `mode` (openmode bits; 0 closes).
// The same mode as now changes nothing (0).  Otherwise the record buffer is
// blanked, a file open in another mode is closed first, and the file is
// opened; the result is then the status of reading the first record of the
// current key (0 or 2); with mode 16 (no index) always 2, end of file.
// Failures: 168 (file not declared); 169 (record length 0); 175 (exclusive
// mode and the lock file exists: recorded under DataFile, the detail
// naming the lock file, its holder or that the holder is gone, and how to
// remove it); 65535 (the data file cannot
// be opened after a retry, recorded by the stream table); 130 (the index
// file is damaged or cannot be read; recorded under DataFile with the
// index file's name as detail) or 145.  A failed open leaves the file
// closed, removes a lock file it made and writes nothing.
[[nodiscard]] Code OpenDataFile(Runtime& rt, std::uint16_t f, std::uint8_t mode);
// Closes file f (0: current) when it is open: saves the index if it
// changed, closes both streams, removes the lock file this open made (and
// the temporary files of a temporary open) and resets the control record.
// 0 or the index save's code (130).
[[nodiscard]] Code CloseDataFile(Runtime& rt, std::uint16_t f);
// Closes and reopens the data file by its name, saves the index if it
// changed and reads it back (which gives its lists new room).  Returns
// `code` when it is not 0, else 0 or the failure: 131 when the data file
// cannot be reopened, 130 from the index.  The current record stays
// current.
[[nodiscard]] Code CommitDataFile(Runtime& rt, std::uint16_t f, Code code);
// 175 when file f (0: current) is open read only, recorded under DataFile
// with the data file's name as detail; else 0.  Every operation that writes
// records asks this first.
[[nodiscard]] Code RefuseReadOnly(Runtime& rt, std::uint16_t f);
// Closes every open file; the first failure's code.
[[nodiscard]] Code CloseAllDataFiles(Runtime& rt);

// The current key of f (f not resolved: 65535 for file 0 or an undeclared
// file).
std::uint16_t CurrentKey(Runtime& rt, std::uint16_t f);
// Sets the current key of f (0: current file); k 65535 keeps the key but
// makes it at least 1.  0, or 168 when k is not a key of the file.
[[nodiscard]] Code SetCurrentKey(Runtime& rt, std::uint16_t f, std::uint16_t k);
// The status of the last record operation of f (0: current file); 2 for an
// undeclared file.
std::uint16_t LastStatus(Runtime& rt, std::uint16_t f);

// A file's state: its control record, its place in the index and both
// record halves.
struct FileState {
  ControlRecord control;
  std::uint32_t position = 0;
  std::uint32_t record = 0xFFFFFFFF;  // the record at that place, when there was one
  TextValue buffer;                   // copy on the result stack
};
// Saves the state of f (0: current).  The buffer copy is one new slot on
// the result stack, which the caller releases; 0 or 168 / 169 / 145.
[[nodiscard]] Code SaveFileState(Runtime& rt, std::uint16_t f, FileState* out);
// Puts the state back: control record words, buffer and the place in the
// index.  When records were inserted or deleted meanwhile, the place is
// found again by the saved record number.
[[nodiscard]] Code RestoreFileState(Runtime& rt, std::uint16_t f, const FileState& state);

// The last status when it is above 1; otherwise 2 when the current record's
// value of the current key, cut to the bound's length, lies beyond the
// bound (above it without flag 4, below it with flag 4); else 0.  An empty
// bound is always within.
std::uint16_t WithinBound(Runtime& rt, std::uint16_t f, std::uint16_t flags, TextValue bound);

}  // namespace vendalo
