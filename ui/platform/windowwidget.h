// A Qt widget that shows a platform window (a window of the platform layer
// with a window procedure, such as the editor control): Qt paints it through
// WM_PAINT on a QtSurface, its mouse and key events become the window's
// mouse and key messages, its size follows MoveWindow both ways, the keyboard
// focus is shared, and the caret of the window is drawn over it. The Qt event
// host (qteventhost.h) finds the widget of a handle with Find and passes on
// invalidation, painting and window changes.
//
// The window's scroll bars are Qt scroll bars beside the window's area (the
// platform's client area is the whole window, so the bars add to the widget:
// on the right for the vertical bar, at the bottom for the horizontal one).
// Using them sends WM_VSCROLL / WM_HSCROLL (low word the SB_ code, high word
// the thumb position for SB_THUMBTRACK and SB_THUMBPOSITION); the thumb moves
// when the window sets its position, as on Windows.
#pragma once

#include <QTimer>
#include <QWidget>

class QScrollBar;

#include "platform/types.h"

namespace vd::ui {

class WindowWidget : public QWidget {
    Q_OBJECT
public:
    // Shows `hwnd` (which must be a window) inside `parent`.
    explicit WindowWidget(HWND hwnd, QWidget* parent = nullptr);
    ~WindowWidget() override;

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
    bool caret_on_ = true;    // blink phase
    QScrollBar* bars_[2] = {nullptr, nullptr};  // SB_HORZ, SB_VERT
};

}  // namespace vd::ui
