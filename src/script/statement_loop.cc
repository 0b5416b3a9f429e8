#include "script/statement_loop.h"

#include "lang/work_budget.h"

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"
#include "script/action_statements.h"
#include "script/bracket_substitution.h"
#include "script/call_statement.h"
#include "script/keywords.h"
#include "script/script_store.h"
#include "script/script_trace.h"

namespace vendalo {

namespace {

// The run's own state.  The statement table and texts are the compiled
// script's (its storage cannot go while the run is active); position and
// return stack are the run's.
struct Run {
  Runtime& rt;
  const CompiledScript script;  // a copy of the record taken at the start
  std::uint16_t* return_stack;
  std::uint16_t position;
  std::uint16_t depth = 0;
  std::uint8_t flags;
  std::uint16_t base;        // result-stack mark of the run
  bool has_value = false;    // the last expression's value is at base + 1
  std::uint8_t value_kind = 1;
};

struct StepOutcome {
  Code code = 0;
  bool action = false;  // stopped on an action statement (at the position)
};

// The last expression's value, or the empty text, to the script value list.
Code LeaveValue(Run& run) {
  ResultStack& rs = run.rt.results();
  ResultMark mark(rs);
  TextValue value;
  std::uint8_t kind = 1;
  if (run.has_value) {
    value = rs.TopText();
    kind = run.value_kind;
    if (kind == kNumberResult) value = NumberToText(run.rt, ResultStack::AsNumber(value));
    if (value.missing()) return value.code();
  }
  run.rt.store<ScriptStore>().last_value_kind = kind;
  return run.rt.strings().Append(strlist::kScriptValues, value);
}

Code Expression(Run& run, TextValue text) {
  ResultStack& rs = run.rt.results();
  rs.ReleaseTo(run.base);
  run.has_value = false;
  TextValue t = SubstituteBrackets(run.rt, text);
  if (t.missing()) return t.code();
  Code r = Evaluate(run.rt, t);
  if (r >= 128 || r == rc::kUserCanceled) {
    rs.ReleaseTo(run.base);
    return r;
  }
  if (r != kNumberResult && r != kTextResult) {  // a warning: no value to keep
    rs.ReleaseTo(run.base);
    return rc::kOk;
  }
  if (rs.top() != run.base + 1) {  // the substituted text lies below the value
    TextValue v = rs.TopText();
    if (r == kTextResult) {
      v = rs.ReturnText(run.base, v);
    } else {
      const std::int32_t n = ResultStack::AsNumber(v);
      rs.ReleaseTo(run.base);
      v = rs.PushNumber(n);
    }
    if (v.missing()) return v.code();
  }
  run.has_value = true;
  run.value_kind = static_cast<std::uint8_t>(r);
  return rc::kOk;
}

// The condition of an IF or a loop: 1 true, 0 false, or a code from 122 up.
Code Condition(Run& run, TextValue text) {
  ResultMark mark(run.rt.results());
  TextValue t = SubstituteBrackets(run.rt, text);
  if (t.missing()) return t.code();
  return ConditionTest(run.rt, t);
}

// Carries out the statement at index i (the position is already past it).
// *ended is set when the statement ends the run without a code.
Code Carry(Run& run, const Statement& st, TextValue text, bool* ended) {
  switch (st.code) {
    case stmt::kExpression:
      return Expression(run, text);
    case stmt::kGoto:
      run.position = st.target;
      return rc::kOk;
    case stmt::kGosub:
      if (run.depth == kReturnStackDepth) return rc::kPrcStackError;
      run.return_stack[run.depth++] = run.position;
      run.position = st.target;
      return rc::kOk;
    case stmt::kReturn:
      if (run.depth == 0) {
        *ended = true;
      } else {
        run.position = run.return_stack[--run.depth];
      }
      return rc::kOk;
    case stmt::kCall:
    case stmt::kLocalVars: {
      ResultMark mark(run.rt.results());
      TextValue t = SubstituteBrackets(run.rt, text);
      if (t.missing()) return t.code();
      return st.code == stmt::kCall ? RunCallStatement(run.rt, t) : RunLocalVars(run.rt, t);
    }
    case stmt::kLoop:
    case stmt::kElse:
      run.position = st.target;
      return rc::kOk;
    case stmt::kLoopWhile:
    case stmt::kLoopUntil:
    case stmt::kIf:
    case stmt::kIfTrue:
    case stmt::kDoWhile:
    case stmt::kIfFalse:
    case stmt::kDoUntil: {
      Code c = Condition(run, text);
      if (c >= rc::kUserCanceled) return c;
      // The truth value that makes each of them jump.
      const bool jump_when = st.code == stmt::kLoopWhile || st.code == stmt::kIfFalse ||
                             st.code == stmt::kDoUntil;
      if ((c == 1) == jump_when) run.position = st.target;
      return rc::kOk;
    }
    default:  // ENDIF, DO
      return rc::kOk;
  }
}

// Steps statements until END, an action statement or a code from 122 up.
StepOutcome Step(Run& run) {
  for (;;) {
    if (Code c = ChargeWork(run.rt)) return StepOutcome{c, false};
    const bool past_end = run.position >= run.script.count;
    const Statement st =
        past_end ? Statement{stmt::kEnd, 0} : run.script.statements[run.position];
    const TextValue text = past_end ? TextValue() : run.script.Text(run.position);
    if (TracingStatements(run.rt)) {
      TraceStatement(run.rt, static_cast<std::uint16_t>(run.position + 1), KeywordName(st.code),
                     text);
    }
    if (st.code == stmt::kEnd) {
      return StepOutcome{(run.flags & loop_flag::kLeaveValue) ? LeaveValue(run) : Code{0}, false};
    }
    // The cancel query of the progress display would be asked here; this
    // system has no progress display, so a run is never cancelled.
    if (IsAction(st.code)) return StepOutcome{0, true};
    ++run.position;
    bool ended = false;
    Code c = Carry(run, st, text, &ended);
    if (c >= rc::kUserCanceled) return StepOutcome{c, false};
    if (ended) return StepOutcome{0, false};
  }
}

// Undoes what a whole-script run left of the data files: snapshots pushed
// and file structures added.  Nothing of it is reported, so the error
// record and the detail are kept as they are.
void CleanUp(Runtime& rt, const ScriptDataLink& link, std::uint16_t snapshots,
             std::uint16_t files) {
  if (!link.snapshot_depth && !link.dictionary_files) return;
  ResultMark mark(rt.results());
  ErrorRecord saved = rt.error();
  TextValue detail = rt.results().PushCopy(ErrorDetail(rt));
  if (link.snapshot_depth && link.restore_snapshot) {
    for (std::uint16_t d = link.snapshot_depth(rt); d > snapshots;) {
      if (link.restore_snapshot(rt)) break;
      std::uint16_t now = link.snapshot_depth(rt);
      if (now >= d) break;  // a restore that pops nothing would never end
      d = now;
    }
  }
  if (link.dictionary_files) {
    for (std::uint16_t n = link.dictionary_files(rt); n > files;) {
      if (!link.restore_temp_structure || link.restore_temp_structure(rt)) break;
      std::uint16_t now = link.dictionary_files(rt);
      if (now >= n) break;
      n = now;
    }
  }
  rt.error() = saved;
  if (detail.present()) (void)SetErrorDetail(rt, 0, detail);
}

}  // namespace

Code RunStatements(Runtime& rt, std::uint16_t index, std::uint16_t start, std::uint8_t flags) {
  ScriptStore& store = rt.store<ScriptStore>();
  CompiledScript* record = store.at(index);
  if (!record) return RecordError(rt, 1, module::kExecRunTime, rc::kInternalError,
                                  rc::kInternalError);
  // The first run of a script uses the script's own return stack; a run
  // entered while another is active on the same script gets one of its own,
  // so that neither overwrites the other's return positions.
  std::uint16_t own_stack[kReturnStackDepth];
  ResultStack& rs = rt.results();
  Run run{rt, *record, record->active_runs ? own_stack : record->return_stack, start, 0, flags,
          rs.TakeMark()};
  ++record->active_runs;
  const std::uint32_t serial = record->serial;

  const ScriptDataLink link = store.data_link;
  const std::uint16_t snapshots = link.snapshot_depth ? link.snapshot_depth(rt) : 0;
  const std::uint16_t files = link.dictionary_files ? link.dictionary_files(rt) : 0;

  StepOutcome out;
  std::uint16_t action_number = 0;  // statement number of the action that ended the run
  std::uint16_t action_code = 0;
  for (;;) {
    ClearErrorRecord(rt);
    DeleteErrorDetail(rt);
    out = Step(run);
    if (!out.action) break;
    action_code = run.script.statements[run.position].code;
    action_number = static_cast<std::uint16_t>(run.position + 1);
    StatementHandlerFn handler = CurrentStatementHandler(rt);
    if (!handler) {
      out.code = rc::kFeatureRemoved;
      break;
    }
    ResultMark mark(rs);
    TextValue text = run.script.Text(run.position);
    ++run.position;
    TextValue t = SubstituteBrackets(rt, text);
    out.code = t.missing() ? t.code() : RunActionStatement(rt, handler, action_code, t);
    if (out.code) break;
    action_code = 0;
  }
  rs.ReleaseTo(run.base);

  if (out.code <= 128 && (flags & loop_flag::kWholeScript)) CleanUp(rt, link, snapshots, files);

  if (out.code) {
    (void)RecordError(rt, 1, module::kExecRunTime, out.code, out.code);
    const std::uint16_t number = action_code ? action_number : run.position;
    TextValue keyword = action_code ? KeywordName(action_code) : TextValue();
    TextValue text = number ? run.script.Text(static_cast<std::uint16_t>(number - 1)) : TextValue();
    TextValue line = TextFormat(rt, 0xFFFF, "Line: %u (+ remmarks):\r\n%v %v", unsigned{number},
                                &keyword, &text);
    if (line.present()) (void)SetErrorDetail(rt, out.code, line, true);
    rs.ReleaseTo(run.base);
  }

  std::uint16_t now = store.IndexOfSerial(serial);
  if (CompiledScript* r = store.at(now)) {
    --r->active_runs;
    r->result = out.code;
  }
  return out.code;
}

}  // namespace vendalo
