/*
 * Turns the argument text of a menu command into a MenuCommand and builds the command that opens
 * one of its sub-menus. ParseMenuCommand cuts the text at the first "(", reads the comma fields
 * before it and leaves the rest to ParsePath. SubMenuCommand goes the other way, repeating the
 * head and extending the path by one entry, so its text after "Menu " can be parsed again one
 * level deeper.
 */
#include "programs/menu_command.h"

#include <cstdio>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"

namespace vendalo {

namespace {

std::uint16_t Number16(Runtime& rt, TextValue list, std::uint16_t n) {
  const std::int32_t v = ListFieldInteger(rt, list, ',', n);
  // Out-of-range numbers become 0 instead of wrapping: 70000 gives 0, not 4464.
  return v < 0 || v > 0xFFFF ? 0 : static_cast<std::uint16_t>(v);
}

void ParsePath(TextValue text, MenuCommand* out) {
  const std::uint16_t open = TextFindChar(text, 0, '(', Scan::kPlain);
  if (open == kNone) return;
  TextValue inside = TextSub(text, open + 1);
  const std::uint16_t close = TextFindChar(inside, 0, ')', Scan::kPlain);
  // Without a closing parenthesis, everything after "(" is taken as the path.
  if (close != kNone) inside = TextSub(inside, 0, close);
  const std::uint16_t count = ListCount(inside, ',');
  for (std::uint16_t i = 1; i <= count && out->path_length < kMaxMenuDepth; ++i) {
    const std::int32_t v = TextInteger(TextTrim(ListField(inside, ',', i)));
    // An unusable number becomes 0xFFFF, because 0 would select the first entry. Appending relies
    // on path_length having been reset by the caller.
    out->path[out->path_length++] = v < 0 || v > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(v);
  }
}

}  // namespace

Code ParseMenuCommand(Runtime& rt, TextValue text, MenuCommand* out) {
  *out = MenuCommand();
  if (text.missing()) return text.code();
  ResultMark mark(rt.results());
  const std::uint16_t open = TextFindChar(text, 0, '(', Scan::kPlain);
  out->head = open == kNone ? text : TextSub(text, 0, open);
  const TextValue first = ListField(out->head, ',', 1);
  // A semicolon inside quotes does not start a title.
  const std::uint16_t semicolon = TextFindChar(first, 0, ';', Scan::kQuoteAware);
  out->name = TextTrim(semicolon == kNone ? first : TextSub(first, 0, semicolon));
  // "X,2" has no semicolon, so its title is "X2"; "X;Main,2" gives "Main".
  const TextValue title = semicolon == kNone
                              ? rt.results().PushConcat(out->name, ListField(out->head, ',', 2))
                              : rt.results().PushCopy(TextSub(first, semicolon + 1));
  if (title.missing()) return mark.Release(title.code());
  const TextValue& h = out->head;
  out->section = Number16(rt, h, 2);
  out->width = Number16(rt, h, 3);
  out->height = Number16(rt, h, 4);
  out->value5 = static_cast<std::uint8_t>(ListFieldInteger(rt, h, ',', 5));
  // The count separates an absent field from a written 0: five fields give -1, a sixth field "0"
  // gives 0.
  out->value6 = ListCount(h, ',') <= 5 ? -1 : ListFieldInteger(rt, h, ',', 6);
  out->value7 = static_cast<std::uint8_t>(ListFieldInteger(rt, h, ',', 7));
  out->text8 = ListField(h, ',', 8);
  out->text9 = ListField(h, ',', 9);
  out->value10 = ListFieldInteger(rt, h, ',', 10);
  // Takes the whole text, since head no longer holds the parentheses.
  ParsePath(text, out);
  // ListFieldInteger leaves its temporaries; keep only the title.
  out->title = rt.results().ReturnText(mark.mark(), title);
  // The title must outlive this call, so the mark may not release it.
  mark.Disarm();
  return rc::kOk;
}

TextValue SubMenuCommand(Runtime& rt, const MenuCommand& menu, std::uint16_t k) {
  ResultMark mark(rt.results());
  TextValue t = rt.results().PushConcat("Menu "_tv, menu.head);
  t = rt.results().PushConcat(t, ",("_tv);
  for (std::uint16_t i = 0; i < menu.path_length && !t.missing(); ++i) {
    // The longest piece, "65535,", needs seven bytes with its terminator.
    char digits[8];
    const int n = std::snprintf(digits, sizeof digits, "%u,", unsigned(menu.path[i]));
    t = rt.results().PushConcat(t, TextValue(digits, static_cast<std::uint16_t>(n)));
  }
  char last[8];
  // Each path number brings its own comma, so an empty path yields "(2)" and path 1 with entry 0
  // yields "(1,0)".
  const int n = std::snprintf(last, sizeof last, "%u)", unsigned(k));
  if (!t.missing()) t = rt.results().PushConcat(t, TextValue(last, static_cast<std::uint16_t>(n)));
  return mark.Return(t);
}

}  // namespace vendalo
