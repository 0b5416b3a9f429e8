/*
 * Turns the page's text messages into input events, turns the difference between two screen grids
 * into JSON, and tests addresses, hosts, origins and tokens. Input goes through ParseWebInput,
 * which splits a message into words, checks their count and range, and appends to the caller's
 * queue; a message it rejects leaves the queue untouched. Output goes through EncodeScreenUpdate,
 * which relies on the caller passing as `shown` the grid the page now displays. Nothing here keeps
 * state between calls.
 */
#include "platform/web_protocol.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/key_script.h"
#include "platform/latin1_utf8.h"
#include "platform/window_types.h"

namespace vendalo {

namespace {

// Splits at blanks and drops empty words, so "md  3 4" with two blanks still gives three. The
// words are views into `s`, whose text must outlive them.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  while (!s.empty()) {
    const std::size_t blank = s.find(' ');
    if (blank != 0) out.push_back(s.substr(0, blank));
    if (blank == std::string_view::npos) break;
    s.remove_prefix(blank + 1);
  }
  return out;
}

// The whole word must be a decimal number: "12x" fails, as do an empty word, a leading plus and a
// value too large for long. A minus is accepted, so callers check the range. After a failure
// *value may still have changed ("12x" leaves 12).
bool Number(std::string_view word, long* value) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, *value);
  return ec == std::errc() && p == end;
}

// Modifiers are released in the reverse order of being pressed, so the key's own down and up both
// fall while they are held, and none stays down after the message.
void Press(std::deque<InputEvent>& out, Key key, bool shift, bool ctrl) {
  if (ctrl) out.push_back(InputEvent::KeyDown(Key::kCtrl));
  if (shift) out.push_back(InputEvent::KeyDown(Key::kShift));
  out.push_back(InputEvent::KeyDown(key));
  out.push_back(InputEvent::KeyUp(key));
  if (shift) out.push_back(InputEvent::KeyUp(Key::kShift));
  if (ctrl) out.push_back(InputEvent::KeyUp(Key::kCtrl));
}

void AppendJsonText(std::string& out, const std::string& latin1) {
  out += '"';
  for (unsigned char ch : latin1) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 0x20 || ch == 0x7F) {
      // Control characters may not stand raw in JSON text. The two nibbles give the last two hex
      // digits: 0x1B gives 1 and b.
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    } else {
      AppendUtf8(out, ch);  // a Latin-1 byte is the code point of its number
    }
  }
  out += '"';
}

void AppendRow(std::string& out, const ScreenGrid& g, int row) {
  std::string text;
  text.reserve(static_cast<std::size_t>(g.columns()));
  for (int c = 0; c < g.columns(); ++c) text += static_cast<char>(g.at(c, row).ch);
  out += '[';
  out += std::to_string(row);
  out += ',';
  AppendJsonText(out, text);
  out += ",[";
  // The page starts a row with attribute 0, so a run is written just where the attribute changes.
  // Attributes 0 0 7 7 0 give [[2,7],[4,0]]: the return to 0 needs a run of its own, the plain
  // start needs none.
  std::uint8_t attr = 0;
  bool first = true;
  for (int c = 0; c < g.columns(); ++c) {
    const std::uint8_t a = g.at(c, row).attr;
    if (a == attr) continue;
    attr = a;
    if (!first) out += ',';
    first = false;
    out += '[' + std::to_string(c) + ',' + std::to_string(a) + ']';
  }
  out += "]]";
}

// Both grids must have the same size, since the columns of `a` index `b` too; EncodeScreenUpdate
// checks that first.
bool RowsEqual(const ScreenGrid& a, const ScreenGrid& b, int row) {
  for (int c = 0; c < a.columns(); ++c)
    if (!(a.at(c, row) == b.at(c, row))) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds ASCII letters alone, independent of the locale; other bytes must match exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The host name of a Host header, without its port and brackets.
std::string_view HostName(std::string_view host) {
  // "[::1]:8080" gives "::1". Without a closing bracket the text is returned whole, and with its
  // bracket it cannot match a loopback name.
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    return close == std::string_view::npos ? host : host.substr(1, close - 1);
  }
  const std::size_t colon = host.rfind(':');
  return colon == std::string_view::npos ? host : host.substr(0, colon);
}

}  // namespace

WebInput ParseWebInput(std::string_view message, std::deque<InputEvent>& out) {
  using K = InputEvent::Kind;
  const std::vector<std::string_view> w = Words(message);
  WebInput r;
  if (w.empty()) return r;
  long a = 0, b = 0, c = 0;
  // A name of one character is refused here; typed characters come as "c" messages with their
  // code.
  if (w[0] == "k" && w.size() == 4 && Number(w[2], &b) && Number(w[3], &c) && b >= 0 &&
      b <= 1 && c >= 0 && c <= 1 && w[1].size() > 1) {
    Key key;
    if (!KeyFromName(w[1], key)) return r;
    Press(out, key, b == 1, c == 1);
    r.kind = WebInput::Kind::kEvents;
    return r;
  }
  if (w[0] == "c" && w.size() == 2 && Number(w[1], &a) && a >= 0) {
    // As the terminal reads characters: the ones with a key of their own
    // become that key.
    switch (a) {
      case '\r':
      case '\n': Press(out, Key::kEnter, false, false); break;
      case '\t': Press(out, Key::kTab, false, false); break;
      case 27: Press(out, Key::kEsc, false, false); break;
      case 8:
      case 127: Press(out, Key::kBackspace, false, false); break;
      default:
        if (a > 0xFF) {
          r.kind = WebInput::Kind::kBell;  // cannot be typed into runtime text
          return r;
        }
        Press(out, CharKey(static_cast<unsigned char>(a)), false, false);
    }
    r.kind = WebInput::Kind::kEvents;
    return r;
  }
  // The remaining messages all have the form of a word and two numbers.
  if (w.size() != 3 || !Number(w[1], &a) || !Number(w[2], &b)) return r;
  if (w[0] == "rs") {
    InputEvent e;
    e.kind = K::kResize;
    e.column = static_cast<int>(std::clamp<long>(a, kWebMinColumns, kWebMaxColumns));
    e.row = static_cast<int>(std::clamp<long>(b, kWebMinRows, kWebMaxRows));
    out.push_back(e);
    r.kind = WebInput::Kind::kEvents;
    r.resized = true;
    return r;
  }
  // A size out of range was clamped above, but a mouse position out of range is dropped: moving it
  // would act on a cell the user did not point at.
  if (a < 0 || b < 0 || a > kWebMaxColumns || b > kWebMaxRows) return r;
  K kind;
  if (w[0] == "md") kind = K::kMouseDown;
  else if (w[0] == "mu") kind = K::kMouseUp;
  else if (w[0] == "wu") kind = K::kWheelUp;
  else if (w[0] == "wd") kind = K::kWheelDown;
  else return r;
  out.push_back(InputEvent::Mouse(kind, static_cast<int>(a), static_cast<int>(b)));
  r.kind = WebInput::Kind::kEvents;
  return r;
}

std::string EncodeScreenUpdate(const ScreenGrid& shown, const ScreenGrid& now) {
  const bool resized = shown.columns() != now.columns() || shown.rows() != now.rows();
  std::string rows;
  for (int r = 0; r < now.rows(); ++r) {
    // The size test comes first because RowsEqual may not be called on grids of different sizes.
    if (!resized && RowsEqual(shown, now, r)) continue;
    if (!rows.empty()) rows += ',';
    AppendRow(rows, now, r);
  }
  // The position counts just while the caret is visible; a hidden caret that moves causes no
  // update.
  const bool caret_moved =
      shown.caret_visible() != now.caret_visible() ||
      (now.caret_visible() && (shown.caret_column() != now.caret_column() ||
                               shown.caret_row() != now.caret_row()));
  // A caret move alone still sends an update, with an empty "d".
  if (rows.empty() && !resized && !caret_moved) return {};
  std::string out = "{\"c\":" + std::to_string(now.columns()) +
                    ",\"r\":" + std::to_string(now.rows()) + ",\"k\":";
  if (now.caret_visible())
    out += '[' + std::to_string(now.caret_column()) + ',' + std::to_string(now.caret_row()) + ']';
  else
    out += "null";
  out += ",\"d\":[" + rows + "]}";
  return out;
}

bool ParseListenAddress(std::string_view text, std::string* address, unsigned short* port,
                        std::string* error) {
  std::string_view host, port_text;
  if (text.starts_with('[')) {
    const std::size_t close = text.find("]:");
    if (close == std::string_view::npos) {
      *error = "--listen '" + std::string(text) + "' needs [ADDRESS]:PORT";
      return false;
    }
    host = text.substr(1, close - 1);
    port_text = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    // An address with several colons must be in brackets, because in "::1:80" the port could not
    // be told from the address.
    if (colon == std::string_view::npos || text.find(':') != colon) {
      *error = "--listen '" + std::string(text) + "' needs ADDRESS:PORT";
      return false;
    }
    host = text.substr(0, colon);
    port_text = text.substr(colon + 1);
  }
  // Port 0 passes; the system then picks a free port when the listener binds.
  long p = -1;
  if (!Number(port_text, &p) || p < 0 || p > 65535) {
    *error = "--listen '" + std::string(text) + "': the port must be a number up to 65535";
    return false;
  }
  *address = host.empty() ? "0.0.0.0" : std::string(host);
  // ServeWeb takes numeric addresses and looks up no names, so this one name is translated here.
  if (*address == "localhost") *address = "127.0.0.1";
  *port = static_cast<unsigned short>(p);
  return true;
}

bool IsLoopbackAddress(std::string_view address) {
  if (address == "::1" || SameText(address, "localhost")) return true;
  // A dotted IPv4 address of 127.0.0.0/8, nothing else ("127.0.0.1.example"
  // is a name anyone may own).
  const std::string text(address);
  // inet_pton needs a terminated string, hence the copy. The address arrives in network order;
  // after ntohl the top byte is the first number, 127 for 127.0.0.1.
  in_addr ip{};
  return inet_pton(AF_INET, text.c_str(), &ip) == 1 &&
         (ntohl(ip.s_addr) >> 24) == 127;
}

bool SameToken(std::string_view given, std::string_view expected) {
  // Every byte of the expected token is looked at whatever the given one
  // holds, so the time tells nothing about how much of it was right.
  unsigned diff = given.size() == expected.size() ? 0u : 1u;
  // The loop length depends on `expected` alone. A given token that is too short is compared
  // against zero bytes, and one that is too long already failed through the size difference. An
  // empty expected token matches nothing, so callers must handle "no token" themselves.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    diff |= g ^ static_cast<unsigned char>(expected[i]);
  }
  return diff == 0 && !expected.empty();
}

std::string_view TargetPath(std::string_view target) {
  return target.substr(0, target.find('?'));
}

std::string QueryValue(std::string_view target, std::string_view name) {
  const std::size_t q = target.find('?');
  if (q == std::string_view::npos) return {};
  std::string_view query = target.substr(q + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t eq = pair.find('=');
    // The first pair with this name and an equals sign wins; a bare name without one is passed
    // over. The name itself is compared undecoded.
    if (pair.substr(0, eq) == name && eq != std::string_view::npos) {
      std::string out;
      const std::string_view v = pair.substr(eq + 1);
      for (std::size_t i = 0; i < v.size(); ++i) {
        // Form encoding: "a+b%21" becomes "a b!". A percent sign without two hex digits after it
        // is kept as it stands.
        if (v[i] == '+') {
          out += ' ';
        } else if (v[i] == '%' && i + 2 < v.size() && HexDigit(v[i + 1]) >= 0 &&
                   HexDigit(v[i + 2]) >= 0) {
          out += static_cast<char>(HexDigit(v[i + 1]) * 16 + HexDigit(v[i + 2]));
          i += 2;
        } else {
          out += v[i];
        }
      }
      return out;
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

bool IsLoopbackHost(std::string_view host_header) {
  const std::string_view name = HostName(host_header);
  return IsLoopbackAddress(name);
}

bool OriginMatchesHost(std::string_view origin, std::string_view host_header) {
  if (host_header.empty()) return false;
  const std::string_view scheme = "http://";
  return origin.size() == scheme.size() + host_header.size() && origin.starts_with(scheme) &&
         SameText(origin.substr(scheme.size()), host_header);
}

}  // namespace vendalo
