// The undo log of a document write: every record operation and every
// relational update part that the write has done, in order, with the
// record images needed to take it back.
//
// A relational update text (update 0 and the selected update, joined with
// ";") is applied and undone one top-level part at a time, so that a write
// that fails inside the updates of a record knows exactly which parts took
// effect.  Each part is one statement of the update language (typically one
// FILEREL call, which reads, changes and saves one record of another file).
//
// Records are found again by their record number: the key-1 value of the
// image is sought and the run of equal keys walked to the number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The top-level parts of an update text: split at ";" outside quotes and
// parentheses, each trimmed, empty parts left out.
std::vector<std::string> UpdateParts(TextValue text);

class DocumentWriteLog final {
 public:
  explicit DocumentWriteLog(Runtime& rt) : rt_(rt) {}

  // Record operations on file f (the current half as the operation wrote
  // it; the record is the file's current record).  Each is done without
  // updates; the result is the operation's (0 or a status below 128 counts
  // as done, except status 7, which is returned as it is and not noted).
  [[nodiscard]] Code Insert(std::uint16_t f);
  // Saves the current half over the current record (whose saved half is
  // the record as it stands in the file).
  [[nodiscard]] Code Save(std::uint16_t f);
  // Deletes the current record (the current half as read).
  [[nodiscard]] Code Delete(std::uint16_t f);
  // Notes an insert done by someone else (the line writer): record r of f
  // with the current half as its image.
  void NoteInserted(std::uint16_t f, std::uint32_t r);

  // The update text of file f for `selection` ("" for the file's default),
  // the definitions loaded first; the current record as it stands decides
  // the selection.  One new temporary (or a missing text with the code).
  TextValue Updates(std::uint16_t f, TextValue selection);
  // Applies each part of `text` for `image` (the record as it is written),
  // noting every part that took effect.  0 or the failing part's code.
  [[nodiscard]] Code Apply(std::uint16_t f, TextValue image, TextValue text);
  // Takes back each part of `text` for `image` (the record as it was).
  [[nodiscard]] Code Undo(std::uint16_t f, TextValue image, TextValue text);

  // Takes back every noted step, last first; stops at the first step that
  // cannot be taken back and returns its code (0 when all were).  The steps
  // not taken back (the failing one among them) stay in the log.
  [[nodiscard]] Code Rollback();
  // The steps as bytes, for keeping them until a later Rollback, and read
  // back; Restore replaces the log and is false (the log empty) for bytes
  // that Serialize did not make.
  std::string Serialize() const;
  bool Restore(const unsigned char* bytes, std::uint32_t size);
  // Forgets the steps (the write succeeded).
  void Clear() { steps_.clear(); }
  std::size_t size() const { return steps_.size(); }

 private:
  enum class Kind : std::uint8_t { kInserted, kSaved, kDeleted, kApplied, kUndone };
  struct Step {
    Kind kind;
    std::uint16_t file;
    std::uint32_t record;  // kInserted, kSaved
    std::string before;    // kSaved, kDeleted, kUndone: the record as it was
    std::string after;     // kInserted, kSaved, kApplied: the record as written
    std::string part;      // kApplied, kUndone
  };
  Code TakeBack(const Step& s);
  Code PositionOn(std::uint16_t f, std::uint32_t r, const std::string& image);

  Runtime& rt_;
  std::vector<Step> steps_;
};

}  // namespace vendalo
