// A palmtop that never answers (slow: the link waits out its reply time-outs in real time).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "link/catalogue.h"
#include "link/frame.h"
#include "link/lxlink.h"
#include "support/emulator_process.h"

namespace {

using namespace vd;

// The frames that arrived at the far end of the line so far.
std::vector<lx::RawFrame> FramesSent(int master) {
  std::vector<lx::RawFrame> frames;
  lx::FrameParser parser;
  std::uint8_t buf[4096];
  ssize_t n;
  while ((n = ::read(master, buf, sizeof buf)) > 0)
    for (ssize_t i = 0; i < n; ++i)
      if (parser.Feed(buf[i]) == lx::FrameParser::Event::Frame) frames.push_back(parser.frame());
  return frames;
}

// Probe and connect each send the greeting twice with sequence 0 and give up after two
// reply time-outs: 2000 ms each for the probe, 3000 ms each for a connection.
TEST(SilentPalmtop, ProbeAndConnectGiveUpAfterTwoGreetingsAndTheirTimeOuts) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios t;
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  ::cfmakeraw(&t);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &t), 0);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  ::setenv("VARDEL_COM1", name, 1);
  ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, 19200)), 0);
  struct Case {
    std::int16_t cmd;
    int result;
    double seconds;
  } cases[] = {{TH_PROBE, LX_NO_PALMTOP, 4.0}, {TH_CONNECT, LX_NO_CONNECTION, 6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(TALKTOHP(c.cmd, 0), c.result);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(elapsed, c.seconds);
    EXPECT_LT(elapsed, c.seconds + 0.5);
    const auto frames = FramesSent(master);
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& f : frames) {
      EXPECT_EQ(f.type, lx::kGreeting);
      EXPECT_EQ(f.sequence, 0);
      EXPECT_TRUE(f.fields.empty());
      EXPECT_TRUE(f.checksumOk);
    }
  }
  // Nothing was left connected: a command that needs the connection is refused at once.
  EXPECT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), LX_NO_CONNECTION);
  EXPECT_TRUE(FramesSent(master).empty());
  ::close(slave);
  ::close(master);
}

// A farewell that gets no answer (both sends lost) is exchanged once more, again with
// sequence 0; the probe and the disconnect still succeed.
TEST(SilentPalmtop, AnUnansweredFarewellIsExchangedOnceMore) {
  vdtest::TempDir drive;
  struct Case {
    std::int16_t cmd;
    double seconds;  // two reply time-outs of the first farewell
  } cases[] = {{TH_PROBE, 4.0}, {TH_DISCONNECT, 6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    vdtest::Emulator emu(drive.path(), {"--fault", "t65#1:drop", "--fault", "t65#2:drop"});
    ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, 57600)), 0);
    if (c.cmd == TH_DISCONNECT) {
      ASSERT_EQ(TALKTOHP(TH_CONNECT, 0), 0);
      ASSERT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0);
    }
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(TALKTOHP(c.cmd, 0), 0);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(elapsed, c.seconds);
    EXPECT_LT(elapsed, c.seconds + 0.5);
    std::vector<int> farewells;
    for (const auto& f : emu.Frames())
      if (f.type == lx::kFarewell) farewells.push_back(f.sequence);
    EXPECT_EQ(farewells, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), LX_NO_CONNECTION);
  }
}

}  // namespace
