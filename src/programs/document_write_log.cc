// The undo log of a document write.
#include "programs/document_write_log.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/relational_updates.h"
#include "data/save_phase.h"

namespace vendalo {

// Splits an update text at semicolons that stand outside quotes and parentheses; the parts are
// trimmed and empty ones dropped. For `A(1;2);B;` the first semicolon is at depth 1 and stays, so
// the result is `A(1;2)` and `B`, and the empty tail after the last semicolon vanishes.
std::vector<std::string> UpdateParts(TextValue text) {
  std::vector<std::string> parts;
  const std::string_view s = text.view();
  std::size_t start = 0;
  int depth = 0;
  char quote = 0;
  auto add = [&](std::size_t end) {
    TextValue part = TextTrim(TextValue(s.data() + start, static_cast<std::uint16_t>(end - start)));
    if (!part.empty()) parts.push_back(part.str());
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Inside quotes only the same quote character ends the quoting, so parentheses, semicolons and
    // the other quote are plain text there. A quote left open keeps the rest of the text in one
    // part.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // An unmatched closing parenthesis is ignored; a negative depth would stop later semicolons
      // from splitting.
      if (depth > 0) --depth;
    } else if (c == ';' && depth == 0) {
      add(i);
      start = i + 1;
    }
  }
  // The last part has no semicolon after it, so it is added here.
  add(s.size());
  return parts;
}

namespace {

std::string CurrentImage(Runtime& rt, std::uint16_t f) {
  return RecordView(rt, f, half::kCurrent).str();
}

}  // namespace

// A step is logged only once the engine has done it. The concurrent-change status is tested apart
// from IsError because it too means that nothing was inserted.
Code DocumentWriteLog::Insert(std::uint16_t f) {
  std::string image = CurrentImage(rt_, f);
  Code c = InsertRecord(rt_, f);
  if (IsError(c) || c == recstat::kConcurrentChange) return c;
  steps_.push_back({Kind::kInserted, f, CurrentRecordNumber(rt_, f), {}, std::move(image), {}});
  return c;
}

// Logs an insert made elsewhere. The image comes from the current half, so call it while the
// buffer still holds the inserted record.
void DocumentWriteLog::NoteInserted(std::uint16_t f, std::uint32_t r) {
  steps_.push_back({Kind::kInserted, f, r, {}, CurrentImage(rt_, f), {}});
}

// The saved half supplies the old image and the current half the new one, both copied before the
// save. Undoing needs both: the new image to find the record by its key, the old one to write
// back.
Code DocumentWriteLog::Save(std::uint16_t f) {
  const std::uint32_t r = CurrentRecordNumber(rt_, f);
  std::string before = RecordView(rt_, f, half::kSaved).str();
  std::string after = CurrentImage(rt_, f);
  Code c = SaveRecordChanges(rt_, f);
  if (IsError(c) || c == recstat::kConcurrentChange) return c;
  steps_.push_back({Kind::kSaved, f, r, std::move(before), std::move(after), {}});
  return c;
}

Code DocumentWriteLog::Delete(std::uint16_t f) {
  std::string before = CurrentImage(rt_, f);
  Code c = DeleteRecord(rt_, f, 0);
  if (IsError(c) || c == recstat::kConcurrentChange) return c;
  // No record number is kept, since a delete is undone by inserting the image again and not by
  // finding a record.
  steps_.push_back({Kind::kDeleted, f, kNoRecord, std::move(before), {}, {}});
  return c;
}

// Returns the update text for the record in the buffer, using the file's default selection when
// none is given. Without relational updates the text is empty, which Apply and Undo take as
// nothing to do.
TextValue DocumentWriteLog::Updates(std::uint16_t f, TextValue selection) {
  RelationalUpdates* updates = GetRelationalUpdates(rt_);
  if (!updates) return rt_.results().PushCopy(TextValue());
  if (Code c = LoadUpdates(rt_, f, selection)) return TextValue::Missing(c);
  ResultMark mark(rt_.results());
  TextValue chosen = selection.empty() ? DefaultUpdateSelection(rt_, f) : selection;
  if (chosen.missing()) return mark.Return(chosen);
  return mark.Return(updates->Collect(rt_, f, chosen));
}

// Applies the parts one by one and logs each as its own step, so when the third of three fails,
// the first two are in the log for Rollback.
Code DocumentWriteLog::Apply(std::uint16_t f, TextValue image, TextValue text) {
  RelationalUpdates* updates = GetRelationalUpdates(rt_);
  if (!updates || text.empty()) return rc::kOk;
  const std::string record = image.str();
  for (std::string& part : UpdateParts(text)) {
    ResultMark mark(rt_.results());
    // The image is laid in again for each part, so every part starts from the same record whatever
    // the one before left in the buffer.
    if (Code c = SetRecord(rt_, f, half::kCurrent, TextValue::Of(record))) return c;
    if (Code c = updates->Apply(rt_, f, TextValue::Of(part)); IsError(c)) return c;
    steps_.push_back({Kind::kApplied, f, kNoRecord, {}, record, std::move(part)});
  }
  return rc::kOk;
}

// The mirror of Apply: the image goes into the saved half, and the logged step is taken back by
// applying the part again.
Code DocumentWriteLog::Undo(std::uint16_t f, TextValue image, TextValue text) {
  RelationalUpdates* updates = GetRelationalUpdates(rt_);
  if (!updates || text.empty()) return rc::kOk;
  const std::string record = image.str();
  for (std::string& part : UpdateParts(text)) {
    ResultMark mark(rt_.results());
    if (Code c = SetRecord(rt_, f, half::kSaved, TextValue::Of(record))) return c;
    if (Code c = updates->Undo(rt_, f, TextValue::Of(part)); IsError(c)) return c;
    steps_.push_back({Kind::kUndone, f, kNoRecord, record, {}, std::move(part)});
  }
  return rc::kOk;
}

// Makes record r current by searching for the key 1 value of its image. Several records may share
// that key, so it steps through them until the number matches; running out of equal keys is an
// internal error.
Code DocumentWriteLog::PositionOn(std::uint16_t f, std::uint32_t r, const std::string& image) {
  ResultMark mark(rt_.results());
  TextValue key = KeyValue(rt_, f, 1, TextValue::Of(image));
  if (key.missing()) return mark.Release(key.code());
  Code c = Find(rt_, f, 1, key, 0);
  while (c == recstat::kPositioned) {
    if (CurrentRecordNumber(rt_, f) == r) return mark.Release(rc::kOk);
    c = Navigate(rt_, f, navflag::kNext);
    if (c != recstat::kPositioned) break;
    TextValue now = CurrentKeyValue(rt_, f, 1);
    if (now.missing() || now.view() != key.view()) break;
  }
  return mark.Release(IsError(c) ? c : rc::kInternalError);
}

// Reverses one step by calling the engine directly rather than the logging methods, which would
// add new steps to the log while Rollback is emptying it.
Code DocumentWriteLog::TakeBack(const Step& s) {
  RelationalUpdates* updates = GetRelationalUpdates(rt_);
  switch (s.kind) {
    case Kind::kApplied:
      if (Code c = SetRecord(rt_, s.file, half::kSaved, TextValue::Of(s.after))) return c;
      return updates ? updates->Undo(rt_, s.file, TextValue::Of(s.part)) : rc::kOk;
    case Kind::kUndone:
      if (Code c = SetRecord(rt_, s.file, half::kCurrent, TextValue::Of(s.before))) return c;
      return updates ? updates->Apply(rt_, s.file, TextValue::Of(s.part)) : rc::kOk;
    case Kind::kInserted: {
      if (Code c = PositionOn(s.file, s.record, s.after)) return c;
      Code c = DeleteRecord(rt_, s.file, 0);
      // Rollback stops only on what IsError accepts, so a concurrent change is turned into an
      // error; otherwise the step would be dropped as if taken back.
      return c == recstat::kConcurrentChange ? rc::kInternalError : c;
    }
    case Kind::kSaved: {
      // Positioning comes before the old image is laid in, because the save goes to the record the
      // file stands on.
      if (Code c = PositionOn(s.file, s.record, s.after)) return c;
      if (Code c = SetRecord(rt_, s.file, half::kCurrent, TextValue::Of(s.before))) return c;
      Code c = SaveRecordChanges(rt_, s.file);
      return c == recstat::kConcurrentChange ? rc::kInternalError : c;
    }
    case Kind::kDeleted: {
      if (Code c = SetRecord(rt_, s.file, half::kCurrent, TextValue::Of(s.before))) return c;
      Code c = InsertRecord(rt_, s.file);
      return c == recstat::kRepeatedKey ? rc::kOk : c;
    }
  }
  return rc::kOk;
}

// Works from the newest step back and removes a step only after it is taken back. On failure that
// step and all earlier ones remain, so a later call resumes at the same place.
Code DocumentWriteLog::Rollback() {
  while (!steps_.empty()) {
    ResultMark mark(rt_.results());
    if (Code c = TakeBack(steps_.back()); IsError(c)) return c;
    steps_.pop_back();
  }
  return rc::kOk;
}

namespace {

// Writes four bytes, lowest first, whatever the machine's byte order: 300 becomes 2C 01 00 00.
void PutNumber(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, const std::string& text) {
  PutNumber(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}

// A cursor over serialized bytes. Both reads check what is left before taking it and return false
// when the data is too short.
struct Reader {
  const unsigned char* p;
  std::uint32_t left;
  bool Number(std::uint32_t* v) {
    if (left < 4) return false;
    *v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    p += 4;
    left -= 4;
    return true;
  }
  bool Text(std::string* text) {
    std::uint32_t n = 0;
    if (!Number(&n) || n > left) return false;
    text->assign(reinterpret_cast<const char*>(p), n);
    p += n;
    left -= n;
    return true;
  }
};

constexpr std::uint32_t kLogMagic = 0x474F4C44;  // "DLOG"

}  // namespace

// Layout: magic, step count, then for each step a number with the kind in its low byte and the
// file above it, the record number and three length-prefixed texts. Restore must read the same
// order.
std::string DocumentWriteLog::Serialize() const {
  std::string out;
  PutNumber(out, kLogMagic);
  PutNumber(out, static_cast<std::uint32_t>(steps_.size()));
  for (const Step& s : steps_) {
    PutNumber(out, static_cast<std::uint32_t>(s.kind) | static_cast<std::uint32_t>(s.file) << 8);
    PutNumber(out, s.record);
    PutText(out, s.before);
    PutText(out, s.after);
    PutText(out, s.part);
  }
  return out;
}

// The present steps are dropped first, so a failed restore leaves an empty log. Null bytes count
// as size 0 and fail at the magic.
bool DocumentWriteLog::Restore(const unsigned char* bytes, std::uint32_t size) {
  steps_.clear();
  Reader r{bytes, bytes ? size : 0};
  std::uint32_t magic = 0, count = 0;
  if (!r.Number(&magic) || magic != kLogMagic || !r.Number(&count)) return false;
  // Steps gather in a local list and replace the log only when every one has been read and no
  // bytes are left over.
  std::vector<Step> steps;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t head = 0;
    Step s{};
    if (!r.Number(&head) || (head & 0xFF) > static_cast<std::uint32_t>(Kind::kUndone) ||
        !r.Number(&s.record) || !r.Text(&s.before) || !r.Text(&s.after) || !r.Text(&s.part))
      return false;
    s.kind = static_cast<Kind>(head & 0xFF);
    s.file = static_cast<std::uint16_t>(head >> 8);
    steps.push_back(std::move(s));
  }
  if (r.left != 0) return false;
  steps_ = std::move(steps);
  return true;
}

}  // namespace vendalo
