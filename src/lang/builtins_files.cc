// Built-ins over files and scripts: EXEC$, READ$ and WRITE.  The file work
// is done by the stream table and the whole-file operations (src/data);
// scripts are reached through hook 1.
#include <cstdint>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/paths.h"
#include "data/stream_table.h"
#include "data/whole_files.h"
#include "lang/builtin_handlers.h"
#include "lang/calculation_file.h"
#include "lang/calculation_update.h"
#include "lang/script_runner_hook.h"

namespace vendalo::builtins {

namespace {

// Runs scripts and calculation files and moves text between expressions and files or streams. A
// number as the first argument of READ$ or WRITE means a stream in the stream table; otherwise it
// is a file name for the whole-file operations. The top values of the 16-bit range serve as
// special positions and counts, and their meaning depends on the built-in and on which of the two
// paths is taken.
constexpr std::int32_t kEnd = 0xFFFF;          // position: the end (WRITE), current (READ$)
constexpr std::int32_t kUpdateCalc = 0xFFFE;   // WRITE: update a calculation file
constexpr std::int32_t kReplaceFile = 0xFFFD;  // WRITE: delete the file first
constexpr std::int32_t kOneLine = 0xFFFF;      // READ$ count: one line
constexpr char kEndOfFile = 26;

// Numbers out of range become 0xFFFF, since a plain cast would turn 65537 into stream 1.
std::uint16_t StreamNumber(std::int32_t n) {
  return n < 0 || n > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(n);
}

}  // namespace

// EXEC$(name [; entry]).
Code Execute(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 2)) return r;
  Runtime& rt = call.rt();
  TextValue name, entry;
  if (Code r = call.Text(1, TextValue(), &name)) return r;
  if (Code r = call.Text(2, TextValue(), &entry)) return r;
  TextValue extension = SplitPath(rt, name, part::kExtension);
  if (extension.missing()) return extension.code();
  // A name without an extension is a script, one with an extension a calculation file. Giving an
  // entry forces the script path even when there is an extension.
  if (extension.empty() || call.Given(2)) {
    ScriptRunner run = GetScriptRunner(rt);
    if (!run) {
      (void)RecordError(rt, 1, module::kExecRunTime, rc::kFeatureRemoved, 0);
      return SetErrorDetail(rt, rc::kFeatureRemoved, "EXEC$()"_tv);
    }
    // The flag asks the runner to leave the script's value on the script list. The next line pops
    // it, which keeps that list from growing with each call.
    if (Code r = run(rt, entry, name, run_flag::kLeaveValue)) return r;
    return call.ReturnText(rt.strings().PopValue(strlist::kScriptValues));
  }
  Code r = RunCalculationFile(rt, name, true);
  // Codes below 128 count as success, and the result is then an empty text.
  if (r >= 128) return r;
  return call.ReturnText(TextValue());
}

// READ$(file name or stream number [; position [0]] [; count [65535]]).
Code Read(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 3)) return r;
  Runtime& rt = call.rt();
  std::int32_t position = 0, count = kOneLine;
  if (Code r = call.Integer(2, 0, &position)) return r;
  if (Code r = call.Integer(3, kOneLine, &count)) return r;
  if (position < 0 || count < 0 || count > 0xFFFF) return rc::kSyntaxError;
  if (!call.IsNumber(1)) {
    TextValue name;
    if (Code r = call.Text(1, TextValue(), &name)) return r;
    // For a named file the position goes through unchanged; the special meaning of 65535 is
    // applied only to streams below.
    return call.ReturnText(ReadWhole(rt, name, static_cast<std::uint32_t>(position),
                                     static_cast<std::uint16_t>(count)));
  }
  std::int32_t n = 0;
  if (Code r = call.Integer(1, 0, &n)) return r;
  StreamTable& streams = rt.store<StreamTable>();
  const std::uint16_t stream = StreamNumber(n);
  // A count of 0 reads nothing and only asks about the end: character 26 at the end, an empty text
  // before it.
  if (count == 0) {
    static constexpr char kEof[1] = {kEndOfFile};
    return call.ReturnText(streams.AtEnd(stream) ? TextValue(kEof, 1) : TextValue());
  }
  const std::uint16_t size = count == kOneLine ? StreamTable::kLineBuffer
                                               : static_cast<std::uint16_t>(count);
  TextValue buffer = rt.results().PushBytes(size, 255);
  if (buffer.missing()) return buffer.code();
  // The buffer just pushed must still be on top of the result stack here, because the read writes
  // straight into it.
  char* data = rt.results().TopData();
  const std::uint32_t at =
      position == kEnd ? StreamTable::kCurrent : static_cast<std::uint32_t>(position);
  // The count goes along with the size because 65535 asks for one line, while the size gives the
  // room in the buffer.
  std::uint16_t got = streams.Read(stream, at, static_cast<std::uint16_t>(count), data, size);
  // A failed read gives the same empty text as an empty line; a call with count 0 can tell whether
  // the stream is at its end.
  if (got == StreamTable::kFailed) got = 0;
  return call.ReturnText(TextValue(data, got));
}

// WRITE(file name or stream number; position; text).
Code Write(BuiltinCall& call) {
  if (Code r = call.ExpectCount(3, 3)) return r;
  Runtime& rt = call.rt();
  std::int32_t position = 0;
  TextValue text;
  if (Code r = call.Integer(2, 0, &position)) return r;
  if (Code r = call.Text(3, TextValue(), &text)) return r;
  if (position < 0) return rc::kSyntaxError;
  if (call.IsNumber(1)) {
    std::int32_t n = 0;
    if (Code r = call.Integer(1, 0, &n)) return r;
    // Only 65535 is special for a stream; 65534 and 65533 are ordinary offsets here.
    const std::uint32_t at =
        position == kEnd ? StreamTable::kAtEnd : static_cast<std::uint32_t>(position);
    return call.ReturnInteger(rt.store<StreamTable>().Write(StreamNumber(n), at, text));
  }
  TextValue name;
  if (Code r = call.Text(1, TextValue(), &name)) return r;
  // The calculation update is handled first and gets the name as written; placeholders are
  // replaced only for the plain writes below.
  if (position == kUpdateCalc) {
    Code r = UpdateCalculationFile(rt, name, text);
    if (r >= 128) return r;
    return call.ReturnInteger(r);
  }
  TextValue replaced = ReplacePlaceholders(rt, name);
  if (replaced.missing()) return replaced.code();
  // For named files 65533 to 65535 are taken as commands and cannot be reached as offsets, while
  // 65532 and 65536 can.
  std::uint32_t at = position == kEnd           ? StreamTable::kAtEnd
                     : position == kReplaceFile ? kNewFile
                                                : static_cast<std::uint32_t>(position);
  return call.ReturnInteger(WriteAt(rt, replaced, at, text));
}

}  // namespace vendalo::builtins
