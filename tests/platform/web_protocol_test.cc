// The web front end's wire format and access rules, without a socket.
#include "platform/web_protocol.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vendalo {
namespace {

using K = InputEvent::Kind;

// Flattens a queue into one string, so a single comparison checks the kind, order and number of
// events. A kind without its own case becomes "?", so an unexpected event fails the comparison
// instead of vanishing.
std::string Describe(const std::deque<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    if (!out.empty()) out += ' ';
    switch (e.kind) {
      case K::kKeyDown: out += "d" + std::to_string(static_cast<int>(e.key)); break;
      case K::kKeyUp: out += "u" + std::to_string(static_cast<int>(e.key)); break;
      case K::kMouseDown: out += "md" + std::to_string(e.column) + "," + std::to_string(e.row); break;
      case K::kMouseUp: out += "mu" + std::to_string(e.column) + "," + std::to_string(e.row); break;
      case K::kWheelDown: out += "wd"; break;
      case K::kResize: out += "rs" + std::to_string(e.column) + "x" + std::to_string(e.row); break;
      default: out += "?";
    }
  }
  return out;
}

// D and U spell key events exactly as Describe does; change the two formats together.
std::string D(Key k) { return "d" + std::to_string(static_cast<int>(k)); }
std::string U(Key k) { return "u" + std::to_string(static_cast<int>(k)); }

// In a "k" message the two numbers are Shift and Ctrl, each 0 or 1; a modifier goes down before
// the key and up after it. Resizes are clamped: "rs 1 99999" gives 20 columns and 120 rows.
TEST(WebProtocol, MessagesBecomeTheTerminalsEvents) {
  struct Case {
    const char* message;
    std::string events;
  } cases[] = {
      {"c 97", D(CharKey('a')) + " " + U(CharKey('a'))},
      {"c 233", D(CharKey(0xE9)) + " " + U(CharKey(0xE9))},
      {"c 13", D(Key::kEnter) + " " + U(Key::kEnter)},
      {"c 29", D(CharKey(0x1D)) + " " + U(CharKey(0x1D))},
      {"k Tab 1 0", D(Key::kShift) + " " + D(Key::kTab) + " " + U(Key::kTab) + " " + U(Key::kShift)},
      {"k End 0 1", D(Key::kCtrl) + " " + D(Key::kEnd) + " " + U(Key::kEnd) + " " + U(Key::kCtrl)},
      {"k F12 0 0", D(Key::kDeviceEF) + " " + U(Key::kDeviceEF)},
      {"k PgDn 0 0", D(Key::kPageDown) + " " + U(Key::kPageDown)},
      {"md 3 4", "md3,4"},
      {"mu 3 4", "mu3,4"},
      {"wd 0 0", "wd"},
      {"rs 100 30", "rs100x30"},
      {"rs 1 99999", "rs20x120"},
      // Nothing from these.
      {"k Nope 0 0", ""},   {"k a 0 0", ""},   {"k Tab 2 0", ""}, {"c -1", ""},
      {"c 12x", ""},        {"md -1 2", ""},   {"md 1", ""},      {"zz 1 2", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::deque<InputEvent> out;
    (void)ParseWebInput(c.message, out);
    // The return value is dropped above, so an empty expectation proves only that a malformed
    // message queued nothing.
    EXPECT_EQ(Describe(out), c.events) << c.message;
  }
  std::deque<InputEvent> out;
  // 20013 is above 0xFF, unlike the accepted 233, so the refusal shows in the returned kind and
  // not as an event.
  EXPECT_EQ(ParseWebInput("c 20013", out).kind, WebInput::Kind::kBell);
  EXPECT_TRUE(out.empty());
}

TEST(WebProtocol, UpdatesCarryOnlyChangedRowsAsUtf8) {
  ScreenGrid a(10, 3), b(10, 3);
  EXPECT_EQ(EncodeScreenUpdate(a, b), "");
  b.Set(2, 1, 0xE9, 0);   // é
  b.Set(3, 1, '"', 1);    // reversed quote
  b.Set(4, 1, 0x1D, 0);   // a control character
  b.SetCaret(5, 1);
  // Row 1 has ten cells: two blanks, é, the quote, the control character and five blanks. The
  // pairs mark attribute changes: 1 from column 3, back to 0 from column 4.
  EXPECT_EQ(EncodeScreenUpdate(a, b),
            "{\"c\":10,\"r\":3,\"k\":[5,1],\"d\":[[1,\"  \xC3\xA9\\\"\\u001d     \",[[3,1],[4,0]]]]}");
  // Only the caret moved: no rows.
  ScreenGrid c = b;
  c.HideCaret();
  EXPECT_EQ(EncodeScreenUpdate(b, c), "{\"c\":10,\"r\":3,\"k\":null,\"d\":[]}");
  // Another size: every row.
  const std::string resized = EncodeScreenUpdate(a, ScreenGrid(12, 2));
  // Both grids are blank, so only the differing size can bring these rows in.
  EXPECT_NE(resized.find("[0,\""), std::string::npos);
  EXPECT_NE(resized.find("[1,\""), std::string::npos);
}

TEST(WebProtocol, AccessRules) {
  std::string address, error;
  unsigned short port = 0;
  struct Listen {
    const char* text;
    bool ok;
    const char* address;
    unsigned short port;
  } listens[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", 8080}, {"[::1]:0", true, "::1", 0},
      {":9000", true, "0.0.0.0", 9000},            {"localhost:1", true, "127.0.0.1", 1},
      {"127.0.0.1", false, "", 0},                 {"1.2.3.4:70000", false, "", 0},
      {"::1:80", false, "", 0},
  };
  // The address and port are compared on success only; the values listed beside refused texts are
  // never checked.
  for (const Listen& l : listens) {
    EXPECT_EQ(ParseListenAddress(l.text, &address, &port, &error), l.ok) << l.text;
    if (l.ok) {
      EXPECT_EQ(address, l.address) << l.text;
      EXPECT_EQ(port, l.port) << l.text;
    }
  }
  EXPECT_TRUE(IsLoopbackAddress("127.8.0.1"));
  EXPECT_FALSE(IsLoopbackAddress("0.0.0.0"));
  EXPECT_TRUE(IsLoopbackHost("[::1]:8080"));
  EXPECT_TRUE(IsLoopbackHost("LocalHost:8080"));
  // The whole name must match; a prefix test would accept this one.
  EXPECT_FALSE(IsLoopbackHost("127.0.0.1.evil.example:8080"));
  EXPECT_TRUE(OriginMatchesHost("http://127.0.0.1:8080", "127.0.0.1:8080"));
  // The port is part of an origin, so 8081 and 8080 differ.
  EXPECT_FALSE(OriginMatchesHost("http://127.0.0.1:8081", "127.0.0.1:8080"));
  EXPECT_FALSE(OriginMatchesHost("", "127.0.0.1:8080"));
  EXPECT_FALSE(OriginMatchesHost("null", ""));
  EXPECT_TRUE(SameToken("abc", "abc"));
  EXPECT_FALSE(SameToken("abd", "abc"));
  EXPECT_FALSE(SameToken("ab", "abc"));
  // Equal but empty tokens must not match, or an unset token would admit a request that carries
  // none.
  EXPECT_FALSE(SameToken("", ""));
  // "%20" decodes to a blank, while the incomplete "%2" at the end stays as written.
  EXPECT_EQ(QueryValue("/ws?x=1&token=a%20b%2", "token"), "a b%2");
  EXPECT_EQ(QueryValue("/ws?tokens=1", "token"), "");
  EXPECT_EQ(TargetPath("/ws?token=1"), "/ws");
}

}  // namespace
}  // namespace vendalo
