// A line that dies in the middle of a reply (slow: the link waits out its time-outs).
#include <gtest/gtest.h>

#include <chrono>

#include "link/lxlink.h"
#include "support/emulator_process.h"

namespace {

using namespace vd;

TEST(LineDeath, AGetWhoseLineDiesMidReplyFailsWithNoConnection) {
  vdtest::TempDir drive, pc;
  vdtest::WriteFile(drive / "BIG.DAT", vdtest::RandomBytes(10000, 1));
  vdtest::Emulator emu(drive.path(), {"--fault", "t12#2:die"});
  ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, 19200)), 0);
  ASSERT_EQ(TALKTOHP(TH_CONNECT, 0), 0);
  const std::string dest = (pc / "big").string();
  HPFileXfer x{"C:\\BIG.DAT", dest.c_str(), 0};
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(TALKTOHP(TH_GET_FILE, reinterpret_cast<std::uintptr_t>(&x)), LX_NO_CONNECTION);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_TRUE(emu.Exited());
  // The first block arrived; the link then waited 3 s after the last byte, sent again into
  // a dead line and waited 3 s more; the resynchronisation that tells a dead line from a
  // lost answer waited twice 3 s for its greetings.
  EXPECT_EQ(std::filesystem::file_size(pc / "big"), 2048u);
  EXPECT_GE(elapsed, 12.0);
  EXPECT_LT(elapsed, 13.5);
  // Disconnecting still succeeds.
  EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
}

}  // namespace
