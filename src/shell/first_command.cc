/*
 * Picks the command an application starts with, runs it and then keeps the message loop going
 * while windows are open. Text results travel on the result stack: the functions open a
 * ResultMark, and those that answer a text hand it out through mark.Return. A missing text carries
 * a failure code up to RunFirstCommand, while an empty one means there is nothing to run.
 */
#include "shell/first_command.h"

#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/paths.h"
#include "lang/system_variables.h"
#include "programs/menu_program.h"
#include "programs/program_runner.h"
#include "screen/modal_loop.h"
#include "screen/window_manager.h"
#include "shell/command_line.h"
#include "shell/entry_state.h"
#include "shell/environment.h"

namespace vendalo {

namespace {

// True when the menu or screen definition that `command` names exists.
bool DefinitionExists(Runtime& rt, TextValue command) {
  ResultMark mark(rt.results());
  // A copy, because a view of the element holds only until the string area next changes, and both
  // passes of the loop need the folders.
  const TextValue folders = rt.results().PushCopy(EnvironmentElement(rt, env::kDocPath));
  const TextValue name = rt.results().PushCopy(ListField(command, ',', 1));
  // A failed copy counts as "not found" here, so its code goes no further.
  if (name.missing() || name.empty() || folders.missing()) return false;
  for (TextValue extension : {"PMT"_tv, "PPN"_tv}) {
    const TextValue file = AddExtension(rt, name, extension);
    const TextValue found = SearchPath(rt, folders, file);
    if (!found.missing() && !found.empty()) return true;
  }
  return false;
}

// "\\MENU" with the backslashes taking the prefix's characters in turn.
TextValue DefaultMenu(Runtime& rt) {
  ResultMark mark(rt.results());
  const TextValue prefix = rt.results().PushCopy(ApplicationPrefix(rt));
  TextValue out = rt.results().PushCopy(kDefaultMenuTemplate);
  if (prefix.missing() || out.missing()) return mark.Return(TextValue::Missing(rc::kOutOfMemory));
  // TopData must point at the template's copy, so the template is pushed after the prefix. The
  // copy is then rewritten in place.
  char* p = rt.results().TopData();
  std::uint16_t next = 0, kept = 0;
  // kept never passes i, so no character is overwritten before it is read. With the prefix "O" the
  // first backslash becomes O, the second is dropped, and OMENU remains with kept at 5.
  for (std::uint16_t i = 0; i < out.size(); ++i) {
    if (p[i] != '\\') {
      p[kept++] = p[i];
    } else if (next < prefix.size()) {
      p[kept++] = prefix[next++];
    }
  }
  return mark.Return(TextValue(p, kept));
}

}  // namespace

TextValue BuildFirstCommand(Runtime& rt, const EntryState& entry) {
  ResultMark mark(rt.results());
  if (!entry.first_command.empty())
    return mark.Return(TextValue::Of(entry.first_command));
  TextValue candidate = OptionByNumber(rt, opt::kApStart);
  if (candidate.missing()) return mark.Return(candidate);
  if (candidate.empty()) candidate = DefaultMenu(rt);
  if (candidate.missing()) return mark.Return(candidate);
  // An empty text rather than an error, so that a /RUN: value can still run without a usable menu.
  if (!DefinitionExists(rt, candidate)) return mark.Return(TextValue("", 0));
  return mark.Return(candidate);
}

Code RunFirstCommand(Runtime& rt, const EntryState& entry) {
  ResultMark mark(rt.results());
  const TextValue run = OptionByNumber(rt, opt::kRun);
  const TextValue first = BuildFirstCommand(rt, entry);
  Code r;
  // Both lookups are checked before either command runs, so a failure while building the first
  // command also stops a /RUN: value.
  if (run.missing()) {
    r = run.code();
  } else if (first.missing()) {
    r = first.code();
  } else if (run.empty() && first.empty()) {
    r = RecordError(rt, 1, module::kExecRunTime, rc::kBadInputData, rc::kBadInputData);
  } else if (run.empty()) {
    r = RunMenu(rt, first);
  } else {
    (void)ChangeStateBits(rt, sysvar::kScrStat, kRunOptionScreenBit, true);
    r = RunTypedCommand(rt, run);
  }
  (void)mark.Release(0);
  if (r) {
    (void)ReportCode(rt, r);
    return r;
  }
  // The loop's own result is dropped: once the command has succeeded the answer is rc::kOk,
  // however the loop ends.
  if (rt.store<WindowManager>().windows() && rt.store<WindowManager>().stack().count())
    (void)RunModal(rt, kNoWindow);
  return rc::kOk;
}

}  // namespace vendalo
