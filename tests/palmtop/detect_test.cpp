// Palmtop detection: which ports open, and the order of the port and speed combinations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "palmtop/detect.h"
#include "palmtop/hplink.h"
#include "palmtop/hplink_fixture.h"
#include "platform/msgbox.h"

namespace vd {
namespace {

// Runs port detection against pseudo-terminals, steering it through the VARDEL_COM1 to VARDEL_COM4
// environment variables. Setup points all four at a device that does not exist, and each test then
// maps the ports it needs. The record callback notes each port and speed in tried, so tests can
// check the order of probes as well as the result.
class DetectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VARDEL_CONFIG_DIR", config.path().c_str(), 1);
    for (int port = 1; port <= 4; ++port) setenv(("VARDEL_COM" + std::to_string(port)).c_str(), "/nonexistent/tty", 1);
  }
  void TearDown() override {
    for (int port = 1; port <= 4; ++port) unsetenv(("VARDEL_COM" + std::to_string(port)).c_str());
  }
  test::TempDir config, palmtop;
  MessageBoxRecorder boxes;
  CHPLink link{0};
  std::vector<std::pair<int, unsigned>> tried;
  std::function<void(int, unsigned)> record = [this](int port, unsigned speed) { tried.push_back({port, speed}); };
};

TEST_F(DetectTest, AvailablePortsAreThoseThatOpen) {
  test::SilentLine two, four;
  setenv("VARDEL_COM2", two.path().c_str(), 1);
  setenv("VARDEL_COM4", four.path().c_str(), 1);
  EXPECT_EQ(AvailablePorts(), (std::vector<int>{2, 4}));
  // The range includes both ends: 4 to 4 still yields port 4.
  EXPECT_EQ(AvailablePorts(4, 4), (std::vector<int>{4}));
  EXPECT_EQ(AvailablePorts(1, 1), std::vector<int>{});
}

// A palmtop whose every greeting arrives garbled (as at a wrong line speed), on `port`.
struct GarbledPalmtop {
  GarbledPalmtop(const std::string& folder, int port)
      : com1(std::getenv("VARDEL_COM1")), emulator(folder, {"--fault", "t64:badcrc"}) {
    // With port 1 this value is replaced again by the next line; with port 3 it keeps an earlier
    // palmtop on COM1.
    setenv("VARDEL_COM1", com1.c_str(), 1);  // the emulator maps itself to COM1
    setenv(("VARDEL_COM" + std::to_string(port)).c_str(), emulator.pty().c_str(), 1);
  }
  // Must stay declared before emulator: members are initialised in this order, and starting the
  // emulator overwrites COM1.
  std::string com1;
  test::Emulator emulator;
};

TEST_F(DetectTest, TriesEverySpeedOnEveryPortFastestFirst) {
  GarbledPalmtop one(palmtop.path(), 1), three(palmtop.path(), 3);
  EXPECT_EQ(DetectPalmtop(link, {1, 3}, record, {}), 0u);
  std::vector<std::pair<int, unsigned>> expected;
  // Speed is the outer loop: 57600 on ports 1 and 3, then 38400 on both, 14 probes in all.
  for (unsigned speed : {57600u, 38400u, 19200u, 9600u, 4800u, 2400u, 1200u})
    for (int port : {1, 3}) expected.push_back({port, speed});
  EXPECT_EQ(tried, expected);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(link.IsConnected());
}

TEST_F(DetectTest, StopsWhenAskedAfterAProbe) {
  GarbledPalmtop one(palmtop.path(), 1), two(palmtop.path(), 2);
  int asked = 0;
  // The second answer is true, so detection ends after both ports at 57600 and returns 0.
  EXPECT_EQ(DetectPalmtop(link, {1, 2}, record, [&] { return ++asked == 2; }), 0u);
  EXPECT_EQ(tried, (std::vector<std::pair<int, unsigned>>{{1, 57600}, {2, 57600}}));
}

TEST_F(DetectTest, FindsThePalmtopAndLeavesItDisconnected) {
  test::Emulator emulator(palmtop.path());
  // Undoes the emulator's own mapping, leaving COM2 as the one port that opens.
  setenv("VARDEL_COM1", "/nonexistent/tty", 1);
  setenv("VARDEL_COM2", emulator.pty().c_str(), 1);
  EXPECT_EQ(DetectPalmtop(link, AvailablePorts(), record, {}), MakePortAndSpeed(2, 57600));
  EXPECT_EQ(tried, (std::vector<std::pair<int, unsigned>>{{2, 57600}}));
  EXPECT_FALSE(link.IsConnected());
  // The palmtop is free for a connection afterwards.
  link.SetPort(MakePortAndSpeed(2, 57600));
  link.Connect();
  EXPECT_TRUE(link.IsConnected());
  link.Disconnect();
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
}  // namespace vd
