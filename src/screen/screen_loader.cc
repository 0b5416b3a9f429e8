/*
 * Loads a screen definition into the top window and later creates its field controls. LoadScreen
 * looks for a registered screen of the same name and section: a new one has its options and layout
 * read and is passed to BuildScreen, a known one only has its labels applied again. Either way it
 * ends with one more use of the screen and a new window record for the values.
 * CreateScreenControls then works on the current screen, so a load has to come first. String lists
 * serve as shared working space, and lines queued for a layout are removed before ReadLayout
 * returns.
 */
#include "screen/screen_loader.h"

#include <cstring>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/paths.h"
#include "lang/field_types.h"
#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "screen/controls.h"
#include "screen/definition_file.h"
#include "screen/field_controls.h"
#include "screen/option_keywords.h"
#include "screen/panel_layout.h"
#include "screen/screen_builder.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

// String list that takes label texts while labels are collected and not drawn.
constexpr std::uint16_t kCollectedLabels = 38;
// String list to which LoadScreen appends the preload text.
constexpr std::uint16_t kPreloads = 34;
constexpr std::uint16_t kIndexKeyword = 94;  // INDEX%
// A label text starting with this mark sets the window title.
constexpr TextValue kTitleMark = "<?>"_tv;

// The definition file of a screen with an extension, unless it has one.
TextValue WithExtension(Runtime& rt, TextValue name, TextValue extension) {
  ResultMark mark(rt.results());
  TextValue ext = SplitPath(rt, name, part::kExtension);
  if (ext.missing()) return mark.Return(ext);
  if (!ext.empty()) return mark.Return(name);
  return mark.Return(AddExtension(rt, name, extension));
}

// A field line as a field record.
Code FieldFromLine(Runtime& rt, const PanelItem& item, std::uint8_t load_flags, FieldRecord* f) {
  *f = FieldRecord{};
  f->row = item.row;
  f->column = item.column;
  f->type = item.type;
  f->edit_order = 1;  // editable until the builder says otherwise
  std::uint16_t width = item.width;
  // For type V the width column holds a mask number, which is exchanged for the real type and
  // width. With bit 1024 of the compatibility state set, letter and number stay as read.
  if (item.type == 'V' && !TestStateBits(rt, sysvar::kCompat, 1024)) {
    FieldType real;
    if (Code c = VariableFieldType(rt, item.width, &real)) return c;
    f->type = real.type;
    width = real.width;
  }
  f->stored_width = f->shown_width = width;
  if (item.file != 0) {
    FieldEntry e;
    if (CheckFileField(rt, item.file, item.field) != rc::kOk ||
        !GetFieldEntry(rt, item.file, item.field, &e)) {
      // With the warning flag the screen still loads: the field stays unbound and carries the
      // error, which ReadScreenField answers later. Without the flag the whole load fails.
      if (!(load_flags & load_flag::kFieldWarning)) return rc::kDataOutBound;
      f->error = rc::kUndefWarning;
      return rc::kOk;
    }
    f->file = static_cast<std::uint8_t>(item.file);
    f->field = item.field;
    // The dictionary decides how much is stored, the layout how much is shown: layout width 10 and
    // dictionary width 30 store 30 and show 10. Layout width 0 shows all 30.
    f->stored_width = e.width;
    if (f->shown_width == 0) f->shown_width = e.width;
  }
  // Only the stored width is limited; a date shown 10 wide keeps its 10.
  if (f->type == 'D' && f->stored_width > 8) f->stored_width = 8;
  return rc::kOk;
}

// Reads the layout section into the line queue and handles its items:
// labels by the label rule, fields (when `fields` is not null) into one
// array of field records pushed on the result stack (left there for the
// caller; *fields null when there are none).  The queue lines read are
// removed again.
Code ReadLayout(Runtime& rt, TextValue name, const LoadScreenArgs& args, std::uint8_t load_flags,
                FieldRecord** fields, std::uint16_t* count) {
  StringArea& sa = rt.strings();
  TextValue file = WithExtension(rt, name, "PAN"_tv);
  if (file.missing()) return file.code();
  // Lines already waiting in the queue belong to others; everything from this index on is this
  // call's to read and remove.
  const std::uint16_t queued = sa.Count(strlist::kLineQueue);
  const std::uint16_t n = ReadDefinitionSection(rt, file, line_layout::kPanel, args.section);
  auto drop = [&] {
    // Deletes from the end so that the remaining indexes stay right: with 3 lines queued before
    // and 5 now, it removes index 4, then 3.
    for (std::uint16_t i = sa.Count(strlist::kLineQueue); i > queued; --i)
      (void)sa.Delete(strlist::kLineQueue, i - 1);
  };
  if (n == kNoLines) {
    drop();
    // The outputs are not touched here, so the caller must have set them to null and 0.
    if (args.flags & load_screen::kLayoutOptional) return rc::kOk;
    return SetErrorDetail(rt, rc::kFileNotFound, file);
  }
  const std::uint16_t now = sa.Count(strlist::kLineQueue);
  FieldRecord* out = nullptr;
  std::uint16_t fields_in_file = 0;
  if (fields) {
    // Fields are counted first because the array must be one entry on the result stack, pushed
    // below the temporary texts of the loop.
    for (std::uint16_t i = queued; i < now; ++i) {
      const TextValue line = sa.Get(strlist::kLineQueue, i);
      if (line.len && line[0] == '1') ++fields_in_file;
    }
    const std::uint32_t bytes = std::uint32_t{fields_in_file} * sizeof(FieldRecord);
    if (bytes > 0xFFFF) {
      drop();
      return rc::kDataOutBound;
    }
    if (bytes) {
      TextValue array = rt.results().PushBytes(static_cast<std::uint16_t>(bytes), 0);
      if (array.missing()) {
        drop();
        return array.code();
      }
      out = reinterpret_cast<FieldRecord*>(rt.results().TopData());
    }
  }
  std::uint16_t made = 0;
  const WindowHandle top = rt.store<WindowManager>().stack().Top();
  for (std::uint16_t i = queued; i < now; ++i) {
    // Frees what one line pushed, while the field array below the mark stays.
    ResultMark line_mark(rt.results());
    // Works on a copy because handling a label can itself append to the string area.
    TextValue line = rt.results().PushCopy(sa.Get(strlist::kLineQueue, i));
    if (line.missing()) {
      drop();
      return line.code();
    }
    PanelItem item;
    Code c = ParsePanelLine(line, &item);
    FieldRecord f;
    // Without an array a field line is still parsed, and a bad one still fails, but no record is
    // made from it.
    if (c == rc::kOk && item.kind == PanelItem::kField && out)
      c = FieldFromLine(rt, item, load_flags, &f);
    if (c == rc::kOk && item.kind == PanelItem::kLabel)
      c = ApplyLabel(rt, top, item.row, item.column, item.text);
    if (c != rc::kOk) {
      // The box names the layout file and the line that failed.
      const std::uint32_t at = DefinitionFileLine(rt, file, line_layout::kPanel, args.section,
                                                  static_cast<std::uint16_t>(i - queued));
      (void)SetDefinitionErrorDetail(rt, c, file, at, line);
      drop();
      return c;
    }
    if (item.kind == PanelItem::kField && out && made < fields_in_file)
      std::memcpy(&out[made++], &f, sizeof f);
  }
  drop();
  // The array stays on the result stack, so it lives only until the caller releases its own mark.
  if (fields) *fields = made ? out : nullptr;
  if (count) *count = made;
  return rc::kOk;
}

}  // namespace

void ApplyScreenSize(Runtime& rt, TextValue options, std::uint16_t default_columns,
                     std::uint16_t default_rows) {
  const TextValue size = OptionValue(rt, options, kw::kScreenSize);
  const std::uint16_t count = ListCount(size, ',');
  auto value = [&](std::uint16_t i) -> std::int32_t {
    const TextValue v = TextTrim(ListField(size, ',', i));
    // An empty item gives -1, which the callers below tell apart from a written 0.
    return v.empty() ? -1 : TextInteger(v);
  };
  std::int32_t columns = count >= 1 ? value(1) : -1;
  std::int32_t rows = count >= 2 ? value(2) : -1;
  // Zero counts as not given here: 80,0 sets 80 columns and the default number of rows. If the
  // default is 0 too, the present value is kept.
  if (columns <= 0) columns = default_columns;
  if (rows <= 0) rows = default_rows;
  GridGeometries& g = rt.store<WindowManager>().geometry();
  if (columns > 0 || rows > 0) {
    g.SetOverrideSize(columns > 0 ? static_cast<std::uint16_t>(columns) : kKeepValue,
                      rows > 0 ? static_cast<std::uint16_t>(rows) : kKeepValue);
  }
  if (count > 2) {
    // Unlike the size, a layout value of 0 is taken as it is. In 80,25,,1 item 3 is empty and
    // items 5 and 6 are absent, so only the fourth value changes.
    auto layout = [&](std::uint16_t i) {
      const std::int32_t v = i <= count ? value(i) : -1;
      return v < 0 ? kKeepValue : static_cast<std::uint16_t>(v);
    };
    g.SetLayout(layout(3), layout(4), layout(5), layout(6));
  }
}

Code ApplyLabel(Runtime& rt, WindowHandle window, std::uint16_t row, std::uint16_t column,
                TextValue text) {
  if (text.missing()) return text.code();
  WindowSystem* ws = rt.store<WindowManager>().windows();
  // Tested before the collecting flag, so a title is set even while labels are collected. Without
  // a window system or a window it is dropped quietly.
  if (text.len >= kTitleMark.len && TextSub(text, 0, kTitleMark.len).view() == kTitleMark.view()) {
    if (ws && window) {
      ResultMark mark(rt.results());
      (void)ws->SetText(window, TextSub(text, kTitleMark.len).view());
    }
    return rc::kOk;
  }
  // Collected labels keep their text only; row and column are not stored.
  if (TestStateBits(rt, sysvar::kScrStat, load_flag::kCollectLabels))
    return rt.strings().Append(kCollectedLabels, text);
  // A label that cannot be created does not fail the load.
  if (window) (void)CreateLabel(rt, window, row, column, text);
  return rc::kOk;
}

Code LoadScreen(Runtime& rt, const LoadScreenArgs& args, std::uint16_t* screen_out) {
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  (void)ChangeStateBits(rt, sysvar::kScrStat, 0xF8, false);
  // The low three bits are orders for this one load.
  const std::uint8_t load_flags = static_cast<std::uint8_t>(GetStateWord(rt, sysvar::kScrStat) & 7);
  // Every way out goes through here, so the load flags never reach the next load. They are not
  // cleared earlier because ApplyLabel tests the state word while the layout is read.
  auto finish = [&](Code c) {
    (void)ChangeStateBits(rt, sysvar::kScrStat, 0x07, false);
    return mark.Release(c);
  };
  TextValue name = rt.results().PushCopy(args.name);
  if (name.missing()) return finish(name.code());

  // Remembered so that nested use works: only options pushed above this depth are popped, and with
  // kKeepOptions they stay for the caller.
  const std::uint16_t stack_depth = sa.Count(strlist::kDefinitionStack);
  auto pop_options = [&] {
    if (args.flags & load_screen::kKeepOptions) return;
    while (sa.Count(strlist::kDefinitionStack) > stack_depth) (void)sa.Pop(strlist::kDefinitionStack);
  };
  std::uint16_t k = FindScreen(rt, name, args.section);
  if (k == kNoScreenRecord) {
    if (Code c = PushScreenOptions(rt, name, args.section)) return finish(c);
    TextValue options = rt.results().PushCopy(sa.Top(strlist::kDefinitionStack));
    if (options.missing()) {
      pop_options();
      return finish(options.code());
    }
    // The size must be set first, because BuildScreen limits edit widths to the active grid and
    // labels are placed while the layout is read.
    ApplyScreenSize(rt, options, args.default_columns, args.default_rows);
    FieldRecord* fields = nullptr;
    std::uint16_t count = 0;
    if (Code c = ReadLayout(rt, name, args, load_flags, &fields, &count)) {
      pop_options();
      return finish(c);
    }
    ScreenBuild b;
    b.name = name;
    b.section = args.section;
    b.options = options;
    b.file = args.file;
    b.load_flags = load_flags;
    b.fields = fields;
    b.field_count = count;
    if (Code c = BuildScreen(rt, b, &k)) {
      pop_options();
      return finish(c);
    }
  } else {
    ScreenRecord s;
    (void)ReadScreen(rt, k, &s);
    // The definition stack must look the same to the caller as after a first load, so the kept
    // options are pushed from the screen record.
    if (args.flags & load_screen::kKeepOptions) {
      if (Code c = sa.Append(strlist::kDefinitionStack, s.options())) return finish(c);
    }
    TextValue options = rt.results().PushCopy(s.options());
    if (options.missing()) return finish(options.code());
    ApplyScreenSize(rt, options, args.default_columns, args.default_rows);
    // Null outputs mean labels only; the field records of the first load stay in use.
    if (Code c = ReadLayout(rt, name, args, load_flags, nullptr, nullptr)) {
      pop_options();
      return finish(c);
    }
    SetCurrentScreen(rt, k);
  }
  pop_options();

  ScreenRecord s;
  if (!ReadScreen(rt, k, &s)) return finish(rc::kInternalError);
  // Counted before the window record exists and given back if that fails. Two windows showing the
  // same screen hold a count of 2.
  ++s.use_count;
  if (Code c = WriteScreen(rt, k, s)) return finish(c);
  WindowRecordSpec spec;
  spec.screen = k;
  spec.file = s.file;
  spec.index = static_cast<std::uint16_t>(OptionInteger(rt, s.options(), kIndexKeyword));
  spec.window = rt.store<WindowManager>().stack().Top();
  spec.values_size = s.values_size;
  // A screen without a file needs no record buffer.
  spec.record_size = s.file ? RecordLength(rt, s.file) : 0;
  if (Code c = CreateWindowRecord(rt, spec)) {
    (void)ReleaseScreenUse(rt, k);
    return finish(c);
  }
  if (!args.preload.missing() && !args.preload.empty()) {
    if (Code c = sa.Append(kPreloads, args.preload)) return finish(c);
  }
  if (screen_out) *screen_out = k;
  return finish(rc::kOk);
}

Code CreateScreenControls(Runtime& rt, std::uint16_t flags) {
  const std::uint16_t k = CurrentScreen(rt);
  ScreenRecord s;
  if (!ReadScreen(rt, k, &s)) return rc::kBadInputData;
  s.creation_flags = static_cast<std::uint8_t>(flags);
  if (Code c = WriteScreen(rt, k, s)) return c;
  // Bit 1 asks for no controls at all; the collected labels are emptied and the fields skipped.
  if (flags & 1) return rt.strings().Truncate(kCollectedLabels, 0);
  const bool lines = s.line_first != 0 && s.line_first <= s.line_last;
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    // Fields of the line area get no control here: with 8 fields and a line area from 3 to 5,
    // fields 1, 2, 6, 7 and 8 are handled.
    if (lines && n >= s.line_first && n <= s.line_last) continue;
    FieldRecord* f = s.Field(n);
    if (f->edit_order == kHiddenField) continue;
    FieldControlSpec c;
    c.number = n;
    c.row = f->row;
    c.column = f->column;
    c.shown_width = f->edit_width ? f->edit_width : f->shown_width;
    c.edit_order = f->edit_order;
    c.type = f->type;
    c.editing_start = s.editing_start;
    // The field record lies in the screen's block, so the control is kept without another
    // WriteScreen.
    f->control = CreateFieldControl(rt, c);
  }
  return rc::kOk;
}

}  // namespace vendalo
