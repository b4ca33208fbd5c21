/*
 * Turns key messages into cursor motions, deletions and insert-mode changes on an Editor.
 * HandleKey first records Shift and Ctrl in two flags shared by all editors, then finishes a
 * pending rewrap, and only then acts on the key. Motion reads those flags and the editor state to
 * choose the step. The view is brought up to date after the cursor has moved, so scroll bar and
 * caret follow the final position.
 */
#include "editctl/keys.h"

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/view.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;

bool g_shift = false;
bool g_control = false;

bool IsMotionKey(UINT vk) {
  return vk == VK_PRIOR || vk == VK_NEXT || vk == VK_END || vk == VK_HOME || vk == VK_LEFT || vk == VK_RIGHT ||
         vk == VK_UP || vk == VK_DOWN;
}

// Pages by single steps, two fewer than the visible lines: 20 visible lines give 18 steps, two or
// fewer give none.
void Repeat(Editor& e, void (Editor::*motion)()) {
  int times = e.State().visibleLines - 2;
  for (int i = 0; i < times; ++i) (e.*motion)();
}

void Motion(Editor& e, UINT vk) {
  EditState& s = e.State();
  const bool readOnly = s.readOnly != 0;
  // While a selection is being extended, paging goes through single line moves instead of PageUp
  // and PageDown.
  const bool stepwise = s.shiftSelecting != 0 || s.mouseCaptured != 0;
  switch (vk) {
    case VK_PRIOR:
      if (stepwise) {
        Repeat(e, &Editor::MoveUp);
      } else {
        e.PageUp();
      }
      break;
    case VK_NEXT:
      if (stepwise) {
        Repeat(e, &Editor::MoveDown);
      } else {
        e.PageDown();
      }
      break;
    case VK_END:
      if (g_control || readOnly) {
        e.TextEnd();
      } else {
        e.LineEnd();
      }
      break;
    case VK_HOME:
      if (g_control || readOnly) {
        e.TextStart();
      } else {
        e.LineStart();
      }
      break;
    case VK_LEFT:
      if (g_control) {
        e.WordLeft();
      } else {
        e.MoveLeft();
      }
      break;
    case VK_RIGHT:
      if (g_control) {
        e.WordRight();
      } else {
        e.MoveRight();
      }
      break;
    case VK_UP:
      // Read-only text scrolls rather than moving a cursor inside the view: starting from the top
      // row, the step up leaves the view at once.
      if (readOnly) e.SetCursor({s.firstVisibleLine, s.cursorColumn});
      e.MoveUp();
      break;
    case VK_DOWN:
      if (readOnly && s.visibleLines > 0) e.SetCursor({s.firstVisibleLine + s.visibleLines - 1, s.cursorColumn});
      e.MoveDown();
      break;
    default:
      break;
  }
}

}  // namespace

bool KeyHeld(UINT vk) { return vk == VK_SHIFT ? g_shift : vk == VK_CONTROL ? g_control : false; }

void HandleKey(Editor& e, UINT message, UINT vk) {
  EditState& s = e.State();
  bool down = message == WM_KEYDOWN;
  if (vk == VK_SHIFT) g_shift = down;
  if (vk == VK_CONTROL) g_control = down;
  // Runs on key up too, so releasing Shift ends the extension before the early return below.
  if (!g_shift) s.shiftSelecting = 0;
  if (!down) return;
  if (s.rewrapPending != 0) e.EdReformat(0, true, false);
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL) return;
  if (s.mouseSelecting != 0 || s.memoryReady == 0) return;
  if (s.readOnly == 0) {
    if (vk == VK_DELETE) {
      if (e.HasSelection()) {
        e.DeleteSelection();
        s.shiftSelecting = 0;
      } else {
        e.DeleteAtCursor(true);
      }
      s.lastAction = ACTION_DELETE;
      e.PlaceCaret();
      RefreshView(e);
      return;
    }
    if (vk == VK_INSERT) {
      s.lastAction = ACTION_INSERT_TOGGLED;
      s.selectionOn = 0;
      s.insertMode = s.insertMode != 0 ? 0 : 1;
      RecreateCaret(e);
      if (s.notifyInsertKey != 0) e.SendRegistered(QVEN_INSERTKEY, s.insertMode, 0);
      return;
    }
  }
  if (!IsMotionKey(vk)) return;
  // Shift starts a selection only with a motion: a capital typed with Shift held is text.
  if (s.readOnly == 0 && g_shift && s.shiftSelecting == 0) {
    // An existing selection is extended, not restarted at the cursor.
    if (!e.HasSelection()) e.StartSelection();
    s.shiftSelecting = 1;
  }
  Motion(e, vk);
  if (!g_shift) e.ClearSelection();
  s.lastAction = ACTION_MOVED;
  e.SetCursor(e.Cursor());
  SyncVerticalBar(e);
  if (s.readOnly == 0) ScrollCaretIntoView(e);
  e.PlaceCaret();
  RefreshView(e);  // everything when the offset changed; the band as it grew or shrank
}

}  // namespace vd::quillet
