/*
 * Translates between LineSettings and the flag words of a termios structure, using one speed table
 * for both directions. ApplyLineSettings edits the state it is given, so the caller fetches the
 * current one first and writes it back after. ReadLineSettings starts from defaults and fills in
 * what the flags show, leaving dtr and rts to the caller.
 */
#include "platform/host_termios.h"

namespace vendalo {

namespace {

struct SpeedEntry {
  std::uint32_t bps;
  speed_t code;
};

constexpr SpeedEntry kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

}  // namespace

bool TermiosSpeed(std::uint32_t bps, speed_t* code) {
  for (const SpeedEntry& e : kSpeeds) {
    if (e.bps == bps) {
      *code = e.code;
      return true;
    }
  }
  return false;
}

// A speed outside the table reads as 0, which TermiosSpeed refuses, so such a state cannot be
// passed back unchanged.
std::uint32_t TermiosBps(speed_t code) {
  for (const SpeedEntry& e : kSpeeds) {
    if (e.code == code) return e.bps;
  }
  return 0;
}

void ApplyLineSettings(const LineSettings& s, speed_t speed, termios* t) {
  // Byte-transparent: no line editing, echo, signals or translation.
  t->c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                 IXANY | INPCK | IGNPAR);
  t->c_oflag &= ~OPOST;
  t->c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // The fields set from `s` are cleared first; otherwise a former size, parity or stop bit would
  // mix with the new one.
  t->c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t->c_cflag |= CLOCAL | CREAD;
  static constexpr tcflag_t kSizes[4] = {CS5, CS6, CS7, CS8};
  t->c_cflag |= kSizes[s.data_bits - 5];
  switch (s.parity) {
    case Parity::kNone: break;
    case Parity::kOdd: t->c_cflag |= PARENB | PARODD; break;
    case Parity::kEven: t->c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is constant, and PARODD picks its value: set for mark, clear for
    // space.
    case Parity::kMark: t->c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::kSpace: t->c_cflag |= PARENB | CMSPAR; break;
  }
  if (s.stop_bits == 2) t->c_cflag |= CSTOPB;
  if (s.parity_check) t->c_iflag |= INPCK;
  if (s.hardware_flow) t->c_cflag |= CRTSCTS;
  if (s.software_flow) t->c_iflag |= IXON | IXOFF;
  // With ICANON off, both at zero make read return at once with what is queued, possibly no bytes.
  t->c_cc[VMIN] = 0;
  t->c_cc[VTIME] = 0;
  cfsetispeed(t, speed);
  cfsetospeed(t, speed);
}

LineSettings ReadLineSettings(const termios& t) {
  LineSettings out;
  out.speed = TermiosBps(cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: out.data_bits = 5; break;
    case CS6: out.data_bits = 6; break;
    case CS7: out.data_bits = 7; break;
    default: out.data_bits = 8; break;
  }
  if (!(t.c_cflag & PARENB)) {
    out.parity = Parity::kNone;
  } else if (t.c_cflag & CMSPAR) {
    out.parity = (t.c_cflag & PARODD) ? Parity::kMark : Parity::kSpace;
  } else {
    out.parity = (t.c_cflag & PARODD) ? Parity::kOdd : Parity::kEven;
  }
  out.stop_bits = (t.c_cflag & CSTOPB) ? 2 : 1;
  out.parity_check = (t.c_iflag & INPCK) != 0;
  out.hardware_flow = (t.c_cflag & CRTSCTS) != 0;
  out.software_flow = (t.c_iflag & (IXON | IXOFF)) != 0;
  return out;
}

}  // namespace vendalo
