// One pane list of the two-pane form: a file list (FileListBox, extended selection) or
// a directory tree (DirTreeBox), drawn line by line by the core's list drawing on a
// QtSurface. Clicks, keys and focus go to the view's notifications.
#pragma once

#include <QAbstractScrollArea>

#include "platform/surface.h"
#include "view/treecache.h"

namespace vd {
class CTesselView;
}

namespace vd::ui {

class PaneList : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Kind { Files, Tree };

    PaneList(CTesselView& view, Side side, Kind kind, QWidget* parent = nullptr);

    Kind ListKind() const { return kind_; }
    Side ListSide() const { return side_; }
    void SetListFont(HFONT font) { font_ = font; }
    int LineHeight() const;
    int Count() const;
    // Takes over the line count and keeps the caret line in view.
    void Sync();
    // The line at a point of the viewport, or -1.
    int LineAt(const QPoint& viewportPoint) const;
    // The viewport rectangle of a line.
    QRect LineRect(int line) const;

    // Set while the form shows the view's state: focus changes are not notifications.
    static bool syncing;

signals:
    // After any change the view made (the form shows it).
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int Caret() const;
    void MoveCaret(int line, Qt::KeyboardModifiers modifiers);
    void EnsureVisible(int line);

    CTesselView& view_;
    Side side_;
    Kind kind_;
    HFONT font_ = 0;
    Bitmap folders_;              // the program's folder images on the window colour
    COLORREF foldersGround_ = 0;
    int anchor_ = -1;  // the start of a Shift range
};

}  // namespace vd::ui
