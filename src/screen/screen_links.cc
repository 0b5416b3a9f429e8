/*
 * Connects screens with the window manager and with the screen-field hook. RegisterScreens
 * installs both: ScreenLinks answers questions about a screen given by index, and ReadScreenField
 * reads or writes a field of the current window by its FD$ name. Layout facts come from the screen
 * record, which windows can share, while values live in the buffers of each window record, so a
 * field access needs both.
 */
#include "screen/screen_links.h"

#include <cstring>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/record_buffer.h"
#include "lang/field_types.h"
#include "lang/numbers.h"
#include "lang/screen_field_hook.h"
#include "lang/variable_store.h"
#include "screen/field_values.h"
#include "screen/option_keywords.h"
#include "screen/screen_record.h"
#include "screen/window_links.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

// Keeps no state of its own; the screen is looked up afresh on each call, so an index that no
// longer exists gives false, 0 or an empty text.
class ScreenLinks final : public WindowLinks {
 public:
  void ScreenBecameCurrent(Runtime& rt, std::uint16_t screen) override {
    ScreenRecord s;
    // An index without a screen leaves the current screen as it is.
    if (ReadScreen(rt, screen, &s)) SetCurrentScreen(rt, screen);
  }
  std::int32_t KeymapRow(Runtime& rt, std::uint16_t screen) override {
    ScreenRecord s;
    return ReadScreen(rt, screen, &s) ? s.keymap_row : 0;
  }
  std::uint16_t FieldCount(Runtime& rt, std::uint16_t screen) override {
    ScreenRecord s;
    return ReadScreen(rt, screen, &s) ? s.field_count : 0;
  }
  bool Field(Runtime& rt, std::uint16_t screen, std::uint16_t n, FieldFacts* out) override {
    const FieldRecord* f = ScreenField(rt, screen, n);
    if (!f) return false;
    out->row = f->row;
    out->column = f->column;
    // Edit width 0 means none was set, and the shown width stands in.
    out->shown_width = f->edit_width ? f->edit_width : f->shown_width;
    out->edit_order = f->edit_order;
    out->type = f->type;
    return true;
  }
  void LineArea(Runtime& rt, std::uint16_t screen, std::uint16_t* first,
                std::uint16_t* last) override {
    ScreenRecord s;
    if (!ReadScreen(rt, screen, &s)) {
      *first = *last = 0;
      return;
    }
    *first = s.line_first;
    *last = s.line_last;
  }
  TextValue LeaveCheckItem(Runtime& rt, std::uint16_t screen, std::uint16_t n) override {
    ScreenRecord s;
    return ReadScreen(rt, screen, &s) ? s.Item(n, item::kAlarm) : TextValue();
  }
  Code StoreTyped(Runtime& rt, std::uint16_t n, TextValue text) override {
    return StoreField(rt, store_rule::kTyped, n, text);
  }
  void SaveRecordBuffer(Runtime& rt, std::uint8_t file, void* saved,
                        std::uint16_t size) override {
    ResultMark mark(rt.results());
    const TextValue current = RecordView(rt, file, half::kCurrent);
    if (current.missing()) return;
    // Copies no more than the caller's size; when the record is shorter, the rest of the saved
    // area keeps its old bytes.
    std::memcpy(saved, current.ptr, current.len < size ? current.len : size);
  }
  // Gives back the use that LoadScreen counted when it made the window record.
  void WindowRecordRemoved(Runtime& rt, std::uint16_t screen) override {
    (void)ReleaseScreenUse(rt, screen);
  }
};

bool IsNumericLetter(char type) {
  return TextFindChar("NL123456789"_tv, 0, type, Scan::kPlain) != kNone;
}

}  // namespace

TextValue ReadScreenField(Runtime& rt, TextValue name, int mode) {
  WindowRecord rec;
  ScreenRecord s;
  if (name.missing() || !ReadCurrentWindowRecord(rt, &rec) || !ReadScreen(rt, rec.screen, &s))
    return TextValue::Missing(rc::kBadInputData);
  std::uint16_t n = 0;
  for (std::uint16_t i = 1; i <= s.field_count; ++i) {
    // Compares with the item as it stands in the option text, before any bracket substitution.
    if (s.Item(i, item::kFd).view() == name.view()) {
      n = i;
      break;
    }
  }
  if (!n) return TextValue::Missing(rc::kBadInputData);
  const FieldRecord& f = *s.Field(n);
  // A field that failed to load refuses writes as well as reads.
  if (f.error) return TextValue::Missing(f.error);
  ResultStack& rs = rt.results();
  const char type = f.type == 'P' ? 'A' : f.type;
  if (mode == field_mode::kWrite) {
    ResultMark mark(rs);
    // The value must be taken before anything else is pushed on the result stack.
    TextValue value = rs.TopText();
    const std::uint16_t kind = KindOfName(name);
    if (IsNumericLetter(type) && (kind == varkind::kNumber || kind == varkind::kInteger))
      value = NumberToText(rt, ResultStack::AsNumber(value));
    if (value.missing()) return mark.Return(value);
    // A logical value of at most one character is stored as given; longer input goes through the
    // normal conversion.
    TextValue stored = type == 'L' && value.len <= 1 ? value : NormaliseInput(rt, type, value, f.stored_width);
    if (stored.missing()) return mark.Return(stored);
    // The buffers belong to the window record, so its own size is the limit: offset 15 and width 8
    // just fit a size of 23.
    if (!rec.block || f.values_offset + f.stored_width > rec.values_size)
      return mark.Return(TextValue::Missing(rc::kDataOutBound));
    unsigned char* at = rec.first_values() + f.values_offset;
    // Blanks first, so no old characters remain: AB in a width of 5 is stored with three trailing
    // blanks, and longer text is cut.
    std::memset(at, ' ', f.stored_width);
    std::memcpy(at, stored.ptr, stored.len < f.stored_width ? stored.len : f.stored_width);
    return mark.Return(TextValue(reinterpret_cast<const char*>(at), f.stored_width));
  }
  const unsigned char* base = mode == field_mode::kReadSecond ? rec.second_values() : rec.first_values();
  // Unlike a write, a read without a usable buffer answers an empty text and no error.
  if (!base || f.values_offset + f.stored_width > rec.values_size) return rs.PushCopy(TextValue());
  const TextValue text(reinterpret_cast<const char*>(base + f.values_offset), f.stored_width);
  if (type == 'L' && (text.empty() || text[0] == ' ')) return rs.PushCopy("0"_tv);
  return rs.PushCopy(text);
}

void RegisterScreens(Runtime& rt) {
  static_assert(sizeof(ScreenLinks) > 0);
  ScreenStore& store = rt.store<ScreenStore>();
  // A repeated call reuses the object. The store owns it and the window manager gets a bare
  // pointer, so it must not be replaced while the manager uses it.
  if (!store.links) store.links = std::make_unique<ScreenLinks>();
  rt.store<WindowManager>().set_links(store.links.get());
  (void)rt.hooks().SetAs(hook::kScreenFieldReader, &ReadScreenField);
}

}  // namespace vendalo
