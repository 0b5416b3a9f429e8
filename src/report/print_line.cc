// Printing one template line: its items evaluated, added into the
// accumulators, formatted with their masks and written as one text.
#include <cstdio>
#include <cstring>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "lang/array_variables.h"
#include "lang/edit_masks.h"
#include "lang/evaluator.h"
#include "lang/field_types.h"
#include "lang/numbers.h"
#include "report/report_keywords.h"
#include "report/output_device.h"
#include "report/print_job.h"
#include "screen/bracket_substitution.h"

namespace vendalo {
namespace {

constexpr TextValue kAccumulator = "_#("_tv;

// The text of one line, gathered before it goes to the device in one write
// (a longer line goes in several).
class LineText {
 public:
  LineText(Runtime& rt, DeviceRecord& d) : rt_(rt), d_(d) {}
  [[nodiscard]] Code Add(TextValue t) {
    if (used_ + t.size() > sizeof buffer_) {
      if (Code c = Flush()) return c;
      if (t.size() > sizeof buffer_) return WriteDevice(rt_, d_, t);
    }
    std::memcpy(buffer_ + used_, t.data(), t.size());
    used_ = static_cast<std::uint16_t>(used_ + t.size());
    return 0;
  }
  [[nodiscard]] Code Flush() {
    if (used_ == 0) return 0;
    Code c = WriteDevice(rt_, d_, TextValue(buffer_, used_));
    used_ = 0;
    return c;
  }

 private:
  Runtime& rt_;
  DeviceRecord& d_;
  char buffer_[2048];
  std::uint16_t used_ = 0;
};

// The mask an item's value goes through: the decimal count filled in, the
// brackets substituted, read as a mask specification.  One temporary.
TextValue ItemMask(Runtime& rt, TextValue mask) {
  ResultMark mark(rt.results());
  TextValue m = mask;
  if (TextFind(m, ",."_tv, Scan::kQuoteAware) != kNone) m = VariableDecimals(rt, m);
  if (m.missing()) return mark.Return(m);
  if (TextFindChar(m, 0, '[', Scan::kPlain) != kNone) m = Substitute(rt, m, subst::kCommon, TextValue());
  if (m.missing()) return mark.Return(m);
  return mark.Return(MaskOfSpecification(rt, m));
}

// "NAME{f}", the reference of field j of file f, written into `out` (no
// temporary: this runs for every item of every section line); empty when
// the file has no field j or its name does not fit.
constexpr std::size_t kReferenceSize = 256;
TextValue FieldReference(Runtime& rt, std::uint16_t f, std::uint16_t j,
                         char (&out)[kReferenceSize]) {
  const TextValue name = FieldName(rt, f, j);
  if (name.empty() || std::size_t{name.size()} + 8 > kReferenceSize) return TextValue();
  std::memcpy(out, name.ptr, name.size());
  const int n = std::snprintf(out + name.size(), kReferenceSize - name.size(), "{%u}",
                              static_cast<unsigned>(f));
  return TextValue(out, static_cast<std::uint16_t>(name.size() + static_cast<std::size_t>(n)));
}

}  // namespace

bool LineOption(Runtime& rt, const TemplateLine& line, std::uint16_t keyword, std::int32_t* value) {
  ResultMark mark(rt.results());
  TextValue v = TextTrim(KeywordValue(rt, keyword, 0, line.options));
  if (v.missing() || v.empty()) return false;
  *value = TextInteger(v);
  return true;
}

LineSettings ReadLineSettings(Runtime& rt, const TemplateLine& line) {
  LineSettings s;
  s.has_width = LineOption(rt, line, kw::kWidth, &s.width);
  s.has_total_base = LineOption(rt, line, kw::kTotalBase, &s.total_base);
  return s;
}

Code PrintTemplateLine(Runtime& rt, PrintJob& job, const TemplateLine& line,
                       const LineSettings& settings, std::uint16_t row, bool detail) {
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  DeviceRecord& d = *job.device;
  if (settings.has_width && settings.width >= 0 && settings.width <= 0xFFFF)
    d.width = static_cast<std::uint16_t>(settings.width);
  if (Code c = PositionDevice(rt, d, row, line.column); c >= 128) return mark.Release(c);
  // A device that draws pages would be told here that one begins (row 1).
  LineText out(rt, d);
  const std::uint16_t items = ListCount(line.masks, '|');
  for (std::uint16_t i = 1; i <= items; ++i) {
    ResultMark one(rs);
    if (i > 1) {
      if (Code c = out.Add(" "_tv)) return mark.Release(c);
    }
    TextValue mask = ListField(line.masks, '|', i);
    TextValue expression = TextTrim(ListField(line.expressions, ',', i));
    char reference[kReferenceSize];
    if (expression.empty() && detail && job.file != 0)
      expression = FieldReference(rt, job.file, i, reference);
    if (expression.empty()) {
      if (Code c = out.Add(mask)) return mark.Release(c);
      continue;
    }
    const Code r = Evaluate(rt, expression);
    if (r >= 128) return mark.Release(r);
    TextValue value = rs.TopText();
    if (r != kTextResult) {
      const std::int32_t number = ResultStack::AsNumber(value);
      if (settings.has_total_base) {
        if (Code c = AddToElement(rt, kAccumulator, settings.total_base + i - 1, number, true);
            c >= 128)
          return mark.Release(c);
      }
      if (mask.empty()) continue;  // a number with an empty mask prints nothing
      value = NumberToText(rt, number);
      if (value.missing()) return mark.Release(value.code());
    } else if (mask.empty()) {
      if (Code c = out.Add(value)) return mark.Release(c);
      continue;
    }
    TextValue m = ItemMask(rt, mask);
    if (m.missing()) return mark.Release(m.code());
    TextValue shown = m.empty() ? value : ApplyMask(rt, m, value, 255);
    if (shown.missing()) return mark.Release(shown.code());
    if (Code c = out.Add(shown)) return mark.Release(c);
  }
  return mark.Release(out.Flush());
}

}  // namespace vendalo
