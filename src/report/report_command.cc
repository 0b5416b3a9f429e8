// The Report program: command forms, definition, report run, selection
// and device resolution.
#include "report/report_command.h"

#include "core/catalog.h"
#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/line_reader.h"
#include "data/open_file_snapshots.h"
#include "data/open_files.h"
#include "data/record_engine.h"
#include "data/scans.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "report/condition_join.h"
#include "report/report_keywords.h"
#include "report/print_document.h"
#include "screen/bracket_substitution.h"
#include "screen/accept_form.h"
#include "screen/field_values.h"
#include "screen/screen_record.h"
#include "screen/window_records.h"
#include "script/script_loader.h"

namespace vendalo {
namespace {

constexpr std::uint16_t kDefinitionLayout = 1;
constexpr std::int32_t kScrStatKept = 8;
constexpr std::int32_t kUpStatNoSelection = 4;
constexpr TextValue kDefaultReportFile = "\\My Documents\\reports.txt"_tv;
constexpr TextValue kDialogLimits =
    "FN$TRIM(FN$PARM(_$(.envvar;.dialog);1);'FIT'),FN$TRIM(FN$PARM(_$(.envvar;.dialog);2);'FIT')"_tv;
constexpr TextValue kDeviceOptions[] = {"/LP"_tv, "/WD"_tv, "/ST"_tv, "/VW"_tv};
constexpr TextValue kLimitsTitle = "0081"_tv;
constexpr std::uint16_t kCapturedValues = 32;  // string list of the captured value lists
constexpr std::uint16_t kAcceptValues = 7;     // the last accept's values in string list 9

Code Fail(Runtime& rt, Code code, TextValue detail) {
  RecordError(rt, 1, module::kDevices, code, 0);
  return SetErrorDetail(rt, code, detail);
}

// Whether a value reads as an expression: a quoted text, a number, a
// call or a formula with operators, or a bare name that is a variable.
// Anything else (a file or device name, a device specification with its
// options) is taken as written.
bool LooksLikeExpression(Runtime& rt, TextValue t) {
  if (t.empty()) return false;
  const char c0 = t[0];
  if (c0 == '\'' || c0 == '"' || c0 == '(' || c0 == '-' || (c0 >= '0' && c0 <= '9')) return true;
  if (TextFindAny(t, 0, "()+*<>=&|@"_tv, Scan::kQuoteAware) != kNone) return true;
  for (std::uint16_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '$' || c == '%' || c == '#';
    if (!plain) return false;
  }
  return FindVariable(rt, t).index != kNoVariable;
}

// A value that may be an expression (LooksLikeExpression) evaluated, else
// taken as written; a value whose evaluation fails is taken as written too.
// One temporary.
TextValue ValueOrLiteral(Runtime& rt, TextValue v) {
  ResultMark mark(rt.results());
  v = TextTrim(v);
  if (!LooksLikeExpression(rt, v)) return mark.Return(v);
  TextValue value = EvaluateAsText(rt, v);
  if (value.missing()) {
    ClearErrorRecord(rt);
    return mark.Return(v);
  }
  return mark.Return(value);
}

// A keyword of the report definition with its value treatment.
TextValue ReportValue(Runtime& rt, std::uint16_t n) {
  ResultMark mark(rt.results());
  TextValue v = DefinitionKeyword(rt, n);
  if (v.missing()) return mark.Return(v);
  switch (n) {
    case kw::kDocSets:
    case kw::kAcBound:
    case kw::kLimits:
    case kw::kProgMode:
      return mark.Return(v);
    case kw::kCond:
      return mark.Return(Substitute(rt, v, subst::kCommon, TextValue()));
    default:
      return mark.Return(ValueOrLiteral(rt, v));
  }
}

// Reads the lines of section `n` of `file` (layout `layout`), joins them
// with ":" and pushes them on the definition stack.  0 or 164.
Code PushDefinition(Runtime& rt, TextValue file, std::uint16_t layout, std::int32_t n,
                    bool push_empty) {
  StringArea& sa = rt.strings();
  ResultMark mark(rt.results());
  const std::uint16_t before = sa.Count(strlist::kLineQueue);
  const std::uint16_t count = ReadLines(rt, file, layout, n);
  if (count == 0xFFFF) return mark.Release(Fail(rt, rc::kFileNotFound, file));
  TextValue joined;
  for (std::uint16_t i = 0; i < count; ++i) {
    TextValue line = sa.Get(strlist::kLineQueue, before + i);
    joined = joined.empty() ? rt.results().PushCopy(line) : TextJoin(rt, joined, ":"_tv, line);
    if (joined.missing()) break;
  }
  Code c = joined.missing() ? joined.code() : 0;
  while (sa.Count(strlist::kLineQueue) > before) {
    if (Code d = sa.Delete(strlist::kLineQueue, before)) {
      c = d;
      break;
    }
  }
  if (c) return mark.Release(c);
  if (count == 0 && !push_empty) return mark.Release(0);
  return mark.Release(sa.Append(strlist::kDefinitionStack, joined));
}

// AUXLOAD$: each "file;n" pushed; the number of texts pushed in *pushed.
Code LoadAuxiliary(Runtime& rt, std::uint16_t* pushed) {
  ResultMark mark(rt.results());
  TextValue list = ReportValue(rt, kw::kAuxLoad);
  if (list.missing()) return mark.Release(list.code());
  const std::uint16_t items = ListCount(list, ',');
  for (std::uint16_t i = 1; i <= items; ++i) {
    TextValue item = TextTrim(ListField(list, ',', i));
    if (item.empty()) continue;
    TextValue file = TextTrim(ListField(item, ';', 1));
    const std::int32_t n = TextInteger(TextTrim(ListField(item, ';', 2)));
    if (n < 0 || n > 6) return mark.Release(rc::kUnstated);
    const std::uint16_t before = rt.strings().Count(strlist::kDefinitionStack);
    if (PushDefinition(rt, file, static_cast<std::uint16_t>(n), n, false))
      return mark.Release(rc::kUnstated);
    *pushed = static_cast<std::uint16_t>(*pushed + rt.strings().Count(strlist::kDefinitionStack) -
                                         before);
  }
  return mark.Release(0);
}

Code PrintWithDevice(Runtime& rt, TextValue device, TextValue document, TextValue settings,
                     TextValue condition, TextValue last_key, bool scanned) {
  ResultMark mark(rt.results());
  TextValue resolved = ResolveReportDevice(rt, device);
  if (resolved.missing()) return mark.Release(resolved.code());
  std::uint16_t pushed = 0;
  Code r = LoadAuxiliary(rt, &pushed);
  if (r == 0) {
    TextValue mode = ReportValue(rt, kw::kProgMode);
    TextValue counter = ReportValue(rt, kw::kCounter);
    PrintRequest p;
    p.device_spec = resolved;
    p.document = document;
    p.settings = settings;
    p.condition = condition;
    p.key_text = last_key;
    p.key_given = scanned;
    p.progress_mode = mode.missing() ? TextValue() : mode;
    const std::int32_t copies = counter.missing() ? 0 : TextInteger(TextTrim(counter));
    p.copies = static_cast<std::uint16_t>(copies < 0 ? 0 : copies > 999 ? 999 : copies);
    r = PrintDocument(rt, p);
  }
  for (; pushed > 0; --pushed) (void)rt.strings().Pop(strlist::kDefinitionStack);
  return mark.Release(r);
}

// Select and print: the condition joined, the current file positioned on
// the first key and walked up to the last.
Code SelectAndPrint(Runtime& rt, TextValue device, TextValue document, TextValue settings,
                    TextValue caller_condition, TextValue limits_condition, std::uint16_t flags) {
  ResultMark mark(rt.results());
  const bool select = !TestStateBits(rt, sysvar::kUpStat, kUpStatNoSelection);
  TextValue condition;
  if (select) {
    TextValue cond = ReportValue(rt, kw::kCond);
    if (cond.missing()) return mark.Release(cond.code());
    condition = JoinConditions(rt, {limits_condition, cond, caller_condition});
    if (condition.missing()) return mark.Release(condition.code());
  }
  const std::uint16_t f = CurrentFile(rt);
  if (!select || f == 0 || !IsFileOpen(rt, f))
    return mark.Release(PrintWithDevice(rt, device, document, settings, condition, TextValue(),
                                        false));
  TextValue limits = ReportValue(rt, kw::kLimits);
  if (limits.missing()) return mark.Release(limits.code());
  TextValue first, last;
  if (TextTrim(limits).empty() && (flags & reportflag::kFromWindow)) {
    // The current window's fields 1 and 2 hold the key range.
    first = TextTrim(FieldValue(rt, 0, 1), 2);
    last = TextTrim(FieldValue(rt, 0, 2), 2);
  } else {
    if (TextTrim(limits).empty()) limits = kDialogLimits;
    first = TextTrim(EvaluateAsText(rt, ListField(limits, ',', 1)), 2);
    if (!first.missing()) last = TextTrim(EvaluateAsText(rt, ListField(limits, ',', 2)), 2);
  }
  if (first.missing()) return mark.Release(first.code());
  if (last.missing()) return mark.Release(last.code());
  TextValue index = ReportValue(rt, kw::kIndex);
  std::int32_t k = index.missing() ? 0 : TextInteger(TextTrim(index));
  if (k <= 0) k = 1;
  Code found = Find(rt, f, static_cast<std::uint16_t>(k), first, navflag::kReadNear);
  if (found >= 122) return mark.Release(found);
  if (found >= 2) {
    (void)ShowMessageBox(rt, CodeName(rc::kOutOfData), TextValue(), box_type::kWarning);
    return mark.Release(0);
  }
  Code start = Scan(rt, f, navflag::kNext, condition, last);
  if (start >= 122) return mark.Release(start == rc::kUserCanceled ? 0 : start);
  if (start > recstat::kNotFound) return mark.Release(0);  // no records in the range
  return mark.Release(PrintWithDevice(rt, device, document, settings, condition, last, true));
}

// The limits capture specification as the form reads it: a text with
// exactly one ":" and more than one ";" has its ";" read as ":".  One
// temporary.
TextValue LimitsSpecification(Runtime& rt, TextValue bound) {
  std::uint16_t colons = 0, semicolons = 0;
  for (std::uint16_t i = 0; i < bound.size(); ++i) {
    colons += bound[i] == ':';
    semicolons += bound[i] == ';';
  }
  if (colons == 1 && semicolons > 1) return TextTranslate(rt, bound, ";"_tv, ":"_tv);
  return rt.results().PushCopy(bound);
}

// Shows the limits form of `bound` titled "Report Limits Capture".  0 with
// the limits condition (one temporary) in *condition; 122 when the form was
// left; the build's error.  The captured values stay in string list 9.
Code CaptureLimits(Runtime& rt, TextValue bound, TextValue* condition) {
  ResultMark mark(rt.results());
  TextValue spec = LimitsSpecification(rt, bound);
  if (spec.missing()) return mark.Release(spec.code());
  TextValue title = rt.results().PushCopy(CatalogMessage(rt, kLimitsTitle));
  if (title.missing()) return mark.Release(title.code());
  AcceptResult a = RunAccept(rt, title, spec, false);
  if (a.code) return mark.Release(a.code);
  TextValue c = rt.results().PushCopy(a.condition);
  if (c.missing()) return mark.Release(c.code());
  mark.Disarm();
  *condition = c;
  return 0;
}

// Report run with a limits condition already captured (the flag-4 path).
Code RunLoop(Runtime& rt, TextValue device, TextValue document, TextValue settings,
             TextValue snapshot, TextValue condition, TextValue limits, std::uint16_t flags);

// The report of the definition on top of the definition stack run with
// `flags` and the limits condition `limits`.
Code RunDefinition(Runtime& rt, std::uint16_t flags, TextValue limits) {
  ResultMark mark(rt.results());
  TextValue device = ReportValue(rt, kw::kDevice);
  if (!device.missing()) device = TextReplace(rt, device, ","_tv, " /"_tv, Scan::kPlain);
  TextValue document = ReportValue(rt, kw::kDocName);
  TextValue settings = ReportValue(rt, kw::kDocSets);
  TextValue open = ReportValue(rt, kw::kOpen);
  for (TextValue t : {device, document, settings, open})
    if (t.missing()) return mark.Release(t.code());
  return mark.Release(RunLoop(rt, device, document, settings, open, TextValue(), limits, flags));
}


}  // namespace

TextValue ResolveReportDevice(Runtime& rt, TextValue device) {
  ResultMark mark(rt.results());
  std::uint16_t end = device.size();
  for (TextValue option : kDeviceOptions) {
    const std::uint16_t at = TextFind(device, option, Scan::kPlain);
    if (at != kNone && at < end) end = at;
  }
  if (!TextTrim(TextSub(device, 0, end)).empty()) return mark.Return(device);
  if (Code c = ReadVariable(rt, "PRN$"_tv); c) return mark.Return(TextValue::Missing(c));
  TextValue printer = TextTrim(rt.results().TopText());
  if (!printer.empty()) return mark.Return(TextJoin(rt, printer, TextValue(), device));
  (void)ShowMessageBox(rt, kDefaultReportFile, TextValue(), box_type::kInformation);
  return mark.Return(TextJoin(rt, kDefaultReportFile, TextValue(), device));
}

namespace {

Code RunLoop(Runtime& rt, TextValue device, TextValue document, TextValue settings,
             TextValue snapshot, TextValue condition, TextValue limits, std::uint16_t flags) {
  ResultMark mark(rt.results());
  const bool scr8 = TestStateBits(rt, sysvar::kScrStat, kScrStatKept);
  std::uint16_t script = 0xFFFF;
  TextValue script_name = TextTrim(ListField(document, ';', 2));
  document = TextTrim(ListField(document, ';', 1));
  if (!script_name.empty()) {
    script = LoadScript(rt, script_name);
    if (script >= 122) return mark.Release(script);
  }
  Code r = 0;
  const bool snapped = !TextTrim(snapshot).empty();
  if (snapped) r = OpenFileSnapshot(rt, snapshot);
  if (r < 128 && r != 2) {
    r = 0;
    for (;;) {
      ResultMark round(rt.results());
      (void)ChangeStateBits(rt, sysvar::kScrStat, kScrStatKept, scr8);
      TextValue bound = ReportValue(rt, kw::kAcBound);
      if (bound.missing()) {
        r = bound.code();
        break;
      }
      const bool capture = !TextTrim(bound).empty();
      if (capture && !(flags & reportflag::kOnce)) {
        r = CaptureLimits(rt, bound, &limits);
        if (r) break;
      }
      r = SelectAndPrint(rt, device, document, settings, condition, limits, flags);
      if (r > 2 || !capture || (flags & reportflag::kOnce)) break;
    }
  } else if (r == 2) {
    r = rc::kOutOfData;
  }
  if (snapped) {
    if (Code c = OpenFileSnapshot(rt, "RESTORE"_tv); c >= 128 && r < 128) r = c;
  }
  if (script != 0xFFFF) (void)UnloadScript(rt, script);
  return mark.Release(r);
}

// The flag-4 path: the file OPEN$ lists last becomes the current file, the
// limits form is shown, and a confirmed form runs the report once with the
// captured condition, its value list on string list 32 meanwhile.
Code CaptureThenRun(Runtime& rt, std::uint16_t flags) {
  ResultMark mark(rt.results());
  TextValue open = ReportValue(rt, kw::kOpen);
  if (open.missing()) return mark.Release(open.code());
  if (!TextTrim(open).empty()) {
    TextValue last = TextTrim(ListField(open, ',', ListCount(open, ',')));
    const std::uint16_t f = FileNumberOfName(rt, TextTrim(ListField(last, ';', 1)));
    if (f) (void)SetCurrentFile(rt, f);
  }
  TextValue bound = ReportValue(rt, kw::kAcBound);
  if (bound.missing()) return mark.Release(bound.code());
  TextValue limits;
  if (Code c = CaptureLimits(rt, bound, &limits)) return mark.Release(c);
  StringArea& sa = rt.strings();
  const std::uint16_t depth = sa.Count(kCapturedValues);
  if (Code c = sa.Append(kCapturedValues, sa.Get(strlist::kMisc, kAcceptValues)))
    return mark.Release(c);
  Code r = RunDefinition(rt, static_cast<std::uint16_t>(flags | reportflag::kOnce), limits);
  (void)sa.Truncate(kCapturedValues, depth);
  return mark.Release(r);
}

// With flag 1 the current window's screen options stand in for the
// definition: they are pushed on the definition stack for the run.  0, or
// 163 without a current window record.
Code PushWindowDefinition(Runtime& rt) {
  WindowRecord rec;
  ScreenRecord screen;
  if (!ReadCurrentWindowRecord(rt, &rec) || !ReadScreen(rt, rec.screen, &screen))
    return Fail(rt, rc::kBadInputData, "Window"_tv);
  ResultMark mark(rt.results());
  TextValue options = rt.results().PushCopy(screen.options());
  if (options.missing()) return mark.Release(options.code());
  return mark.Release(rt.strings().Append(strlist::kDefinitionStack, options));
}

// The accept form of the command with field 7 = 8: the simple accept form
// of the definition in section (field 2) of the definition file (field 1).
// No processing routine is registered for it, so a confirmed form with
// values ends in 163 (ACCEPT_PRC%).
Code RunSimpleAccept(Runtime& rt, TextValue args) {
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  const std::uint16_t depth = sa.Count(strlist::kDefinitionStack);
  const std::int32_t section = TextInteger(TextTrim(ListField(args, ',', 2)));
  Code r = PushDefinition(rt, TextTrim(ListField(args, ',', 1)), kDefinitionLayout,
                          section < 0 ? 0 : section, true);
  if (r == 0) {
    TextValue definition = rt.results().PushCopy(sa.Get(strlist::kDefinitionStack, depth));
    r = definition.missing() ? definition.code() : RunAcceptDefinition(rt, definition, 0, nullptr);
  }
  (void)sa.Truncate(strlist::kDefinitionStack, depth);
  return mark.Release(r);
}

}  // namespace

Code ReportRun(Runtime& rt, TextValue device, TextValue document, TextValue settings,
               TextValue snapshot, TextValue condition, std::uint16_t flags) {
  return RunLoop(rt, device, document, settings, snapshot, condition, TextValue(), flags);
}

Code RunReport(Runtime& rt, TextValue file, std::uint16_t section, std::uint16_t flags) {
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  const std::uint16_t depth = sa.Count(strlist::kDefinitionStack);
  Code r = (flags & reportflag::kFromWindow)
               ? PushWindowDefinition(rt)
               : PushDefinition(rt, file, kDefinitionLayout, section, true);
  if (r == 0) {
    TextValue set = DefinitionKeyword(rt, kw::kSet);
    if (!set.missing() && !TextTrim(set).empty()) set = Substitute(rt, set, subst::kCommon, TextValue());
    r = set.missing() ? set.code() : EvaluateForEffect(rt, set);
  }
  if (r == 0) {
    r = (flags & reportflag::kCaptureFirst) ? CaptureThenRun(rt, flags)
                                            : RunDefinition(rt, flags, TextValue());
  }
  (void)sa.Truncate(strlist::kDefinitionStack, depth);
  return mark.Release(r);
}

Code RunReportCommand(Runtime& rt, TextValue args) {
  ResultMark mark(rt.results());
  args = rt.results().PushCopy(TextTrim(args));
  if (args.missing()) return mark.Release(args.code());
  const std::uint16_t fields = ListCount(args, ',');
  if (fields == 2) {
    TextValue file = TextTrim(ListField(ListField(args, ',', 1), ';', 1));
    TextValue extension = TextUpper(rt, ListField(file, '.', ListCount(file, '.')));
    if (ListCount(file, '.') > 1 && extension.Is("PPN")) {
      const std::int32_t section = TextInteger(TextTrim(ListField(args, ',', 2)));
      Code r = RunReport(rt, file, static_cast<std::uint16_t>(section < 0 ? 0 : section), 0);
      return mark.Release(r == rc::kUserCanceled ? 0 : r);
    }
  }
  if (fields >= 5) {
    if (TextInteger(TextTrim(ListField(args, ',', 7))) == 8)
      return mark.Release(RunSimpleAccept(rt, args));
    return mark.Release(Fail(rt, rc::kBadInputData, "ACCEPT_PRC%"_tv));
  }
  if (TextInteger(TextTrim(ListField(args, ',', 2))) != 0)
    return mark.Release(Fail(rt, rc::kSyntaxError, args));
  TextValue files = ParamValue(rt, args, "FILE"_tv, 1);
  files = rt.results().PushCopy(files);
  TextValue direct = TextReplace(rt, args, ":"_tv, ","_tv, Scan::kPlain);
  if (files.missing() || direct.missing()) return mark.Release(rc::kOutOfMemory);
  TextValue device, document;
  if (ListCount(direct, ',') <= 1) {
    document = ValueOrLiteral(rt, ListField(direct, ',', 1));
  } else {
    device = ValueOrLiteral(rt, ListField(direct, ',', 1));
    document = ValueOrLiteral(rt, ListField(direct, ',', 2));
  }
  if (device.missing() || document.missing()) return mark.Release(rc::kOutOfMemory);
  TextValue settings = ReportValue(rt, kw::kDocSets);
  if (settings.missing()) return mark.Release(settings.code());
  Code r = ReportRun(rt, device, document, settings, files, TextValue(), reportflag::kOnce);
  return mark.Release(r == rc::kUserCanceled ? 0 : r);
}

Code RunReportProgram(Runtime& rt, TextValue arguments, std::uint16_t) {
  return RunReportCommand(rt, arguments);
}

void RegisterReports(Runtime& rt) {
  RegisterProgram(rt, program_type::kReport, &RunReportProgram);
}

}  // namespace vendalo
