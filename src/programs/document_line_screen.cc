// Moving a line between the line table and the lines screen.
#include "programs/document_line_screen.h"

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/evaluator.h"
#include "programs/document_keywords.h"
#include "programs/document_line_table.h"
#include "screen/field_values.h"
#include "screen/option_keywords.h"
#include "screen/screen_record.h"

namespace vendalo {

namespace {

// The lines screen of the current window record.
Code LinesScreen(Runtime& rt, ScreenRecord* screen) {
  // The screen number comes from the current window record on each call, so both transfer
  // functions work on whatever screen that window shows at that moment.
  const std::uint16_t k = CurrentWindowScreen(rt);
  if (k == kNoScreenRecord || !ReadScreen(rt, k, screen)) return rc::kBadInputData;
  return rc::kOk;
}

// LNASSIGN$ item n of the screen's options.
TextValue AssignItem(Runtime& rt, const ScreenRecord& screen, std::uint16_t n) {
  // Items count from 1 after the last screen field: with 5 screen fields, column 7 takes item 2.
  return TextTrim(ListField(OptionValue(rt, screen.options(), doc_kw::kLnAssign), ',', n));
}

}  // namespace

Code StoreScreenInLine(Runtime& rt, std::uint16_t table, std::uint16_t line) {
  LineTable t;
  if (!ReadLineTable(rt, table, &t)) return rc::kInternalError;
  // Checked before anything is evaluated, so a bad line number runs no LNASSIGN$ expression and
  // writes no cell.
  if (line == 0 || line > t.max_lines) return rc::kDataOutBound;
  ScreenRecord screen;
  if (Code c = LinesScreen(rt, &screen)) return c;
  // The first WriteCell may already raise lines_in_use in the stored record; the copy t is not
  // refreshed, but only its column count is used from here on. A failure at column i leaves the
  // columns before it written.
  for (std::uint16_t i = 1; i <= t.column_count; ++i) {
    // One mark per column, so temporaries do not pile up on the result stack over a wide line.
    ResultMark mark(rt.results());
    TextValue value = i > screen.field_count
                          ? EvaluateAsText(rt, AssignItem(rt, screen,
                                                          static_cast<std::uint16_t>(
                                                              i - screen.field_count)))
                          : FieldValue(rt, 0, i);
    if (value.missing()) return mark.Release(value.code());
    if (Code c = WriteCell(rt, table, line, i, value)) return mark.Release(c);
  }
  return rc::kOk;
}

Code LoadLineIntoScreen(Runtime& rt, std::uint16_t table, std::uint16_t line) {
  LineTable t;
  if (!ReadLineTable(rt, table, &t)) return rc::kInternalError;
  ScreenRecord screen;
  if (Code c = LinesScreen(rt, &screen)) return c;
  for (std::uint16_t i = 1; i <= t.column_count; ++i) {
    ResultMark mark(rt.results());
    // Columns run in ascending order, so all screen fields are filled before the first LNASSIGN$
    // item is evaluated.
    if (i > screen.field_count) {
      TextValue item = AssignItem(rt, screen, static_cast<std::uint16_t>(i - screen.field_count));
      if (Code c = EvaluateForEffect(rt, item)) return mark.Release(c);
      continue;
    }
    TextValue cell = ReadCell(rt, table, line, i);
    if (cell.missing()) return mark.Release(cell.code());
    // Only codes that IsError accepts stop the load; another nonzero result of StoreField lets the
    // next column follow.
    if (Code c = StoreField(rt, store_rule::kForce | field_flag::kOwnFile, i, cell); IsError(c))
      return mark.Release(c);
  }
  return rc::kOk;
}

}  // namespace vendalo
