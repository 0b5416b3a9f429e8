/*
 * Checks serial port access at three levels: the host implementation on a pseudo-terminal, the
 * mapping between line settings and termios on plain structs, and the in-memory implementation.
 * The fixture points an environment variable at the terminal side and opens the port by its COM
 * name. Its tests then act through the port and look at the result from outside, in the terminal's
 * own state or at the master end. The remaining tests need no terminal pair and cover name
 * parsing, refused devices and recorded output.
 */
#include "platform/serial_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host_termios.h"
#include "platform/memory_serial_ports.h"
#include "platform/pseudo_terminal.h"

namespace vendalo {
namespace {

// A pseudo-terminal pair: the port under test is the terminal side, the
// test plays the far end on the master side.
class SerialPortTest : public ::testing::Test {
 protected:
  // The variable must be set before Open, which takes the host device for "com7:" from it. If an
  // assertion fails here, gtest skips the test body but still runs TearDown, where resetting a
  // null port does nothing.
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    terminal = pty.terminal();
    master = pty.master();
    setenv("VENDALO_COM7", terminal.c_str(), 1);
    ASSERT_EQ(ports.Open("com7:", &port), perr::kOk);
  }
  // The environment belongs to the whole process, so the variable is removed to keep later tests
  // from picking up a terminal that is gone.
  void TearDown() override {
    port.reset();
    unsetenv("VENDALO_COM7");
  }
  termios TerminalState() { return pty.TerminalState(); }
  std::string ReadMaster(std::size_t want) { return pty.ReadMaster(want); }

  // Members are destroyed in reverse order, so the pair declared first outlives both ports and
  // port.
  testing_support::PseudoTerminal pty;
  int master = -1;
  std::string terminal;
  HostSerialPorts ports;
  std::unique_ptr<SerialPort> port;
};

TEST_F(SerialPortTest, LineSettingsReachTheTerminal) {
  LineSettings s;
  s.speed = 19200;
  s.data_bits = 7;
  s.parity = Parity::kEven;
  s.stop_bits = 2;
  s.parity_check = true;
  ASSERT_EQ(port->SetLineSettings(s), perr::kOk);
  termios t = TerminalState();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
  // A pseudo-terminal always keeps 8 data bits and no parity (checked on
  // the termios mapping below); speed, stop bits and modes it keeps.
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  EXPECT_NE(t.c_iflag & INPCK, 0u);
  // Nothing in s asks for flow control, so hardware and XON/XOFF handshakes must both be off.
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  // Byte-transparent.
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  // Output processing could expand newlines, and ISTRIP would cut the eighth bit of incoming
  // bytes.
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | ISTRIP), 0u);
  LineSettings back;
  ASSERT_EQ(port->GetLineSettings(&back), perr::kOk);
  EXPECT_EQ(back.speed, 19200u);
  EXPECT_EQ(back.stop_bits, 2);
  EXPECT_TRUE(back.parity_check);
}

// Works on termios structs alone, so character sizes and parity modes that a pseudo-terminal would
// not keep can be checked in both directions.
TEST(HostTermios, SettingsMapBothWays) {
  struct Case {
    std::uint32_t speed;
    std::uint8_t bits;
    Parity parity;
    std::uint8_t stop;
    tcflag_t size;
    // CMSPAR turns odd and even into fixed parity: with PARODD set the bit is mark, without it
    // space.
    tcflag_t parity_bits;  // of PARENB, PARODD, CMSPAR
  } cases[] = {
      {9600, 8, Parity::kNone, 1, CS8, 0},
      {4800, 7, Parity::kOdd, 1, CS7, PARENB | PARODD},
      {2400, 6, Parity::kEven, 2, CS6, PARENB},
      {115200, 5, Parity::kMark, 1, CS5, PARENB | PARODD | CMSPAR},
      {1200, 8, Parity::kSpace, 2, CS8, PARENB | CMSPAR},
  };
  for (const Case& c : cases) {
    LineSettings s;
    s.speed = c.speed;
    s.data_bits = c.bits;
    s.parity = c.parity;
    s.stop_bits = c.stop;
    speed_t code;
    ASSERT_TRUE(TermiosSpeed(c.speed, &code));
    termios t{};
    t.c_cflag = CRTSCTS | CS8 | PARENB;  // leftovers of an earlier state
    // These flags start out set so that the test notices if ApplyLineSettings only adds bits and
    // leaves old ones standing.
    t.c_iflag = ICRNL | IXON;
    t.c_lflag = ICANON | ECHO;
    t.c_oflag = OPOST;
    ApplyLineSettings(s, code, &t);
    // CS5 is zero on Linux, so the 5-bit row passes only if the old CS8 bits are cleared first.
    EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.speed;
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity_bits) << c.speed;
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stop == 2);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    // CREAD was not among the starting flags, so the mapping has to add it; without it the
    // receiver stays off.
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    EXPECT_EQ(cfgetospeed(&t), code);
    // Only the flags are passed in, so equality means the settings can be recovered from termios
    // alone.
    LineSettings back = ReadLineSettings(t);
    EXPECT_EQ(back, s) << c.speed;
  }
  speed_t code;
  EXPECT_FALSE(TermiosSpeed(12345, &code));
}

TEST_F(SerialPortTest, RefusedSettingsChangeNothing) {
  LineSettings good;
  ASSERT_EQ(port->SetLineSettings(good), perr::kOk);
  LineSettings bad[4] = {good, good, good, good};
  // Each entry spoils one field of a valid setting, so every refusal has a single cause.
  bad[0].speed = 12345;
  bad[1].data_bits = 9;
  bad[2].stop_bits = 3;
  bad[3].parity = static_cast<Parity>(7);
  for (const LineSettings& s : bad) EXPECT_EQ(port->SetLineSettings(s), perr::kInvalidParameter);
  // Reading back after four refusals shows that none of them was applied in part.
  LineSettings back;
  ASSERT_EQ(port->GetLineSettings(&back), perr::kOk);
  EXPECT_EQ(back, good);
}

TEST_F(SerialPortTest, WritesAndReadsBytesUnchanged) {
  ASSERT_EQ(port->SetLineSettings(LineSettings{}), perr::kOk);
  ASSERT_EQ(port->SetQueueSizes(1024, 1024), perr::kOk);
  ASSERT_EQ(port->Purge(), perr::kOk);
  // Holds bytes that terminal processing would alter. With newline expansion on, the two newlines
  // would turn these 9 bytes into 11.
  const std::string text = "line\r\n\x1b\xE9\n";
  std::size_t written;
  ASSERT_EQ(port->Write(text.data(), text.size(), &written), perr::kOk);
  EXPECT_EQ(written, text.size());
  EXPECT_EQ(ReadMaster(text.size()), text);

  // Nothing arrived: a read returns at once with nothing.
  char buf[16];
  std::size_t got;
  ASSERT_EQ(port->Read(buf, sizeof buf, &got), perr::kOk);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(write(master, "abc", 3), 3);
  SerialTimeouts wait;
  wait.read_interval = 0;
  wait.read_constant = 5000;
  ASSERT_EQ(port->SetTimeouts(wait), perr::kOk);
  // Asks for 16 bytes while only 3 were sent; the short read still counts as success, and got
  // tells how many are valid.
  ASSERT_EQ(port->Read(buf, sizeof buf, &got), perr::kOk);
  EXPECT_EQ(std::string(buf, got), "abc");
}

TEST_F(SerialPortTest, WriteThatCannotFinishTimesOut) {
  ASSERT_EQ(port->SetLineSettings(LineSettings{}), perr::kOk);
  SerialTimeouts t;
  t.write_constant = 100;  // nobody reads the far end, so the queue fills up
  ASSERT_EQ(port->SetTimeouts(t), perr::kOk);
  std::vector<char> big(1 << 20, 'x');
  std::size_t written = 0;
  // A timeout does not mean nothing was sent: written reports the part that was taken, which must
  // stay below the full 1048576 bytes.
  EXPECT_EQ(port->Write(big.data(), big.size(), &written), perr::kTimeout);
  EXPECT_LT(written, big.size());
}

TEST_F(SerialPortTest, PortIsNotShared) {
  std::unique_ptr<SerialPort> second;
  EXPECT_EQ(ports.Open("COM7", &second), perr::kSharingViolation);
  // Close alone gives up the claim on the device. The object lives on, but writing through it
  // fails with kInvalidHandle, and the name can be opened again.
  ASSERT_EQ(port->Close(), perr::kOk);
  std::size_t written;
  EXPECT_EQ(port->Write("x", 1, &written), perr::kInvalidHandle);
  EXPECT_EQ(ports.Open("COM7:", &second), perr::kOk);
}

TEST(SerialPorts, NamesAndHostDevices) {
  unsetenv("VENDALO_COM3");
  // Without an override the device number is one less than the port number, so COM3 becomes ttyS2.
  // An empty result means the text is no port name.
  EXPECT_EQ(HostSerialPorts::HostDeviceFor("COM3:"), "/dev/ttyS2");
  EXPECT_EQ(HostSerialPorts::HostDeviceFor("com1"), "/dev/ttyS0");
  EXPECT_EQ(HostSerialPorts::HostDeviceFor("COM0:"), "");
  EXPECT_EQ(HostSerialPorts::HostDeviceFor("LPT1"), "");
  EXPECT_EQ(HostSerialPorts::HostDeviceFor("COM1:9600"), "");
  EXPECT_EQ(HostSerialPorts::HostDeviceFor("/dev/ttyS0"), "");
  HostSerialPorts ports;
  std::unique_ptr<SerialPort> port;
  EXPECT_EQ(ports.Open("LPT1:", &port), perr::kNotFound);
  // /dev/null exists but is not a terminal, which must be told apart from a path that does not
  // exist.
  setenv("VENDALO_COM8", "/dev/null", 1);
  EXPECT_EQ(ports.Open("COM8:", &port), perr::kNotSupported);
  setenv("VENDALO_COM8", "/nonexistent/tty", 1);
  EXPECT_EQ(ports.Open("COM8:", &port), perr::kNotFound);
  unsetenv("VENDALO_COM8");
  EXPECT_EQ(port, nullptr);
}

TEST(MemorySerialPorts, RecordsAndTimesOut) {
  MemorySerialPorts ports;
  std::unique_ptr<SerialPort> port, again;
  EXPECT_EQ(ports.Open("LPT1", &port), perr::kNotFound);
  ASSERT_EQ(ports.Open("COM2:", &port), perr::kOk);
  EXPECT_EQ(ports.Open("com2", &again), perr::kSharingViolation);
  LineSettings s;
  s.speed = 4800;
  ASSERT_EQ(port->SetLineSettings(s), perr::kOk);
  EXPECT_EQ(ports.port(2).line.speed, 4800u);
  // Limits how many bytes the port takes: of the five in "abcde", three are recorded and the write
  // ends as a timeout.
  ports.port(2).accept = 3;
  std::size_t written;
  EXPECT_EQ(port->Write("abcde", 5, &written), perr::kTimeout);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(ports.port(2).written, "abc");
  // Destroying the object frees the port as well, while its recorded state stays readable through
  // ports.
  port.reset();
  EXPECT_FALSE(ports.port(2).open);
  EXPECT_EQ(ports.Open("COM2:", &again), perr::kOk);
}

}  // namespace
}  // namespace vendalo
