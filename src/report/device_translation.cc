/*
 * Turns text into the bytes a device is sent, using byte tables built once per encoder. Each byte
 * goes through Translate first, and its result goes to Output, which answers the bytes to send.
 * EncodeForDevice runs this twice over the text, to measure and then to copy.
 */
#include "report/device_translation.h"

#include <cstring>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "report/device_spec.h"
#include "report/printer_table.h"

namespace vendalo {

DeviceEncoder::DeviceEncoder(Runtime& rt, std::uint8_t kind, std::uint16_t printer_type) {
  for (int c = 0; c < 256; ++c) map_[c] = static_cast<unsigned char>(c);
  std::memset(control_, 0, sizeof control_);
  std::memset(lengths_, 0, sizeof lengths_);
  if (kind & device_kind::kPdf) return;
  const bool codes = (kind & device_kind::kPrinterCodes) != 0;
  const TextValue to = codes ? kTranslateToPrinter : kTranslateToPlain;
  for (std::uint16_t i = 0; i < kTranslateFrom.len; ++i) map_[kTranslateFrom.at(i)] = to.at(i);
  for (std::uint16_t e = 0; e < kControlCharacters.len; ++e) {
    control_[kControlCharacters.at(e)] = static_cast<std::uint8_t>(e + 1);
    // Without printer codes the length stays 0, so Output answers an empty text and the character
    // is dropped. Byte 15 is already a blank by then and is sent as one, while byte 16 disappears.
    if (!codes) continue;
    TextValue seq = PrinterEntry(rt, e, printer_type);
    lengths_[e] = static_cast<std::uint8_t>(seq.size());
    if (seq.size()) std::memcpy(sequences_[e], seq.ptr, seq.size());
  }
}

TextValue DeviceEncoder::Output(const unsigned char* c) const {
  std::uint8_t k = control_[*c];
  if (k == 0) return TextValue(reinterpret_cast<const char*>(c), 1);
  return TextValue(sequences_[k - 1], lengths_[k - 1]);
}

TextValue EncodeForDevice(Runtime& rt, TextValue text, std::uint8_t kind,
                          std::uint16_t printer_type) {
  if (text.missing()) return text;
  DeviceEncoder enc(rt, kind, printer_type);
  // One byte can become up to 8, so the sum needs 32 bits and is tested before it is narrowed.
  std::uint32_t size = 0;
  for (std::uint16_t i = 0; i < text.len; ++i) {
    unsigned char t = enc.Translate(text.at(i));
    size += enc.Output(&t).len;
  }
  if (size > 0xFFFF) return TextValue::Missing(rc::kStringTooLong);
  ResultMark mark(rt.results());
  TextValue out = rt.results().PushBytes(static_cast<std::uint16_t>(size), 255);
  if (out.missing()) return mark.Return(out);
  char* dst = rt.results().TopData();
  for (std::uint16_t i = 0; i < text.len; ++i) {
    unsigned char t = enc.Translate(text.at(i));
    TextValue piece = enc.Output(&t);
    if (piece.len) std::memcpy(dst, piece.ptr, piece.len);
    dst += piece.len;
  }
  // Without this the mark would take the finished text off the result stack on return.
  mark.Disarm();
  return out;
}

}  // namespace vendalo
