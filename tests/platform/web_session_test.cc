// The web front end over a real socket, without a browser: the form of
// `vendalo-tool wmdemo --ui web` and the demo application driven by a
// WebSocket client as the page drives them, and the access rules of the
// listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/web_test_support.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::AwaitText;
using testing_support::HttpGet;
using testing_support::ServedProgram;
using testing_support::TempFolder;
using testing_support::WebClient;

std::vector<std::string> Demo(const TempFolder& tmp, std::vector<std::string> more = {}) {
  std::vector<std::string> argv = {VENDALO_TOOL_PATH, "wmdemo", "--ui",     "web",
                                   "--listen",        "127.0.0.1:0", "--screen", tmp / "screen.txt"};
  argv.insert(argv.end(), more.begin(), more.end());
  return argv;
}

// The row of the caret in an update; -1 when hidden.
int CaretRow(const std::string& update) {
  const std::size_t at = update.find("\"k\":[");
  if (at == std::string::npos) return -1;
  return std::atoi(update.c_str() + update.find(',', at) + 1);
}

// How many rows an update carries.
int RowsIn(const std::string& update) {
  int n = 0;
  for (std::size_t at = 0; (at = update.find("\",[", at)) != std::string::npos; ++at) ++n;
  return n;
}

TEST(WebSession, TypingSendsOnlyTheChangedRowsAndTheFocusFollowsTheKeys) {
  TempFolder tmp;
  ServedProgram served(tmp, Demo(tmp));
  ASSERT_GT(served.port(), 0) << served.err();
  WebClient page;
  ASSERT_TRUE(page.Open(served.port())) << served.err();
  const std::string first = page.Receive();
  ASSERT_NE(first.find("\"c\":80,\"r\":25"), std::string::npos) << first;
  EXPECT_EQ(RowsIn(first), 25) << "the first screen is whole";
  ASSERT_NE(first.find("Code:"), std::string::npos) << first;
  const int code_row = CaretRow(first);
  ASSERT_GT(code_row, 0) << first;

  // A character with an accent goes into the field and comes back as UTF-8.
  page.Send("c 75");
  page.Send("c 233");
  const std::string typed = page.ReceiveUntil("K\xC3\xA9");
  ASSERT_FALSE(typed.empty()) << served.err();
  EXPECT_EQ(RowsIn(typed), 1) << "only the field's row: " << typed;

  // Tab moves on; Shift+Tab (Shift pressed around the key) comes back.
  page.Send("k Tab 0 0");
  const std::string on_name = page.Receive();
  EXPECT_EQ(CaretRow(on_name), code_row + 1) << on_name;
  page.Send("k Tab 1 0");
  std::string back;
  do back = page.Receive();
  while (!back.empty() && CaretRow(back) != code_row);
  EXPECT_FALSE(back.empty()) << "Shift+Tab did not bring the caret back to Code";

  // A character outside Latin-1 cannot be typed: the page gets the bell.
  page.Send("c 20013");
  EXPECT_FALSE(page.ReceiveUntil("\"bell\"").empty());

  // A resize sends the whole new grid.
  page.Send("rs 100 30");
  const std::string resized = page.ReceiveUntil("\"c\":100,\"r\":30");
  ASSERT_FALSE(resized.empty());
  EXPECT_EQ(RowsIn(resized), 30);

  // Closing the tab ends the input: the screen is written as it was, and
  // the session's process ends the run (the form is asked to close).
  page.Close();
  const std::string screen = AwaitText(tmp, "screen.txt", "Code:");
  EXPECT_NE(screen.find("K\xC3\xA9"), std::string::npos) << screen;
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 30) << screen;
}

// The demo application over the socket, without a browser: the menu, a
// customer sought by its code, the bar's Next button clicked; the screen
// the session writes when the socket closes is the one a headless run of
// the same keys ends on.
TEST(WebSession, TheDemosCustomerWindowRunsAsItDoesHeadless) {
  using testing_support::RunCommandLine;
  using testing_support::ShellQuoted;
  TempFolder tmp;
  const std::string root = tmp / "root";
  ASSERT_NE(testing_support::SeedDemo(root).find("(all sound)"), std::string::npos);
  ServedProgram served(tmp, {VENDALO_PATH, "--lang", "EN", "--root", root, "--ui", "web", "--listen",
                             "127.0.0.1:0", "--screen", tmp / "web-screen.txt"});
  ASSERT_GT(served.port(), 0) << served.err();
  WebClient page;
  ASSERT_TRUE(page.Open(served.port())) << served.err();
  ASSERT_FALSE(page.ReceiveUntil("Sales").empty()) << served.err();
  for (const char* m : {"k Enter 0 0", "k Down 0 0", "k Enter 0 0"}) page.Send(m);
  ASSERT_FALSE(page.ReceiveUntil("Index search").empty());
  for (const char* m : {"c 67", "c 48", "c 48", "c 50", "k Enter 0 0"}) page.Send(m);
  ASSERT_FALSE(page.ReceiveUntil("Kiosk Mar").empty());
  page.Send("md 36 16");  // [Next ], 0-based
  page.Send("mu 36 16");
  ASSERT_FALSE(page.ReceiveUntil("Hotel Sol").empty());
  page.Close();
  const std::string shown = AwaitText(tmp, "web-screen.txt", "Hotel Sol");
  ASSERT_TRUE(served.AwaitSessionsEnded()) << served.err();

  const std::string said =
      RunCommandLine("cd " + ShellQuoted(tmp.path()) + " && " + ShellQuoted(VENDALO_PATH) +
                     " --lang EN --root " + ShellQuoted(root) +
                     " --ui headless --keys '<Enter> <Down> <Enter> C002<Enter> click:17,37' "
                     "--screen headless-screen.txt </dev/null 2>&1");
  EXPECT_EQ(said, "");
  EXPECT_EQ(shown, tmp.Get("headless-screen.txt"));
}

TEST(WebSession, AnIdleSessionEndsAndSaysWhy) {
  TempFolder tmp;
  ServedProgram served(tmp, Demo(tmp, {"--idle", "1"}));
  ASSERT_GT(served.port(), 0) << served.err();
  WebClient page;
  ASSERT_TRUE(page.Open(served.port()));
  EXPECT_FALSE(page.ReceiveUntil("{\"bye\":\"idle\"}").empty()) << served.err();
  EXPECT_NE(AwaitText(tmp, "screen.txt", "Code:").find("Customer"), std::string::npos);
}

TEST(WebSession, TwoConnectionsAreTwoIndependentRuns) {
  TempFolder tmp;
  ServedProgram served(tmp, Demo(tmp));
  ASSERT_GT(served.port(), 0) << served.err();
  WebClient one, two;
  ASSERT_TRUE(one.Open(served.port()));
  ASSERT_TRUE(two.Open(served.port()));
  (void)one.Receive();
  (void)two.Receive();
  one.Send("c 81");
  ASSERT_FALSE(one.ReceiveUntil("Q").empty());
  two.Send("c 90");
  const std::string other = two.ReceiveUntil("Z");
  ASSERT_FALSE(other.empty());
  EXPECT_EQ(other.find('Q'), std::string::npos) << "the second run saw the first's key";
  // The first run's field has its own keys only.
  one.Send("c 82");
  const std::string mine = one.ReceiveUntil("QR");
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine.find('Z'), std::string::npos) << "the first run saw the second's key";
}

TEST(WebSession, TheTokenAndTheOriginAreChecked) {
  TempFolder tmp;
  ServedProgram served(tmp, Demo(tmp, {"--token", "s3cr%t"}));
  const int port = served.port();
  ASSERT_GT(port, 0) << served.err();
  std::string body;
  EXPECT_EQ(HttpGet(port, "/", "", &body), 401);
  EXPECT_NE(body.find("name=\"token\""), std::string::npos) << "the page asks for the token";
  struct Case {
    const char* target;
    int status;
  } cases[] = {
      {"/?token=s3cr", 401},           {"/?token=s3cr%25t", 200},
      {"/vendalo.log?token=s3cr%25t", 404}, {"/ws", 401},
      {"/../screen.txt", 401},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpGet(port, c.target), c.status) << c.target;

  const std::string self = "http://127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(HttpGet(port, "/ws", "", nullptr, self), 401);
  EXPECT_EQ(HttpGet(port, "/ws?token=s3cr%25t", "", nullptr, "http://elsewhere.example"), 403);
  WebClient no_token, foreign;
  EXPECT_FALSE(no_token.Open(port));
  EXPECT_FALSE(foreign.Open(port, "s3cr%25t", "http://elsewhere.example"));
  WebClient right;
  ASSERT_TRUE(right.Open(port, "s3cr%25t"));
  EXPECT_NE(right.Receive().find("Code:"), std::string::npos) << served.err();
}

TEST(WebSession, WithoutATokenOnlyLoopbackNamesAreServed) {
  TempFolder tmp;
  ServedProgram served(tmp, Demo(tmp));
  ASSERT_GT(served.port(), 0) << served.err();
  const std::string port = std::to_string(served.port());
  EXPECT_EQ(HttpGet(served.port(), "/", "localhost:" + port), 200);
  EXPECT_EQ(HttpGet(served.port(), "/", "rebound.example:" + port), 403);
}

TEST(WebSession, TheExecutableRefusesAnOpenAddressWithoutAToken) {
  TempFolder tmp;
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--ui web --listen 0.0.0.0:0", "not a loopback address"},
      {"--ui web --listen nowhere", "needs ADDRESS:PORT"},
      {"--ui web --listen 127.0.0.1:0 --token a --token-file b", "not both"},
      {"--ui web --listen 127.0.0.1:0 --idle soon", "--idle needs"},
  };
  for (const Case& c : cases) {
    const std::string cmd = std::string("'" VENDALO_PATH "' --root '") + tmp.path() + "' " +
                            c.args + " </dev/null >/dev/null 2>'" + (tmp / "err.txt") + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.args;
    EXPECT_NE(tmp.Get("err.txt").find(c.message), std::string::npos)
        << c.args << ": " << tmp.Get("err.txt");
  }
}

}  // namespace
}  // namespace vendalo
