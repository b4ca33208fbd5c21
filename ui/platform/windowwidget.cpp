/*
 * Ties a platform window handle to a Qt widget and carries events between the two. Input goes out
 * as messages through SendMessage; drawing lands in canvas_, which WM_PAINT, outside surfaces and
 * pixel scrolling change and paintEvent copies to the screen. dirty_ collects what has to be
 * painted again, while following_ and painting_ mark steps whose side effects must not be sent
 * back. The handlers test hwnd_, which is 0 after Detach. A message can end the window, so code
 * that sends several checks the handle again between them.
 */
#include "ui/platform/windowwidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <map>

#include "platform/caret.h"
#include "platform/codepage.h"
#include "platform/paint.h"
#include "platform/scrollbar.h"
#include "platform/sysparams.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "ui/platform/qtsurface.h"

namespace vd::ui {
namespace {

// The map does not own the widgets: the constructor enters one and Detach, which the destructor
// also calls, takes it out again.
std::map<HWND, WindowWidget*>& Registry() {
  static std::map<HWND, WindowWidget*> widgets;
  return widgets;
}

// On a release Qt's buttons() no longer holds the released button, so WM_LBUTTONUP carries no
// MK_LBUTTON for it, as on Windows.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (mods & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (mods & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

unsigned g_refused = 0;

// Each coordinate keeps its low 16 bits. During a drag the pointer can be left of or above the
// widget: x = -1 travels as 0xFFFF and reads as -1 again when the word is taken as signed.
LPARAM PointParam(const QPoint& p) {
  return static_cast<LPARAM>(MAKELONG(static_cast<std::uint16_t>(p.x()), static_cast<std::uint16_t>(p.y())));
}

}  // namespace

WindowWidget::WindowWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
  Registry()[hwnd_] = this;
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Qt does not clear the widget before paintEvent with this attribute, so paintEvent has to cover
  // all of the area it is given.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setEnabled(IsWindowEnabled(hwnd_));
  for (int bar : {SB_HORZ, SB_VERT}) {
    auto* qbar = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, this);
    qbar->setObjectName(bar == SB_VERT ? "vscroll" : "hscroll");
    qbar->setFocusPolicy(Qt::NoFocus);
    qbar->hide();
    connect(qbar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnBarAction(bar, action); });
    // The end of a thumb drag: the final position, then the end of scrolling. The slider no longer
    // counts as held down here, so ScrollBarsChanged may move the thumb to the position the window
    // really took.
    connect(qbar, &QScrollBar::sliderReleased, this, [this, bar] {
      if (hwnd_ == 0) return;
      const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
      const int pos = bars_[bar]->sliderPosition();
      SendMessage(hwnd_, message, MAKELONG(SB_THUMBPOSITION, static_cast<std::uint16_t>(pos)), 0);
      if (IsWindow(hwnd_)) SendMessage(hwnd_, message, SB_ENDSCROLL, 0);
      ScrollBarsChanged();
    });
    bars_[bar] = qbar;
  }
  // This comes before FollowWindowGeometry, which adds the extent of the shown bars to the
  // window's size.
  ScrollBarsChanged();
  FollowWindowGeometry();
  blink_.setInterval(kCaretBlinkMs);
  connect(&blink_, &QTimer::timeout, this, [this] {
    caret_on_ = !caret_on_;
    update(CaretRect());
  });
}

WindowWidget::~WindowWidget() {
  // Detach sets hwnd_ to 0, so the handle is kept for DestroyWindow. Detaching first means that
  // Find no longer returns this half-destroyed widget while the window goes down. The surface
  // draws through the painter and is released before it.
  const HWND hwnd = hwnd_;
  outsideSurface_.reset();
  outsidePainter_.reset();
  Detach();
  if (ownsWindow_ && IsWindow(hwnd)) DestroyWindow(hwnd);
}

WindowWidget* WindowWidget::CreateForClass(const char* className, HWND parentWindow, UINT id, const QRect& rect,
                                           QWidget* parent) {
  WindowParams params;
  params.parent = parentWindow;
  params.id = id;
  // QRect::right() is the last pixel inside, RECT's right the first one outside, hence left plus
  // width: left 10 and width 100 give 110, where right() would give 109.
  params.rect = RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  const HWND hwnd = CreateWindowByClass(className, parentWindow, params);
  if (hwnd == 0) return nullptr;
  auto* widget = new WindowWidget(hwnd, parent);
  widget->ownsWindow_ = true;
  return widget;
}

unsigned WindowWidget::RefusedCharacters() { return g_refused; }

void WindowWidget::Invalidate(const QRect& area) {
  // paintEvent calls InvalidateRect to hand the platform its area. Taking that as a new request
  // would schedule another repaint of what is being painted already.
  if (painting_) return;
  dirty_ += area;
  update(area);
}

// One surface can be out at a time, and it stays the widget's property. While it is out,
// paintEvent sends no WM_PAINT and ScrollPixels refuses, since both would need a second painter on
// canvas_.
vd::Surface* WindowWidget::AcquireSurface() {
  if (hwnd_ == 0 || outsidePainter_) return nullptr;
  const QSize client = size() - BarsExtent();
  if (canvas_.size() != client) return nullptr;  // not shown yet: the next paint draws everything
  outsidePainter_ = std::make_unique<QPainter>(&canvas_);
  outsideSurface_ = std::make_unique<QtSurface>(*outsidePainter_);
  return outsideSurface_.get();
}

void WindowWidget::ReleaseSurface(vd::Surface* surface) {
  if (surface == nullptr || surface != outsideSurface_.get()) return;
  outsideSurface_.reset();
  outsidePainter_.reset();
  // What was drawn is not recorded, so the whole widget is shown again. This also paints the dirty
  // areas that had to wait for the surface.
  update();
}

bool WindowWidget::ScrollPixels(int dx, int dy, const QRect& area) {
  const QRect r = area & canvas_.rect();
  if (hwnd_ == 0 || r.isEmpty() || outsidePainter_) return false;
  // Source and target overlap in the same image, so the pixels are copied out first. With an area
  // 100 high and dy = -16, rows 16 to 99 land on rows 0 to 83, and rows 84 to 99 keep their old
  // pixels until they are painted again.
  const QImage moved = canvas_.copy(r);
  {
    QPainter painter(&canvas_);
    painter.setClipRect(r);
    painter.drawImage(r.topLeft() + QPoint(dx, dy), moved);
  }
  // Parts still waiting to be painted travel with their pixels.
  dirty_ += (dirty_ & r).translated(dx, dy) & r;
  update(r);
  return true;
}

WindowWidget* WindowWidget::Find(HWND hwnd) {
  const auto it = Registry().find(hwnd);
  return it == Registry().end() ? nullptr : it->second;
}

void WindowWidget::Detach() {
  blink_.stop();
  if (hwnd_ == 0) return;
  const auto it = Registry().find(hwnd_);
  // A later widget for the same handle replaces the entry in the constructor; it must not lose it
  // when the earlier one detaches.
  if (it != Registry().end() && it->second == this) Registry().erase(it);
  hwnd_ = 0;
}

void WindowWidget::FollowWindowGeometry() {
  if (hwnd_ == 0) return;
  const RECT r = GetWindowRect(hwnd_);
  const QRect rect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top) + BarsExtent());
  // An empty window rectangle leaves the widget as it is. Otherwise following_ keeps the move and
  // resize events from calling MoveWindow in TellGeometry. A hidden widget gets those events
  // later, so the bars are placed here directly.
  if (r.right <= r.left || r.bottom <= r.top || rect == geometry()) return;
  following_ = true;
  setGeometry(rect);
  following_ = false;
  PlaceBars();
}

QScrollBar* WindowWidget::ScrollBar(int bar) const { return bar == SB_HORZ || bar == SB_VERT ? bars_[bar] : nullptr; }

// isHidden() tells whether the bar itself was hidden, so the extent is right even before the
// widget is on the screen.
QSize WindowWidget::BarsExtent() const {
  return QSize(bars_[SB_VERT] && !bars_[SB_VERT]->isHidden() ? bars_[SB_VERT]->sizeHint().width() : 0,
               bars_[SB_HORZ] && !bars_[SB_HORZ]->isHidden() ? bars_[SB_HORZ]->sizeHint().height() : 0);
}

void WindowWidget::PlaceBars() {
  const QSize extent = BarsExtent();
  const int w = width() - extent.width(), h = height() - extent.height();
  bars_[SB_VERT]->setGeometry(w, 0, extent.width(), h);
  bars_[SB_HORZ]->setGeometry(0, h, w, extent.height());
}

void WindowWidget::ScrollBarsChanged() {
  if (hwnd_ == 0) return;
  const QSize before = BarsExtent();
  for (int bar : {SB_HORZ, SB_VERT}) {
    const ScrollBarState state = GetScrollBar(hwnd_, bar);
    QScrollBar* qbar = bars_[bar];
    const QSignalBlocker quiet(qbar);
    // A disabled bar shows no thumb position, as on Windows: Qt draws a
    // disabled thumb so faintly that the groove beside it reads as the thumb.
    if (state.enabled) {
      qbar->setRange(state.min, state.max);
      // While the user holds the thumb, the window's position does not pull it away; the
      // sliderReleased handler catches up.
      if (!qbar->isSliderDown()) qbar->setValue(state.pos);
    } else {
      qbar->setRange(0, 0);
    }
    qbar->setEnabled(state.enabled);
    qbar->setHidden(!state.shown);
  }
  if (BarsExtent() != before) {
    // The window keeps its size; the widget grows or shrinks by the bars.
    following_ = true;
    resize(size() - before + BarsExtent());
    following_ = false;
  }
  PlaceBars();
}

// The same codes serve the horizontal bar, as on Windows, where SB_LINELEFT has the value of
// SB_LINEUP and so on.
std::optional<UINT> ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
      return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
      return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
      return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
      return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
      return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
      return SB_THUMBTRACK;
    default:
      return std::nullopt;
  }
}

void WindowWidget::OnBarAction(int bar, int action) {
  if (hwnd_ == 0) return;
  const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  const std::optional<UINT> code = ScrollCodeOf(action);
  if (!code) return;
  if (*code == SB_THUMBTRACK) {
    const int pos = bars_[bar]->sliderPosition();
    SendMessage(hwnd_, message, MAKELONG(SB_THUMBTRACK, static_cast<std::uint16_t>(pos)), 0);
    return;
  }
  SendMessage(hwnd_, message, *code, 0);
  if (IsWindow(hwnd_)) SendMessage(hwnd_, message, SB_ENDSCROLL, 0);
  // The thumb stays where the window puts it.
  const int pos = hwnd_ != 0 ? GetScrollPos(hwnd_, bar) : 0;
  // Qt has moved sliderPosition by now but takes it over as the value only after this handler
  // returns. If Qt stepped from 5 to 6 and the window stayed at 5, setting 5 here undoes the step.
  bars_[bar]->setSliderPosition(pos);
}

QRect WindowWidget::CaretRect() const {
  const CaretState caret = GetCaretState();
  return QRect(caret.position.x, caret.position.y, std::max(1, caret.width), caret.height);
}

bool WindowWidget::CaretShown() const {
  const CaretState caret = GetCaretState();
  return hwnd_ != 0 && caret.owner == hwnd_ && caret.Visible() && hasFocus() && caret_on_;
}

void WindowWidget::CaretChanged() {
  const CaretState caret = GetCaretState();
  caret_on_ = true;
  if (hwnd_ != 0 && caret.owner == hwnd_ && caret.Visible() && hasFocus()) {
    blink_.start();
  } else {
    blink_.stop();
  }
  // The caret's former place is not known here, so everything is updated to remove it there; the
  // blink timer can do with CaretRect.
  update();
}

// The reverse of FollowWindowGeometry: a widget 216 wide with a vertical bar of 16 gives a window
// 200 wide.
void WindowWidget::TellGeometry() {
  PlaceBars();
  if (hwnd_ == 0 || following_) return;
  const QRect g(geometry().topLeft(), geometry().size() - BarsExtent());
  MoveWindow(hwnd_, RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
}

void WindowWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (hwnd_ == 0) {
    painter.fillRect(event->rect(), palette().window());
    return;
  }
  // What the window paints is its client area; the corner between two
  // scroll bars is the widget's own.
  const QRect client(QPoint(0, 0), size() - BarsExtent());
  if (!client.contains(event->rect())) painter.fillRect(event->rect(), palette().window());
  const QRect area = event->rect() & client;
  if (area.isEmpty()) return;
  // A new size starts from an empty canvas in the window colour, with all of it dirty, so nothing
  // of the old picture is kept.
  if (canvas_.size() != client.size()) {
    canvas_ = QImage(client.size(), QImage::Format_RGB32);
    const COLORREF paper = GetSysColor(COLOR_WINDOW);
    canvas_.fill(QColor(GetRValue(paper), GetGValue(paper), GetBValue(paper)));
    dirty_ = QRegion(client);
  }
  // Only what the platform asked for is painted again; the rest of the
  // canvas is shown as it is.
  const QRegion toPaint = dirty_ & area;
  if (!toPaint.isEmpty() && !outsidePainter_) {
    // The platform gets one rectangle, so two small dirty spots also bring the space between them
    // to be painted.
    const QRect b = toPaint.boundingRect();
    const RECT invalid{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    painting_ = true;  // the platform's update region, not a new request
    InvalidateRect(hwnd_, &invalid, true);
    painting_ = false;
    // Taken off before PaintWindow, so that areas invalidated while the window paints stay in
    // dirty_ for the next round.
    dirty_ -= b;
    QPainter canvasPainter(&canvas_);
    QtSurface surface(canvasPainter);
    PaintWindow(hwnd_, surface);
  }
  if (hwnd_ == 0) return;  // the window went away while it painted
  painter.drawImage(area, canvas_, area);
  if (CaretShown()) {
    // The caret inverts the pixels on the widget, not on canvas_; showing the canvas again is
    // enough to erase it.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(CaretRect(), Qt::white);
  }
}

void WindowWidget::resizeEvent(QResizeEvent*) { TellGeometry(); }

void WindowWidget::moveEvent(QMoveEvent*) { TellGeometry(); }

void WindowWidget::SendMouse(unsigned message, QMouseEvent* event) {
  if (hwnd_ == 0) return;
  SendMessage(hwnd_, message, MouseKeys(event->buttons(), event->modifiers()), PointParam(event->position().toPoint()));
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouse(WM_LBUTTONDOWN, event);
  if (event->button() == Qt::RightButton) SendMouse(WM_RBUTTONDOWN, event);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouse(WM_LBUTTONUP, event);
  if (event->button() == Qt::RightButton) SendMouse(WM_RBUTTONUP, event);
}

// Qt reports the second press of a double click here instead of in mousePressEvent, so the window
// gets WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN.
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouse(WM_LBUTTONDBLCLK, event);
  if (event->button() == Qt::RightButton) SendMouse(WM_RBUTTONDBLCLK, event);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) { SendMouse(WM_MOUSEMOVE, event); }

// Keypad operators have codes of their own. The same signs on the main keyboard yield 0: no key
// message is sent for them, and they arrive as WM_CHAR alone.
unsigned WindowWidget::VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    switch (key) {
      case Qt::Key_Plus:
        return 0x6B;
      case Qt::Key_Asterisk:
        return 0x6A;
      case Qt::Key_Minus:
        return 0x6D;
      default:
        break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + static_cast<unsigned>(key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + static_cast<unsigned>(key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      return 0;
  }
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  if (hwnd_ == 0) return;
  const HWND hwnd = hwnd_;  // the window may go away while it handles the key
  const unsigned vk = VirtualKeyOf(event->key(), event->modifiers());
  const bool alt = event->modifiers() & Qt::AltModifier;
  if (vk != 0) SendMessage(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 0);
  // The typed characters in the ANSI character set, as key translation
  // gives them (control characters included); one without a form there
  // is refused with a beep.
  const QString text = event->text();
  if (!alt && !text.isEmpty()) {
    // Going by code points makes a character stored as a surrogate pair count as one refusal with
    // one beep, not two.
    for (const uint code : text.toUcs4()) {
      const std::optional<std::string> ansi =
          vd::Utf8ToAnsi(QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1).toStdString());
      if (!ansi) {
        ++g_refused;
        QApplication::beep();
        continue;
      }
      for (unsigned char c : *ansi) {
        if (IsWindow(hwnd)) SendMessage(hwnd, WM_CHAR, c, 0);
      }
    }
  }
  event->accept();
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
  if (hwnd_ == 0) return;
  const unsigned vk = VirtualKeyOf(event->key(), event->modifiers());
  if (vk != 0) SendMessage(hwnd_, (event->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
  if (hwnd_ == 0) return;
  // One step of the wheel (120) scrolls kWheelLines lines, as line-up or
  // line-down presses of the vertical bar.
  wheelRest_ += event->angleDelta().y();
  const HWND hwnd = hwnd_;
  // A line costs 120 / 3 = 40 units. A turn of 50 sends one line and leaves 10 in wheelRest_, so
  // the small steps of a fine wheel add up.
  while (std::abs(wheelRest_) >= 120 / kWheelLines && IsWindow(hwnd)) {
    const bool up = wheelRest_ > 0;
    SendMessage(hwnd, WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
    wheelRest_ += up ? -120 / kWheelLines : 120 / kWheelLines;
  }
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_VSCROLL, SB_ENDSCROLL, 0);
  event->accept();
}

void WindowWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (hwnd_ != 0 && GetFocus() != hwnd_) SetFocus(hwnd_);
  CaretChanged();
}

void WindowWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // The platform focus is given up only if this window still has it; a focus that has already
  // moved to another window is left alone.
  if (hwnd_ != 0 && GetFocus() == hwnd_) SetFocus(0);
  CaretChanged();
}

}  // namespace vd::ui
