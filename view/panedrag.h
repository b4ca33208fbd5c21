// Drag and drop between the panes: the mouse behaviour of the pane lists for drags
// (ListDragMouse, one per list) and the one drag of the program (PaneDrag): its cursors,
// the drop-target highlight on the other side's list and the drop, which runs Move (Shift
// held) or Copy from the source side into the target side's current directory.
//
// The front end reports the mouse and the keys and answers where a screen point lies
// (DragGeometry); the core decides. Points are screen coordinates.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "view/treecache.h"

namespace vd {

class CTesselView;

// Where a screen point lies, as the front end shows the lists.
class DragGeometry {
 public:
  virtual ~DragGeometry() = default;
  // Whether the side's visible list (file list or tree) contains the point.
  virtual bool InList(Side side, POINT screen) const = 0;
  // The visible line of the side's visible list under the point, or -1.
  virtual int LineAt(Side side, POINT screen) const = 0;
};

class PaneDrag {
 public:
  PaneDrag(CTesselView& view, DragGeometry& geometry);

  // Runs Move (true) or Copy on the active side; set by the owner of the file operations.
  std::function<void(bool move)> transfer;
  // Copies host files and folders dropped onto the palmtop pane by another program.
  std::function<void(const std::vector<std::string>& hostPaths)> copyFromOutside;
  // Called when something the front end shows changed (the cursor, a highlight).
  std::function<void()> changed;

  // The drag begins on the active side: the cursor before it is kept, the move flag is
  // Shift, the multiple flag whether the source list has more than one selected line.
  void Begin(bool shift, POINT point);
  // The mouse is at `point` (or a key changed Shift): the cursor and the target
  // highlight follow. Nothing while the point is the start point. Answers whether it was
  // not the start point.
  bool Update(POINT point, bool shift);
  // The drag ends; with `drop`, at `point`, the transfer runs when there is a target.
  void End(bool drop, POINT point);

  // The drop-target highlight of a side's list: the line under `point` (in a file list
  // only a directory line), or none.
  void Highlight(Side side, POINT point);
  void RemoveHighlight(Side side);
  int Highlighted(Side side) const { return highlight_[side == Side::Pc ? 0 : 1]; }

  bool Active() const { return active_; }
  Side Source() const { return source_; }
  bool MoveFlag() const { return move_; }
  bool Multiple() const { return multiple_; }
  // The cursor resource shown (IDCUR_*), 0 before one was chosen.
  UINT Cursor() const { return cursor_; }

 private:
  int& HighlightOf(Side side) { return highlight_[side == Side::Pc ? 0 : 1]; }
  void Changed() const {
    if (changed) changed();
  }

  CTesselView& view_;
  DragGeometry& geometry_;
  bool active_ = false;
  Side source_ = Side::Pc;
  UINT cursorBefore_ = 0;
  bool move_ = false;
  bool multiple_ = false;
  POINT start_{};
  UINT cursor_ = 0;
  int highlight_[2] = {-1, -1};
};

// The mouse of one pane list (a FileListBox or a DirTreeBox) for drags.
class ListDragMouse {
 public:
  ListDragMouse(CTesselView& view, PaneDrag& drag, Side side, bool tree)
      : view_(view), drag_(drag), side_(side), tree_(tree) {}

  // The left button went down over `line` (-1: none) at `point`. `click` lets the list
  // handle the click as it would without drags (it selects). A file list holds a click
  // on a line that is already selected back, so that the selected lines can be dragged
  // together. Answers true when a drag began: the list captures the mouse.
  bool ButtonDown(int line, POINT point, bool shift, const std::function<void()>& click);
  // The mouse moved with the button down: true when a drag takes it.
  bool MouseMove(POINT point, bool shift);
  // The button went up: a held-back click is handled now by `click` (without movement a
  // click on a selected line selects it alone); a drag ends with the drop.
  void ButtonUp(POINT point, const std::function<void()>& click);
  // The capture was taken away: the drag ends without drop.
  void CaptureLost();
  // A key went down or up: while dragging the drag follows Shift; true then.
  bool Key(bool shift);

  bool Dragging() const { return dragging_; }
  bool ClickHeldBack() const { return pendingClick_; }

 private:
  CTesselView& view_;
  PaneDrag& drag_;
  Side side_;
  bool tree_;
  bool pendingClick_ = false;
  bool dragging_ = false;
  POINT last_{};
};

}  // namespace vd
