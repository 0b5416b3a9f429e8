// The document keywords read from an option text.
#include "programs/document_keywords.h"

#include "core/list_ops.h"
#include "core/text_ops.h"
#include "screen/option_keywords.h"

namespace vendalo {

// Turns one option text into a filled DocumentKeywords: text values are trimmed, the comma lists
// among them are split into fields counted from 1, and two values are read as integers.
TextValue KeywordField(TextValue value, std::uint16_t n) {
  return TextTrim(ListField(value, ',', n));
}

DocumentKeywords ReadDocumentKeywords(Runtime& rt, TextValue options) {
  DocumentKeywords k;
  auto value = [&](std::uint16_t n) { return TextTrim(OptionValue(rt, options, n)); };
  const std::int32_t numcab = OptionInteger(rt, options, doc_kw::kNumCab, 1);
  // The range test comes before the narrowing cast: 65536 would be cut to 0 by the cast, but here
  // it gives 1, as do 0 and negative numbers.
  k.header_records = numcab >= 1 && numcab <= 0xFFFF ? static_cast<std::uint16_t>(numcab) : 1;
  k.write_cab0 = value(doc_kw::kWriteCab0);
  const TextValue cabs = value(doc_kw::kWriteCabs);
  // Taken from the whole list, not its fields, so a value of only commas still sets it.
  k.has_write_cabs = !cabs.empty();
  k.write_cabs = {KeywordField(cabs, 1), KeywordField(cabs, 2), KeywordField(cabs, 3),
                  KeywordField(cabs, 4)};
  const TextValue lins = value(doc_kw::kWriteLins);
  k.write_lins = {KeywordField(lins, 1), KeywordField(lins, 2)};
  const TextValue fit = value(doc_kw::kFitClc);
  k.fit = {KeywordField(fit, 1), KeywordField(fit, 2)};
  const TextValue read = value(doc_kw::kReadCabs);
  k.read_cabs = {KeywordField(read, 1), KeywordField(read, 2)};
  k.read_lins = value(doc_kw::kReadLins);
  k.line_insert = value(doc_kw::kLnIns);
  k.line_delete = value(doc_kw::kLnDel);
  k.alarm_lines = value(doc_kw::kAlarmLins);
  k.mode = value(doc_kw::kMode);
  // Falls back to 0 and is passed on as read, without the clamping header_records gets.
  k.max_lines = OptionInteger(rt, options, doc_kw::kMaxLin, 0);
  k.line_assign = value(doc_kw::kLnAssign);
  k.write = value(doc_kw::kWrite);
  k.doc = value(doc_kw::kDoc);
  k.doc_sets = value(doc_kw::kDocSets);
  k.saved = value(doc_kw::kSaved);
  return k;
}

}  // namespace vendalo
