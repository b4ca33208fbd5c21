// A Qt widget that shows a platform window (a window of the platform layer
// with a window procedure, such as the editor control "QUILLET:ED", made by
// class name with CreateForClass): Qt paints it through WM_PAINT on a
// QtSurface, its mouse, wheel and key events become the window's mouse,
// scroll and key messages, its size follows MoveWindow both ways, the
// keyboard focus is shared, and the caret of the window is drawn over it,
// blinking. The Qt event host (qteventhost.h) finds the widget of a handle
// with Find and passes on invalidation, painting, pixel scrolling, drawing
// outside of painting (GetDC) and window changes.
//
// The widget keeps what the window drew in a canvas of its own size, as a
// screen keeps its pixels: WM_PAINT is sent only for the areas the platform
// invalidated (and everything after a resize); other Qt repaints, the
// caret's blinking included, show the canvas. GetDC draws on the canvas, and
// ScrollWindow moves its pixels.
//
// Typed text goes to the window as WM_CHAR in the Windows ANSI character set
// (code page 1252); a character without a 1252 form is refused with a beep
// and nothing is sent.
//
// The window's scroll bars are Qt scroll bars beside the window's area (the
// platform's client area is the whole window, so the bars add to the widget:
// on the right for the vertical bar, at the bottom for the horizontal one).
// Using them sends WM_VSCROLL / WM_HSCROLL (low word the SB_ code, high word
// the thumb position for SB_THUMBTRACK and SB_THUMBPOSITION); the thumb moves
// when the window sets its position, as on Windows.
#pragma once

#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

class QScrollBar;

#include "platform/types.h"

namespace vd {
class Surface;
}

namespace vd::ui {

class QtSurface;

// The scroll-bar code (SB_*) of a Qt slider action: the line and page steps, SB_TOP and
// SB_BOTTOM, SB_THUMBTRACK for a moved thumb; nothing for the other actions.
std::optional<UINT> ScrollCodeOf(int action);

class WindowWidget : public QWidget {
  Q_OBJECT
 public:
  // Shows `hwnd` (which must be a window) inside `parent`.
  explicit WindowWidget(HWND hwnd, QWidget* parent = nullptr);
  ~WindowWidget() override;

  // Creates a platform window of the registered class `className` (a child
  // of `parentWindow` with identifier `id`, at `rect` in the parent's
  // coordinates) and the widget that shows it inside `parent`; nullptr when
  // the class is unknown or the window refused to be created. The widget
  // owns the window: destroying the widget destroys it.
  static WindowWidget* CreateForClass(const char* className, HWND parentWindow, UINT id, const QRect& rect,
                                      QWidget* parent);

  // The window shown; 0 once it was destroyed.
  HWND Handle() const { return hwnd_; }
  // The widget that shows `hwnd`, or nullptr.
  static WindowWidget* Find(HWND hwnd);

  // The platform window is gone: the widget stays but sends nothing more.
  void Detach();
  // Takes over the window's place and size (after MoveWindow).
  void FollowWindowGeometry();
  // The caret or the focus changed: the caret shows again at once and blinks.
  void CaretChanged();
  // Whether the caret is drawn now (it blinks while the window has the focus).
  bool CaretShown() const;

  // Shows the window's scroll bars as the platform holds them.
  void ScrollBarsChanged();
  // The Qt scroll bar standing for SB_HORZ or SB_VERT.
  QScrollBar* ScrollBar(int bar) const;

  // Half a blink period of the caret, in milliseconds.
  static constexpr int kCaretBlinkMs = 530;

  // The virtual-key code of a Qt key (0 when there is none).
  static unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

  // The platform invalidated `area`: it is painted through WM_PAINT.
  void Invalidate(const QRect& area);
  // Drawing on the window outside of painting (GetDC): a surface on the
  // canvas until ReleaseSurface, after which the widget shows it.
  vd::Surface* AcquireSurface();
  void ReleaseSurface(vd::Surface* surface);
  // Moves the canvas pixels of `area` by (dx, dy); the platform invalidates
  // what was uncovered.
  bool ScrollPixels(int dx, int dy, const QRect& area);

  // Characters refused for want of a code page 1252 form, since the start.
  static unsigned RefusedCharacters();
  // Lines scrolled by one step of the mouse wheel.
  static constexpr int kWheelLines = 3;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SendMouse(unsigned message, QMouseEvent* event);
  void TellGeometry();

  QRect CaretRect() const;
  // The widget's extra width and height for the shown bars.
  QSize BarsExtent() const;
  void PlaceBars();
  void OnBarAction(int bar, int action);

  HWND hwnd_;
  bool following_ = false;  // taking over the window's geometry: do not send it back
  QTimer blink_;
  bool caret_on_ = true;                      // blink phase
  QScrollBar* bars_[2] = {nullptr, nullptr};  // SB_HORZ, SB_VERT
  QImage canvas_;                             // what the window drew
  QRegion dirty_;                             // canvas areas the window must paint again
  std::unique_ptr<QPainter> outsidePainter_;  // GetDC drawing
  std::unique_ptr<QtSurface> outsideSurface_;
  bool ownsWindow_ = false;
  bool painting_ = false;  // inside paintEvent, handing the platform its area
  int wheelRest_ = 0;      // wheel angle not yet turned into lines
};

}  // namespace vd::ui
