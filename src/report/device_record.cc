#include "report/device_record.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "core/runtime.h"
#include "lang/system_variables.h"
#include "report/device_spec.h"

namespace vendalo {

DeviceRecord& DeviceRecord::operator=(DeviceRecord&& other) noexcept {
  if (this == &other) return *this;
  // The block would be lost: the record moved over must have been closed.
  assert(name_block == nullptr);
  kind = other.kind;
  handle = other.handle;
  printer_type = other.printer_type;
  last_result = other.last_result;
  lines_per_page = other.lines_per_page;
  width = other.width;
  step = other.step;
  view = other.view;
  page = other.page;
  line = other.line;
  column = other.column;
  name_block = other.name_block;
  name_length = other.name_length;
  pending = other.pending;
  hold_output = other.hold_output;
  finished = other.finished;
  replaces = std::move(other.replaces);
  temporary = std::move(other.temporary);
  other.replaces.clear();
  other.temporary.clear();
  other.name_block = nullptr;
  other.name_length = 0;
  other.pending = 0;
  other.handle = kNoDeviceHandle;
  return *this;
}

bool DeviceRecord::printer_codes() const { return (kind & device_kind::kPrinterCodes) != 0; }

Code KeepDeviceName(Runtime& rt, DeviceRecord* d, TextValue name) {
  ReleaseDeviceName(rt, d);
  // The name, a NUL (an empty name still has a block), the held output.
  void* block = rt.blocks().Allocate(kDeviceNameOwner, name.size() + 1u + kDeviceBufferSize, 0);
  if (!block) return rc::kOutOfMemory;
  if (name.size()) std::memcpy(block, name.ptr, name.size());
  d->name_block = static_cast<char*>(block);
  d->name_length = name.size();
  d->pending = 0;
  return rc::kOk;
}

void ReleaseDeviceName(Runtime& rt, DeviceRecord* d) {
  if (!d->name_block) return;
  (void)rt.blocks().Free(kDeviceNameOwner, d->name_block);
  d->name_block = nullptr;
  d->name_length = 0;
  d->pending = 0;
}

void PublishDevice(Runtime& rt, const DeviceRecord& d) {
  (void)SetStateWord(rt, sysvar::kDevHig, d.lines_per_page);
  (void)SetStateWord(rt, sysvar::kDevWid, d.width);
  (void)SetStateWord(rt, sysvar::kDevLin, d.line);
  (void)SetStateWord(rt, sysvar::kDevPos, d.column);
  (void)SetStateWord(rt, sysvar::kDevPag, d.page);
}

void NextDeviceLine(DeviceRecord& d) {
  d.column = 1;
  if (d.line < 0xFFFF) ++d.line;
  if (d.lines_per_page && d.line > d.lines_per_page) {
    d.line = 1;
    if (d.page < 0xFFFF) ++d.page;
  }
}

void CountDeviceText(DeviceRecord& d, TextValue text) {
  for (std::uint16_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      NextDeviceLine(d);
      ++i;
      continue;
    }
    // Tested before the byte is counted, so a full line wraps only when another byte follows: from
    // column 1 with width 3, "abc" ends at column 4 of the same line, and a fourth byte moves on
    // and ends at column 2.
    if (d.width && d.column > d.width) NextDeviceLine(d);
    if (d.column < 0xFFFF) ++d.column;
  }
}

}  // namespace vendalo
