#include "screen/accept_spec.h"

#include "core/catalog.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/field_reference.h"
#include "lang/evaluator.h"
#include "lang/field_types.h"
#include "lang/operand_reader.h"
#include "lang/system_variables.h"
#include "screen/panel_layout.h"

namespace vendalo {

namespace {

constexpr TextValue kCaptions = "(Bigger than),(Smaller than),(Equal to),(From),(To)  ,(No Equal to)"_tv;
constexpr std::int32_t kCompatNoVariableTypes = 1024;

// Position of "/ROW" or "/COL" outside quotes, or kNone.
std::uint16_t Suffix(TextValue spec, TextValue keyword) {
  return TextFind(spec, keyword, Scan::kQuoteAware);
}

std::uint16_t NumberAfter(TextValue spec, std::uint16_t at) {
  return static_cast<std::uint16_t>(TextInteger(TextSub(spec, at + 5)));
}

// The caption of a comparison operator (message 0080), or empty.
TextValue Caption(Runtime& rt, std::uint8_t o, std::uint16_t n) {
  std::uint16_t which = 0;
  switch (o) {
    case op::kGreater: which = 1; break;
    case op::kLess: which = 2; break;
    case op::kEqual: which = 3; break;
    case op::kGreaterEqual: which = 4; break;
    case op::kLessEqual: which = 5; break;
    case op::kNotEqual: which = 6; break;
    case op::kNone: which = n == 1 ? 4 : n == 2 ? 5 : 0; break;
    default: break;
  }
  if (!which) return TextValue();
  TextValue list = CatalogMessage(rt, "0080"_tv);
  if (list.missing() || ListCount(list, ',') < 6) list = kCaptions;
  return ListField(list, ',', which);
}

// The shown label: quotes removed, or a field reference's name and caption.
TextValue ShownLabel(Runtime& rt, TextValue label, std::uint16_t n) {
  const TextValue t = TextTrim(label);
  if (t.empty() || t[0] == '\'' || t[0] == '"') return TextUnquote(t);
  if (TextFindChar(t, 0, '{', Scan::kQuoteAware) == kNone) return t;
  ResultMark mark(rt.results());
  FirstOperandInfo first = FirstOperand(rt, t);
  if (first.text.missing() || !(first.operand.kind & kind::kField)) {
    (void)mark.Release(rc::kOk);
    return t;
  }
  const TextValue ref(first.text.ptr + first.operand.start, first.operand.length);
  FieldRef fr;
  if (ResolveFieldReference(rt, ref, &fr) != rc::kOk || fr.field == 0) {
    (void)mark.Release(rc::kOk);
    return t;
  }
  const TextValue name = FieldName(rt, fr.file, fr.field);
  const TextValue caption = Caption(rt, first.operand.op, n);
  TextValue shown = rt.results().PushConcat(name, caption);
  if (shown.missing()) return mark.Return(shown);
  return mark.Return(rt.results().PushConcat(shown, ":"_tv));
}

}  // namespace

TextValue PrepareAcceptSpec(Runtime& rt, TextValue spec) {
  if (spec.missing()) return spec;
  char quote = 0;
  for (std::uint16_t i = 0; i < spec.len; ++i) {
    const char c = spec[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    }
  }
  if (quote) {
    (void)SetErrorDetail(rt, rc::kBadInputData, spec);
    return TextValue::Missing(rc::kBadInputData);
  }
  if (TextFindChar(spec, 0, ':', Scan::kPlain) == kNone &&
      TextFindChar(spec, 0, ';', Scan::kPlain) != kNone)
    return TextTranslate(rt, spec, ";"_tv, ":"_tv);
  return rt.results().PushCopy(spec);
}

void SplitAcceptSpec(TextValue prepared, TextValue* fields, TextValue* options) {
  const std::uint16_t at = TextFind(prepared, " /"_tv, Scan::kQuoteAware);
  if (at == kNone) {
    *fields = prepared;
    *options = TextValue();
    return;
  }
  *fields = TextSub(prepared, 0, at);
  *options = TextTrim(TextSub(prepared, at + 2));
}

Code ParseAcceptField(Runtime& rt, TextValue spec, std::uint16_t n, AcceptField* f) {
  *f = AcceptField{};
  if (spec.missing()) return spec.code();
  // The placement suffixes.
  const std::uint16_t at_row = Suffix(spec, "/ROW"_tv);
  const std::uint16_t at_col = Suffix(spec, "/COL"_tv);
  if (at_row != kNone) f->row = NumberAfter(spec, at_row);
  if (at_col != kNone) f->column = NumberAfter(spec, at_col);
  const std::uint16_t end = at_row < at_col ? at_row : at_col;
  f->spec = TextTrim(end == kNone ? spec : TextSub(spec, 0, end));
  f->parts = f->spec.empty() ? 0 : ListCount(f->spec, ':');
  if (f->parts > 5) return rc::kBadInputData;
  f->label = TextTrim(ListField(f->spec, ':', 1));

  // The label's placement prefix.
  // The prefix is written inside the label's quotes ('{5,2}Code:'), as a
  // comma outside them would end the field specification.
  TextValue label = f->label;
  const bool quoted = label.len >= 2 && (label[0] == '\'' || label[0] == '"');
  if (quoted) label = TextUnquote(label);
  if (label.len && label[0] == '{') {
    const std::uint16_t close = TextFindChar(label, 0, '}', Scan::kPlain);
    const std::uint16_t comma = TextFindChar(label, 0, ',', Scan::kPlain);
    if (close != kNone && comma != kNone && comma < close) {
      f->placed = true;
      f->label_row = static_cast<std::uint16_t>(TextInteger(TextSub(label, 1, comma - 1)));
      f->label_column =
          static_cast<std::uint16_t>(TextInteger(TextSub(label, comma + 1, close - comma - 1)));
      label = TextTrim(TextSub(label, close + 1));
    }
  }
  f->shown = quoted ? label : ShownLabel(rt, label, n);
  if (f->shown.missing()) return f->shown.code();

  if (f->parts <= 1) {
    // A data-file field reference.
    if (TextFindChar(label, 0, '{', Scan::kQuoteAware) == kNone) return rc::kOk;
    FieldRef fr;
    if (Code c = ResolveFieldReference(rt, label, &fr)) return c;
    if (fr.field == 0 || fr.descriptor.width == 0) return rc::kOk;
    f->file_field = true;
    f->file = fr.file;
    f->field = fr.field;
    f->type = fr.descriptor.type;
    f->width = f->stored_width = fr.descriptor.width;
    return rc::kOk;
  }
  const TextValue type = TextUnquote(TextTrim(ListField(f->spec, ':', 2)));
  if (type.empty() || TextFindChar(kFieldTypeLetters, 0, type[0], Scan::kPlain) == kNone)
    return rc::kBadInputData;
  const TextValue digits = TextTrim(TextSub(type, 1));
  for (std::uint16_t i = 0; i < digits.len; ++i)
    if (digits[i] < '0' || digits[i] > '9') return rc::kBadInputData;
  const std::int32_t width = TextInteger(digits);
  if (width > 255) return rc::kBadInputData;
  f->type = type[0];
  f->width = static_cast<std::uint16_t>(width);
  if (f->type == 'V' && !TestStateBits(rt, sysvar::kCompat, kCompatNoVariableTypes)) {
    FieldType real;
    if (Code c = VariableFieldType(rt, f->width, &real)) return c;
    f->type = real.type;
    f->width = real.width;
  }
  f->stored_width = f->type == 'D' && f->width > 8 ? 8 : f->width;
  if (f->parts >= 3) f->target = TextTrim(ListField(f->spec, ':', 3));
  if (f->parts >= 4) f->default_text = TextUnquote(TextTrim(ListField(f->spec, ':', 4)));
  if (f->parts >= 5) f->assignee = TextTrim(ListField(f->spec, ':', 5));
  if (!f->target.empty()) {
    ResultMark mark(rt.results());
    FirstOperandInfo first = FirstOperand(rt, f->target);
    if (first.text.missing()) return first.status ? first.status : first.text.code();
  }
  return rc::kOk;
}

}  // namespace vendalo
