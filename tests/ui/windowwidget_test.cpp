/*
 * Checks that a Qt widget and the platform window it shows stay in step in both directions. Qt's
 * paint, mouse, key, focus and size events have to arrive at the window procedure as messages,
 * while calls on the window handle have to change the widget's place, state, caret and scroll
 * bars. A helper window fills itself with one colour and records the messages it gets; the fixture
 * lays a widget over it and empties the record once the widget is on screen. A test then acts on
 * one side and reads the other, through recorded messages, geometry or grabbed pixels, and turns
 * the event loop where the effect comes later.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <vector>

#include "platform/caret.h"
#include "platform/eventhost.h"
#include "platform/paint.h"
#include "platform/scrollbar.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "ui/platform/qteventhost.h"
#include "ui/platform/windowwidget.h"

namespace vd::ui {
namespace {

// Inverting this colour gives 255, 255, 95 (255 - 160 = 95), so a caret pixel is easy to tell from
// the background.
constexpr COLORREF kPaper = RGB(0, 0, 160);

// A platform window that paints itself dark blue and records its messages.
class Painted {
 public:
  Painted() {
    // The procedure captures `this`, so the object has to stay at its address for as long as the
    // window exists.
    hwnd = CreateWindowHandle([this](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == WM_PAINT) {
        ++paints;
        PAINTSTRUCT ps;
        Surface* s = BeginPaint(h, ps);
        s->FillRect(GetClientRect(h), kPaper);
        EndPaint(h, ps);
        return 0;
      }
      // Paints are counted instead of recorded, and the two destroy messages are left out, so the
      // record can stay empty when the window is destroyed. Recorded messages still get their
      // default handling below.
      if (msg != WM_NCDESTROY && msg != WM_DESTROY) received.push_back(MSG{h, msg, w, l});
      return DefWindowProc(h, msg, w, l);
    });
    MoveWindow(hwnd, RECT{0, 0, 60, 40});
  }
  ~Painted() {
    // A test may have destroyed the window already.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  // Returns copies in order of arrival, so a result stays valid after `received` is cleared.
  std::vector<MSG> Of(UINT message) const {
    std::vector<MSG> out;
    for (const MSG& m : received)
      if (m.message == message) out.push_back(m);
    return out;
  }
  HWND hwnd = 0;
  int paints = 0;
  std::vector<MSG> received;
};

class WindowWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top.resize(200, 100);
    // The parent `top` owns the widget. As `top` is declared after `window`, it is destroyed first
    // and takes the widget with it while the window still exists.
    widget = new WindowWidget(window.hwnd, &top);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    // Drops the messages that creating and showing the widget caused, so that a test sees its own.
    window.received.clear();
  }
  QtEventHost host;
  ScopedEventHost installed{host};
  Painted window;
  QWidget top;
  WindowWidget* widget = nullptr;
};

TEST_F(WindowWidgetTest, PaintsThroughTheWindowProcedure) {
  EXPECT_EQ(WindowWidget::Find(window.hwnd), widget);
  EXPECT_EQ(widget->geometry(), QRect(0, 0, 60, 40));
  const QImage image = widget->grab().toImage();
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 160));
  // The last pixel of the 60 x 40 area: the paint has to cover all of it.
  EXPECT_EQ(image.pixel(59, 39), qRgb(0, 0, 160));
  // The window asks for painting; Qt repaints it.
  const int before = window.paints;
  InvalidateRect(window.hwnd, nullptr, true);
  // InvalidateRect just marks the area; the paint comes when the event loop turns.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.paints > before; }, 1000));
  const int after = window.paints;
  vd::UpdateWindow(window.hwnd);
  InvalidateRect(window.hwnd, nullptr, false);
  vd::UpdateWindow(window.hwnd);
  // No event loop has turned since `after` was read, so the additional paint must come from
  // UpdateWindow itself.
  EXPECT_GT(window.paints, after);
}

TEST_F(WindowWidgetTest, MouseBecomesMouseMessages) {
  QTest::mousePress(widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(9, 3));
  const auto downs = window.Of(WM_LBUTTONDOWN);
  ASSERT_FALSE(downs.empty());
  // The position is packed with x in the low word and y in the high word: 5, 7 becomes 7 * 65536 +
  // 5 = 458757.
  EXPECT_EQ(downs[0].lParam, static_cast<LPARAM>(MAKELONG(5, 7)));
  EXPECT_EQ(downs[0].wParam, MK_LBUTTON | MK_SHIFT);
  const auto ups = window.Of(WM_LBUTTONUP);
  ASSERT_FALSE(ups.empty());
  EXPECT_EQ(ups[0].lParam, static_cast<LPARAM>(MAKELONG(6, 8)));
  // wParam tells which buttons and modifiers are down after the event, so the released left button
  // is no longer in it.
  EXPECT_EQ(ups[0].wParam, 0u);
  const auto doubles = window.Of(WM_LBUTTONDBLCLK);
  // The double click can add presses and releases of its own, which is why the checks above look
  // at the first of each.
  ASSERT_EQ(doubles.size(), 1u);
  EXPECT_EQ(doubles[0].lParam, static_cast<LPARAM>(MAKELONG(9, 3)));
}

TEST_F(WindowWidgetTest, KeysBecomeKeyAndCharacterMessages) {
  widget->setFocus();
  QTest::keyClick(widget, Qt::Key_A);
  QTest::keyClick(widget, Qt::Key_Return);
  QTest::keyClick(widget, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(widget, Qt::Key_Plus, Qt::KeypadModifier);
  // The text is two bytes in UTF-8 but one character, U+00E9, and has to arrive as a single
  // WM_CHAR with 0xE9.
  QKeyEvent eacute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
  QApplication::sendEvent(widget, &eacute);
  std::vector<WPARAM> downs, chars;
  for (const MSG& m : window.Of(WM_KEYDOWN)) downs.push_back(m.wParam);
  for (const MSG& m : window.Of(WM_CHAR)) chars.push_back(m.wParam);
  // Shift is a key press of its own and comes before the arrow. The plus from the keypad has its
  // own key code, 0x6B.
  const std::vector<WPARAM> keys{'A', VK_RETURN, VK_SHIFT, VK_LEFT, 0x6B};
  ASSERT_GE(downs.size(), keys.size());
  // Compares the first five alone, as the accented key may add another; the size check above keeps
  // begin() + 5 within the vector.
  EXPECT_EQ(std::vector<WPARAM>(downs.begin(), downs.begin() + 5), keys);
  ASSERT_GE(chars.size(), 3u);
  EXPECT_EQ(chars[0], WPARAM{'a'});
  EXPECT_EQ(chars[1], WPARAM{'\r'});
  EXPECT_EQ(chars.back(), WPARAM{0xE9});
  EXPECT_FALSE(window.Of(WM_KEYUP).empty());
}

TEST_F(WindowWidgetTest, FocusEnableAndPlaceFollowTheWindow) {
  widget->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return GetFocus() == window.hwnd; }, 1000));
  SetFocus(0);
  EnableWindow(window.hwnd, false);
  EXPECT_FALSE(widget->isEnabled());
  EnableWindow(window.hwnd, true);
  EXPECT_TRUE(widget->isEnabled());
  // The RECT holds edges and the QRect a size: 110 - 10 = 100 wide and 70 - 20 = 50 high.
  MoveWindow(window.hwnd, RECT{10, 20, 110, 70});
  EXPECT_EQ(widget->geometry(), QRect(10, 20, 100, 50));
  // And the other way: Qt sizes the widget, the window hears WM_SIZE.
  window.received.clear();
  widget->resize(80, 30);
  const auto sizes = window.Of(WM_SIZE);
  // A resize may send more than one WM_SIZE; the last one carries the final size.
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().lParam, static_cast<LPARAM>(MAKELONG(80, 30)));
  EXPECT_EQ(GetClientRect(window.hwnd), (RECT{0, 0, 80, 30}));
}

TEST_F(WindowWidgetTest, CaretIsDrawnWhileTheWindowHasTheFocus) {
  widget->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }, 1000));
  // At 20, 5 a caret of 2 x 10 covers x 20 to 21 and y 5 to 14, so 21, 14 is its last pixel and
  // 22, 5 lies just beside it.
  ASSERT_TRUE(CreateCaret(window.hwnd, 2, 10));
  SetCaretPos(20, 5);
  ShowCaret(window.hwnd);
  QImage image = widget->grab().toImage();
  EXPECT_EQ(image.pixel(20, 5), qRgb(255, 255, 95));  // dark blue inverted
  EXPECT_EQ(image.pixel(21, 14), qRgb(255, 255, 95));
  EXPECT_EQ(image.pixel(22, 5), qRgb(0, 0, 160));
  // It blinks: off after half a period, on again after the next.
  EXPECT_TRUE(widget->CaretShown());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !widget->CaretShown(); }, 3 * WindowWidget::kCaretBlinkMs));
  EXPECT_EQ(widget->grab().toImage().pixel(20, 5), qRgb(0, 0, 160));
  EXPECT_TRUE(QTest::qWaitFor([&] { return widget->CaretShown(); }, 3 * WindowWidget::kCaretBlinkMs));
  // Moving it shows it at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !widget->CaretShown(); }, 3 * WindowWidget::kCaretBlinkMs));
  // The wait above ended with the caret blinked off, so seeing it now shows that the move itself
  // turned it on.
  SetCaretPos(30, 5);
  EXPECT_TRUE(widget->CaretShown());
  EXPECT_EQ(widget->grab().toImage().pixel(30, 5), qRgb(255, 255, 95));
  HideCaret(window.hwnd);
  image = widget->grab().toImage();
  EXPECT_EQ(image.pixel(30, 5), qRgb(0, 0, 160));
  EXPECT_FALSE(widget->CaretShown());
  DestroyCaret();
}

// The window's scroll bars stand beside its area; using them sends the
// scroll messages and the thumb goes where the window puts it.
TEST_F(WindowWidgetTest, ScrollBarsSendScrollMessages) {
  QScrollBar* vbar = widget->ScrollBar(SB_VERT);
  ASSERT_NE(vbar, nullptr);
  EXPECT_TRUE(vbar->isHidden());
  SetScrollRange(window.hwnd, SB_VERT, 0, 100, true);
  SetScrollPos(window.hwnd, SB_VERT, 10, true);
  EXPECT_FALSE(vbar->isHidden());
  EXPECT_EQ(vbar->maximum(), 100);
  EXPECT_EQ(vbar->value(), 10);
  // The window keeps its 60 x 40 pixels; the bar is added on the right.
  EXPECT_EQ(GetClientRect(window.hwnd), (RECT{0, 0, 60, 40}));
  EXPECT_EQ(widget->width(), 60 + vbar->width());
  EXPECT_EQ(vbar->geometry().left(), 60);
  EXPECT_TRUE(widget->ScrollBar(SB_HORZ)->isHidden());

  window.received.clear();
  vbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  vbar->triggerAction(QAbstractSlider::SliderPageStepSub);
  const auto scrolls = window.Of(WM_VSCROLL);
  // Both actions send their own code followed by SB_ENDSCROLL, which makes four messages.
  ASSERT_EQ(scrolls.size(), 4u);
  EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEDOWN);
  EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_ENDSCROLL);
  EXPECT_EQ(LOWORD(scrolls[2].wParam), SB_PAGEUP);
  EXPECT_EQ(vbar->value(), 10);  // the window did not move it

  window.received.clear();
  vbar->setSliderDown(true);
  vbar->setSliderPosition(42);
  const auto tracks = window.Of(WM_VSCROLL);
  ASSERT_FALSE(tracks.empty());
  EXPECT_EQ(LOWORD(tracks.back().wParam), SB_THUMBTRACK);
  // The high word carries the dragged position, the low word the scroll code.
  EXPECT_EQ(HIWORD(tracks.back().wParam), 42);
  vbar->setSliderDown(false);
  EXPECT_EQ(LOWORD(window.Of(WM_VSCROLL).back().wParam), SB_ENDSCROLL);

  // Equal ends hide the bar; the widget shrinks back to the window.
  SetScrollRange(window.hwnd, SB_VERT, 0, 0, true);
  EXPECT_TRUE(vbar->isHidden());
  EXPECT_EQ(widget->width(), 60);
}

TEST_F(WindowWidgetTest, DestroyedWindowLeavesAQuietWidget) {
  DestroyWindow(window.hwnd);
  EXPECT_EQ(widget->Handle(), 0);
  // window.hwnd still holds the old handle value, which must no longer lead to the widget.
  EXPECT_EQ(WindowWidget::Find(window.hwnd), nullptr);
  QTest::mouseClick(widget, Qt::LeftButton);  // nothing to send to, nothing breaks
  QTest::keyClick(widget, Qt::Key_A);
  EXPECT_TRUE(window.received.empty());
}

}  // namespace
}  // namespace vd::ui
