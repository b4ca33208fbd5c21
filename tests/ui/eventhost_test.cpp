#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>

#include <thread>
#include <vector>

#include "platform/eventhost.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "ui/platform/qteventhost.h"

namespace vd::ui {
namespace {

// A platform window that records the messages it receives.
class Recorder {
 public:
  Recorder() {
    hwnd = CreateWindowHandle([this](HWND, UINT msg, WPARAM w, LPARAM) {
      if (msg == WM_TIMER || msg >= WM_USER) received.push_back({msg, w});
      return LRESULT{0};
    });
  }
  ~Recorder() { DestroyWindow(hwnd); }
  int Count(UINT msg) const {
    int n = 0;
    for (const auto& r : received) n += r.first == msg;
    return n;
  }
  HWND hwnd = 0;
  std::vector<std::pair<UINT, WPARAM>> received;
};

class QtEventHostTest : public ::testing::Test {
 protected:
  QtEventHost host;
  ScopedEventHost installed{host};
};

// While Qt's own loop runs, a window timer's ticks arrive as WM_TIMER without
// anybody pumping by hand.
TEST_F(QtEventHostTest, TimerTicksArriveFromTheQtLoop) {
  Recorder window;
  ASSERT_EQ(SetTimer(window.hwnd, 0x4448, 20), 0x4448u);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Count(WM_TIMER) >= 3; }, 2000));
  EXPECT_GE(clock.elapsed(), 55);  // three 20 ms periods, not a busy flood
  EXPECT_EQ(window.received.front().second, 0x4448u);
  ASSERT_TRUE(KillTimer(window.hwnd, 0x4448));
  const int ticks = window.Count(WM_TIMER);
  QTest::qWait(80);
  EXPECT_EQ(window.Count(WM_TIMER), ticks);
}

// One pump pass runs the Qt events that wait and dispatches one platform message.
TEST_F(QtEventHostTest, PumpOnceRunsQtEventsAndOnePlatformMessage) {
  Recorder window;
  int qtCalls = 0;
  QTimer::singleShot(0, [&] { ++qtCalls; });
  ASSERT_TRUE(PostMessage(window.hwnd, WM_USER + 1, 1, 0));
  ASSERT_TRUE(PostMessage(window.hwnd, WM_USER + 2, 2, 0));
  PumpMessageLoopOnce();
  EXPECT_EQ(qtCalls, 1);
  ASSERT_EQ(window.received.size(), 1u);
  EXPECT_EQ(window.received[0].first, WM_USER + 1);
  PumpMessageLoopOnce();
  ASSERT_EQ(window.received.size(), 2u);
  EXPECT_EQ(window.received[1].first, WM_USER + 2);
  PumpMessageLoopOnce();  // nothing waits: nothing happens, nothing blocks
  EXPECT_EQ(window.received.size(), 2u);
}

// A wait for a descriptor runs the Qt loop: it ends when the descriptor is ready (what
// poll reports is answered), when the time is up, or after a Qt event was processed; the
// platform queue is left to the caller's pumps (the link's own ticks must not reach the
// application from inside a wait), and the loop's about-to-block signal can tell that a
// wait is running.
TEST_F(QtEventHostTest, AWaitForADescriptorRunsTheQtLoopButNotThePlatformQueue) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  QElapsedTimer clock;
  QApplication::processEvents();  // nothing of earlier tests left to end the first wait

  clock.start();
  EXPECT_EQ(host.WaitForDescriptor(fds[0], POLLIN, 60), 0);
  EXPECT_GE(clock.elapsed(), 55);

  // Bytes written by another thread end the wait.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_EQ(write(fds[1], "x", 1), 1);
  });
  clock.restart();
  EXPECT_EQ(host.WaitForDescriptor(fds[0], POLLIN, 3000) & POLLIN, POLLIN);
  EXPECT_LT(clock.elapsed(), 1000);
  writer.join();
  EXPECT_EQ(host.WaitForDescriptor(fds[0], POLLIN, 3000) & POLLIN, POLLIN);  // still readable: at once
  char c;
  ASSERT_EQ(read(fds[0], &c, 1), 1);

  // A Qt event ends it after running; the platform queue waits for a pump.
  Recorder window;
  ASSERT_TRUE(PostMessage(window.hwnd, WM_USER + 1, 1, 0));
  ASSERT_EQ(SetTimer(window.hwnd, 7, 10), 7u);
  bool ran = false, waitingSeen = false, blockedOutsideWait = false;
  QTimer::singleShot(40, [&] { ran = true; });
  const QMetaObject::Connection blocking =
      QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                       [&] { (host.Waiting() ? waitingSeen : blockedOutsideWait) = true; });
  clock.restart();
  EXPECT_EQ(host.WaitForDescriptor(fds[0], POLLIN, 3000), 0);
  EXPECT_TRUE(ran);
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_TRUE(waitingSeen);
  EXPECT_FALSE(blockedOutsideWait);
  EXPECT_TRUE(window.received.empty());
  // Without a descriptor it is a sleep that Qt events end early.
  clock.restart();
  EXPECT_EQ(host.WaitForDescriptor(-1, 0, 50), 0);
  EXPECT_GE(clock.elapsed(), 45);
  EXPECT_TRUE(window.received.empty());
  QObject::disconnect(blocking);
  // Once the caller is back in Qt's loop the queue flows again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Count(WM_USER + 1) == 1 && window.Count(WM_TIMER) >= 1; }, 2000));
  KillTimer(window.hwnd, 7);

  // A hung-up descriptor reports so at once, not readable.
  close(fds[1]);
  clock.restart();
  EXPECT_EQ(host.WaitForDescriptor(fds[0], POLLIN, 3000) & POLLHUP, POLLHUP);
  EXPECT_LT(clock.elapsed(), 1000);
  close(fds[0]);
}

TEST_F(QtEventHostTest, BusyCursorNests) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  BeginBusyCursor();
  BeginBusyCursor();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EndBusyCursor();
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  EndBusyCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EndBusyCursor();  // below zero does nothing
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The clipboard holds ANSI text with CR LF for the program and UTF-8 with LF
// for the desktop.
TEST_F(QtEventHostTest, ClipboardConvertsCharactersAndLineEnds) {
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(GetClipboardText().has_value());

  ASSERT_TRUE(SetClipboardText("\\\r\n+ DOS\r\n  + \xC9T\xC9\r\n"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("\\\n+ DOS\n  + \xC3\x89T\xC3\x89\n"));
  EXPECT_EQ(GetClipboardText(), std::optional<std::string>("\\\r\n+ DOS\r\n  + \xC9T\xC9\r\n"));

  // Text from another program: LF line ends, a character without an ANSI form.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("a\nb\xE2\x82\xAC\xE4\xB8\x80"));
  EXPECT_EQ(GetClipboardText(), std::optional<std::string>("a\r\nb\x80?"));
}

}  // namespace
}  // namespace vd::ui
