#include "shell/maintenance_program.h"

#include <string>

#include "core/catalog.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_file_names.h"
#include "data/dictionary.h"
#include "data/file_queries.h"
#include "lang/system_variables.h"
#include "report/popup_text.h"
#include "screen/accept_form.h"
#include "shell/maintenance_backup.h"
#include "shell/maintenance_reorganise.h"

namespace vendalo {

namespace {

constexpr std::int32_t kAuxMaintenance = 16;

Code MaintainFile(Runtime& rt, std::uint16_t f, std::int32_t options, std::string* notices) {
  ResultMark mark(rt.results());
  const std::string name(FileName(rt, f).view());
  (void)ShowPopupText(rt, TextValue::Of(name));
  if (options & maintenance::kUnlock) {
    TextValue lock = LockFileName(rt, f);
    if (lock.present() && !lock.empty()) (void)DeleteFile(rt, lock);
  }
  if (!(options & maintenance::kReorganise)) return mark.Release(rc::kOk);
  ReorganiseReport report;
  const Code c = ReorganiseFile(rt, f, nullptr, nullptr, &report);
  if (report.leftover != Leftover::kNone) *notices += LeftoverNotice(report.leftover, name) + "\r\n";
  return mark.Release(c);
}

}  // namespace

Code RunMaintenance(Runtime& rt, std::int32_t options) {
  Code c = rc::kOk;
  std::string notices;
  for (std::uint16_t f = 1; c == rc::kOk && f <= FileCount(rt); ++f)
    c = MaintainFile(rt, f, options, &notices);
  if (c == rc::kOk && (options & (maintenance::kBackup | maintenance::kRestore)))
    c = CopyFolder(rt, options & maintenance::kRestore);
  RemovePopupText(rt);
  if (!notices.empty()) {
    ResultMark mark(rt.results());
    (void)ShowMessageBox(rt, TextValue::Of(notices), TextValue::Of(maintenance::kFormTitle),
                         box_type::kInformation);
  }
  return c;
}

Code ReorgProgram(Runtime& rt, TextValue, std::uint16_t) {
  const std::int32_t saved = GetStateWord(rt, sysvar::kUser01);
  (void)SetStateWord(rt, sysvar::kUser01, BackupIsDue(rt) ? 7 : 3);
  (void)ChangeStateBits(rt, sysvar::kAuxStat, kAuxMaintenance, true);
  Code c = AcceptFlags(rt, TextValue::Of(maintenance::kFormTitle),
                       TextValue::Of(maintenance::kOptions), sysvar::kUser01);
  const std::int32_t options = GetStateWord(rt, sysvar::kUser01) & 15;
  if (c == rc::kOk && options == 0) c = rc::kUserCanceled;
  if (c == rc::kOk) {
    c = RunMaintenance(rt, options);
    if (c == rc::kOk) {
      ResultMark mark(rt.results());
      (void)ShowMessageBox(rt, CatalogMessageNumber(rt, 5), TextValue(), box_type::kInformation);
    }
  }
  (void)ChangeStateBits(rt, sysvar::kAuxStat, kAuxMaintenance, false);
  (void)SetStateWord(rt, sysvar::kUser01, saved);
  return c;
}

}  // namespace vendalo
