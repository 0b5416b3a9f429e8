// The web front end in Debian's headless Chromium, driven through its
// DevTools protocol: the demo application's menus and customer window run
// in the page as they run headless, two tabs are two runs, and the data
// files are sound after the page has saved a record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/web_protocol.h"
#include "platform/web_test_support.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::AwaitText;
using testing_support::ServedProgram;
using testing_support::TempFolder;
using testing_support::WebClient;

constexpr const char* kChromium = "/usr/bin/chromium";

// A DevTools session: commands with ids, each answered by a message with
// the same id (events in between are skipped).
class DevTools {
 public:
  bool Open(const std::string& ws_url) {
    // ws://127.0.0.1:PORT/devtools/browser/ID
    const std::size_t host = ws_url.find("://") + 3;
    const std::size_t colon = ws_url.find(':', host), slash = ws_url.find('/', host);
    port_ = std::stoi(ws_url.substr(colon + 1, slash - colon - 1));
    return client_.Open(port_, "", "none", ws_url.substr(slash));
  }
  // The answer to `method` with `params` (a JSON object's text).
  std::string Call(const std::string& method, const std::string& params = "{}",
                   const std::string& session = "") {
    const std::string id = std::to_string(++last_id_);
    client_.Send("{\"id\":" + id + ",\"method\":\"" + method + "\",\"params\":" + params +
                 (session.empty() ? "" : ",\"sessionId\":\"" + session + "\"") + "}");
    return client_.ReceiveUntil("{\"id\":" + id + ",");
  }

 private:
  WebClient client_;
  int port_ = 0;
  int last_id_ = 0;
};

// The text of "name":"..." in a DevTools answer (no escapes expected).
std::string Field(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  const std::size_t at = json.find(key);
  if (at == std::string::npos) return {};
  const std::size_t from = at + key.size();
  return json.substr(from, json.find('"', from) - from);
}

// A tab of the browser: an attached target, in the flat session mode.
class Page {
 public:
  Page(DevTools& tools, std::string target, std::string session)
      : tools_(tools), target_(std::move(target)), session_(std::move(session)) {}
  bool attached() const { return !session_.empty(); }
  // A script's string result; it is sent percent-encoded so that the
  // answer holds no quotes or escapes.
  std::string Evaluate(const std::string& expression) {
    const std::string answer =
        tools_.Call("Runtime.evaluate",
                    "{\"expression\":\"encodeURIComponent(String(" + expression +
                        "))\",\"returnByValue\":true}",
                    session_);
    return QueryValue("?v=" + Field(answer, "value"), "v");
  }
  // Polls the page until `expression` holds (false after ten seconds): the
  // screen updates arrive on the page's own socket, so the test waits on
  // what the page shows.
  bool AwaitTrue(const std::string& expression) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      if (Evaluate(expression) == "true") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }
  std::string Screen() { return Evaluate("vendaloScreenText()"); }
  // Waits until the grid shows `text` (and, when given, no longer shows
  // `gone`); false, with the grid in the test's output, when it does not.
  testing::AssertionResult AwaitScreen(const std::string& text, const std::string& gone = "") {
    std::string test = "vendaloScreenText().includes('" + text + "')";
    if (!gone.empty()) test += " && !vendaloScreenText().includes('" + gone + "')";
    if (AwaitTrue(test)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the page does not show '" << text << "'"
                                       << (gone.empty() ? "" : " without '" + gone + "'")
                                       << ":\n"
                                       << Screen();
  }
  // Types UTF-8 `text`, one key per character.
  void Type(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
      std::size_t n = 1;
      while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
        ++n;
      const std::string k = text.substr(at, n);
      at += n;
      tools_.Call("Input.dispatchKeyEvent",
                  "{\"type\":\"keyDown\",\"key\":\"" + k + "\",\"text\":\"" + k + "\"}", session_);
      tools_.Call("Input.dispatchKeyEvent", "{\"type\":\"keyUp\",\"key\":\"" + k + "\"}",
                  session_);
    }
  }
  // A named key (the DOM's key name and its virtual key code), with the
  // DevTools modifier bits (8 = Shift).
  void Press(const std::string& key, int code, int modifiers = 0) {
    const std::string common = "\"key\":\"" + key + "\",\"code\":\"" + key +
                               "\",\"windowsVirtualKeyCode\":" + std::to_string(code) +
                               ",\"modifiers\":" + std::to_string(modifiers) + "}";
    tools_.Call("Input.dispatchKeyEvent", "{\"type\":\"rawKeyDown\"," + common, session_);
    tools_.Call("Input.dispatchKeyEvent", "{\"type\":\"keyUp\"," + common, session_);
  }
  void Enter() { Press("Enter", 13); }
  void Down() { Press("ArrowDown", 40); }
  // A left click in the middle of the cell at `row`, `column` (counted
  // from 1, as the key scripts' click: does).
  void Click(int row, int column) {
    const std::string at = "\"x\":" + std::to_string((column - 1) * 9 + 4) +
                           ",\"y\":" + std::to_string((row - 1) * 26 + 13) +
                           ",\"button\":\"left\",\"clickCount\":1}";
    tools_.Call("Input.dispatchMouseEvent", "{\"type\":\"mousePressed\"," + at, session_);
    tools_.Call("Input.dispatchMouseEvent", "{\"type\":\"mouseReleased\"," + at, session_);
  }
  // Closes the tab: the run's input ends as a key script's does.
  void Close() { tools_.Call("Target.closeTarget", "{\"targetId\":\"" + target_ + "\"}"); }

 private:
  DevTools& tools_;
  std::string target_;
  std::string session_;
};

// Debian's Chromium, headless, in a profile folder of its own, and its
// DevTools connection.
class Browser {
 public:
  static bool Installed() { return access(kChromium, X_OK) == 0; }

  Browser()
      : program_(profile_,
                 {kChromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                  "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
                  "--user-data-dir=" + (profile_ / "profile"), "about:blank"},
                 false) {
    // It says where its DevTools listen on standard error, in one line.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string said;
    std::size_t at = std::string::npos;
    for (;;) {
      said = profile_.Get("served-err.txt");
      at = said.find("ws://");
      if (at != std::string::npos && said.find('\n', at) != std::string::npos) break;
      if (std::chrono::steady_clock::now() >= until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    open_ = tools_.Open(said.substr(at, said.find('\n', at) - at));
  }
  bool open() const { return open_; }
  std::string said() const { return profile_.Get("served-err.txt"); }
  // Ends the browser.  Its connections close with it, among them the
  // kept-alive HTTP connection that fetched the page, whose process would
  // otherwise wait for another request until the server's time limit.
  void Quit() { program_.Stop(); }

  // A new tab of 80 x 25 cells (the page's 9 x 26 pixel cells) showing
  // `url`; not attached() when the browser refused.
  Page Open(const std::string& url) {
    const std::string target =
        Field(tools_.Call("Target.createTarget", "{\"url\":\"about:blank\"}"), "targetId");
    if (target.empty()) return Page(tools_, "", "");
    const std::string session =
        Field(tools_.Call("Target.attachToTarget",
                          "{\"targetId\":\"" + target + "\",\"flatten\":true}"),
              "sessionId");
    if (session.empty()) return Page(tools_, target, "");
    // The size is set before the page loads, so that the first size it
    // sends is the headless run's 80 x 25.
    tools_.Call("Emulation.setDeviceMetricsOverride",
                "{\"width\":720,\"height\":650,\"deviceScaleFactor\":1,\"mobile\":false}",
                session);
    tools_.Call("Emulation.setFocusEmulationEnabled", "{\"enabled\":true}", session);
    tools_.Call("Page.navigate", "{\"url\":\"" + url + "\"}", session);
    return Page(tools_, target, session);
  }

 private:
  TempFolder profile_;
  ServedProgram program_;
  DevTools tools_;
  bool open_ = false;
};

// The page has its socket open and shows a whole 80 x 25 grid with `text`.
std::string ReadyWith(const std::string& text) {
  return "window.vendaloState && vendaloState.open && vendaloState.columns == 80 && "
         "vendaloState.rows.length == 25 && vendaloScreenText().includes('" +
         text + "')";
}

TEST(WebBrowser, TheGridInChromiumIsTheRunsScreen) {
  if (!Browser::Installed())
    GTEST_SKIP() << "chromium is not installed (scripts/deps.sh --test installs Debian's package)";
  TempFolder tmp;
  ServedProgram served(tmp, {VENDALO_TOOL_PATH, "wmdemo", "--ui", "web", "--listen",
                             "127.0.0.1:0", "--screen", tmp / "screen.txt"});
  ASSERT_GT(served.port(), 0) << served.err();
  Browser browser;
  ASSERT_TRUE(browser.open()) << browser.said();
  Page page = browser.Open("http://127.0.0.1:" + std::to_string(served.port()) + "/");
  ASSERT_TRUE(page.attached());
  ASSERT_TRUE(page.AwaitTrue(ReadyWith("Code:"))) << served.err() << page.Screen();

  // Into Code, on to Name with Tab, back with Shift+Tab (Shift = modifier
  // 8), and on again with Enter.
  page.Type("K7");
  page.Press("Tab", 9);
  page.Type("Ana");
  page.Press("Tab", 9, 8);
  page.Enter();
  page.Type("Lu");
  ASSERT_TRUE(page.AwaitScreen("Lu"));
  const std::string shown = page.Screen();
  EXPECT_NE(shown.find("K7"), std::string::npos) << shown;

  // Closing the tab ends the run's input: it writes its screen then.
  page.Close();
  const std::string screen = AwaitText(tmp, "screen.txt", "Code:");
  EXPECT_EQ(shown, screen);
}

// The demo's folder as scripts/demo.sh makes it, at `root`.
void Seed(const std::string& root) {
  const std::string said = testing_support::SeedDemo(root);
  ASSERT_NE(said.find("(all sound)"), std::string::npos) << said;
}

// The screen a headless run of `keys` ends on, on the device at `root`.
std::string HeadlessScreen(const TempFolder& tmp, const std::string& root,
                           const std::string& keys, const std::string& name) {
  using testing_support::ShellQuoted;
  const std::string said = testing_support::RunCommandLine(
      "cd " + ShellQuoted(tmp.path()) + " && " + ShellQuoted(VENDALO_PATH) + " --lang EN --root " +
      ShellQuoted(root) + " --ui headless --keys " + ShellQuoted(keys) + " --screen " +
      ShellQuoted(name) + " </dev/null 2>&1");
  EXPECT_EQ(said, "") << keys;
  return tmp.Get(name);
}

// What `vendalo-tool fd WHAT` says of the demo's data files at `root`.
std::string Tool(const std::string& root, const std::string& what) {
  using testing_support::ShellQuoted;
  return testing_support::RunCommandLine(ShellQuoted(VENDALO_TOOL_PATH) + " fd --root " +
                                         ShellQuoted(root) + " --app " + ShellQuoted(root) +
                                         " --prefix OR " + what + " 2>&1");
}

// Sales > Customers, New (the button of the bar), a customer typed in and
// saved with Enter past the last field, back to index search with Esc, and
// the new customer sought by its code: the page shows what a headless run
// of the same keys shows, and the customers file is sound afterwards.
TEST(WebBrowser, TheDemoTakesACustomerInChromiumAsItDoesHeadless) {
  if (!Browser::Installed())
    GTEST_SKIP() << "chromium is not installed (scripts/deps.sh --test installs Debian's package)";
  TempFolder tmp;
  const std::string web_root = tmp / "web-root", headless_root = tmp / "headless-root";
  ASSERT_NO_FATAL_FAILURE(Seed(web_root));
  ASSERT_NO_FATAL_FAILURE(Seed(headless_root));
  ServedProgram served(tmp, {VENDALO_PATH, "--lang", "EN", "--root", web_root, "--ui", "web", "--listen",
                             "127.0.0.1:0", "--screen", tmp / "web-screen.txt"});
  ASSERT_GT(served.port(), 0) << served.err();
  Browser browser;
  ASSERT_TRUE(browser.open()) << browser.said();
  Page page = browser.Open("http://127.0.0.1:" + std::to_string(served.port()) + "/");
  ASSERT_TRUE(page.attached());
  ASSERT_TRUE(page.AwaitTrue(ReadyWith("Sales"))) << served.err() << page.Screen();

  page.Enter();  // Sales
  page.Down();
  page.Enter();  // Customers
  ASSERT_TRUE(page.AwaitScreen("Index search"));
  page.Click(17, 10);  // [  New  ]
  ASSERT_TRUE(page.AwaitScreen("Modify"));
  page.Type("C004");
  page.Press("Tab", 9);
  page.Type("Caf\xC3\xA9 Sol");  // an accent: Latin-1 in the grid, UTF-8 on the wire
  page.Press("Tab", 9);
  page.Type("Elda");
  page.Press("Tab", 9);
  page.Type("965000004");
  ASSERT_TRUE(page.AwaitScreen("965000004"));
  page.Enter();  // past the last field: saved, and a new record on the form
  ASSERT_TRUE(page.AwaitScreen("Modify", "965000004"));
  page.Press("Escape", 27);
  ASSERT_TRUE(page.AwaitScreen("Index search"));
  page.Type("C004");
  page.Enter();
  ASSERT_TRUE(page.AwaitScreen("Caf\xC3\xA9 Sol"));
  ASSERT_TRUE(page.AwaitScreen("Editing"));
  const std::string shown = page.Screen();

  const std::string headless = HeadlessScreen(
      tmp, headless_root,
      "<Enter> <Down> <Enter> click:17,10 "
      "C004<Tab>\"Caf\xC3\xA9 Sol\"<Tab>Elda<Tab>965000004<Enter> "
      "<Esc> C004<Enter>",
      "headless-screen.txt");
  EXPECT_EQ(shown, headless);

  // Closing the tab ends the session as a key script's end does: its
  // screen is written, its windows closed, its files closed.
  page.Close();
  EXPECT_EQ(AwaitText(tmp, "web-screen.txt", "Caf\xC3\xA9 Sol"), shown);
  browser.Quit();
  ASSERT_TRUE(served.AwaitSessionsEnded()) << served.err();
  const std::string check = Tool(web_root, "check customers");
  EXPECT_NE(check.find("4 records in the data file"), std::string::npos) << check;
  EXPECT_NE(check.find("\nok"), std::string::npos) << check;
  EXPECT_EQ(check.find("<exit"), std::string::npos) << check;
  const std::string dump = Tool(web_root, "dump customers");
  // The record holds the accent as its Latin-1 byte (the dump shows it escaped).
  EXPECT_NE(dump.find("C004  Caf\\xE9 Sol  "), std::string::npos) << dump;
  EXPECT_EQ(dump, Tool(headless_root, "dump customers"));
}

// Two tabs on one server are two runs: each tab's keys reach only its own
// run, and each page shows the screen a headless run of its own keys ends
// on, nothing of the other's.
TEST(WebBrowser, TwoTabsAreTwoIndependentSessions) {
  if (!Browser::Installed())
    GTEST_SKIP() << "chromium is not installed (scripts/deps.sh --test installs Debian's package)";
  TempFolder tmp;
  const std::string web_root = tmp / "web-root", headless_root = tmp / "headless-root";
  ASSERT_NO_FATAL_FAILURE(Seed(web_root));
  ASSERT_NO_FATAL_FAILURE(Seed(headless_root));
  ServedProgram served(tmp, {VENDALO_PATH, "--lang", "EN", "--root", web_root, "--ui", "web", "--listen",
                             "127.0.0.1:0"});
  ASSERT_GT(served.port(), 0) << served.err();
  Browser browser;
  ASSERT_TRUE(browser.open()) << browser.said();
  const std::string url = "http://127.0.0.1:" + std::to_string(served.port()) + "/";
  Page sales = browser.Open(url), stock = browser.Open(url);
  ASSERT_TRUE(sales.attached() && stock.attached());
  ASSERT_TRUE(sales.AwaitTrue(ReadyWith("Sales"))) << served.err() << sales.Screen();
  ASSERT_TRUE(stock.AwaitTrue(ReadyWith("Sales"))) << served.err() << stock.Screen();

  // The keys go to the two tabs in turns.
  sales.Enter();
  stock.Down();
  sales.Down();
  stock.Enter();
  sales.Enter();
  ASSERT_TRUE(sales.AwaitScreen("Index search"));
  ASSERT_TRUE(stock.AwaitScreen("Items"));
  sales.Type("C0");
  stock.Enter();
  ASSERT_TRUE(stock.AwaitScreen("Index search"));
  stock.Type("P9");
  ASSERT_TRUE(sales.AwaitScreen("C0__"));
  ASSERT_TRUE(stock.AwaitScreen("P9"));

  const std::string sales_shown = sales.Screen(), stock_shown = stock.Screen();
  EXPECT_EQ(sales_shown,
            HeadlessScreen(tmp, headless_root, "<Enter> <Down> <Enter> C0", "sales.txt"));
  EXPECT_EQ(stock_shown,
            HeadlessScreen(tmp, headless_root, "<Down> <Enter> <Enter> P9", "stock.txt"));
  EXPECT_EQ(sales_shown.find("P9"), std::string::npos) << sales_shown;
  EXPECT_EQ(stock_shown.find("C0__"), std::string::npos) << stock_shown;
  EXPECT_NE(sales_shown, stock_shown);

  // Both tabs close with text typed but nothing saved: each run ends as a
  // key script's does, and the files are as they were, and sound.
  sales.Close();
  stock.Close();
  browser.Quit();
  ASSERT_TRUE(served.AwaitSessionsEnded()) << served.err();
  for (const char* file : {"customers", "items"}) {
    const std::string check = Tool(web_root, std::string("check ") + file);
    EXPECT_NE(check.find("\nok"), std::string::npos) << check;
    EXPECT_EQ(check.find("<exit"), std::string::npos) << check;
    EXPECT_EQ(Tool(web_root, std::string("dump ") + file),
              Tool(headless_root, std::string("dump ") + file));
  }
}

}  // namespace
}  // namespace vendalo
