// Mouse selection: button down places the cursor, moves with the button down
// extend the selection (the mouse is captured and a 100 ms timer scrolls
// while the mouse is outside), a double click selects a word.
#include <algorithm>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/view.h"
#include "platform/caret.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

int PointX(LPARAM lParam) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))); }
int PointY(LPARAM lParam) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))); }

// The text place under client point (x, y): the row's line (not past the
// last), and the column whose character the click passed at least half-way.
Position PlaceAt(const Editor& e, int x, int y) {
  const EditState& s = e.State();
  const int line = std::min(s.firstVisibleLine + std::max(y, 0) / s.lineHeight, s.lineCount - 1);
  const char* text = e.Text(line);
  const int end = e.EndsHard(line) ? e.Length(line) - 1 : e.Length(line);
  const int lx = x - s.horizontalScroll;
  int at = 0;
  for (int c = 0; c < end; ++c) {
    const int next = CharAdvance(s, at, static_cast<unsigned char>(text[c]));
    if (next > lx) return {line, 2 * (lx - at) < next - at ? c : c + 1};
    at = next;
  }
  return {line, end};
}

void ExtendTo(Editor& e, Position before) {
  EditState& s = e.State();
  if (e.Cursor() == before) return;
  s.selectionOn = 1;
  e.ExtendSelection();
}

void EndCapture(Editor& e) {
  EditState& s = e.State();
  if (s.mouseCaptured == 0) return;
  KillTimer(s.window, kMouseTimerId);
  s.timer = 0;
  s.mouseCaptured = 0;
  if (GetCapture() == s.window) ReleaseCapture();
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void OnLButtonDown(Editor& e, LPARAM lParam) {
  EditState& s = e.State();
  if (GetFocus() != s.window) SetFocus(s.window);
  if (s.readOnly != 0 || s.memoryReady == 0) return;
  s.mouseX = static_cast<std::int16_t>(PointX(lParam));
  s.mouseY = static_cast<std::int16_t>(PointY(lParam));
  if (s.caretShown != 0) {
    HideCaret(s.window);
    s.caretShown = 0;
  }
  e.ClearSelection();
  s.mouseSelecting = 1;
  e.SetCursor(PlaceAt(e, s.mouseX, s.mouseY));
  e.StartSelection();
  e.PlaceCaret();
  RefreshView(e);
}

void OnMouseMove(Editor& e, WPARAM wParam, LPARAM lParam) {
  EditState& s = e.State();
  if (s.readOnly != 0 || s.mouseSelecting == 0 || (wParam & MK_LBUTTON) == 0) return;
  s.mouseX = static_cast<std::int16_t>(PointX(lParam));
  s.mouseY = static_cast<std::int16_t>(PointY(lParam));
  if (s.mouseCaptured == 0) {
    SetCapture(s.window);
    SetTimer(s.window, kMouseTimerId, kMouseTimerMs);
    s.timer = static_cast<std::int16_t>(kMouseTimerId);
    s.mouseCaptured = 1;
  }
  const int x = std::clamp<int>(s.mouseX, 0, std::max(s.clientWidth - 1, 0));
  const int y = std::clamp<int>(s.mouseY, 0, std::max(s.clientHeight - 1, 0));
  const Position before = e.Cursor();
  e.SetCursor(PlaceAt(e, x, y));
  ExtendTo(e, before);
  e.PlaceCaret();
  RefreshView(e);
}

void OnMouseTimer(Editor& e) {
  EditState& s = e.State();
  if (s.mouseCaptured == 0) return;
  const Position before = e.Cursor();
  const char under = e.Text(s.cursorLine)[s.cursorColumn];
  if (s.mouseY < 0) {
    e.MoveUp();
  } else if (s.mouseY > s.clientHeight - s.lineHeight) {
    e.MoveDown();
  } else if (s.mouseX > s.clientWidth) {
    if (under != '\r' && under != '\0') e.MoveRight();
  } else if (s.mouseX < 0) {
    if (s.cursorColumn > 0) e.MoveLeft();
  }
  ScrollCaretIntoView(e);
  ExtendTo(e, before);
  e.PlaceCaret();
  SyncVerticalBar(e);
  RefreshView(e);
}

void OnLButtonUp(Editor& e) {
  EditState& s = e.State();
  if (s.mouseSelecting == 0) return;
  s.mouseSelecting = 0;
  EndCapture(e);
  e.PlaceCaret();  // shows the caret when nothing is selected
}

void OnLButtonDblClk(Editor& e) {
  EditState& s = e.State();
  if (s.readOnly != 0) {
    e.SendRegistered(QVEN_DBLCLK, 0, 0);
    return;
  }
  if (s.mouseCaptured != 0) EndCapture(e);
  if (s.memoryReady == 0) return;
  const int line = s.cursorLine;
  const char* text = e.Text(line);
  const int end = e.EndsHard(line) ? e.Length(line) - 1 : e.Length(line);
  int from = std::min<int>(s.cursorColumn, end);
  int to = from;
  if (from < end && text[from] == ' ') {
    // On spaces: the run of spaces and the word before it.
    while (from > 0 && text[from - 1] == ' ') --from;
    while (to < end && text[to] == ' ') ++to;
    while (from > 0 && !IsSpace(text[from - 1])) --from;
  } else {
    // In a word: from its start to its end, and the spaces after it.
    while (from > 0 && !IsSpace(text[from - 1])) --from;
    while (to < end && !IsSpace(text[to])) ++to;
    while (to < end && text[to] == ' ') ++to;
  }
  if (from == to) return;
  e.SetCursor({line, from});
  e.StartSelection();
  e.SetCursor({line, to});
  s.selectionOn = 1;
  e.ExtendSelection();
  s.mouseSelecting = 0;
  e.PlaceCaret();
  RefreshView(e);
}

}  // namespace vd::quillet
