// File maintenance on a file that other programs change meanwhile: the
// demo runs in this process from key scripts given in phases, and between
// two phases another program (a second vendalo process, or a second
// runtime in this process) changes, deletes or locks the customers file.
// Afterwards vendalo-tool finds the file sound and holding what each
// program wrote that was not refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/dictionary_loader.h"
#include "data/open_files.h"
#include "lang/variable_store.h"
#include "platform/headless_front_end.h"
#include "platform/host_file_system.h"
#include "platform/host_options.h"
#include "platform/host_process.h"
#include "platform/input_source.h"
#include "platform/key_script.h"
#include "platform/memory_window_system.h"
#include "platform/temp_folder.h"
#include "programs/maintenance_in_process.h"
#include "programs/maintenance_run_support.h"
#include "shell/application_entry.h"

namespace vendalo {
namespace {

using testing_support::EmptyDemo;
using testing_support::ExpectFile;
using testing_support::kOpenAndCreateThree;
using testing_support::kOpenCustomers;
using testing_support::kSave;
using testing_support::kTop;
using testing_support::PhasedInput;
using testing_support::RunDemoHere;
using testing_support::RunVendalo;
using testing_support::Shows;
using testing_support::TempFolder;

constexpr std::uint16_t kCustomers = 1;  // the demo dictionary's first file

// Another program on the same device folder that holds the customers file
// open in exclusive mode (its lock file exists meanwhile).
class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const std::string& root) {
    std::string error;
    if (!OpenDeviceRoot(root, true, &files_, &error)) return;
    Platform p;
    p.files = files_.get();
    rt_ = std::make_unique<Runtime>(p);
    if (rt_->CreateCoreStores() || CreateVariables(*rt_)) return;
    if (LoadDictionary(*rt_, "\\"_tv, "OR"_tv, "\\My Documents"_tv)) return;
    opened_ = OpenDataFile(*rt_, kCustomers, openmode::kExclusive | openmode::kMakeCurrent) == 0;
  }
  ~ExclusiveHolder() { Release(); }
  bool opened() const { return opened_; }
  void Release() {
    if (!opened_) return;
    EXPECT_EQ(CloseDataFile(*rt_, kCustomers), 0);
    opened_ = false;
  }

 private:
  std::unique_ptr<HostFileSystem> files_;
  std::unique_ptr<Runtime> rt_;
  bool opened_ = false;
};

// Another user, in a vendalo process of its own, changes C102's name and
// deletes C103 while this program shows them; this program's writes over
// them are refused with the warning and the form shows the file's version.
TEST(MaintenanceShared, ChangesOverAnotherProgramsChangeAreRefused) {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  auto screen = [&](const std::string& name) { return " screen:" + (tmp / name) + " "; };
  auto other = [&](const std::string& keys) {
    return [&, keys] {
      EXPECT_EQ(RunVendalo(tmp, root, kOpenCustomers + keys, "other"), 0)
          << tmp.Get("other-err.txt");
    };
  };
  MemoryWindowSystem ws;
  PhasedInput input(ws);
  input.Add(kOpenAndCreateThree + std::string("C102<Enter>") + screen("read.txt"));
  // Bob becomes Bobby elsewhere; here the city is changed and saved.
  input.Add("<Tab> Alcoy " + std::string(kSave) + screen("refused.txt") + "answer:OK" +
                screen("after-refused.txt") + "C102<Enter>" + screen("reread.txt") +
                "<Tab> Alcoy " + kSave + screen("saved.txt") +
                "C103<Enter>" + screen("cid.txt"),
            other("C102<Enter> Bobby " + std::string(kSave)));
  // C103 is deleted elsewhere; here the delete of it is refused.
  input.Add("<F8> answer:Yes" + screen("gone-delete.txt") + "answer:OK" +
                screen("gone-delete-after.txt") + "C103<Enter>" + screen("not-found.txt") +
                "answer:OK C101<Enter>" + screen("ann.txt"),
            other("C103<Enter> <F8> answer:Yes"));
  // C101 is deleted elsewhere; here the change of it is refused, and the
  // window browses on.
  input.Add("<Tab> Moraira " + std::string(kSave) + screen("gone-save.txt") + "answer:OK" +
                screen("gone-save-after.txt") + kTop + screen("top.txt") +
                "<Esc> <Esc> <Esc>",
            other("C101<Enter> <F8> answer:Yes"));
  EXPECT_EQ(RunDemoHere(root, input, ws), 0);
  EXPECT_EQ(input.phases_begun(), 4u);
  for (const std::string& note : input.notes()) ADD_FAILURE() << note;

  struct Expect {
    const char* screen;
    std::vector<std::string> shows;
  } expected[] = {
      {"read.txt", {"Bob_", "Elx", "Editing [PgDn/PgUp]"}},
      {"refused.txt", {"Concurrent Change. Update canceled"}},
      {"after-refused.txt", {"Index search [PgDn/PgUp]"}},
      {"reread.txt", {"Bobby", "Elx", "Editing [PgDn/PgUp]"}},
      {"saved.txt", {"Index search [PgDn/PgUp]"}},
      {"cid.txt", {"Cid", "Orba"}},
      {"gone-delete.txt", {"Concurrent Change. Update canceled"}},
      {"gone-delete-after.txt", {"Index search [PgDn/PgUp]"}},
      // Nothing is left at or after C103.
      {"not-found.txt", {"End of file"}},
      {"ann.txt", {"Ann", "Elche", "Editing [PgDn/PgUp]"}},
      {"gone-save.txt", {"Concurrent Change. Update canceled"}},
      {"gone-save-after.txt", {"Index search [PgDn/PgUp]"}},
      {"top.txt", {"Bobby", "Alcoy", "Editing [PgDn/PgUp]"}},
  };
  for (const Expect& e : expected) {
    const std::string text = tmp.Get(e.screen);
    std::string missing;
    for (const std::string& s : e.shows)
      if (!Shows(text, s)) missing += " '" + s + "'";
    EXPECT_TRUE(missing.empty()) << e.screen << " lacks" << missing << "\n" << text;
  }
  ExpectFile(tmp, root, "customers", {"C102 Bobby Alcoy 2"});
}

// Another program deletes records while this window browses: PgDn goes on
// from a deleted record shown here to the record that followed it, PgUp
// back to the one before it, and a record deleted before the one shown
// moves nothing; none is skipped, none shown twice.
TEST(MaintenanceShared, BrowsingGoesOnAfterAnotherProgramDeletes) {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  auto screen = [&](const std::string& name) { return " screen:" + (tmp / name) + " "; };
  auto remove = [&](const std::string& code) {
    return [&, code] {
      EXPECT_EQ(RunVendalo(tmp, root, kOpenCustomers + code + "<Enter> <F8> answer:Yes", "other"),
                0)
          << tmp.Get("other-err.txt");
    };
  };
  MemoryWindowSystem ws;
  PhasedInput input(ws);
  input.Add(kOpenAndCreateThree + std::string("click:17,10 ") +  // New
            "C104<Tab>Dan<Tab>Oliva<Tab>4<Enter> C105<Tab>Eva<Tab>Pego<Tab>5<Enter> <Esc> "
            "C102<Enter>" + screen("bob.txt"));
  input.Add("<PgDn>" + screen("after-bob.txt"), remove("C102"));
  input.Add("<PgUp>" + screen("before-cid.txt") + "<Esc> C105<Enter>" + screen("eva.txt"),
            remove("C103"));
  input.Add("<PgUp>" + screen("before-eva.txt") + "<PgDn>" + screen("eva-again.txt"),
            remove("C104"));
  input.Add("<PgDn>" + screen("end.txt") + "answer:OK <Esc> <Esc> <Esc>", remove("C105"));
  EXPECT_EQ(RunDemoHere(root, input, ws), 0);
  EXPECT_EQ(input.phases_begun(), 5u);
  for (const std::string& note : input.notes()) ADD_FAILURE() << note;
  struct Expect {
    const char* screen;
    const char* shows;
  } expected[] = {
      {"bob.txt", "Bob"},
      {"after-bob.txt", "Cid"},    // C102 deleted: C103 follows it
      {"before-cid.txt", "Ann"},   // C103 deleted: C101 is before it
      {"eva.txt", "Eva"},
      {"before-eva.txt", "Ann"},   // C104 deleted: C101 is before C105 now
      {"eva-again.txt", "Eva"},
      {"end.txt", "End of file"},  // C105, the last, deleted
  };
  for (const Expect& e : expected) {
    const std::string text = tmp.Get(e.screen);
    EXPECT_TRUE(Shows(text, e.shows)) << e.screen << "\n" << text;
  }
  ExpectFile(tmp, root, "customers", {"C101 Ann Elche 1"});
}

// While another program holds the customers file in exclusive mode the
// window does not open and nothing is written; once it let go, the same
// menu entry opens the file and works.
TEST(MaintenanceShared, AFileHeldByAnotherProgramIsNotOpened) {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  ASSERT_EQ(RunVendalo(tmp, root, kOpenAndCreateThree), 0) << tmp.Get("run-err.txt");
  auto screen = [&](const std::string& name) { return " screen:" + (tmp / name) + " "; };
  ExclusiveHolder holder(root);
  ASSERT_TRUE(holder.opened());
  MemoryWindowSystem ws;
  PhasedInput input(ws);
  input.Add(kOpenCustomers + screen("held.txt") + "answer:OK" + screen("held-after.txt"));
  input.Add("<Enter> C102<Enter>" + screen("open.txt") + "<Esc> <Esc> <Esc>",
            [&] { holder.Release(); });
  EXPECT_EQ(RunDemoHere(root, input, ws), 0);
  EXPECT_EQ(input.phases_begun(), 2u);
  for (const std::string& note : input.notes()) ADD_FAILURE() << note;
  const std::string held = tmp.Get("held.txt");
  EXPECT_TRUE(Shows(held, "Permission Denied: customers.lock")) << held;
  EXPECT_TRUE(Shows(held, "vendalo-tool fd unlock")) << held;
  const std::string after = tmp.Get("held-after.txt");
  EXPECT_FALSE(Shows(after, "Code:")) << after;
  const std::string open = tmp.Get("open.txt");
  EXPECT_TRUE(Shows(open, "Bob")) << open;
  EXPECT_TRUE(Shows(open, "Editing [PgDn/PgUp]")) << open;
  ExpectFile(tmp, root, "customers", {"C101 Ann Elche 1", "C102 Bob Elx 2", "C103 Cid Orba 3"});
}

}  // namespace
}  // namespace vendalo
