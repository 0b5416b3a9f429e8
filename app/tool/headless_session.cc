/*
 * Sets up a headless run and takes it down once. Start parses the keys before anything is built,
 * attaches the front end to windows_, then starts the runtime and hands it that window system.
 * started_ is set last, so Finish, which the destructor calls too, does nothing after a failed
 * Start.
 */
#include "tool/headless_session.h"

#include <cstdio>

#include "data/open_files.h"
#include "data/record_lists.h"
#include "platform/key_script.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo::tool {

HeadlessSession::~HeadlessSession() { (void)Finish(); }

int HeadlessSession::Start(const char* command, const RuntimeOptions& options,
                           const std::string& keys, const std::string& screen_file) {
  command_ = command;
  KeyScript script;
  std::string error;
  if (ParseKeyScript(keys, script, error) != rc::kOk) {
    std::fprintf(stderr, "%s: bad key script: %s\n", command, error.c_str());
    return 2;
  }
  headless_ = std::make_unique<HeadlessFrontEnd>(windows_, std::move(script));
  if (!screen_file.empty()) headless_->SetFinalScreenFile(screen_file);
  headless_->Attach();
  if (int exit = runtime_.Start(options, &error)) {
    std::fprintf(stderr, "%s: %s\n", command, error.c_str());
    return exit;
  }
  Runtime& r = runtime_.rt();
  // runtime_.Start puts no window system into its Platform, so the pointer goes in here, once the
  // runtime exists.
  r.platform().windows = &windows_;
  (void)r.store<WindowManager>().fonts().Push(&windows_, 26, 9, 1, "System");
  started_ = true;
  return 0;
}

Code HeadlessSession::Finish() {
  if (!started_) return rc::kOk;
  // Cleared first, so the destructor's call after an explicit Finish releases nothing twice.
  started_ = false;
  (void)headless_->Finish();
  for (const std::string& note : headless_->notes())
    std::fprintf(stderr, "%s: %s\n", command_, note.c_str());
  Runtime& r = runtime_.rt();
  (void)ReleaseWindowRecords(r);
  (void)ReleaseScreens(r);
  Code closed = CloseAllDataFiles(r);
  (void)ReleaseRecordLists(r);
  r.platform().windows = nullptr;
  return closed;
}

}  // namespace vendalo::tool
