/*
 * Rewrites a file of assignments so that newly evaluated values replace the old entries of the
 * same names, then runs it. The new content is built on the result stack in two passes: first the
 * given assignments, then the old entries that none of them names. Only after both passes succeed
 * is the file written, so the order of these steps protects its old content.
 */
#include "lang/calculation_update.h"

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/paths.h"
#include "data/whole_files.h"
#include "lang/builtin_call.h"
#include "lang/calculation_file.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"

namespace vendalo {

namespace {

// The name part of an entry or assignment «name=...» (trimmed); the whole
// text when it has no "=".
TextValue EntryName(TextValue entry) {
  std::uint16_t eq = TextFindChar(entry, 0, '=', Scan::kQuoteAware);
  return TextTrim(eq == kNone ? entry : TextValue(entry.ptr, eq), 3);
}

// Calls f(assignment) for each assignment of the list; stops at the first
// non-zero answer.
template <class F>
Code ForEachAssignment(TextValue list, F f) {
  // `end` is the separator's position, so the walk resumes one past it; empty pieces are skipped.
  std::uint16_t pos = 0;
  while (pos < list.len) {
    std::uint16_t end = ArgumentEnd(list, pos);
    TextValue a(list.ptr + pos, static_cast<std::uint16_t>(end - pos));
    if (a.len) {
      if (Code r = f(a)) return r;
    }
    pos = static_cast<std::uint16_t>(end + 1);
  }
  return 0;
}

// The 1 returned by the callback only ends the walk early and is not an error code.
bool Assigned(TextValue list, TextValue name) {
  bool found = false;
  (void)ForEachAssignment(list, [&](TextValue a) -> Code {
    if (EntryName(a).view() == name.view()) found = true;
    return found ? 1 : 0;
  });
  return found;
}

// The file to update: where the runner would find it (*exists set), else
// where it is to be made.
TextValue TargetFile(Runtime& rt, TextValue name, bool* exists) {
  // Each path out goes through `mark`, which hands the chosen text to the caller while the
  // temporaries are released.
  ResultMark mark(rt.results());
  TextValue replaced = ReplacePlaceholders(rt, name);
  if (replaced.missing()) return mark.Return(replaced);
  TextValue folders = FolderOfKind(rt, folder_kind::kDefault);
  TextValue found = SearchPath(rt, folders, replaced);
  *exists = found.present() && !found.empty();
  if (found.missing() || *exists) return mark.Return(found);
  const bool bare = TextFindAny(replaced, 0, "\\/:"_tv, Scan::kPlain) == kNone;
  TextValue first = TextTrim(ListField(folders, ',', 1), 3);
  if (bare && !first.empty())
    return mark.Return(JoinPath(rt, first, replaced));
  return mark.Return(replaced);
}

}  // namespace

Code UpdateCalculationFile(Runtime& rt, TextValue name, TextValue assignments) {
  if (name.missing()) return name.code();
  if (assignments.missing()) return assignments.code();
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  // The list is read again for every old entry, after its expressions have been evaluated, so it
  // is kept as a copy below `base`.
  TextValue list = rs.PushCopy(assignments);
  if (list.missing()) return list.code();
  bool exists = false;
  TextValue target = TargetFile(rt, name, &exists);
  if (target.missing()) return target.code();
  TextValue old;
  if (exists) {
    old = ReadAsOneLine(rt, target, ";"_tv);
    if (old.missing()) return old.code();
  }
  ListFields entries = ListSplit(rt, old, ';');
  if (!entries.items) return entries.code;
  // Everything above `base` is the content being built and its temporaries.
  const std::uint16_t base = rs.TakeMark();
  TextValue content;
  // Appends a piece and drops back to `base`, releasing the temporaries of that round. `base` must
  // therefore be taken after the list, target and old entries are on the stack, or they would be
  // released too.
  auto add = [&](TextValue piece) -> Code {
    TextValue joined = TextJoin(rt, content, ";"_tv, piece);
    if (joined.missing()) return joined.code();
    content = rs.ReturnText(base, joined);
    return content.missing() ? content.code() : 0;
  };
  // New values take effect only in the run at the end: in "a=1,b=a" the second expression still
  // sees the earlier value of a. A name given twice is written twice, in order.
  Code r = ForEachAssignment(list, [&](TextValue a) -> Code {
    std::uint16_t eq = TextFindChar(a, 0, '=', Scan::kQuoteAware);
    TextValue var = EntryName(a);
    if (eq == kNone || var.empty()) return rc::kSyntaxError;
    // Everything after the first unquoted "=" belongs to the expression, so "a=b=1" evaluates
    // "b=1".
    TextValue expression(a.ptr + eq + 1, static_cast<std::uint16_t>(a.len - eq - 1));
    Code e = Evaluate(rt, expression);
    if (e >= 128) return e;
    TextValue top = rs.TopText();
    TextValue value = e == kTextResult ? TextQuote(rt, top, '\'')
                                       : NumberToText(rt, ResultStack::AsNumber(top));
    if (value.missing()) return value.code();
    TextValue piece = TextAssign(rt, var, value);
    if (piece.missing()) return piece.code();
    return add(piece);
  });
  if (r) return r;
  for (std::uint16_t i = 0; i < entries.count; ++i) {
    TextValue e = entries.items[i];
    // Blank entries, such as those left by empty lines, are dropped here too.
    if (TextTrim(e, 3).empty() || Assigned(list, EntryName(e))) continue;
    if (Code c = add(e)) return c;
  }
  if (Code c = WriteText(rt, target, kNewFile, content)) return c;
  return RunCalculationFile(rt, target, true);
}

}  // namespace vendalo
