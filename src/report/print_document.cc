// Print document: the job set up from the settings, the device opened,
// the template loaded, and the record loop that prints it once per record
// and copy.
#include "report/print_document.h"

#include <string>
#include <vector>


#include "core/catalog.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/paths.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/scans.h"
#include "lang/array_variables.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "platform/device_names.h"
#include "platform/file_system.h"
#include "report/condition_join.h"
#include "report/output_device.h"
#include "report/print_job.h"
#include "report/template_loader.h"
#include "shell/environment.h"

namespace vendalo {
namespace {

constexpr TextValue kAccumulator = "_#("_tv;
constexpr std::int32_t kAccumulatorBound = 256;  // 257 elements
// Element of list 9 that holds the background image of the document.
constexpr std::uint16_t kImageElement = 3;
// _AUXSTAT bit that keeps the totals from one copy to the next.
constexpr std::int32_t kAuxStatKeepTotals = 1;

Code EnsureAccumulator(Runtime& rt) {
  if (FindArray(rt, kAccumulator)) return 0;
  const std::int32_t bounds[1] = {kAccumulatorBound};
  return DimensionArray(rt, kAccumulator, bounds, 6);
}

Code ClearAccumulator(Runtime& rt) {
  const ArrayDescriptor* a = FindArray(rt, kAccumulator);
  const std::uint16_t count = a ? a->count : 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (Code c = AddToElement(rt, kAccumulator, i, 0, false); c >= 128) return c;
  }
  return 0;
}

// The pattern step of the image search: along the folders, the first
// "pdf_*.png" whose middle part, read as a wildcard pattern, matches the
// document name.  A file name cannot hold "?" on the device, so an image
// for several documents writes "@" (code 64) for "any one character":
// "pdf_INV@@.PRT.png" serves INV01.PRT and INV02.PRT.  Its device path, or
// empty.
std::string PatternImage(Runtime& rt, TextValue folders, TextValue document) {
  FileSystem* files = rt.platform().files;
  if (!files) return std::string();
  const std::string name(document.view());
  const std::uint16_t count = ListCount(folders, ',');
  for (std::uint16_t k = 1; k <= count; ++k) {
    std::string folder(TextTrim(ListField(folders, ',', k)).view());
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::vector<FileInfo> found;
    if (files->Find(folder + "pdf_*.png", &found) != perr::kOk) continue;
    for (const FileInfo& f : found) {
      if (f.name.size() <= 8) continue;
      std::string middle = f.name.substr(4, f.name.size() - 8);
      for (char& c : middle)
        if (c == '@') c = '?';
      if (MatchWildcard(middle, name)) return folder + f.name;
    }
  }
  return std::string();
}

// "pdf_<database>_<document>.png", then "pdf_<document>.png", along the
// document folder, then the pattern step; the first found goes to list 9
// element 3.
Code FindBackgroundImage(Runtime& rt, TextValue document) {
  ResultMark mark(rt.results());
  TextValue folders = rt.results().PushCopy(EnvironmentElement(rt, env::kDocPath));
  TextValue database =
      rt.results().PushCopy(TextTrim(ListField(EnvironmentElement(rt, env::kDatabase), ',', 2)));
  if (folders.missing() || database.missing()) return mark.Release(rc::kOutOfMemory);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0 && database.empty()) continue;
    TextValue name = pass == 0 ? TextFormat(rt, 0xFFFF, "pdf_%.*s_%.*s.png", database.size(),
                                            database.data(), document.size(), document.data())
                               : TextFormat(rt, 0xFFFF, "pdf_%.*s.png", document.size(),
                                            document.data());
    if (name.missing()) return mark.Release(name.code());
    TextValue found = SearchPath(rt, folders, name);
    if (found.present() && !found.empty())
      return mark.Release(rt.strings().Set(strlist::kMisc, kImageElement, found));
  }
  // Empty when none is found: no image of an earlier document stays.
  const std::string pattern = PatternImage(rt, folders, document);
  return mark.Release(rt.strings().Set(strlist::kMisc, kImageElement, TextValue::Of(pattern)));
}

// The settings and texts of the job, copied onto the result stack.
Code BuildJob(Runtime& rt, const PrintRequest& r, PrintJob* job) {
  ResultStack& rs = rt.results();
  job->copies = r.copies;
  job->file = CurrentFile(rt);
  if (job->file != 0 && !IsFileOpen(rt, job->file)) job->file = 0;
  job->document = rs.PushCopy(TextTrim(r.document));
  job->progress_mode = rs.PushCopy(r.progress_mode);
  TextValue settings = rs.PushCopy(r.settings);
  for (TextValue t : {job->document, job->progress_mode, settings})
    if (t.missing()) return t.code();
  for (std::uint16_t i = 0; i < 4; ++i) job->settings[i] = TextTrim(ListField(settings, ',', i + 1));
  if (r.key_given) {
    job->key_text = rs.PushCopy(r.key_text);
  } else if (job->file != 0) {
    job->key_text = rs.PushCopy(TextTrim(GetField(rt, job->file, 1), 2));
  }
  if (job->key_text.missing()) return job->key_text.code();
  job->condition = JoinConditions(rt, {job->settings[3], r.condition});
  if (job->condition.missing()) return job->condition.code();
  if (job->settings[2].empty() && job->file != 0 && LineField(rt, job->file) != kNoField) {
    TextValue filled = TextFormat(rt, 0xFFFF, kLineRepeatFormat,
                                  static_cast<int>(job->key_text.size()), job->key_text.data());
    if (filled.missing()) return filled.code();
    job->settings[2] = filled;
  }
  return 0;
}

// The record loop: scan, print the copies, repeat while field 3 holds.
Code RecordLoop(Runtime& rt, PrintJob& job) {
  ResultStack& rs = rt.results();
  const bool select_by_condition = !job.settings[1].empty();
  bool move_first = false;
  for (;;) {
    ResultMark round(rs);
    job.flags &= 0x00FF;
    if (job.file != 0) {
      Code status;
      if (!select_by_condition) {
        status = Scan(rt, job.file, navflag::kNext, job.condition, job.key_text, nullptr,
                      move_first);
      } else if (move_first) {
        status = Navigate(rt, job.file, navflag::kNext);
        if (status <= recstat::kNotFound)
          status = WithinBound(rt, job.file, navflag::kNext, job.key_text);
      } else {
        status = 0;
      }
      if (status >= 122) return status;
      if (status > recstat::kNotFound) return 0;
    }
    FileState noted;
    if (job.file != 0) {
      if (Code c = SaveFileState(rt, job.file, &noted)) return c;
    }
    Code wanted = ConditionTest(rt, job.settings[1]);
    if (wanted >= 122) return wanted;
    Code printed = 0;
    if (wanted) {
      for (std::uint32_t copy = 0; copy <= job.copies && printed < 128; ++copy) {
        if (copy > 0 && job.file != 0) {
          if (Code c = RestoreFileState(rt, job.file, noted)) return c;
        }
        (void)Assert(rt, rs.capacity() - rs.top() > kCopyRoom, "Out of Memory"_tv);
        if (!TestStateBits(rt, sysvar::kAuxStat, kAuxStatKeepTotals)) {
          if (Code c = ClearAccumulator(rt)) return c;
        }
        printed = PrintTemplateOnce(rt, job);
      }
    }
    if (printed >= 122) return printed;
    if (job.settings[2].empty() || (job.flags & jobflag::kEndMask) || job.file == 0) return 0;
    Code again = ConditionTest(rt, job.settings[2]);
    if (again >= 122) return again;
    if (!again) return 0;
    // A document that did not walk the file stands on the record it printed.
    move_first = CurrentRecordNumber(rt, job.file) == noted.record;
  }
}

}  // namespace

Code PrintDocument(Runtime& rt, const PrintRequest& request) {
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  if (Code c = EnsureAccumulator(rt); c >= 128) return mark.Release(c);
  const std::int32_t aux = GetStateWord(rt, sysvar::kAux);
  (void)SetStateWord(rt, sysvar::kAux, 0);
  PrintJob job;
  Code result = BuildJob(rt, request, &job);
  if (result == 0 && job.document.empty()) {
    TextValue detail = rs.PushCopy(CatalogMessageNumber(rt, kNotDefinedMessage));
    RecordError(rt, 1, module::kDevices, rc::kFileNotFound, 0);
    result = SetErrorDetail(rt, rc::kFileNotFound, detail);
  }
  if (result == 0) result = FindBackgroundImage(rt, job.document);
  if (result == 0) {
    Code print = ConditionTest(rt, job.settings[0]);
    if (print >= 122) result = print;
    else if (print == 0) result = rc::kOutOfData;
  }
  if (result != 0) {
    (void)SetStateWord(rt, sysvar::kAux, aux);
    return mark.Release(result);
  }

  DeviceRecord own;
  job.device = request.device ? request.device : &own;
  if (!request.device) {
    result = OpenDevice(rt, request.device_spec, &own);
    // Nothing reads this device's file before it is closed below.
    own.hold_output = true;
  }
  const std::uint16_t first = rt.strings().Count(kTemplateList);
  job.first_line = first;
  if (result < 128) {
    result = LoadTemplate(rt, job.document);
    job.last_line = rt.strings().Count(kTemplateList);
  }
  // No progress display: the progress mode is kept and nothing is shown.
  if (result < 128) result = RecordLoop(rt, job);
  if (Code c = rt.strings().Truncate(kTemplateList, first); c && result < 128) result = c;
  if (!request.device) {
    if (result < 122) {
      if (Code c = FinishDevice(rt, own); c >= 128) result = c;
    }
    if (Code c = CloseDevice(rt, own); c >= 128 && result < 128) result = c;
  }
  if (result < 123) result = 0;
  (void)SetStateWord(rt, sysvar::kAux, aux);
  return mark.Release(result);
}

}  // namespace vendalo
