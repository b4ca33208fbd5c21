/*
 * Turns the mouse, keyboard, focus and drop events of one list into calls on the shared view, and
 * paints the lines from the view's form state. Lines, caret and selection live in the view, so the
 * widget keeps just its scroll place, the Shift anchor and the last button-down. Event handlers
 * that may have changed the view emit `changed`, and Sync then fits the scroll range to the new
 * line count, brings the caret into view and asks for a repaint. A drag runs through `mouse_` and
 * the shared `drag_`, with the viewport holding the mouse grab until release or CancelDrag.
 */
#include "ui/view/panelist.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "platform/eventhost.h"
#include "resources/ids.h"
#include "ui/platform/qtsurface.h"
#include "ui/resources/qtresources.h"
#include "view/listdraw.h"
#include "view/tesselview.h"
#include "view/treeclip.h"

namespace vd::ui {

// One flag for all lists, because showing the form can move the focus from one list to another.
bool PaneList::syncing = false;

namespace {

ListColours ColoursOf(const QPalette& palette) {
  const auto ref = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
  ListColours colours;
  colours.window = ref(palette.color(QPalette::Base));
  colours.windowText = ref(palette.color(QPalette::Text));
  colours.highlight = ref(palette.color(QPalette::Highlight));
  colours.highlightText = ref(palette.color(QPalette::HighlightedText));
  return colours;
}

// Screen coordinates, because a grabbed drag goes on outside this viewport, where local
// coordinates mean nothing to the other list.
POINT ScreenPoint(const QMouseEvent* event) {
  const QPoint p = event->globalPosition().toPoint();
  return POINT{p.x(), p.y()};
}

}  // namespace

PaneList::PaneList(CTesselView& view, PaneDrag& drag, Side side, Kind kind, QWidget* parent)
    : QAbstractScrollArea(parent),
      view_(view),
      drag_(drag),
      side_(side),
      kind_(kind),
      mouse_(view, drag, side, kind == Kind::Tree) {
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::Box);
  // paintEvent fills the whole viewport itself, so Qt need not clear it first.
  viewport()->setAutoFillBackground(false);
  // Files of other programs are dropped onto the palmtop's lists.
  setAcceptDrops(side == Side::Palmtop);
  viewport()->setAcceptDrops(side == Side::Palmtop);
}

// The tree's height does not depend on `font_`. Callers that divide by the result raise it to at
// least 1 first.
int PaneList::LineHeight() const {
  return kind_ == Kind::Files ? FileListLineHeight(ScreenSurface(), font_) : TreeLineHeight(ScreenSurface());
}

// This counts the form's lines, not the view's file entries. The two may differ, so code that
// indexes the entries checks their size as well.
int PaneList::Count() const {
  const SideControls& controls = view_.Form().Of(side_);
  return kind_ == Kind::Files ? controls.files.Count() : controls.tree.Count();
}

int PaneList::Caret() const {
  const SideControls& controls = view_.Form().Of(side_);
  return kind_ == Kind::Files ? controls.files.caret : controls.tree.selected;
}

void PaneList::Sync() {
  const int visible = std::max(1, viewport()->height() / std::max(1, LineHeight()));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setRange(0, std::max(0, Count() - visible));
  // Comes after setRange, because the scroll bar clamps any value to its current range: a caret on
  // a newly added line could not be reached under the old one.
  EnsureVisible(Caret());
  // The frame syncs the form on every command update: a file list showing the same as
  // before is not painted again (a tree always is).
  if (kind_ == Kind::Files && isVisible()) {
    // Taken after the scrolling above, since the first shown line is part of the digest.
    const std::uint64_t digest = ShownDigest();
    if (digest == shown_) return;
    shown_ = digest;
  } else {
    // Forgetting the digest while the list is hidden makes the first Sync after it reappears
    // repaint.
    shown_ = 0;
  }
  viewport()->update();
}

std::uint64_t PaneList::ShownDigest() const {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  const auto byte = [&h](unsigned char b) { h = (h ^ b) * 1099511628211ull; };
  const auto mix = [&](std::uint64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8) byte(static_cast<unsigned char>(v));
  };
  const auto mixText = [&](const std::string& t) {
    // The length goes in before the characters, so the name "ab" with extension "c" differs from
    // "a" with "bc".
    mix(t.size());
    for (const char c : t) byte(static_cast<unsigned char>(c));
  };
  const FileListBox& box = view_.Form().Of(side_).files;
  const FileList& list = view_.Files(side_);
  const int first = verticalScrollBar()->value();
  const int last = std::min(Count() - 1, first + viewport()->height() / std::max(1, LineHeight()));
  // What the painting depends on besides the lines themselves. Anything new that paintEvent shows
  // must be mixed in too, or Sync would hold back its repaint.
  for (const std::uint64_t v :
       {static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(last), static_cast<std::uint64_t>(Count()),
        static_cast<std::uint64_t>(box.caret), static_cast<std::uint64_t>(hasFocus()),
        static_cast<std::uint64_t>(drag_.Highlighted(side_)),
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(viewport()->width())), static_cast<std::uint64_t>(font_),
        static_cast<std::uint64_t>(palette().color(QPalette::Base).rgba())})
    mix(v);
  // A new date format changes the drawn lines while the entries stay the same.
  mixText(view_.App().DateFormat);
  for (int line = first; line <= last; ++line) {
    mix(box.IsSelected(line));
    if (line >= static_cast<int>(list.size())) continue;
    const FileEntry& e = list[static_cast<size_t>(line)];
    mixText(e.name);
    mixText(e.extension);
    mix(static_cast<std::uint64_t>(e.time));
    mix(static_cast<std::uint32_t>(e.size));
    mix(static_cast<std::uint16_t>(e.attribute));
    mix(static_cast<std::uint16_t>(e.localTime));
  }
  return h | 1;  // never 0, which stands for "not shown"
}

void PaneList::EnsureVisible(int line) {
  if (line < 0) return;
  const int visible = std::max(1, viewport()->height() / std::max(1, LineHeight()));
  QScrollBar* bar = verticalScrollBar();
  if (line < bar->value()) bar->setValue(line);
  if (line >= bar->value() + visible) bar->setValue(line - visible + 1);
}

int PaneList::LineAt(const QPoint& p) const {
  const int line = verticalScrollBar()->value() + p.y() / std::max(1, LineHeight());
  return line >= 0 && line < Count() ? line : -1;
}

QRect PaneList::LineRect(int line) const {
  const int h = LineHeight();
  return QRect(0, (line - verticalScrollBar()->value()) * h, viewport()->width(), h);
}

void PaneList::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const ListColours colours = ColoursOf(palette());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  QtSurface surface(painter);
  const SideControls& controls = view_.Form().Of(side_);
  const int h = LineHeight();
  const int first = verticalScrollBar()->value();
  const bool focused = hasFocus();
  // Bottom up, so a glyph reaching below its line is not covered by the next line.
  const int last = std::min(Count() - 1, first + viewport()->height() / std::max(1, h));
  for (int line = last; line >= first; --line) {
    DrawItem item;
    item.line = line;
    const QRect r = LineRect(line);
    item.rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    item.action = ODA_DRAWENTIRE;
    if (kind_ == Kind::Files) {
      if (controls.files.IsSelected(line)) item.state |= ODS_SELECTED;
      if (focused && controls.files.caret == line) item.state |= ODS_FOCUS;
      const FileList& list = view_.Files(side_);
      // A line the form counts but the view has no entry for is drawn with a null entry rather
      // than read past the end.
      const FileEntry* entry = line < static_cast<int>(list.size()) ? &list[static_cast<size_t>(line)] : nullptr;
      DrawFileListLine(surface, item, entry, side_, view_.App().DateFormat, font_, colours);
    } else {
      if (controls.tree.selected == line) item.state |= ODS_SELECTED | (focused ? ODS_FOCUS : 0);
      // The images are blended onto the window colour, so a palette change needs new ones. The
      // emptiness test covers the first paint, when the remembered colour may match by chance.
      if (folders_.pixels.empty() || foldersGround_ != colours.window) {
        folders_ = CoreBitmap(res::IDB_FOLDERS, 16, colours.window);
        foldersGround_ = colours.window;
      }
      DrawTreeLine(surface, item, controls.tree, view_.Tree(side_), side_, font_, colours,
                   folders_.pixels.empty() ? nullptr : &folders_);
    }
  }
  // The drop target: a one-pixel frame in the highlight colour, its bottom edge inside
  // the list.
  const int target = drag_.Highlighted(side_);
  // The highlighted line is kept per side, not per list, so of the side's file list and tree only
  // the one in use draws the frame.
  if (target >= first && target <= last && view_.InTreeMode(side_) == (kind_ == Kind::Tree)) {
    const QRect r = LineRect(target);
    surface.FrameRect(RECT{r.left(), r.top(), r.right() + 1, std::min(r.bottom() + 1, viewport()->height())},
                      colours.highlight);
  }
}

void PaneList::MoveCaret(int line, Qt::KeyboardModifiers modifiers) {
  if (line < 0 || line >= Count()) return;
  SideControls& controls = view_.Form().Of(side_);
  if (kind_ == Kind::Tree) {
    view_.OnTreeSelChange(side_, line);
  } else {
    FileListBox& box = controls.files;
    if (modifiers & Qt::ShiftModifier) {
      if (anchor_ < 0) anchor_ = std::max(box.caret, 0);
      if (!(modifiers & Qt::ControlModifier)) box.ClearSelection();
      for (int i = std::min(anchor_, line); i <= std::max(anchor_, line); ++i) box.SetSelected(i, true);
    } else if (modifiers & Qt::ControlModifier) {
      box.SetSelected(line, !box.IsSelected(line));
      anchor_ = line;
    } else {
      box.ClearSelection();
      box.SetSelected(line, true);
      anchor_ = line;
    }
    // The caret and selection must be in place before the view is notified, since the call passes
    // only the side.
    box.caret = line;
    view_.OnFileSelChange(side_);
  }
  EnsureVisible(line);
  emit changed();
}

void PaneList::mousePressEvent(QMouseEvent* event) {
  // Taking the focus first lets focusInEvent tell the view which side is active before the click
  // is handled.
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  pressLine_ = LineAt(event->position().toPoint());
  pressModifiers_ = event->modifiers();
  shiftKey_ = (event->modifiers() & Qt::ShiftModifier) != 0;
  // The click is passed as a callback because `mouse_` may hold it back until the button goes up.
  // The line and modifiers are therefore kept in members, so the release applies them as they were
  // at the press.
  if (mouse_.ButtonDown(pressLine_, ScreenPoint(event), shiftKey_, [this] { MoveCaret(pressLine_, pressModifiers_); }))
    viewport()->grabMouse();  // the scroll area itself drops mouse events: the viewport takes them
  ShowDragCursor();
}

void PaneList::mouseMoveEvent(QMouseEvent* event) {
  const bool shift = shiftKey_ || (event->modifiers() & Qt::ShiftModifier);
  if (!mouse_.MouseMove(ScreenPoint(event), shift)) return QAbstractScrollArea::mouseMoveEvent(event);
  ShowDragCursor();
}

void PaneList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  // The grab is released before the drop runs: while it is held, a box opened by the drop would
  // get no mouse input.
  if (mouse_.Dragging()) viewport()->releaseMouse();
  // The drop may run a whole copy: the list shows its own cursor meanwhile.
  mouse_.ButtonUp(ScreenPoint(event), [this] { MoveCaret(pressLine_, pressModifiers_); });
  ShowDragCursor();
  emit changed();
}

void PaneList::ShowDragCursor() {
  if (drag_.Active() && mouse_.Dragging() && drag_.Cursor() != 0)
    viewport()->setCursor(ResCursor(drag_.Cursor()));
  else
    viewport()->unsetCursor();
}

// Does nothing unless a drag is under way, so hiding and losing the focus can both call it.
void PaneList::CancelDrag() {
  if (!mouse_.Dragging()) return;
  viewport()->releaseMouse();
  mouse_.CaptureLost();
  ShowDragCursor();
}

void PaneList::hideEvent(QHideEvent* event) {
  CancelDrag();
  QAbstractScrollArea::hideEvent(event);
}

// Qt sends this in place of the second press, so the line is worked out anew instead of taken from
// `pressLine_`. The file notification carries no line, so the caret is set first.
void PaneList::mouseDoubleClickEvent(QMouseEvent* event) {
  const int line = LineAt(event->position().toPoint());
  if (line < 0) return;
  if (kind_ == Kind::Tree) {
    view_.OnTreeDoubleClick(side_, line);
  } else {
    view_.Form().Of(side_).files.caret = line;
    view_.OnFileDoubleClick(side_);
  }
  emit changed();
}

void PaneList::keyPressEvent(QKeyEvent* event) {
  // While dragging, keys only change the drag: Shift switches between move and copy.
  if (event->key() == Qt::Key_Shift) shiftKey_ = true;
  if (mouse_.Key(shiftKey_ || (event->modifiers() & Qt::ShiftModifier))) {
    ShowDragCursor();
    return;
  }
  // A tree ignores keys while the program is busy (a scan or a link call runs).
  if (kind_ == Kind::Tree && BusyCursorCount() > 0) return;
  // The modifiers must be exactly Control; with Shift held as well, the key goes on to the tests
  // below.
  if (kind_ == Kind::Tree && event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier) {
    CopyTreeToClipboard(view_.Tree(side_), side_);
    return;
  }
  const int caret = std::max(Caret(), 0);
  // One line less than fits, so a page step keeps a line of the old page in view: 11 when 12 fit.
  const int page = std::max(1, viewport()->height() / std::max(1, LineHeight()) - 1);
  int target = -1;
  switch (event->key()) {
    case Qt::Key_Up:
      target = caret - 1;
      break;
    case Qt::Key_Down:
      target = caret + 1;
      break;
    case Qt::Key_PageUp:
      target = std::max(0, caret - page);
      break;
    case Qt::Key_PageDown:
      target = std::min(Count() - 1, caret + page);
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = Count() - 1;
      break;
    default:
      break;
  }
  // Up on the first line gives -1, the same as no movement key, and falls through to the base
  // class. Down on the last line gives Count(), which MoveCaret ignores.
  if (target >= 0) {
    MoveCaret(target, event->modifiers());
    return;
  }
  const QString text = event->text();
  // Only printable ASCII reaches the view's character search. Space, plus, minus, star and Control
  // combinations go to the base class.
  if (text.size() == 1 && text[0].isPrint() && !text[0].isSpace() && !(event->modifiers() & Qt::ControlModifier) &&
      text[0].unicode() < 128 && text[0] != QLatin1Char('+') && text[0] != QLatin1Char('-') &&
      text[0] != QLatin1Char('*')) {
    if (view_.OnCharToItem(side_, static_cast<char>(text[0].unicode()))) {
      EnsureVisible(Caret());
      emit changed();
      return;
    }
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void PaneList::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift) shiftKey_ = false;
  // The release of Shift itself may still report Shift among its modifiers, so they are not
  // consulted for that key.
  if (mouse_.Key(shiftKey_ || (event->key() != Qt::Key_Shift && (event->modifiers() & Qt::ShiftModifier)))) {
    ShowDragCursor();
    return;
  }
  QAbstractScrollArea::keyReleaseEvent(event);
}

// Checked on enter, on every move and again on the drop, because the link may go or the program
// become busy while the files hover. Addresses that are not local files are left out, so a mixed
// drop yields just its local ones.
std::vector<std::string> PaneList::DroppedPaths(const QMimeData* data) const {
  std::vector<std::string> paths;
  if (side_ != Side::Palmtop || !data || !data->hasUrls() || !view_.Link().IsConnected() || BusyCursorCount() > 0)
    return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}

namespace {

// Files of another program are only ever copied: the answer is "copy" whatever the other
// program proposes (a move would let it delete its files, also those not copied), and a
// drag that cannot copy is refused.
bool AcceptAsCopy(QDropEvent* event) {
  if (!(event->possibleActions() & Qt::CopyAction)) return false;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

}  // namespace

void PaneList::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedPaths(event->mimeData()).empty()) AcceptAsCopy(event);
}

void PaneList::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedPaths(event->mimeData()).empty()) AcceptAsCopy(event);
}

void PaneList::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedPaths(event->mimeData());
  // Accepting comes last, so the other program is told "copy" only when there are paths and a
  // handler to take them.
  if (paths.empty() || !drag_.copyFromOutside || !AcceptAsCopy(event)) return;
  drag_.copyFromOutside(paths);
  emit changed();
}

void PaneList::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // While the form is showing the view's state, reporting the focus back would change that state
  // and start another round of showing it.
  if (!syncing) {
    view_.OnListFocus(side_);
    emit changed();
  }
  viewport()->update();
}

void PaneList::focusOutEvent(QFocusEvent* event) {
  // Another window took the focus (a box, another program): the drag ends without drop.
  CancelDrag();
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();  // the focus rectangle goes
}

void PaneList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new height changes how many lines fit, so the page step and scroll range must be worked out
  // again.
  Sync();
}

}  // namespace vd::ui
