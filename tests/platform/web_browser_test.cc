// The web front end in Debian's headless Chromium, driven through its
// DevTools protocol: keys typed into the page reach the form, and the grid
// the page shows is the screen the same run writes when the tab closes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/web_protocol.h"
#include "platform/web_test_support.h"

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

class Page {
 public:
  Page(DevTools& tools, std::string session) : tools_(tools), session_(std::move(session)) {}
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
  bool AwaitTrue(const std::string& expression) {
    for (int i = 0; i < 200; ++i) {
      if (Evaluate(expression) == "true") return true;
      usleep(50 * 1000);
    }
    return false;
  }
  void Type(const std::string& text) {
    for (char ch : text) {
      const std::string k(1, ch);
      tools_.Call("Input.dispatchKeyEvent",
                  "{\"type\":\"keyDown\",\"key\":\"" + k + "\",\"text\":\"" + k + "\"}", session_);
      tools_.Call("Input.dispatchKeyEvent", "{\"type\":\"keyUp\",\"key\":\"" + k + "\"}",
                  session_);
    }
  }
  void Press(const std::string& key, int code, int modifiers = 0) {
    const std::string common = "\"key\":\"" + key + "\",\"code\":\"" + key +
                               "\",\"windowsVirtualKeyCode\":" + std::to_string(code) +
                               ",\"modifiers\":" + std::to_string(modifiers) + "}";
    tools_.Call("Input.dispatchKeyEvent", "{\"type\":\"rawKeyDown\"," + common, session_);
    tools_.Call("Input.dispatchKeyEvent", "{\"type\":\"keyUp\"," + common, session_);
  }

 private:
  DevTools& tools_;
  std::string session_;
};

TEST(WebBrowser, TheGridInChromiumIsTheRunsScreen) {
  if (access(kChromium, X_OK) != 0)
    GTEST_SKIP() << "chromium is not installed (scripts/deps.sh --test installs Debian's package)";
  TempFolder tmp;
  ServedProgram served(tmp, {VENDALO_TOOL_PATH, "wmdemo", "--ui", "web", "--listen",
                             "127.0.0.1:0", "--screen", tmp / "screen.txt"});
  ASSERT_GT(served.port(), 0) << served.err();

  TempFolder profile;
  ServedProgram browser(profile, {kChromium, "--headless", "--no-sandbox", "--disable-gpu",
                                  "--no-first-run", "--remote-debugging-port=0",
                                  "--remote-debugging-address=127.0.0.1",
                                  "--user-data-dir=" + (profile / "profile"), "about:blank"});
  const std::string said = AwaitText(profile, "served-err.txt", "ws://", 30);
  const std::size_t at = said.find("ws://");
  ASSERT_NE(at, std::string::npos) << said;
  DevTools tools;
  ASSERT_TRUE(tools.Open(said.substr(at, said.find('\n', at) - at)));

  const std::string url = "http://127.0.0.1:" + std::to_string(served.port()) + "/";
  const std::string target =
      Field(tools.Call("Target.createTarget", "{\"url\":\"" + url + "\"}"), "targetId");
  ASSERT_FALSE(target.empty());
  const std::string session = Field(
      tools.Call("Target.attachToTarget", "{\"targetId\":\"" + target + "\",\"flatten\":true}"),
      "sessionId");
  ASSERT_FALSE(session.empty());
  Page page(tools, session);
  ASSERT_TRUE(page.AwaitTrue("window.vendaloState && vendaloState.open && "
                             "vendaloScreenText().includes('Code:')"))
      << served.err();

  // Into Code, on to Name with Tab, back with Shift+Tab (Shift = modifier
  // 8), and on again with Enter.
  page.Type("K7");
  page.Press("Tab", 9);
  page.Type("Ana");
  page.Press("Tab", 9, 8);
  page.Press("Enter", 13);
  page.Type("Lu");
  ASSERT_TRUE(page.AwaitTrue("vendaloScreenText().includes('Lu')")) << page.Evaluate(
      "vendaloScreenText()");
  const std::string shown = page.Evaluate("vendaloScreenText()");
  EXPECT_NE(shown.find("K7"), std::string::npos) << shown;

  // Closing the tab ends the run's input: it writes its screen then.
  tools.Call("Target.closeTarget", "{\"targetId\":\"" + target + "\"}");
  const std::string screen = AwaitText(tmp, "screen.txt", "Code:");
  EXPECT_EQ(shown, screen);
}

}  // namespace
}  // namespace vendalo
