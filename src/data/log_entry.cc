/*
 * Builds one dated entry on the result stack and appends it to a log file that is opened and
 * closed within the call. The texts are copied first, then the file is opened, and the entry is
 * formatted and written only after that. The mark drops the temporaries on all ways out.
 */
#include "data/log_entry.h"

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/data_io.h"
#include "data/stream_table.h"
#include "lang/dates.h"
#include "platform/clock.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

// Element 10 of list 9: the application's log file name.
constexpr std::uint16_t kLogNameElement = 10;
// Element 2 of the environment list: the application code; its first two
// characters are the application prefix.
constexpr std::uint16_t kApplicationElement = 2;

}  // namespace

Code LogEntry(Runtime& rt, TextValue text, TextValue log_name) {
  ResultMark mark(rt.results());
  // The caller's text may be a view of storage that later calls move, so a copy is used from here
  // on. A missing text is logged as an empty one.
  TextValue body = rt.results().PushCopy(text.missing() ? TextValue() : text);
  TextValue name = log_name;
  if (name.empty()) name = rt.strings().Get(strlist::kMisc, kLogNameElement);
  if (name.empty()) {
    // With the application code "AB01" the name becomes "ABlog.txt".
    TextValue prefix = TextSub(rt.strings().Get(strlist::kEnvironment, kApplicationElement), 0, 2);
    name = rt.results().PushConcat(prefix, "log.txt"_tv);
  } else {
    name = rt.results().PushCopy(name);
  }
  if (body.missing() || name.missing()) return mark.Release(rc::kOutOfMemory);

  std::uint16_t stream = kNoStream;
  if (OpenDataStream(rt, name, DataOpen::kReadWrite, &stream) != rc::kOk)
    return mark.Release(SetErrorDetail(rt, rc::kFileNotFound, name));
  // Date and time come from one reading of the clock, so they agree even around midnight.
  DateTime now = ClockOf(rt.platform()).Now();
  TextValue date = ShowDate(rt, DateToText(rt, DateNumber(now)), 2);
  // A date that cannot be built is left blank and does not stop the entry.
  if (date.missing()) date = TextValue();
  TextValue entry = TextFormat(rt, 0xFFFF,
                               "*****************************\r\n Date:%v - Time:%02d:%02d - "
                               "User:%s\r\n%v\r\n**********************\r\n\r\n",
                               &date, now.hour, now.minute, "0", &body);
  Code c = rc::kOk;
  if (entry.missing()) {
    c = entry.code();
  } else if (rt.store<StreamTable>().Write(stream, StreamTable::kAtEnd, entry) != entry.len) {
    c = rc::kFileIo;
  }
  // The stream is closed after a failed write too, and a close failure is reported only when
  // nothing failed before it.
  if (CloseDataStream(rt, stream) != rc::kOk && !c) c = rc::kFileIo;
  return mark.Release(c);
}

}  // namespace vendalo
