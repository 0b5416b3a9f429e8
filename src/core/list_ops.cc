// Separated lists: counting, locating, finding and editing fields.
//
// Field location: to reach field n, skip n - 1 fields; skipping one field
// finds the separator (quote-aware unless it is NUL), or the end, and moves
// past it.  Field n runs from there to the next separator or the end; when
// the text runs out first, the field is empty.
#include "core/list_ops.h"

#include <cstring>
#include <new>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "core/text_scratch.h"

namespace vendalo {
namespace {

Scan ModeFor(char s) { return s == '\0' ? Scan::kPlain : Scan::kQuoteAware; }

// Walks the fields of a list in order: exactly ListCount(list, s) of them.
class FieldWalker {
 public:
  FieldWalker(TextValue list, char s)
      : list_(list), s_(s), mode_(ModeFor(s)), left_(ListCount(list, s)) {}

  // The next field, or false when all have been seen.
  bool Next(TextValue& field) {
    if (left_ == 0) return false;
    --left_;
    std::uint32_t end = End(pos_);
    field = TextValue(list_.ptr + pos_, static_cast<std::uint16_t>(end - pos_));
    pos_ = end < list_.len ? end + 1 : list_.len;
    return true;
  }

 private:
  std::uint32_t End(std::uint32_t from) const {
    if (from >= list_.len) return list_.len;
    std::uint16_t e = TextFindChar(list_, static_cast<std::uint16_t>(from), s_, mode_);
    return e == kNone ? list_.len : e;
  }

  TextValue list_;
  char s_;
  Scan mode_;
  std::uint16_t left_;
  std::uint32_t pos_ = 0;
};

// Start and end of field n >= 1 (both at the list's end when it runs out).
void LocateField(TextValue list, char s, std::uint32_t n, std::uint32_t& begin,
                 std::uint32_t& end) {
  const Scan mode = ModeFor(s);
  const std::uint32_t len = list.len;
  std::uint32_t pos = 0;
  for (std::uint32_t k = 1; k < n && pos < len; ++k) {
    std::uint16_t e = TextFindChar(list, static_cast<std::uint16_t>(pos), s, mode);
    pos = e == kNone ? len : static_cast<std::uint32_t>(e) + 1;
  }
  begin = pos;
  if (pos >= len) {
    end = len;
    return;
  }
  std::uint16_t e = TextFindChar(list, static_cast<std::uint16_t>(pos), s, mode);
  end = e == kNone ? len : e;
}

}  // namespace

std::uint16_t ListCount(TextValue list, char s) {
  if (list.missing() || list.len == 0) return 0;
  const Scan mode = ModeFor(s);
  const std::uint32_t len = list.len;
  std::uint32_t n = list.ptr[len - 1] == s ? 1 : 0;
  for (std::uint32_t pos = 0; pos < len; ++n) {
    std::uint16_t e = TextFindChar(list, static_cast<std::uint16_t>(pos), s, mode);
    pos = e == kNone ? len : static_cast<std::uint32_t>(e) + 1;
  }
  // Only a 65535-byte list of nothing but separators has 65536 fields.
  return static_cast<std::uint16_t>(n > 0xFFFF ? 0xFFFF : n);
}

TextValue ListField(TextValue list, char s, std::uint16_t n) {
  if (list.missing()) return list;
  if (n == 0) return TextValue(list.ptr, 0);
  std::uint32_t b, e;
  LocateField(list, s, n, b, e);
  return TextValue(list.ptr + b, static_cast<std::uint16_t>(e - b));
}

TextValue ListRest(TextValue list, char s) {
  if (list.missing()) return list;
  std::uint16_t e = TextFindChar(list, 0, s, ModeFor(s));
  if (e == kNone) return TextValue(list.ptr + list.len, 0);
  return TextValue(list.ptr + e + 1, static_cast<std::uint16_t>(list.len - e - 1));
}

std::uint16_t ListFind(TextValue list, TextValue item, char s) {
  if (list.missing() || item.missing() || item.len > list.len) return 0;
  if (s == '\0') {
    // A NUL list splits by plain search: hop from separator to separator.
    if (list.len == 0) return 0;
    const char* p = list.ptr;
    const char* const end = list.ptr + list.len;
    for (std::uint16_t n = 1;; ++n) {
      const void* sep = std::memchr(p, '\0', static_cast<std::size_t>(end - p));
      const char* e = sep ? static_cast<const char*>(sep) : end;
      if (e - p == item.len && (item.len == 0 || std::memcmp(p, item.ptr, item.len) == 0))
        return n;
      if (e == end) return 0;
      p = e + 1;
    }
  }
  FieldWalker w(list, s);
  TextValue f;
  for (std::uint16_t n = 1; w.Next(f); ++n) {
    if (f.len == item.len && (f.len == 0 || std::memcmp(f.ptr, item.ptr, f.len) == 0)) return n;
  }
  return 0;
}

std::uint16_t ListFindFolded(Runtime& rt, TextValue list, TextValue item, int fold) {
  std::uint16_t n = ListFind(list, item, '\0');
  if (n || item.missing() || (fold != 1 && fold != 2)) return n;
  ResultMark mark(rt.results());
  TextValue folded = fold == 1 ? TextUpper(rt, item) : TextLower(rt, item);
  return ListFind(list, folded, '\0');
}

TextValue ListSetField(Runtime& rt, TextValue list, char s, std::int32_t n, TextValue value) {
  if (list.missing()) return list;
  ResultStack& rs = rt.results();
  const std::uint32_t len = list.len;
  const std::uint16_t count = ListCount(list, s);
  if (n < 0) {
    // Deletion: the field goes with the separator before it (after it, for
    // field 1).
    const std::int64_t k = -static_cast<std::int64_t>(n);
    if (k > count) return rs.PushCopy(list);
    std::uint32_t b, e;
    LocateField(list, s, static_cast<std::uint32_t>(k), b, e);
    if (k == 1) {
      e = e < len ? e + 1 : len;
    } else {
      b -= 1;
    }
    return rs.PushConcat(TextValue(list.ptr, static_cast<std::uint16_t>(b)),
                         TextValue(list.ptr + e, static_cast<std::uint16_t>(len - e)));
  }
  if (value.missing()) return value;
  const std::uint32_t target = n == 0 ? static_cast<std::uint32_t>(count) + 1
                                      : static_cast<std::uint32_t>(n);
  const std::uint32_t have = count ? count : 1;  // the empty list has one empty field
  TextValue out;
  if (target > have) {
    const std::uint32_t extra = target - have;
    char* w = scratch::Push(rs, len + extra + value.len, out);
    if (!w) return out;
    std::memcpy(w, list.ptr, len);
    std::memset(w + len, s, extra);
    std::memcpy(w + len + extra, value.ptr, value.len);
    return out;
  }
  std::uint32_t b, e;
  LocateField(list, s, target, b, e);
  char* w = scratch::Push(rs, b + value.len + (len - e), out);
  if (!w) return out;
  std::memcpy(w, list.ptr, b);
  std::memcpy(w + b, value.ptr, value.len);
  std::memcpy(w + b + value.len, list.ptr + e, len - e);
  return out;
}

std::uint16_t ListFieldWidth(TextValue list, char s, int which) {
  if (list.missing()) return 0;
  std::uint16_t widest = 0, narrowest = list.len;
  FieldWalker w(list, s);
  TextValue f;
  while (w.Next(f)) {
    std::uint16_t n = TextUnquote(f).len;
    if (n > widest) widest = n;
    if (n < narrowest) narrowest = n;
  }
  return which == 1 ? narrowest : widest;
}

ListFields ListSplit(Runtime& rt, TextValue list, char s) {
  ListFields r;
  if (list.missing()) {
    r.code = list.code();
    return r;
  }
  const std::uint16_t count = ListCount(list, s);
  // Slots are only 4-byte aligned: over-allocate and align by hand.
  constexpr std::uint32_t kAlign = alignof(TextValue);
  const std::uint32_t bytes = static_cast<std::uint32_t>(count) * sizeof(TextValue) + kAlign - 1;
  TextValue slot;
  char* raw = scratch::Push(rt.results(), bytes, slot);
  if (!raw) {
    r.code = slot.code();
    return r;
  }
  auto addr = reinterpret_cast<std::uintptr_t>(raw);
  addr = (addr + kAlign - 1) & ~static_cast<std::uintptr_t>(kAlign - 1);
  TextValue* items = reinterpret_cast<TextValue*>(addr);
  FieldWalker w(list, s);
  TextValue f;
  for (std::uint16_t i = 0; w.Next(f); ++i) ::new (static_cast<void*>(items + i)) TextValue(f);
  r.items = items;
  r.count = count;
  r.code = rc::kOk;
  return r;
}

namespace {

// Two passes over the fields of `a` or `b`: first to size the result, then
// to fill it.  `keep(field)` says whether a field goes into the result;
// `lead` is the number of fields already in front (so a separator comes
// before the first kept one).
template <class Keep>
std::uint32_t JoinKept(TextValue list, char s, char out_s, bool lead, Keep keep, char* w) {
  std::uint32_t n = 0;
  bool first = !lead;
  FieldWalker walk(list, s);
  TextValue f;
  while (walk.Next(f)) {
    if (!keep(f)) continue;
    if (!first) {
      if (w) w[n] = out_s;
      ++n;
    }
    first = false;
    if (w) std::memcpy(w + n, f.ptr, f.len);
    n += f.len;
  }
  return n;
}

}  // namespace

TextValue ListUnion(Runtime& rt, TextValue a, char sa, TextValue b, char sb) {
  if (a.missing()) return a;
  if (b.missing()) return b;
  auto keep = [a, sa](TextValue f) { return f.len != 0 && ListFind(a, f, sa) == 0; };
  const bool lead = a.len != 0;
  const std::uint32_t extra = JoinKept(b, sb, sa, lead, keep, nullptr);
  TextValue out;
  char* w = scratch::Push(rt.results(), static_cast<std::uint32_t>(a.len) + extra, out);
  if (!w) return out;
  std::memcpy(w, a.ptr, a.len);
  (void)JoinKept(b, sb, sa, lead, keep, w + a.len);
  return out;
}

TextValue ListMinus(Runtime& rt, TextValue a, char sa, TextValue b, char sb) {
  if (a.missing()) return a;
  if (b.missing()) return b;
  auto keep = [b, sb](TextValue f) { return ListFind(b, f, sb) == 0; };
  const std::uint32_t n = JoinKept(a, sa, sa, false, keep, nullptr);
  TextValue out;
  char* w = scratch::Push(rt.results(), n, out);
  if (!w) return out;
  (void)JoinKept(a, sa, sa, false, keep, w);
  return out;
}

std::int32_t ListFieldInteger(Runtime& rt, TextValue list, char s, std::uint16_t n) {
  // TextClean only trims, unquotes and changes letter case; TextInteger
  // ignores case (yes-words are upper-cased there), so the cleaned view
  // gives the same number without a temporary that a full stack would
  // refuse.
  (void)rt;
  return TextInteger(TextUnquote(TextTrim(ListField(list, s, n), 3)));
}

bool InRange(TextValue range, std::int32_t v) {
  const std::uint16_t n = ListCount(range, '-');
  if (n == 0) return false;  // an empty range holds no number
  return v >= TextInteger(ListField(range, '-', 1)) && TextInteger(ListField(range, '-', n)) >= v;
}

std::uint16_t RangeListFind(TextValue ranges, std::int32_t v) {
  FieldWalker w(ranges, ',');
  TextValue f;
  for (std::uint16_t n = 1; w.Next(f); ++n) {
    if (InRange(f, v)) return n;
  }
  return 0;
}

}  // namespace vendalo
