// Both scroll bars: the vertical thumb is the cursor line, the horizontal
// one the offset in characters; the caret is kept inside the window.
#include <algorithm>

#include "editctl/editor.h"
#include "editctl/view.h"
#include "platform/scrollbar.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

constexpr int kHorizontalStep = 5;  // characters per line or page step

// horizontalScrollMin counts characters and is 0 or negative, while offsets are in pixels: -75
// characters of 8 pixels each allow offsets from -600 to 0.
int MinimumOffset(const EditState& s) { return s.horizontalScrollMin * s.charWidth; }

// Callers may pass an offset beyond either end, as a step from the last position does; the clamp
// brings it back between the minimum and 0.
void SetOffset(Editor& e, int offset) {
  EditState& s = e.State();
  offset = std::clamp(offset, MinimumOffset(s), 0);
  s.horizontalScroll = static_cast<std::int16_t>(offset);
  e.SetCursor(e.Cursor());  // the caret's x moves with the offset
  UpdateCaret(e);
  SyncHorizontalThumb(e);
}

}  // namespace

void SyncVerticalBar(Editor& e) {
  EditState& s = e.State();
  if (s.window == 0) return;
  // The upper end is at least 1 even for a single line, and the redraw is left to SetScrollPos.
  SetScrollRange(s.window, SB_VERT, 0, std::max(s.lineCount - 1, 1), false);
  SetScrollPos(s.window, SB_VERT, s.cursorLine, true);
  // With 10 visible lines the bar is enabled from 11 lines on.
  const bool enabled = s.lineCount - 1 >= s.visibleLines;
  EnableScrollBar(s.window, SB_VERT, enabled);
  s.verticalBarEnabled = enabled ? 1 : 0;
  s.syncedLine = s.cursorLine;
}

void SyncHorizontalThumb(Editor& e) {
  EditState& s = e.State();
  if (s.window != 0 && s.horizontalScrollMin < 0)
    SetScrollPos(s.window, SB_HORZ, -s.horizontalScroll / s.charWidth, true);
}

void SetupHorizontalBar(Editor& e) {
  EditState& s = e.State();
  const bool had = s.horizontalScrollMin < 0;
  if (s.wrapWidth > s.clientWidth) {
    const int pageColumns = s.lineLengthLimit;
    // With 40 visible columns and a limit of 100 this gives 81 / 3 - 100 = -73. The remainder of a
    // negative number is negative, so the next line subtracts -3 + 5 = 2 and reaches -75, a
    // multiple of the step; an exact -75 would go on to -80.
    int minimum = (2 * s.visibleColumns + 1) / 3 - pageColumns;
    minimum -= minimum % kHorizontalStep + kHorizontalStep;
    // Stays below 0 even for a short line limit, because a negative minimum is what marks the bar
    // as present.
    s.horizontalScrollMin = static_cast<std::int16_t>(std::min(minimum, -1));
    if (s.window != 0) {
      ShowScrollBar(s.window, SB_HORZ, true);
      SetScrollRange(s.window, SB_HORZ, 0, -s.horizontalScrollMin, true);
    }
  } else {
    s.horizontalScrollMin = 0;
    s.horizontalScroll = 0;
    if (s.window != 0) {
      SetScrollPos(s.window, SB_HORZ, 0, false);
      ShowScrollBar(s.window, SB_HORZ, false);
    }
  }
  if (had != (s.horizontalScrollMin < 0) && s.border3d != 0) {
    Erase3DFrame(e);
    Draw3DFrame(e);
  }
  SyncHorizontalThumb(e);
}

bool ScrollCaretIntoView(Editor& e) {
  EditState& s = e.State();
  const std::int16_t before = s.horizontalScroll;
  const int step = kHorizontalStep * s.charWidth;
  const std::int16_t live = s.paintingLive;
  // Held at 0 while the offset moves in steps, then put back to the earlier value rather than to
  // 1, so a caller that had already cleared it finds it unchanged.
  s.paintingLive = 0;
  while (s.caretX < 0 && s.horizontalScroll < 0) SetOffset(e, s.horizontalScroll + step);
  if (s.caretX >= s.clientWidth) {
    // Goes on to the middle of the window, not just to its edge, so that the next characters typed
    // do not scroll again. At width 400, step 40 and caret x 410, six steps bring the caret to
    // 170.
    while (s.caretX >= s.clientWidth / 2 && s.horizontalScroll > MinimumOffset(s)) {
      SetOffset(e, s.horizontalScroll - step);
    }
  }
  s.paintingLive = live;
  return s.horizontalScroll != before;
}

void OnVScroll(Editor& e, WPARAM wParam) {
  EditState& s = e.State();
  if (s.memoryReady == 0) return;
  const UINT code = LOWORD(static_cast<std::uintptr_t>(wParam));
  const int visible = std::max<int>(s.visibleLines, 1);
  switch (code) {
    case SB_LINEUP:
      if (s.readOnly != 0) e.SetCursor({s.firstVisibleLine, s.cursorColumn});
      e.MoveUp();
      break;
    case SB_LINEDOWN:
      if (s.readOnly != 0) e.SetCursor({s.firstVisibleLine + visible - 1, s.cursorColumn});
      e.MoveDown();
      break;
    case SB_PAGEUP:
      e.PageUp();
      break;
    case SB_PAGEDOWN:
      e.PageDown();
      break;
    case SB_THUMBPOSITION: {
      const int line = HIWORD(static_cast<std::uintptr_t>(wParam));
      if (line != s.cursorLine) e.ToLine(line);
      break;
    }
    default:
      return;  // thumb tracking and the end of scrolling change nothing
  }
  // RecordTyped and RecordDeleted compare this value, so typing or deleting after a scroll starts
  // a new undo run.
  s.lastAction = ACTION_SCROLLED;
  e.PlaceCaret();
  SyncVerticalBar(e);
  RefreshView(e);
}

void OnHScroll(Editor& e, WPARAM wParam) {
  EditState& s = e.State();
  if (s.memoryReady == 0) return;
  const int step = kHorizontalStep * s.charWidth;
  switch (LOWORD(static_cast<std::uintptr_t>(wParam))) {
    case SB_LINEUP:
    case SB_PAGEUP:
      SetOffset(e, s.horizontalScroll + step);
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      SetOffset(e, s.horizontalScroll - step);
      break;
    case SB_THUMBPOSITION:
      // The thumb counts characters to the right, the offset pixels to the left: position 15 at 8
      // pixels is -120, which SyncHorizontalThumb turns back into 15.
      SetOffset(e, -static_cast<int>(HIWORD(static_cast<std::uintptr_t>(wParam))) * s.charWidth);
      break;
    default:
      return;
  }
  RefreshView(e);
}

}  // namespace vd::quillet
