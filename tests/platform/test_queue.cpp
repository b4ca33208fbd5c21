// The message queue and window timers, driven by a fake clock.
#include <poll.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace {

class Queue : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = vd::CreateWindowHandle([this](vd::HWND h, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
      if (m == vd::WM_TIMER || m >= vd::WM_USER) got.push_back({h, m, w, l, 0});
      return vd::DefWindowProc(h, m, w, l);
    });
    ASSERT_NE(0, hwnd);
  }
  void TearDown() override {
    vd::DestroyWindow(hwnd);
    vd::MSG m;
    EXPECT_FALSE(vd::PeekMessage(m, 0, 0, 0, vd::PM_NOREMOVE)) << "a message was left behind";
  }
  // Dispatches everything that waits now.
  void Drain() {
    while (vd::DispatchOneMessage()) {
    }
  }
  std::vector<vd::UINT> TimerIds() const {
    std::vector<vd::UINT> ids;
    for (const vd::MSG& m : got) {
      if (m.message == vd::WM_TIMER) ids.push_back(static_cast<vd::UINT>(m.wParam));
    }
    return ids;
  }

  vd::FakeClock clock{1000};
  vd::ScopedClock useClock{clock};
  vd::HWND hwnd = 0;
  std::vector<vd::MSG> got;
};

TEST_F(Queue, PostedMessagesArriveInOrderAndPeekCanLeaveThem) {
  EXPECT_TRUE(vd::PostMessage(hwnd, vd::WM_USER + 1, 10, 20));
  EXPECT_TRUE(vd::PostMessage(hwnd, vd::WM_USER + 2, 11, 21));
  EXPECT_FALSE(vd::PostMessage(0, vd::WM_USER, 0, 0));
  EXPECT_FALSE(vd::PostMessage(0xFFFE, vd::WM_USER, 0, 0));

  vd::MSG m;
  ASSERT_TRUE(vd::PeekMessage(m, 0, 0, 0, vd::PM_NOREMOVE));
  EXPECT_EQ(vd::WM_USER + 1, m.message);
  EXPECT_EQ(1000u, m.time);
  ASSERT_TRUE(vd::PeekMessage(m, 0, 0, 0, vd::PM_NOREMOVE));  // still the same one
  EXPECT_EQ(vd::WM_USER + 1, m.message);
  EXPECT_EQ(0, vd::TimeUntilNextMessage());
  EXPECT_TRUE(got.empty());  // peeking dispatches nothing

  // A filter skips what does not match.
  ASSERT_TRUE(vd::PeekMessage(m, hwnd, vd::WM_USER + 2, vd::WM_USER + 2, vd::PM_REMOVE));
  EXPECT_EQ(11u, m.wParam);
  EXPECT_EQ(21, m.lParam);
  EXPECT_FALSE(vd::PeekMessage(m, 0xFFFE, 0, 0, vd::PM_NOREMOVE));

  Drain();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(vd::WM_USER + 1, got[0].message);
  EXPECT_EQ(10u, got[0].wParam);
  EXPECT_EQ(-1, vd::TimeUntilNextMessage());
}

TEST_F(Queue, TimerTicksWhenDueAndNotBefore) {
  EXPECT_EQ(0x4448u, vd::SetTimer(hwnd, 0x4448, 500));
  EXPECT_EQ(500, vd::TimeUntilNextMessage());
  clock.Advance(499);
  EXPECT_EQ(1, vd::TimeUntilNextMessage());
  vd::MSG m;
  EXPECT_FALSE(vd::PeekMessage(m, 0, 0, 0, vd::PM_NOREMOVE));
  clock.Advance(1);
  ASSERT_TRUE(vd::PeekMessage(m, 0, 0, 0, vd::PM_NOREMOVE));
  EXPECT_EQ(vd::WM_TIMER, m.message);
  EXPECT_EQ(hwnd, m.hwnd);
  EXPECT_EQ(0x4448u, m.wParam);
  EXPECT_EQ(0, m.lParam);
  Drain();
  EXPECT_EQ((std::vector<vd::UINT>{0x4448}), TimerIds());
  // Next tick one period after the tick was taken.
  EXPECT_EQ(500, vd::TimeUntilNextMessage());
  EXPECT_TRUE(vd::KillTimer(hwnd, 0x4448));
  EXPECT_FALSE(vd::KillTimer(hwnd, 0x4448));
  EXPECT_EQ(-1, vd::TimeUntilNextMessage());
}

// A timer left out neither counts while it runs nor when its tick waits; others still do.
TEST_F(Queue, TimeUntilNextMessageCanLeaveOutOneTimer) {
  vd::SetTimer(hwnd, 7, 100);
  EXPECT_EQ(-1, vd::TimeUntilNextMessageExcept(hwnd, 7));
  vd::SetTimer(hwnd, 8, 250);
  EXPECT_EQ(250, vd::TimeUntilNextMessageExcept(hwnd, 7));
  EXPECT_EQ(100, vd::TimeUntilNextMessageExcept(hwnd, 8));
  clock.Advance(100);  // timer 7's tick now waits
  EXPECT_EQ(150, vd::TimeUntilNextMessageExcept(hwnd, 7));
  EXPECT_EQ(0, vd::TimeUntilNextMessage());
  vd::PostMessage(hwnd, vd::WM_USER, 0, 0);
  EXPECT_EQ(0, vd::TimeUntilNextMessageExcept(hwnd, 7));
  Drain();
  vd::KillTimer(hwnd, 7);
  vd::KillTimer(hwnd, 8);
}

TEST_F(Queue, TicksDoNotPileUpWhileOneWaits) {
  vd::SetTimer(hwnd, 1, 100);
  clock.Advance(1000);  // ten periods pass with nobody looking
  EXPECT_EQ(1u, vd::QueuedMessageCount());
  clock.Advance(100);
  EXPECT_EQ(1u, vd::QueuedMessageCount());  // still the one waiting tick
  Drain();
  EXPECT_EQ((std::vector<vd::UINT>{1}), TimerIds());
  vd::KillTimer(hwnd, 1);
}

TEST_F(Queue, KillTimerRemovesWaitingTickAndLinkCanDiscardItsOwn) {
  vd::SetTimer(hwnd, 0x4448, 500);
  vd::SetTimer(hwnd, 7, 500);
  clock.Advance(500);
  // As the link does: look at the next message; its own tick is removed and
  // discarded, anything else would get a pump pass.
  vd::MSG m;
  ASSERT_TRUE(vd::PeekMessage(m, 0, 0, 0, vd::PM_NOREMOVE));
  ASSERT_EQ(vd::WM_TIMER, m.message);
  ASSERT_EQ(0x4448u, m.wParam);
  ASSERT_TRUE(vd::PeekMessage(m, 0, 0, 0, vd::PM_REMOVE));
  EXPECT_TRUE(vd::KillTimer(hwnd, 7));
  EXPECT_EQ(0u, vd::QueuedMessageCount());
  vd::KillTimer(hwnd, 0x4448);
  EXPECT_TRUE(got.empty());
}

TEST_F(Queue, SetTimerRestartsAndRefusesBadArguments) {
  EXPECT_EQ(0u, vd::SetTimer(0, 5, 100));
  EXPECT_EQ(0u, vd::SetTimer(0xFFFE, 5, 100));
  EXPECT_EQ(0u, vd::SetTimer(hwnd, 0, 100));
  vd::SetTimer(hwnd, 5, 100);
  clock.Advance(90);
  vd::SetTimer(hwnd, 5, 300);  // same timer, new period counted from now
  EXPECT_EQ(300, vd::TimeUntilNextMessage());
  vd::SetTimer(hwnd, 6, 0);  // a period of 0 counts as 1 ms
  EXPECT_EQ(1, vd::TimeUntilNextMessage());
  vd::KillTimer(hwnd, 5);
  vd::KillTimer(hwnd, 6);
  vd::SetTimer(hwnd, 7, 0xFFFFFFFFu);  // the longest period, not "already due"
  EXPECT_EQ(0x7FFFFFFF, vd::TimeUntilNextMessage());
  vd::KillTimer(hwnd, 7);
}

TEST_F(Queue, EarlierDueTimerTicksFirstAcrossClockWrap) {
  clock.Set(0xFFFFFF00u);  // the 32-bit count wraps during this test
  vd::SetTimer(hwnd, 2, 0x180);
  vd::SetTimer(hwnd, 1, 0x120);
  EXPECT_EQ(0x120, vd::TimeUntilNextMessage());
  clock.Advance(0x200);
  EXPECT_EQ(0x100u, clock.Now());
  Drain();
  EXPECT_EQ((std::vector<vd::UINT>{1, 2}), TimerIds());
  vd::KillTimer(hwnd, 1);
  vd::KillTimer(hwnd, 2);
}

// In real time: a caller that blocks in poll() for TimeUntilNextMessage()
// wakes when the timer is due, without spinning.
TEST(QueueRealTime, PollForTheTimeToTheNextTimer) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));  // nothing is ever written: poll only times out
  vd::HWND hwnd = vd::CreateWindowHandle(vd::DefWindowProc);
  std::uint32_t start = vd::TimerCount();
  ASSERT_NE(0u, vd::SetTimer(hwnd, 0x4448, 40));
  int waits = 0;
  vd::MSG msg;
  while (!vd::PeekMessage(msg, hwnd, vd::WM_TIMER, vd::WM_TIMER, vd::PM_REMOVE)) {
    pollfd p{fds[0], POLLIN, 0};
    int timeout = vd::TimeUntilNextMessage();
    ASSERT_GE(timeout, 0);  // 0 when it fell due since the look
    ASSERT_LE(timeout, 40);
    ASSERT_EQ(0, poll(&p, 1, timeout));
    ASSERT_LT(++waits, 10) << "the wait spins";
  }
  std::uint32_t elapsed = vd::TimerCount() - start;
  EXPECT_EQ(0x4448u, msg.wParam);
  EXPECT_GE(elapsed, 40u);
  EXPECT_LT(elapsed, 1000u);
  vd::DestroyWindow(hwnd);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
