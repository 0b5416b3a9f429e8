/*
 * Writes the trace line that the statement loop asks for before it acts on a statement. The file
 * is opened and closed for each line, so no stream stays in use between statements.
 */
#include "script/script_trace.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/stream_table.h"
#include "lang/system_variables.h"

namespace vendalo {

bool TracingStatements(Runtime& rt) {
  return TestStateBits(rt, sysvar::kTrace, kTraceStatementsBit);
}

void TraceStatement(Runtime& rt, std::uint16_t number, TextValue keyword, TextValue text) {
  ResultMark mark(rt.results());
  // Formatting can record an error of its own; putting this copy back keeps the record the run
  // had.
  ErrorRecord saved = rt.error();
  TextValue line = TextFormat(rt, 0xFFFF, "%u\t%v %v\r\n", unsigned{number}, &keyword, &text);
  rt.error() = saved;  // a line too long for a temporary is simply not written
  if (line.missing()) return;
  StreamTable& streams = rt.store<StreamTable>();
  std::uint16_t s = streams.Open(TextValue(kTraceFileName, sizeof kTraceFileName - 1),
                                 open_flag::kAppend | open_flag::kQuiet);
  if (s >= StreamTable::kEntries) return;
  (void)streams.Write(s, StreamTable::kAtEnd, line);
  (void)streams.Close(s);
}

}  // namespace vendalo
