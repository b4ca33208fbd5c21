// The serial port map: VARDEL_COMn, then section "Ports", then the system's devices.
#include "platform/portmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/paths.h"
#include "platform/profile.h"

namespace {

// Checks how COM numbers are turned into device paths and how the mapping is stored. Each test has
// a staging folder with its own settings file and starts with the VARDEL_COM variables cleared,
// since these take priority over the file. Devices found on the system are tested apart, on a
// folder of plain files that stands in for /dev.
class PortMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = vd::MakeStagingDir();
    ini_ = dir_ + "/VARDEL.INI";
    Unset();
  }
  void TearDown() override {
    Unset();
    vd::RemoveDirTree(dir_);
  }
  static void Unset() {
    for (int n = 1; n <= vd::kMaxPortNumber; ++n) unsetenv(("VARDEL_COM" + std::to_string(n)).c_str());
  }
  std::string dir_, ini_;
};

TEST_F(PortMapTest, SystemDevicesInComOrder) {
  std::string dev = dir_ + "/dev";
  ASSERT_TRUE(vd::MakeDirs(dev));
  // Left out are names without a number at the end (ttyUSBx, ttyACM) and tty0; ordering goes by
  // number, so 2 comes before 10, with USB before ACM.
  for (const char* name : {"ttyS0", "ttyUSB10", "ttyACM0", "ttyUSB2", "ttyUSBx", "ttyS1", "tty0", "ttyACM"})
    std::ofstream(dev + "/" + name) << "";
  // Plain files answer no TIOCGSERIAL, so the ttyS entries count as ports without a UART.
  EXPECT_EQ(vd::SystemSerialDevices(dev),
            (std::vector<std::string>{dev + "/ttyUSB2", dev + "/ttyUSB10", dev + "/ttyACM0"}));
}

TEST_F(PortMapTest, EnvironmentThenSettings) {
  std::ofstream(ini_) << "[Ports]\nCOM2=/dev/from-ini\nCOM3=/dev/ttyS9\nCOM7=/dev/seventh\n";
  setenv("VARDEL_COM2", "/dev/from-env", 1);
  EXPECT_EQ(vd::PortDevicePath(2, ini_), "/dev/from-env");
  EXPECT_EQ(vd::PortDevicePath(3, ini_), "/dev/ttyS9");
  EXPECT_EQ(vd::PortDisplayName(2, ini_), "COM2 (/dev/from-env)");
  EXPECT_EQ(vd::PortDisplayName(3, ini_)[3], '3');
  EXPECT_EQ(vd::PortDevicePath(0, ini_), "");
  EXPECT_EQ(vd::PortDevicePath(vd::kMaxPortNumber + 1, ini_), "");
  EXPECT_EQ(vd::HighestPortNumber(ini_), 7);
  unsetenv("VARDEL_COM2");
  EXPECT_EQ(vd::PortDevicePath(2, ini_), "/dev/from-ini");
}

TEST_F(PortMapTest, SetPortDevicePathWritesTheSettings) {
  ASSERT_TRUE(vd::SetPortDevicePath(4, "/dev/pts/7", ini_));
  EXPECT_EQ(vd::GetPrivateProfileString("Ports", "COM4", "", ini_), "/dev/pts/7");
  EXPECT_EQ(vd::PortDevicePath(4, ini_), "/dev/pts/7");
  // An empty path removes the key: the read gives its default, none, and not an empty string.
  ASSERT_TRUE(vd::SetPortDevicePath(4, "", ini_));
  EXPECT_EQ(vd::GetPrivateProfileString("Ports", "COM4", "none", ini_), "none");
  EXPECT_FALSE(vd::SetPortDevicePath(0, "/dev/x", ini_));
}

}  // namespace
