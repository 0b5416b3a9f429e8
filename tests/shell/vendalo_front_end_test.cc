// The vendalo executable's front ends: --ui, --keys and --screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

struct Outcome {
  int exit_code = -1;
  std::string err;
};

// Runs vendalo with standard input from /dev/null and the streams into the
// folder, so that it never finds a terminal.  The host's locale is left out
// (`env`, when given, sets the environment instead).
Outcome Vendalo(const TempFolder& tmp, const std::string& args,
                const std::string& env = "LC_ALL= LC_MESSAGES= LANG=C") {
  const std::string cmd = env + " '" VENDALO_PATH "' --root '" + tmp.path() + "' " + args +
                          " </dev/null >'" + (tmp / "out.txt") + "' 2>'" + (tmp / "err.txt") +
                          "'";
  const int status = std::system(cmd.c_str());
  Outcome r;
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  r.err = tmp.Get("err.txt");
  return r;
}

TEST(VendaloFrontEnd, HeadlessWritesTheScreenOfTheEntrysErrorBox) {
  TempFolder tmp;
  // A runtime command line longer than a text can be fails at start-up;
  // the runtime entry shows the error in its message box.
  const std::string huge = "/X:" + std::string(70000, 'x');
  const Outcome r = Vendalo(tmp, "--ui headless --screen '" + (tmp / "screen.txt") + "' -- " + huge);
  EXPECT_EQ(r.exit_code, 146) << r.err;
  const std::string screen = tmp.Get("screen.txt");
  EXPECT_NE(screen.find("Fatal Error Ocurred"), std::string::npos) << screen;
  EXPECT_NE(screen.find("(X) Error STRINGTOOLONG"), std::string::npos) << screen;
  EXPECT_NE(screen.find("OK"), std::string::npos) << screen;
}

TEST(VendaloFrontEnd, TheRunsLanguageLabelsTheButtons) {
  const std::string huge = "/X:" + std::string(70000, 'x');
  struct Case {
    std::string lang, env;
    const char* button;  // focused
  } cases[] = {
      {"--lang ES", "LANG=de_DE.UTF-8", ">Aceptar <"},  // the option wins over the locale
      {"", "LC_ALL= LC_MESSAGES= LANG=es_ES.UTF-8", ">Aceptar <"},
      {"--lang en", "LANG=es_ES.UTF-8", ">   OK   <"},
  };
  for (const Case& c : cases) {
    TempFolder tmp;
    const Outcome r = Vendalo(
        tmp, c.lang + " --ui headless --screen '" + (tmp / "screen.txt") + "' -- " + huge, c.env);
    EXPECT_EQ(r.exit_code, 146) << c.lang << " " << c.env << ": " << r.err;
    const std::string screen = tmp.Get("screen.txt");
    EXPECT_NE(screen.find(c.button), std::string::npos) << c.lang << " " << c.env << "\n"
                                                        << screen;
  }
}

// The folder has no data dictionary: every run here ends at start-up with
// 164 (File Not Found) in its error box.
constexpr int kNoDictionary = 164;

TEST(VendaloFrontEnd, HeadlessIsTheDefaultWithoutATerminal) {
  TempFolder tmp;
  const Outcome r = Vendalo(tmp, "--screen '" + (tmp / "screen.txt") + "'");
  EXPECT_EQ(r.exit_code, kNoDictionary) << r.err;
  EXPECT_TRUE(tmp.Has("screen.txt")) << "written when the run ends";
}

TEST(VendaloFrontEnd, KeyScriptsFromTextOrFile) {
  TempFolder tmp;
  EXPECT_EQ(Vendalo(tmp, "--ui headless --keys 'abc <Enter> answer:Y'").exit_code, kNoDictionary);
  tmp.Put("keys.txt", "<F6> # a comment\n");
  EXPECT_EQ(Vendalo(tmp, "--keys '" + (tmp / "keys.txt") + "'").exit_code, kNoDictionary);
  const Outcome bad = Vendalo(tmp, "--keys '<NoSuchKey>'");
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("bad key script"), std::string::npos) << bad.err;
}

TEST(VendaloFrontEnd, RefusedChoices) {
  TempFolder tmp;
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--ui curses", "unknown front end 'curses'"},
      {"--ui terminal", "needs a terminal"},
      {"--ui terminal --keys x", "--keys needs the headless front end"},
  };
  for (const Case& c : cases) {
    const Outcome r = Vendalo(tmp, c.args);
    EXPECT_EQ(r.exit_code, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
}  // namespace vendalo
