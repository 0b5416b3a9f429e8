/*
 * Builds one screen from field records and an option text: it works on a copy of the records on
 * the result stack, completes them from the options, then packs records, name, options and
 * attribute area into one block and registers it. Items of the option text are kept as start and
 * length inside it, so the text must be complete before a span is taken and goes into the block
 * unchanged. A failure on the way releases the result stack, and the block once it exists, and
 * leaves the current screen as it was.
 */
#include "screen/screen_builder.h"

#include <algorithm>
#include <cstring>

#include "core/list_ops.h"
#include "core/memory_blocks.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "screen/bracket_substitution.h"
#include "screen/option_keywords.h"
#include "screen/window_links.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

// Entry i is the keyword whose items fill FieldRecord::items[i], so this order must match the item
// constants used as indexes.
constexpr std::uint16_t kItemKeywords[item::kCount] = {kw::kFd,      kw::kAssign,    kw::kAlarm,
                                                       kw::kPerform, kw::kUpdFields, kw::kWindows};
constexpr std::uint16_t kDefinitionStrings = 7;  // string list whose count a screen keeps

bool IsTextType(char type) {
  return type == 'A' || type == 'B' || type == 'C' || type == 'D' || type == 'F' || type == 'P';
}

// Item n of the value of keyword `code` in `options`: its place in options.
ItemSpan ItemOf(Runtime& rt, TextValue options, std::uint16_t code, std::uint16_t n) {
  // The span counts from the start of the whole option text, not of the value: in FD$:A$,B$ the
  // value starts at 4 and item 2 gives start 7, length 2. An absent keyword or an empty item gives
  // the default span.
  std::uint16_t start = 0, length = 0;
  if (!FindOption(rt, options, code, &start, &length)) return ItemSpan{};
  const TextValue value(options.ptr + start, length);
  const TextValue field = ListField(value, ',', n);
  if (field.empty()) return ItemSpan{};
  return ItemSpan{static_cast<std::uint16_t>(field.ptr - options.ptr), field.len};
}

// The option text with FD$ completed up to `count` fields (a copy).
TextValue CompleteFd(Runtime& rt, TextValue options, const FieldRecord* fields,
                     std::uint16_t count) {
  ResultMark mark(rt.results());
  std::uint16_t start = 0, length = 0;
  const bool present = FindOption(rt, options, kw::kFd, &start, &length);
  TextValue list = present ? rt.results().PushCopy(TextValue(options.ptr + start, length))
                           : TextValue();
  if (list.missing()) return mark.Return(list);
  const std::uint16_t have = ListCount(list, ',');
  // Surplus FD$ items are kept; nothing is cut back to the field count.
  if (have >= count) return mark.Return(options);
  // Names are added only past the last item, so an empty item in the middle of the list stays
  // empty.
  for (std::uint16_t n = static_cast<std::uint16_t>(have + 1); n <= count; ++n) {
    const char type = fields ? fields[n - 1].type : 'A';
    TextValue name = DefaultFieldVariable(rt, n, type);
    if (name.missing()) return mark.Return(name);
    list = list.empty() ? name : TextJoin(rt, list, ","_tv, name);
    if (list.missing()) return mark.Return(list);
  }
  // The longer list replaces the old value in place, and quotes around it survive because
  // FindOption leaves them outside the span. With count 2 and a text type, FD$:A$:HELP$:X has
  // start 4 and length 2 and becomes FD$:A$,_SCRF2$:HELP$:X.
  if (present) {
    TextValue before(options.ptr, start);
    TextValue after(options.ptr + start + length,
                    static_cast<std::uint16_t>(options.len - start - length));
    TextValue head = rt.results().PushConcat(before, list);
    if (head.missing()) return mark.Return(head);
    return mark.Return(rt.results().PushConcat(head, after));
  }
  // Without FD$ a whole parameter is appended, under the keyword's full name.
  TextValue key = OptionKeywordFullName(rt, kw::kFd);
  if (key.missing()) return mark.Return(key);
  TextValue param = TextFormat(rt, 0xFFFF, "%v=%v", &key, &list);
  if (param.missing()) return mark.Return(param);
  return mark.Return(TextJoin(rt, options, ":"_tv, param));
}

// The name of field n: its FD$ item, bracket-substituted (a copy).
TextValue FieldName(Runtime& rt, TextValue item, TextValue options) {
  if (TextFindChar(item, 0, '[', Scan::kPlain) == kNone) return rt.results().PushCopy(item);
  return Substitute(rt, item, subst::kCommon, options);
}

// An empty name never counts as listed, whatever empty items the list has.
bool Listed(Runtime& rt, TextValue options, std::uint16_t code, TextValue name) {
  if (name.empty()) return false;
  return ListFind(OptionValue(rt, options, code), name, ',') != 0;
}

// The position is the field number, counted from 1; 0 means the name is not in FD$.
std::uint16_t FdPosition(Runtime& rt, TextValue options, TextValue name) {
  if (name.empty()) return 0;
  return ListFind(OptionValue(rt, options, kw::kFd), name, ',');
}

// Name without its type suffix, for binding by name.
TextValue BareName(TextValue name) {
  // One suffix at most is dropped: NAME$ becomes NAME. The result is a view of the argument.
  if (name.len && (name[name.len - 1] == '$' || name[name.len - 1] == '#' ||
                   name[name.len - 1] == '%'))
    return TextValue(name.ptr, static_cast<std::uint16_t>(name.len - 1));
  return name;
}

}  // namespace

TextValue DefaultFieldVariable(Runtime& rt, std::uint16_t n, char type) {
  return TextFormat(rt, 16, IsTextType(type) ? "_SCRF%u$" : "_SCRF%u#", static_cast<unsigned>(n));
}

Code BuildScreen(Runtime& rt, const ScreenBuild& b, std::uint16_t* screen) {
  ResultMark mark(rt.results());
  const TextValue given = b.options.missing() ? TextValue() : b.options;
  std::uint16_t count = b.field_count;
  if (count == 0) count = ListCount(OptionValue(rt, given, kw::kFd), ',');
  // Callers get an error, not a shortened screen, above 1000 fields.
  if (count > 1000) return mark.Release(rc::kDataOutBound);

  // Step 1: the working field records (on the result stack).
  const std::uint32_t field_bytes = std::uint32_t{count} * sizeof(FieldRecord);
  // PushBytes takes a 16-bit size. At the limit of 1000 fields, records of up to 65 bytes still
  // fit.
  if (field_bytes > 0xFFFF) return mark.Release(rc::kOutOfMemory);
  TextValue work = rt.results().PushBytes(static_cast<std::uint16_t>(field_bytes), 0);
  if (work.missing()) return mark.Release(work.code());
  // The pointer refers to the entry just pushed, so it has to be taken before the next push. The
  // entry stays on the stack until step 5 has copied it.
  auto* fields = reinterpret_cast<FieldRecord*>(rt.results().TopData());
  for (std::uint16_t n = 1; n <= count; ++n) {
    FieldRecord f;
    if (b.fields && n <= b.field_count) {
      f = b.fields[n - 1];
    } else {
      // Fields known only from FD$ have no place on the screen and are therefore hidden.
      f.edit_order = kHiddenField;
    }
    std::memcpy(&fields[n - 1], &f, sizeof f);
  }

  // Step 2.
  TextValue options = CompleteFd(rt, given, fields, count);
  if (options.missing()) return mark.Release(options.code());

  // Step 3.
  ScreenRecord s;
  s.field_count = count;
  s.section = b.section;
  s.load_flags = b.load_flags;
  s.file = b.file;
  // The item after those of the fields names the screen's file: with 3 fields it is item 4. Values
  // outside 1 to 255 do not fit the byte and leave the given file in force.
  const std::int32_t filedef =
      TextInteger(ListField(OptionValue(rt, options, kw::kFileDef), ',',
                            static_cast<std::uint16_t>(count + 1)));
  if (filedef > 0 && filedef < 256) s.file = static_cast<std::uint8_t>(filedef);
  // BEGINFLD% 5 gives 4; absent, 0 or 1 give 0, which matches no field number in step 4.
  s.editing_start = static_cast<std::uint16_t>(
      std::max<std::int32_t>(0, OptionInteger(rt, options, kw::kBeginFld) - 1));
  s.index_flags = static_cast<std::uint8_t>((OptionInteger(rt, options, kw::kUnicNdx) ? 1 : 0) |
                                            (OptionInteger(rt, options, kw::kAutoNdx) ? 2 : 0));
  s.keymap_row = static_cast<std::uint8_t>(OptionInteger(rt, options, kw::kKeyMap));
  s.string_count = rt.strings().Count(kDefinitionStrings);
  const TextValue bounds = OptionValue(rt, options, kw::kBounds);
  if (!bounds.empty()) {
    s.line_first = FdPosition(rt, options, TextTrim(ListField(bounds, ',', 1)));
    s.line_last = FdPosition(rt, options, TextTrim(ListField(bounds, ',', 2)));
    // An unknown name or a reversed pair drops the whole line area; 0 and 0 stand for none.
    if (!s.line_first || !s.line_last || s.line_first > s.line_last) s.line_first = s.line_last = 0;
  }
  std::uint16_t at = 0, len = 0;
  // These positions are offsets in the completed text, so they could not be taken before step 2.
  if (FindOption(rt, options, kw::kSet, &at, &len)) s.set_position = at;
  if (FindOption(rt, options, kw::kIk1, &at, &len)) s.ik_position = at;
  if (FindOption(rt, options, kw::kRelOpt, &at, &len)) s.relopt_position = at;
  s.attribute_count = static_cast<std::uint16_t>(
      std::clamp<std::int32_t>(OptionInteger(rt, options, kw::kMaxIdsAttr), 0, 4096));

  // Step 4.
  const GridGeometry& grid = rt.store<WindowManager>().geometry().active();
  const TextValue clear = OptionValue(rt, options, kw::kClear);
  const TextValue widths = OptionValue(rt, options, kw::kWidths);
  std::uint32_t offset = 0;
  for (std::uint16_t n = 1; n <= count; ++n) {
    // Frees the name texts of each field at the end of its turn, so the result stack does not grow
    // with the field count.
    ResultMark one(rt.results());
    FieldRecord& f = fields[n - 1];
    for (int i = 0; i < item::kCount; ++i) f.items[i] = ItemOf(rt, options, kItemKeywords[i], n);
    const TextValue fd(options.ptr + f.items[item::kFd].start, f.items[item::kFd].length);
    TextValue name = FieldName(rt, fd, options);
    if (name.missing()) return mark.Release(name.code());
    name = TextTrim(name);
    // The full name is tried first, then the name without its suffix. A match replaces type and
    // widths with those of the dictionary, and it must come before the edit order and flags, which
    // depend on the file.
    if ((b.load_flags & load_flag::kBindByName) && f.file == 0 && s.file != 0) {
      std::uint16_t j = FieldNumberOfName(rt, s.file, name);
      if (j == kNoField) j = FieldNumberOfName(rt, s.file, BareName(name));
      FieldEntry e;
      if (j != kNoField && GetFieldEntry(rt, s.file, j, &e)) {
        f.file = s.file;
        f.field = j;
        f.type = 'A';
        f.stored_width = f.shown_width = e.width;
      }
    }
    // Hidden wins over read-only. A field with an empty name is not made read-only here, even when
    // it is bound to another file.
    if (f.edit_order != kReadOnlyField) {
      if (Listed(rt, options, kw::kHidden, name)) {
        f.edit_order = kHiddenField;
      } else if (!name.empty() && n != s.editing_start &&
                 (Listed(rt, options, kw::kNoEdit, name) || (f.file != 0 && f.file != s.file))) {
        f.edit_order = kReadOnlyField;
      } else {
        const std::uint16_t place = ListFind(OptionValue(rt, options, kw::kEdit), name, ',');
        // Editable positions stop at 80 because 81 means hidden: field 100 without a usable EDIT$
        // place gets 80.
        f.edit_order = place && place <= 80 ? place : static_cast<std::uint16_t>(std::min<int>(n, 80));
      }
    }
    std::uint16_t flags = field_flag::kClearable;
    // CLEAR$ works in reverse: a non-zero item takes the clearable flag away.
    if (TextInteger(TextTrim(ListField(clear, ',', n))) != 0) flags &= ~field_flag::kClearable;
    if (f.file) flags |= field_flag::kFileBound;
    if (f.items[item::kAssign].length) flags |= field_flag::kAssigned;
    // Hidden fields get the input flag too, since only read-only ones are left out.
    if (f.edit_order != kReadOnlyField) flags |= field_flag::kInput;
    if (f.items[item::kAlarm].length) flags |= field_flag::kLeaveCheck;
    if (f.file && f.file == s.file) flags |= field_flag::kOwnFile;
    if (f.items[item::kPerform].length) flags |= field_flag::kPerform;
    if (f.items[item::kUpdFields].length) flags |= field_flag::kUpdFields;
    const TextValue windows(options.ptr + f.items[item::kWindows].start,
                            f.items[item::kWindows].length);
    // Only the last part between semicolons decides whether the field is linked.
    if (!ListField(windows, ';', ListCount(windows, ';')).empty()) flags |= field_flag::kLinked;
    f.flags = flags;
    const TextValue w = TextTrim(ListField(widths, ',', n));
    f.edit_width = w.empty() ? f.shown_width : static_cast<std::uint16_t>(TextInteger(w));
    // With 80 columns, column 70 and offset 0 there is room for 10, so a width of 20 becomes 10.
    const std::int32_t room =
        std::max<std::int32_t>(0, std::int32_t{grid.columns} - f.column - grid.column_offset);
    if (f.edit_width > room) f.edit_width = static_cast<std::uint16_t>(room);
    // Stored widths 10, 5 and 8 give offsets 0, 10 and 15 and a values size of 23. The check below
    // keeps the next offset within 16 bits.
    f.values_offset = static_cast<std::uint16_t>(offset);
    offset += f.stored_width;
    if (offset > 0xFFFF) return mark.Release(rc::kDataOutBound);
  }
  s.values_size = static_cast<std::uint16_t>(offset);

  // Step 5.
  const TextValue name = b.name.missing() ? TextValue() : b.name;
  // All offsets in the block are 16-bit, so the four parts together must stay within 65535 bytes.
  const std::uint32_t size = field_bytes + name.len + options.len + s.attribute_count;
  if (size > 0xFFFF) return mark.Release(rc::kStringTooLong);
  // At least one byte is asked for, so that a null result can only mean failure.
  auto* block = static_cast<unsigned char*>(rt.blocks().Allocate(owner::kScreens, size ? size : 1, 0));
  if (!block) return mark.Release(rc::kOutOfMemory);
  std::memcpy(block, fields, field_bytes);
  s.name_offset = static_cast<std::uint16_t>(field_bytes);
  s.name_length = name.len;
  std::memcpy(block + s.name_offset, name.ptr, name.len);
  s.options_offset = static_cast<std::uint16_t>(s.name_offset + name.len);
  s.options_length = options.len;
  std::memcpy(block + s.options_offset, options.ptr, options.len);
  s.attribute_offset = static_cast<std::uint16_t>(s.options_offset + options.len);
  s.block = block;
  std::uint16_t k = 0;
  // Until registration succeeds no record refers to the block, so it is freed here; afterwards it
  // belongs to the registered screen.
  if (Code c = RegisterScreen(rt, s, &k)) {
    (void)rt.blocks().Free(owner::kScreens, block);
    return mark.Release(c);
  }
  SetCurrentScreen(rt, k);
  if (screen) *screen = k;
  return mark.Release(rc::kOk);
}

}  // namespace vendalo
