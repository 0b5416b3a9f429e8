// What a device is sent in place of the runtime's text: national
// characters in the printer's character set, and the printer control
// characters replaced by the printer type's sequences.
//
// Translation (every device but PDF): each byte of kTranslateFrom becomes
// the byte at the same position of the target list: kTranslateToPrinter on
// a device with printer codes (the printer's code page, so é is sent as
// 130), kTranslateToPlain on any other (Latin-1 kept; the shift characters
// 14, 15 and 18 become blanks).
//
// Control characters: then each byte of kControlCharacters, the n-th of
// which is entry n of the printer table (report/printer_table.h), is
// replaced by that entry of the device's printer type on a device with
// printer codes, and removed on any other device but PDF.  PDF devices see
// the text unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// º Ñ ñ á é í ó ú and the shift characters 14, 15, 18.
inline constexpr TextValue kTranslateFrom = "\xBA\xD1\xF1\xE1\xE9\xED\xF3\xFA\x0E\x0F\x12"_tv;
inline constexpr TextValue kTranslateToPrinter =
    "\xA7\xA5\xA4\xA0\x82\xA1\xA2\xA3\x0E\x0F\x12"_tv;
inline constexpr TextValue kTranslateToPlain = "\xBA\xD1\xF1\xE1\xE9\xED\xF3\xFA\x20\x20\x20"_tv;
// The control characters of printer table entries 0 to 9, in entry order.
inline constexpr TextValue kControlCharacters = "\x0F\x12\x0E\x14\x10\x11\x1C\x1D\x1E\x1F"_tv;

// The translation and control sequences of one device, set up once per
// piece of text: a byte map and a copy of the ten sequences.
class DeviceEncoder final {
 public:
  // `kind` are the device's kind flags (report/device_spec.h); the
  // sequences are read from the printer table for `printer_type`.
  DeviceEncoder(Runtime& rt, std::uint8_t kind, std::uint16_t printer_type);

  // The byte after translation (the one the counters see).
  unsigned char Translate(unsigned char c) const { return map_[c]; }
  // What is sent for one translated byte: the control sequence (possibly
  // empty) for a control character, else the byte itself.  A view into
  // this encoder (or of `*c` itself), valid while both live.
  TextValue Output(const unsigned char* c) const;

 private:
  unsigned char map_[256];
  // Index into sequences_ + 1 for each byte; 0 when the byte is sent as is.
  std::uint8_t control_[256];
  char sequences_[10][8];
  std::uint8_t lengths_[10];
};

// The text as a device of `kind` and `printer_type` is sent it, as a copy
// on the result stack (return convention, core/result_stack.h).  Missing:
// a missing text passes through; 146 when the result would pass 65535
// bytes; 145 when the result stack is full.
TextValue EncodeForDevice(Runtime& rt, TextValue text, std::uint8_t kind,
                          std::uint16_t printer_type);

}  // namespace vendalo
