// The millisecond clock: the steady clock by default, a fake one when installed.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(Clock, SteadyClockFollowsRealTime) {
  std::uint32_t start = vd::TimerCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  std::uint32_t elapsed = vd::TimerCount() - start;
  EXPECT_GE(elapsed, 30u);
  EXPECT_LT(elapsed, 2000u);
}

TEST(Clock, FakeClockMovesOnlyWhenTold) {
  vd::FakeClock fake(0xFFFFFFF0u);
  {
    vd::ScopedClock use(fake);
    EXPECT_EQ(&fake, vd::GetClock());
    EXPECT_EQ(0xFFFFFFF0u, vd::TimerCount());
    EXPECT_EQ(0xFFFFFFF0u, vd::TimerCount());
    fake.Advance(0x20);  // wraps like the real 32-bit count
    EXPECT_EQ(0x10u, vd::TimerCount());
    fake.Set(5);
    EXPECT_EQ(5u, vd::TimerCount());
    EXPECT_EQ(4u, fake.Readings());
  }
  EXPECT_NE(&fake, vd::GetClock());  // the steady clock is back
}

TEST(Clock, AutoAdvanceLetsAWaitLoopEnd) {
  vd::FakeClock fake(100);
  fake.SetAutoAdvance(3);
  vd::ScopedClock use(fake);
  std::uint32_t deadline = vd::TimerCount() + 30;
  int passes = 0;
  while (static_cast<std::int32_t>(vd::TimerCount() - deadline) < 0) ++passes;
  EXPECT_EQ(9, passes);  // readings 103, 106, ..., 127 are before 130
  EXPECT_EQ(133u, fake.Now());
}

}  // namespace
