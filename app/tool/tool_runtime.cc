/*
 * Parses the options the commands share, brings up a Runtime from them and prints results in the
 * eval format. A command feeds its arguments to TakeRuntimeOption, passes the filled options to
 * Start, works through rt() and calls Finish for the close result; the stores themselves go in the
 * destructor. ToolRuntime owns the file system and the clock that the Platform only points to, so
 * it has to outlive any use of the runtime.
 */
#include "tool/tool_runtime.h"

#include <cstdio>
#include <cstring>

#include "core/catalog.h"
#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/dictionary_loader.h"
#include "data/open_files.h"
#include "data/record_lists.h"
#include "platform/device_root.h"
#include "shell/environment.h"
#include "lang/evaluator.h"
#include "lang/locale_texts.h"
#include "lang/numbers.h"
#include "lang/variable_store.h"
#include "platform/host_options.h"
#include "script/script_loader.h"
#include "shell/subsystems.h"
#include "tool/tool.h"

namespace vendalo::tool {

namespace {

// Core stores, variables, built-ins, document folder, language, element 0
// from messages 0019 and 0117 of that language.
Code StartStores(Runtime& rt, const std::string& language, const std::string& documents) {
  // The first failing step ends the start and its code goes to the caller. The environment
  // elements need the core stores, and the language has to be set before the messages are fetched,
  // as they come in that language.
  if (Code c = rt.CreateCoreStores()) return c;
  if (Code c = CreateVariables(rt)) return c;
  if (Code c = StartSubsystems(rt)) return c;
  if (Code c = rt.strings().Set(strlist::kEnvironment, kEnvDocumentFolder,
                                TextValue::Of(documents)))
    return c;
  if (Code c = rt.strings().Set(strlist::kEnvironment, kEnvLanguage, TextValue::Of(language)))
    return c;
  ResultMark mark(rt.results());
  // A copy: the second message may load the catalog into the string area.
  TextValue numbers = rt.results().PushCopy(CatalogMessage(rt, "0019"_tv));
  if (numbers.missing()) return numbers.code();
  TextValue dates = CatalogMessage(rt, "0117"_tv);
  return SetLocaleTexts(rt, numbers, dates);
}

}  // namespace

// True means the option was taken and *i stands after it. False with *error empty leaves *i alone
// and the word to the caller; false with *error set is a bad value, so callers test *error before
// trying the word themselves.
bool TakeRuntimeOption(int argc, char** argv, int* i, RuntimeOptions* o, std::string* error) {
  const char* a = argv[*i];
  // An option that needs a value but stands last is not taken: it falls to the final else.
  const bool has_value = *i + 1 < argc;
  if (std::strcmp(a, "--detail") == 0) {
    o->detail = true;
  } else if (std::strcmp(a, "--root") == 0 && has_value) {
    o->root = argv[++*i];
  } else if (std::strcmp(a, "--app") == 0 && has_value) {
    o->app = argv[++*i];
  } else if (std::strcmp(a, "--dict") == 0 && has_value) {
    o->dict = argv[++*i];
    if (o->dict.size() < 2) {
      *error = "an application prefix has two characters: " + o->dict;
      return false;
    }
  } else if (std::strcmp(a, "--lang") == 0 && has_value) {
    o->language = argv[++*i];
  } else if (std::strcmp(a, "--now") == 0 && has_value) {
    if (!ParseFixedNow(argv[++*i], &o->now)) {
      *error = std::string("not a date YYYYMMDD: ") + argv[*i];
      return false;
    }
    o->fixed_now = true;
  } else {
    return false;
  }
  // Value options have already stepped onto their value: --root at 1 moves to 2 above and to 3
  // here, --detail at 1 just to 2.
  ++*i;
  return true;
}

// Finish leaves started_ set, so the stores are still released here, the core stores last.
ToolRuntime::~ToolRuntime() {
  if (!started_) return;
  (void)ReleaseScripts(*rt_);
  (void)ReleaseVariables(*rt_);
  (void)rt_->ReleaseCoreStores();
}

int ToolRuntime::Start(const RuntimeOptions& o, std::string* error) {
  std::string documents;
  root_folder_ = DeviceRoot::ChooseFolder(o.root);
  // Without --root and --app no device root is opened: files_ stays null and the Platform gets a
  // null files pointer.
  if (!o.root.empty() || !o.app.empty()) {
    if (!OpenDeviceRoot(root_folder_, false, &files_, error)) return 2;
    root_folder_ = files_->root().host_path();
    if (!o.app.empty() && !ResolveApplicationFolder(files_->root(), o.app, &documents, error)) {
      return 2;
    }
    // Made only once the folders are known to be sound.
    if (PlatformError e = files_->root().EnsureMyDocuments()) {
      *error = "\"My Documents\" cannot be made in the device root '" + root_folder_ +
               "' (platform error " + std::to_string(e) + ")";
      return 2;
    }
  }
  app_folder_ = documents;
  Platform platform;
  platform.files = files_.get();
  if (o.fixed_now) {
    clock_ = std::make_unique<FixedClock>(o.now);
    platform.clock = clock_.get();
  }
  rt_ = std::make_unique<Runtime>(platform);
  if (Code c = StartStores(*rt_, o.language, documents)) {
    *error = "the runtime cannot start (code " + std::to_string(c) + ")";
    return 1;
  }
  // Set before the dictionary is loaded, so that the destructor still releases the stores when the
  // load fails.
  started_ = true;
  if (!o.dict.empty()) {
    if (Code c = LoadApplication(*rt_, o.dict)) {
      *error = "the dictionary of " + o.dict + " cannot be loaded: " + std::to_string(c) + " " +
               std::string(CodeName(c).view());
      TextValue detail = ErrorDetail(*rt_);
      if (!detail.empty()) *error += " (" + Escape(detail.view()) + ")";
      return 1;
    }
  }
  return 0;
}

int ToolRuntime::Finish(std::string* error) {
  if (!started_) return 0;
  int result = 0;
  if (Code c = CloseAllDataFiles(*rt_)) {
    *error = "closing the data files: " + std::to_string(c) + " " +
             std::string(CodeName(c).view());
    // Remembered, not returned at once, so that the record lists are still released after a failed
    // close.
    result = 1;
  }
  (void)ReleaseRecordLists(*rt_);
  return result;
}

void PrintValue(Runtime& rt, int kind, TextValue value) {
  if (kind != 0) {
    std::printf("T %s\n", Escape(value.view()).c_str());
    return;
  }
  ResultMark mark(rt.results());
  std::printf("N %s\n", Escape(NumberToText(rt, ResultStack::AsNumber(value)).view()).c_str());
}

void PrintCode(Runtime& rt, Code code, bool detail) {
  std::printf("E %u %s\n", static_cast<unsigned>(code), std::string(CodeName(code).view()).c_str());
  if (detail) std::printf("  detail: %s\n", Escape(ErrorDetail(rt).view()).c_str());
}

void PrintEvaluation(Runtime& rt, const char* expression, bool detail) {
  // Cleared first, so that the detail printed for this expression is not one left by an earlier
  // call.
  ClearErrorRecord(rt);
  DeleteErrorDetail(rt);
  ResultMark mark(rt.results());
  Code r = Evaluate(rt, TextValue::Of(expression));
  // Below kUserCanceled the result is the kind of the value, not an error: kTextResult prints T,
  // anything else N.
  if (r >= rc::kUserCanceled) {
    PrintCode(rt, r, detail);
    return;
  }
  PrintValue(rt, r == kTextResult ? 1 : 0, rt.results().TopText());
}

// The dictionary of `prefix` from the document folder, as configuration
// loads it, and one variable per file named after it (lower case) whose
// value is its number.
Code LoadApplication(Runtime& rt, const std::string& prefix) {
  if (Code c = SetEnvironmentElement(rt, env::kAppName, TextValue::Of(prefix))) return c;
  ResultMark mark(rt.results());
  TextValue folders = rt.results().PushCopy(EnvironmentElement(rt, env::kDocPath));
  if (folders.missing()) return folders.code();
  if (Code c = LoadDictionary(rt, folders, ApplicationPrefix(rt), TextValue::Of(kMyDocuments)))
    return c;
  const std::uint16_t files = FileCount(rt);
  // Files are numbered from 1: if file 3 is named CUST, the variable cust gets 3.
  for (std::uint16_t f = 1; f <= files; ++f) {
    ResultMark one(rt.results());
    TextValue name = TextLower(rt, FileName(rt, f));
    if (name.missing()) return name.code();
    if (Code c = AssignInteger(rt, name, f); IsError(c)) return c;
  }
  return rc::kOk;
}

}  // namespace vendalo::tool
