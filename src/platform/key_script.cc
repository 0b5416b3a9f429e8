// Key script parser.
#include "platform/key_script.h"

#include <fstream>
#include <sstream>

#include "platform/latin1_utf8.h"
#include "platform/message_box_window.h"

namespace vendalo {

namespace {

struct KeyName {
  std::string_view name;
  Key key;
};

// Looked up ignoring case; several names for the same key.
constexpr KeyName kKeyNames[] = {
    {"Enter", Key::kEnter},      {"Return", Key::kEnter},     {"Tab", Key::kTab},
    {"Esc", Key::kEsc},          {"Escape", Key::kEsc},       {"BS", Key::kBackspace},
    {"Backspace", Key::kBackspace}, {"Del", Key::kDelete},    {"Delete", Key::kDelete},
    {"Ins", Key::kInsert},       {"Insert", Key::kInsert},    {"Home", Key::kHome},
    {"End", Key::kEnd},          {"PgUp", Key::kPageUp},      {"PageUp", Key::kPageUp},
    {"PgDn", Key::kPageDown},    {"PageDown", Key::kPageDown}, {"Up", Key::kUp},
    {"Down", Key::kDown},        {"Left", Key::kLeft},        {"Right", Key::kRight},
    {"Space", Key::kSpace},      {"F1", Key::kF1},            {"F2", Key::kF2},
    {"F3", Key::kF3},            {"F4", Key::kF4},            {"F5", Key::kF5},
    {"F6", Key::kF6},            {"F7", Key::kF7},            {"F8", Key::kF8},
    {"F9", Key::kF9},            {"F10", Key::kF10},          {"F11", Key::kF11},
    {"F12", Key::kDeviceEF},     {"lt", CharKey('<')},
};

// Folds ASCII letters only; accented Latin-1 letters keep their case.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool StartsWithWord(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameWord(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Unsigned decimal of one to five digits, so at most 99999 and no overflow in int. `out` may hold
// a partial value after a failure.
bool ParseNumber(std::string_view s, int& out) {
  if (s.empty() || s.size() > 5) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Walks the Latin-1 text once. pos_ is the next unread byte and line_ its 1-based line, copied
// into each step. Steps go straight into the caller's script, so after a failure those already
// parsed are still there and ParseKeyScript clears them. The text is only viewed and must outlive
// the parser.
class Parser {
 public:
  Parser(std::string_view text, KeyScript& script) : s_(text), script_(script) {}

  // Between tokens, skips blanks and comments. '#' opens a comment only here: inside a word such
  // as a#b, Token types it like any other character.
  bool Run() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (IsBlank(c)) {
        if (c == '\n') ++line_;
        ++pos_;
        continue;
      }
      if (c == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        continue;
      }
      if (!Token()) return false;
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& what) {
    error_ = "line " + std::to_string(line_) + ": " + what;
    return false;
  }

  std::string_view RestOfToken() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && !IsBlank(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  void AddKey(Key k, bool shift = false, bool ctrl = false) {
    ScriptStep st;
    st.kind = ScriptStep::Kind::kKey;
    st.key = k;
    st.shift = shift;
    st.ctrl = ctrl;
    st.line = line_;
    script_.steps.push_back(st);
  }

  // Reads one token starting at pos_. The three prefixes count only at the start of a token, in
  // any case of letters; in quotes, as "answer:", the same word is typed.
  bool Token() {
    const std::string_view rest = s_.substr(pos_);
    if (StartsWithWord(rest, "answer:")) {
      pos_ += 7;
      const std::string_view word = RestOfToken();
      // Only the spelling is checked; whether the box offers that button is not known until
      // ResolveAnswer gets its button set.
      if (!IsAnswerWord(word)) return Fail("unknown answer \"" + std::string(word) + "\"");
      ScriptStep st;
      st.kind = ScriptStep::Kind::kAnswer;
      st.argument = std::string(word);
      st.line = line_;
      script_.steps.push_back(st);
      return true;
    }
    if (StartsWithWord(rest, "screen:")) {
      pos_ += 7;
      std::string path;
      if (pos_ < s_.size() && s_[pos_] == '"') {
        if (!Quoted(&path)) return false;
      } else {
        path = std::string(RestOfToken());
      }
      if (path.empty()) return Fail("screen: needs a file name");
      ScriptStep st;
      st.kind = ScriptStep::Kind::kScreen;
      st.argument = path;
      st.line = line_;
      script_.steps.push_back(st);
      return true;
    }
    if (StartsWithWord(rest, "click:")) {
      pos_ += 6;
      const std::string_view arg = RestOfToken();
      const std::size_t comma = arg.find(',');
      int row, column;
      // The comma test comes first, since the substrings depend on it. click:5,12 gives row 5 and
      // column 12; with nothing after the comma ParseNumber refuses the empty string.
      if (comma == std::string_view::npos || !ParseNumber(arg.substr(0, comma), row) ||
          !ParseNumber(arg.substr(comma + 1), column) || row < 1 || column < 1)
        return Fail("click: needs ROW,COLUMN counted from 1");
      ScriptStep st;
      st.kind = ScriptStep::Kind::kClick;
      st.row = row;
      st.column = column;
      st.line = line_;
      script_.steps.push_back(st);
      return true;
    }
    // Typed text, named keys and quoted parts, up to the next blank.
    while (pos_ < s_.size() && !IsBlank(s_[pos_])) {
      // Parts may touch: ab"c d"<Enter> types a, b, c, space, d and Enter as one token.
      const char c = s_[pos_];
      if (c == '"') {
        if (!Quoted(nullptr)) return false;
      } else if (c == '<') {
        if (!Named()) return false;
      } else {
        AddKey(CharKey(static_cast<unsigned char>(c)));
        ++pos_;
      }
    }
    return true;
  }

  // "..." with "" for a quote.  Types its characters, or collects them.
  bool Quoted(std::string* collect) {
    // Kept so that an unclosed quote is reported where it opens, not at the end of the text.
    const int start_line = line_;
    ++pos_;
    while (true) {
      if (pos_ >= s_.size()) {
        line_ = start_line;
        return Fail("quote not closed");
      }
      const char c = s_[pos_++];
      if (c == '"') {
        // A doubled quote drops through with c still a quote, so "a""b" yields a"b; a single one
        // ends the part.
        if (pos_ < s_.size() && s_[pos_] == '"') {
          ++pos_;
        } else {
          return true;
        }
      }
      if (collect) {
        *collect += c;
        if (c == '\n') ++line_;
        continue;
      }
      // Dropped so that a CRLF line end types one Enter and no extra character; collected file
      // names keep the byte.
      if (c == '\r') continue;
      if (c == '\n') {
        // Added before line_ moves on, so the step carries the line that the newline ends.
        AddKey(Key::kEnter);
        ++line_;
      } else if (c == '\t') {
        AddKey(Key::kTab);
      } else {
        AddKey(CharKey(static_cast<unsigned char>(c)));
      }
    }
  }

  // <[S-][C-]Name[*N]>
  bool Named() {
    const std::size_t close = s_.find('>', pos_ + 1);
    // "<>>" names the key '>'.
    std::size_t end = close;
    // For <>> the first '>' is the name itself and the second closes it, so end moves one further
    // and the body is '>'.
    if (close == pos_ + 1 && close + 1 < s_.size() && s_[close + 1] == '>') end = close + 1;
    // Only the name itself is searched for blanks: a search to the end of
    // the text for every key would make a long line of keys quadratic.
    const std::size_t blank =
        close == std::string_view::npos
            ? std::string_view::npos
            : s_.substr(pos_ + 1, end - pos_ - 1).find_first_of(" \t\r\n");
    if (close == std::string_view::npos || blank != std::string_view::npos)
      return Fail("'<' starts a key name that is not closed by '>' (type a '<' as \"<\" or <lt>)");
    std::string_view body = s_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    bool shift = false, ctrl = false;
    // Strips modifiers in either order. At least one character must remain: S-- becomes Shift with
    // the key '-', while S- alone stays whole and fails as an unknown name.
    while (body.size() > 2 && body[1] == '-') {
      const char m = Lower(body[0]);
      if (m == 's') {
        shift = true;
      } else if (m == 'c') {
        ctrl = true;
      } else {
        break;
      }
      body.remove_prefix(2);
    }
    int repeat = 1;
    const std::size_t star = body.rfind('*');
    // The last star counts only with text on both sides: <*> is the star key, <**3> is that key
    // three times, and <Down*3> repeats Down.
    if (star != std::string_view::npos && star > 0 && star + 1 < body.size()) {
      if (!ParseNumber(body.substr(star + 1), repeat) || repeat < 1 || repeat > 1000)
        return Fail("bad repeat count in <" + std::string(body) + ">");
      body = body.substr(0, star);
    }
    Key k;
    if (!KeyFromName(body, k)) return Fail("unknown key <" + std::string(body) + ">");
    for (int i = 0; i < repeat; ++i) AddKey(k, shift, ctrl);
    return true;
  }

  std::string_view s_;
  KeyScript& script_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::string error_;
};

}  // namespace

// Tries the table, then x with two hex digits, then a single character; x41 gives 4 * 16 + 1 = 65,
// the letter A. Table names ignore case, but a single character is passed on as written. `key` is
// untouched on failure.
bool KeyFromName(std::string_view name, Key& key) {
  for (const KeyName& k : kKeyNames) {
    if (SameWord(name, k.name)) {
      key = k.key;
      return true;
    }
  }
  if (name.size() == 3 && Lower(name[0]) == 'x' && HexDigit(name[1]) >= 0 &&
      HexDigit(name[2]) >= 0) {
    key = CharKey(static_cast<unsigned char>(HexDigit(name[1]) * 16 + HexDigit(name[2])));
    return true;
  }
  if (name.size() == 1) {
    key = CharKey(static_cast<unsigned char>(name[0]));
    return true;
  }
  return false;
}

// Must list the same words as ResolveAnswer: one missing here would be refused at parse time.
bool IsAnswerWord(std::string_view w) {
  for (std::string_view k : {"ok", "cancel", "retry", "yes", "no", "y", "n", "1", "2", "3"})
    if (SameWord(w, k)) return true;
  return false;
}

bool ResolveAnswer(std::string_view w, BoxButtons buttons, BoxAnswer& answer) {
  const std::vector<BoxAnswer> list = BoxButtonList(buttons);
  // Sets `answer` only for a button the box has, so the || chains below can try a fallback without
  // leaving a wrong value behind.
  auto offer = [&](BoxAnswer a) {
    if (!BoxOffers(buttons, a)) return false;
    answer = a;
    return true;
  };
  if (SameWord(w, "ok")) return offer(BoxAnswer::kOk);
  if (SameWord(w, "cancel")) return offer(BoxAnswer::kCancel);
  if (SameWord(w, "retry")) return offer(BoxAnswer::kRetry);
  if (SameWord(w, "yes")) return offer(BoxAnswer::kYes);
  if (SameWord(w, "no")) return offer(BoxAnswer::kNo);
  if (SameWord(w, "y")) return offer(BoxAnswer::kYes) || offer(BoxAnswer::kOk);
  if (SameWord(w, "n")) return offer(BoxAnswer::kNo) || offer(BoxAnswer::kCancel);
  if (w.size() == 1 && w[0] >= '1' && w[0] <= '3') {
    // The word 2 means index 1; with a single button that is past the list and refused.
    const std::size_t i = static_cast<std::size_t>(w[0] - '1');
    if (i >= list.size()) return false;
    answer = list[i];
    return true;
  }
  return false;
}

Code ParseKeyScript(std::string_view text, KeyScript& script, std::string& error) {
  script.steps.clear();
  std::string latin1;
  std::size_t bad = 0;
  if (!Utf8ToLatin1(text, latin1, &bad)) {
    int line = 1;
    for (std::size_t i = 0; i < bad; ++i)
      if (text[i] == '\n') ++line;
    error = "line " + std::to_string(line) +
            ": not UTF-8, or a character outside Latin-1 (write it as <xHH>)";
    return rc::kBadInputData;
  }
  // The parser sees one byte per character, so each typed byte becomes one key. It views latin1,
  // which must stay alive and unchanged while it runs.
  Parser p(latin1, script);
  if (!p.Run()) {
    error = p.error();
    // Steps read before the fault are dropped, so no partial script reaches the caller.
    script.steps.clear();
    return rc::kBadInputData;
  }
  return rc::kOk;
}

Code LoadKeyScript(const std::string& path, KeyScript& script, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the key script " + path;
    script.steps.clear();
    return rc::kFileNotFound;
  }
  std::ostringstream all;
  all << in.rdbuf();
  return ParseKeyScript(all.str(), script, error);
}

}  // namespace vendalo
