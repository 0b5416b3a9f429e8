/*
 * Opens, configures, writes and closes serial ports held in the slots of DeviceTable. A device
 * name is split at its first colon into the port to open and the settings to apply.
 * OpenSerialDevice hands a configured port over to the table and answers its slot number, which
 * the write and close functions then use to reach it. Failures to open and writes that run out of
 * time are recorded with the port name; other failures only return a code.
 */
#include "report/serial_device.h"

#include <algorithm>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "platform/clock.h"
#include "platform/platform_defaults.h"
#include "report/device_table.h"

namespace vendalo {

namespace {

// Indexed by the position of a letter in kParityLetters, so the two must keep the same order.
constexpr Parity kParityOfLetter[] = {Parity::kEven, Parity::kMark, Parity::kNone, Parity::kOdd,
                                      Parity::kSpace};

// 171 with the port name, recorded for the devices.
Code PortFailure(Runtime& rt, TextValue device_name) {
  (void)RecordError(rt, 1, module::kDevices, rc::kDeviceTimeout, rc::kDeviceTimeout);
  return SetErrorDetail(rt, rc::kDeviceTimeout, SerialPortName(device_name));
}

// Queues, purge, time-outs and line state of a freshly opened port.
bool SetUpPort(SerialPort& port, TextValue settings) {
  if (port.SetQueueSizes(kSerialQueueBytes, kSerialQueueBytes) != perr::kOk) return false;
  if (port.Purge() != perr::kOk) return false;
  SerialTimeouts t;
  t.read_interval = 0xFFFFFFFF;
  t.read_multiplier = 0;
  t.read_constant = 0;
  t.write_multiplier = kSerialWriteMsPerByte;
  t.write_constant = 0;
  if (port.SetTimeouts(t) != perr::kOk) return false;
  LineSettings s;
  // The current state is read first so that fields the settings leave out, and state bits not
  // touched here, go back to the port unchanged.
  if (port.GetLineSettings(&s) != perr::kOk) return false;
  ApplySerialSettings(settings, &s);
  s.parity_check = true;
  s.dtr = true;
  s.rts = false;
  s.hardware_flow = false;
  s.software_flow = false;
  return port.SetLineSettings(s) == perr::kOk;
}

}  // namespace

TextValue SerialPortName(TextValue device_name) {
  std::uint16_t colon = TextFindChar(device_name, 0, ':', Scan::kPlain);
  return colon == kNone ? device_name : TextSub(device_name, 0, colon + 1);
}

TextValue SerialSettingsText(TextValue device_name) {
  std::uint16_t colon = TextFindChar(device_name, 0, ':', Scan::kPlain);
  // Taking the text from its own end yields an empty list, so the port's speed and data bits are
  // kept while parity becomes none and stop bits one.
  if (colon == kNone) return TextSub(device_name, device_name.size());
  return TextSub(device_name, colon + 1);
}

void ApplySerialSettings(TextValue list, LineSettings* s) {
  TextValue speed = TextTrim(ListField(list, ',', 1));
  TextValue bits = TextTrim(ListField(list, ',', 2));
  TextValue parity = TextTrim(ListField(list, ',', 3));
  TextValue stop = TextTrim(ListField(list, ',', 4));
  if (!speed.empty()) {
    std::int32_t bps = TextInteger(speed);
    // A negative number becomes 0 instead of wrapping to a huge unsigned speed.
    s->speed = bps < 0 ? 0 : static_cast<std::uint32_t>(bps);
  }
  if (!bits.empty() && bits[0] >= '0' && bits[0] <= '9') {
    // Only the first digit counts: "8" gives 8, but "16" gives 1.
    s->data_bits = static_cast<std::uint8_t>(bits[0] - '0');
  }
  s->parity = Parity::kNone;
  if (!parity.empty()) {
    char letter = parity[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    std::uint16_t at = TextFindChar(kParityLetters, 0, letter, Scan::kPlain);
    if (at != kNone) s->parity = kParityOfLetter[at];
  }
  s->stop_bits = !stop.empty() && stop[0] == '2' ? 2 : 1;
}

std::uint16_t OpenSerialDevice(Runtime& rt, TextValue device_name) {
  DeviceTable& devices = rt.store<DeviceTable>();
  // Checked before the port is touched, so a full table never opens one.
  if (devices.serial_in_use() >= DeviceTable::kSerialSlots) return rc::kUnstated;
  std::unique_ptr<SerialPort> port;
  if (SerialOf(rt.platform()).Open(SerialPortName(device_name).view(), &port) != perr::kOk ||
      !port) {
    return PortFailure(rt, device_name);
  }
  // The port has no slot yet, so a failed setup has to close it here.
  if (!SetUpPort(*port, SerialSettingsText(device_name))) {
    (void)port->Close();
    return rc::kUnstated;
  }
  return devices.TakeSerialSlot(std::move(port));
}

// With a limit of 1000 ms and 2 ms per byte, a call gets at most 500 bytes, so 1200 bytes go out
// as 500, 500 and 200 when the port takes all it is given.
Code WriteSerialDevice(Runtime& rt, std::uint16_t slot, TextValue device_name, const char* data,
                       std::size_t n, std::uint64_t started) {
  SerialPort* port = rt.store<DeviceTable>().serial(slot);
  if (!port) return rc::kUnstated;
  Clock& clock = ClockOf(rt.platform());
  const std::uint32_t limit = rt.store<DeviceTable>().serial_write_limit_ms();
  // The most bytes one call may be given so that its own time-out stays
  // within the limit.
  const std::size_t most = std::max<std::size_t>(1, limit / kSerialWriteMsPerByte);
  std::size_t done = 0;
  while (done < n) {
    const std::uint64_t before = clock.Ticks();
    std::size_t took = 0;
    PlatformError e = port->Write(data + done, std::min(most, n - done), &took);
    // The count is capped so that done cannot pass n, which would make n - done wrap.
    done += std::min(took, n - done);
    // A time-out is not final: the bytes it did take are counted and the rest is offered again.
    if (e != perr::kOk && e != perr::kTimeout) return rc::kUnstated;
    // Tested before the clock, so a text whose last bytes went out late still succeeds.
    if (done == n) break;
    const std::uint64_t now = clock.Ticks();
    if (now - started > limit) return PortFailure(rt, device_name);
    // A port that refuses bytes without even waiting will not change its
    // mind: do not spin on it until the limit.
    if (took == 0 && now == before) return PortFailure(rt, device_name);
  }
  return rc::kOk;
}

Code CloseSerialDevice(Runtime& rt, std::uint16_t slot) {
  return rt.store<DeviceTable>().ReleaseSerialSlot(slot) == perr::kOk ? rc::kOk
                                                                       : rc::kDeviceIoError;
}

}  // namespace vendalo
