/*
 * Handles files in single calls: a stream is opened, used and closed again on each path that
 * obtained one, so no entry stays taken between calls. Reads build their text on the result stack.
 * Writes take one of two routes: a new file with an acceptable name goes through whole-file
 * replacement without a stream, anything else through an update open that keeps the bytes outside
 * the written range.
 */
#include "data/whole_files.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/file_replacement.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"

namespace vendalo {

std::uint32_t FileSize(Runtime& rt, TextValue name) {
  StreamTable& streams = rt.store<StreamTable>();
  std::uint16_t s = streams.Open(name, open_flag::kReadOnly);
  if (s >= StreamTable::kEntries) return 0;
  std::uint32_t size = streams.Size(s);
  streams.Close(s);
  return size;
}

TextValue ReadWhole(Runtime& rt, TextValue name, std::uint32_t offset, std::uint16_t count,
                    std::uint16_t open_flags) {
  if (name.missing()) return name;
  ResultMark mark(rt.results());
  StreamTable& streams = rt.store<StreamTable>();
  std::uint16_t s = streams.Open(name, open_flags);
  // One test covers both failure forms: 65535 for a recorded one and, with the quiet bit, a code
  // such as 164, also above the last entry, 39.
  if (s >= StreamTable::kEntries) return TextValue::Missing(rc::kUnstated);
  std::uint32_t want = count;
  if (count == kRest) {
    std::uint32_t size = streams.Size(s);
    // A 100-byte file read from offset 40 wants 60 bytes; from 100 or beyond it wants 0, where the
    // unsigned subtraction could wrap.
    want = size > offset ? size - offset : 0;
  }
  if (want > 0xFFFF) {
    streams.Close(s);
    return TextValue::Missing(rc::kOutOfMemory);
  }
  TextValue out = rt.results().PushBytes(static_cast<std::uint16_t>(want), 0);
  if (out.missing()) {
    streams.Close(s);
    return mark.Return(TextValue::Missing(rc::kOutOfMemory));
  }
  char* buf = rt.results().TopData();
  // Read answers 65535 when nothing was read, which would make an empty result missing, so 0 bytes
  // skip the call.
  std::uint16_t got = want == 0 ? 0
                                : streams.Read(s, offset, static_cast<std::uint16_t>(want), buf,
                                               static_cast<std::uint16_t>(want));
  streams.Close(s);
  if (got != want) return mark.Return(TextValue::Missing(rc::kUnstated));
  mark.Disarm();
  return out;
}

TextValue ReadAsOneLine(Runtime& rt, TextValue name, TextValue separator) {
  if (separator.missing()) return separator;
  ResultMark mark(rt.results());
  TextValue all = ReadWhole(rt, name, 0, kRest);
  // Pairs go first; replacing LF before them would leave their CRs behind.
  all = TextReplace(rt, all, "\r\n"_tv, separator, Scan::kPlain);
  all = TextReplace(rt, all, "\n"_tv, separator, Scan::kPlain);
  return mark.Return(all);
}

std::uint16_t WriteAt(Runtime& rt, TextValue name, std::uint32_t position, TextValue text) {
  if (name.missing() || text.missing()) return StreamTable::kFailed;
  if (position == kNewFile && !name.empty() && name.len < StreamTable::kMaxName &&
      name.view() != "CON") {
    // A new file replaces the old one whole, or leaves it as it was.
    PlatformError e = ReplaceWholeFile(FilesOf(rt.platform()), name.view(), text.view());
    return e ? StreamTable::kFailed : text.len;
  }
  if (position == kNewFile) position = 0;  // refused by the open below, or the console
  StreamTable& streams = rt.store<StreamTable>();
  std::uint16_t s = streams.Open(name, open_flag::kReadWrite);
  if (s >= StreamTable::kEntries) return StreamTable::kFailed;
  std::uint16_t n = streams.Write(s, position, text);
  // A failure reported only at close still voids a complete count.
  if (streams.Close(s) != rc::kOk) n = StreamTable::kFailed;
  return n;
}

Code WriteText(Runtime& rt, TextValue name, std::uint32_t position, TextValue text) {
  std::uint16_t n = WriteAt(rt, name, position, text);
  return (text.present() && n == text.len && n != StreamTable::kFailed) ? rc::kOk : rc::kFileIo;
}

}  // namespace vendalo
