// Serial output devices on a host port: a pseudo-terminal pair, the device
// on the terminal side and the test playing the printer on the master side.
#include "report/serial_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/error_record.h"
#include "core/runtime.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "platform/memory_file_system.h"
#include "platform/serial_ports.h"
#include "report/device_table.h"
#include "report/output_device.h"
#include "platform/pseudo_terminal.h"

namespace vendalo {
namespace {

// VENDALO_COM6 leads COM6 to the terminal side of the pair, so the device code opens it like any
// other host port. Files are held in memory, but ports and clock are real, so a write limit takes
// real time to run out.
class SerialDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    terminal = pty.terminal();
    master = pty.master();
    // The path is looked up when the port is opened, which is why a test can still point COM6
    // elsewhere after this.
    setenv("VENDALO_COM6", terminal.c_str(), 1);
    Platform p;
    p.files = &files;
    p.serial = &ports;  // the host's ports; the host clock
    rt = std::make_unique<Runtime>(p);
    ASSERT_EQ(rt->CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(*rt), 0);
  }
  void TearDown() override {
    // Closing answers 0 for an open device, for one whose write failed and for one already closed,
    // so a test may end in any of these states. It comes before the stores are released because it
    // still needs the runtime.
    EXPECT_EQ(CloseDevice(*rt, d), 0);
    EXPECT_EQ(ReleaseVariables(*rt), 0);
    EXPECT_EQ(rt->ReleaseCoreStores(), 0);
    unsetenv("VENDALO_COM6");
  }
  termios TerminalState() { return pty.TerminalState(); }
  std::string ReadMaster(std::size_t want) { return pty.ReadMaster(want); }

  testing_support::PseudoTerminal pty;
  int master = -1;
  std::string terminal;
  MemoryFileSystem files;
  HostSerialPorts ports;
  // Declared after files and ports, so it is destroyed before them; the platform it was given
  // points to both.
  std::unique_ptr<Runtime> rt;
  DeviceRecord d;
};

TEST_F(SerialDeviceTest, LineSettingsAndOutputReachThePort) {
  ASSERT_EQ(OpenDevice(*rt, "COM6:19200,8,N,2 /WD:10"_tv, &d), 0);
  termios t = TerminalState();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_NE(t.c_iflag & INPCK, 0u);           // parity checking on
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);         // no hardware flow control
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);  // no XON / XOFF
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);  // byte-transparent
  EXPECT_EQ(t.c_oflag & OPOST, 0u);

  const std::string text = "Se\xF1or \xE9l\xE9ment";  // 13 characters at width 10
  ASSERT_EQ(WriteDevice(*rt, d, TextValue::Of(text)), 0);
  // The first ten characters fill the line, then CR LF and the remaining three follow: 10 + 2 + 3
  // = 15 bytes. The accented letters arrive in the OEM code page, 0xF1 as 0xA4 and 0xE9 as 0x82.
  EXPECT_EQ(ReadMaster(15), "Se\xA4or \x82l\x82m\r\nent");
  EXPECT_EQ(GetStateWord(*rt, sysvar::kDevLin), 2);
  EXPECT_EQ(GetStateWord(*rt, sysvar::kDevPos), 4);
  EXPECT_EQ(FinishDevice(*rt, d), 0);
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  // Closed: the port can be opened again.
  ASSERT_EQ(OpenDevice(*rt, "COM6:9600"_tv, &d), 0);
  t = TerminalState();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
  // Without line settings in the specification one stop bit applies; the two of the first opening
  // do not linger.
  EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
}

TEST_F(SerialDeviceTest, PortInUseOrMissingIsATimeout) {
  std::unique_ptr<SerialPort> holder;
  ASSERT_EQ(ports.Open("COM6:", &holder), perr::kOk);
  EXPECT_EQ(OpenDevice(*rt, "COM6:9600,8,N,1"_tv, &d), rc::kDeviceTimeout);
  EXPECT_EQ(ErrorDetail(*rt).str(), "COM6:");
  // Frees the port, so that the second timeout below comes from the missing path and not from the
  // port being in use.
  holder.reset();
  EXPECT_EQ(CloseDevice(*rt, d), 0);
  setenv("VENDALO_COM6", "/nonexistent/tty", 1);
  EXPECT_EQ(OpenDevice(*rt, "COM6:9600,8,N,1"_tv, &d), rc::kDeviceTimeout);
}

TEST_F(SerialDeviceTest, WriteNobodyReadsGivesUpWithTheLimit) {
  rt->store<DeviceTable>().set_serial_write_limit_ms(100);
  ASSERT_EQ(OpenDevice(*rt, "COM6:115200,8,N,1 /WD:0"_tv, &d), 0);
  const std::string block(60000, 'x');
  Code c = 0;
  // Ends the loop after 100 * 60000 = 6000000 bytes, should the port keep taking data and never
  // report the timeout.
  int writes = 0;
  // The pseudo-terminal takes some kilobytes before it is full.
  while (c == 0 && writes < 100) {
    c = WriteDevice(*rt, d, TextValue::Of(block));
    ++writes;
  }
  EXPECT_EQ(c, rc::kDeviceTimeout);
  EXPECT_EQ(ErrorDetail(*rt).str(), "COM6:");
  EXPECT_EQ(rt->error().code, rc::kDeviceTimeout);
  EXPECT_EQ(d.last_result, rc::kDeviceTimeout);
  // The failure stays with the device: even a short text gets the same code afterwards.
  EXPECT_EQ(WriteDevice(*rt, d, "more"_tv), rc::kDeviceTimeout);
}

}  // namespace
}  // namespace vendalo
