/*
 * Turns mouse events on the two pane lists into a single drag between them. ListDragMouse decides
 * at button down whether a press is a plain click or may become a drag, then hands movement, Shift
 * changes and the end to PaneDrag. PaneDrag picks the cursor, marks a line on the opposite side
 * and, on a drop, opens the marked directory there before it calls transfer with the source side
 * active again. Begin has to come first, since Update and End do nothing while no drag is active.
 */
#include "view/panedrag.h"

#include "platform/eventhost.h"
#include "resources/ids.h"
#include "view/tesselview.h"

namespace vd {

PaneDrag::PaneDrag(CTesselView& view, DragGeometry& geometry) : view_(view), geometry_(geometry) {}

void PaneDrag::Begin(bool shift, POINT point) {
  source_ = view_.ActiveSide();
  cursorBefore_ = GetCursor();
  move_ = shift;
  multiple_ = !view_.InTreeMode(source_) && view_.Form().Of(source_).files.SelectedCount() > 1;
  start_ = point;
  // Zero differs from the cursors Update chooses, so the first real movement sets one.
  cursor_ = 0;
  active_ = true;
}

bool PaneDrag::Update(POINT point, bool shift) {
  if (!active_ || point == start_) return false;
  move_ = shift;
  UINT chosen = move_ ? (multiple_ ? res::IDCUR_MOVE_SEVERAL : res::IDCUR_MOVE_ONE)
                      : (multiple_ ? res::IDCUR_COPY_SEVERAL : res::IDCUR_COPY_ONE);
  const Side target = OtherSide(source_);
  const bool inTarget = geometry_.InList(target, point);
  if (!inTarget) RemoveHighlight(target);
  if (!geometry_.InList(source_, point)) {
    if (inTarget)
      Highlight(target, point);
    else
      chosen = res::IDCUR_NO_DROP;
  }
  if (chosen != cursor_) {
    cursor_ = chosen;
    SetCursor(chosen);
    Changed();
  }
  return true;
}

void PaneDrag::Highlight(Side side, POINT point) {
  const int line = geometry_.LineAt(side, point);
  int& highlighted = HighlightOf(side);
  if (line < 0) {
    RemoveHighlight(side);
    return;
  }
  if (line == highlighted) return;
  // The old line is unmarked before the directory test, so moving from a directory line to a file
  // line leaves no highlight.
  RemoveHighlight(side);
  if (!view_.InTreeMode(side)) {
    const FileList& files = view_.Files(side);
    if (static_cast<size_t>(line) >= files.size() || !files[static_cast<size_t>(line)].IsDirectory()) return;
  }
  highlighted = line;
  Changed();
}

void PaneDrag::RemoveHighlight(Side side) {
  int& highlighted = HighlightOf(side);
  if (highlighted < 0) return;
  highlighted = -1;
  Changed();
}

void PaneDrag::End(bool drop, POINT point) {
  if (!active_) return;
  active_ = false;
  SetCursor(cursorBefore_);
  cursor_ = 0;
  const Side source = source_;
  const Side target = OtherSide(source);
  const int line = Highlighted(target);
  RemoveHighlight(target);
  Changed();
  if (!drop) return;
  // The source's selection, which activating the target side takes away.
  const bool sourceTree = view_.InTreeMode(source);
  const std::vector<int> lines = view_.Form().Of(source).files.SelectedLines();
  const int treeLine = view_.Form().Of(source).tree.selected;
  if (view_.InTreeMode(target)) {
    // A tree needs a marked line as its target, while a file list also takes a drop beside its
    // directory lines, into its current directory.
    if (line < 0) return;
    view_.OnTreeSelChange(target, line);
  } else if (line < 0) {
    if (!geometry_.InList(target, point)) return;
  } else {
    FileListBox& box = view_.Form().Of(target).files;
    box.ClearSelection();
    box.SetSelected(line, true);
    box.caret = line;
    view_.OpenCaretEntry(target);
  }
  view_.SetActiveSide(source);
  view_.FocusActivePane();
  if (sourceTree) {
    view_.Form().Of(source).tree.selected = treeLine;
  } else {
    FileListBox& box = view_.Form().Of(source).files;
    // FocusActivePane selects the caret line when nothing is selected, so the list is cleared
    // before the saved lines are set again.
    box.ClearSelection();
    for (int i : lines) box.SetSelected(i, true);
  }
  if (transfer) transfer(move_);
}

bool ListDragMouse::ButtonDown(int line, POINT point, bool shift, const std::function<void()>& click) {
  pendingClick_ = false;
  dragging_ = false;
  const bool connected = view_.Link().IsConnected();
  if (tree_) {
    click();
    const TreeList& list = view_.Form().Of(side_).tree;
    if (list.Count() == 0 || list.selected < 0 || !connected || line != list.selected) return false;
  } else {
    const FileListBox& box = view_.Form().Of(side_).files;
    // With Shift already down a file list treats the press as a plain click, so a move there
    // starts with Shift pressed during the drag.
    if (box.SelectedCount() == 0 || box.Count() == 0 || box.caret < 0 || !connected || shift) {
      click();
      return false;
    }
    pendingClick_ = line >= 0 && box.IsSelected(line);
    if (!pendingClick_) {
      click();
      if (line < 0 || box.caret != line) return false;
    }
  }
  dragging_ = true;
  last_ = point;
  drag_.Begin(shift, point);
  return true;
}

bool ListDragMouse::MouseMove(POINT point, bool shift) {
  if (!dragging_) return false;
  last_ = point;
  // Once the mouse has left the start point the held-back click is a drag, not a click:
  // the selected lines travel together.
  if (drag_.Update(point, shift)) pendingClick_ = false;
  return true;
}

void ListDragMouse::ButtonUp(POINT point, const std::function<void()>& click) {
  // Without movement the point is still in the source list, so the End below finds no target and
  // transfers nothing.
  if (pendingClick_) click();
  pendingClick_ = false;
  if (!dragging_) return;
  dragging_ = false;
  drag_.End(true, point);
}

void ListDragMouse::CaptureLost() {
  pendingClick_ = false;
  if (!dragging_) return;
  dragging_ = false;
  drag_.End(false, last_);
}

bool ListDragMouse::Key(bool shift) {
  if (!dragging_) return false;
  drag_.Update(last_, shift);
  return true;
}

}  // namespace vd
