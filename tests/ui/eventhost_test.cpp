#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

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
