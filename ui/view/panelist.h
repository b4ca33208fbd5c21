// One pane list of the two-pane form: a file list (FileListBox, extended selection) or
// a directory tree (DirTreeBox), drawn line by line by the core's list drawing on a
// QtSurface. Clicks, keys and focus go to the view's notifications. The mouse drags the
// selected files or the selected directory to the other pane (ListDragMouse), and the
// palmtop lists take files dropped by other programs.
#pragma once

#include <QAbstractScrollArea>

#include <cstdint>
#include <string>
#include <vector>

class QMimeData;

#include "platform/surface.h"
#include "view/panedrag.h"
#include "view/treecache.h"

namespace vd {
class CTesselView;
}

namespace vd::ui {

class PaneList : public QAbstractScrollArea {
  Q_OBJECT
 public:
  enum class Kind { Files, Tree };

  PaneList(CTesselView& view, PaneDrag& drag, Side side, Kind kind, QWidget* parent = nullptr);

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

  bool Dragging() const { return mouse_.Dragging(); }

  // Set while the form shows the view's state: focus changes are not notifications.
  static bool syncing;

 signals:
  // After any change the view made (the form shows it).
  void changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int Caret() const;
  void MoveCaret(int line, Qt::KeyboardModifiers modifiers);
  void EnsureVisible(int line);
  // The drag's cursor on the list while it drags, else the list's own.
  void ShowDragCursor();
  // The drag ends without drop (the capture went away).
  void CancelDrag();
  // A digest of what a file list's paint shows (its lines, their selection and the caret,
  // the scroll place, the drop target): Sync repaints a file list only when it changed.
  std::uint64_t ShownDigest() const;
  // Host paths of the local files a drop from another program carries; empty when the
  // palmtop cannot take them now.
  std::vector<std::string> DroppedPaths(const QMimeData* data) const;

  CTesselView& view_;
  PaneDrag& drag_;
  Side side_;
  Kind kind_;
  HFONT font_ = 0;
  Bitmap folders_;  // the program's folder images on the window colour
  COLORREF foldersGround_ = 0;
  int anchor_ = -1;  // the start of a Shift range
  ListDragMouse mouse_;
  int pressLine_ = -1;  // the line and keys of the last button-down (a held-back click)
  Qt::KeyboardModifiers pressModifiers_;
  bool shiftKey_ = false;    // Shift as the key events of a drag tell it
  std::uint64_t shown_ = 0;  // ShownDigest() at the last repaint Sync asked for (0: none)
};

}  // namespace vd::ui
