// Cursor motions, keeping the cursor in view, and the selection model.
//
// The cursor lies on a character of its line or on the line's terminating
// NUL; on a line that ends with a carriage return it never goes past it.
#include <algorithm>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/view.h"

namespace vd::quillet {

namespace {
// Ends hard lines (CR) and soft or last lines (NUL) alike, so motions can test the character under
// the cursor without calling EndsHard.
bool IsLineEnd(char c) { return c == '\0' || c == '\r'; }
}  // namespace

// Every motion here ends in this call, which clamps the place, scrolls the view to it and derives
// row and caret from the result. It needs at least one line, as the upper clamp bound is lineCount
// - 1.
void Editor::SetCursor(Position p) {
  int line = std::clamp(p.line, 0, s_.lineCount - 1);
  int column = std::clamp(p.column, 0, Length(line));
  if (EndsHard(line)) column = std::min(column, Length(line) - 1);
  s_.cursorLine = static_cast<std::int16_t>(line);
  s_.cursorColumn = static_cast<std::int16_t>(column);
  if (s_.paintingLive != 0) {
    int visible = std::max<int>(s_.visibleLines, 1);
    if (line < s_.firstVisibleLine) s_.firstVisibleLine = static_cast<std::int16_t>(line);
    if (line >= s_.firstVisibleLine + visible) s_.firstVisibleLine = static_cast<std::int16_t>(line - visible + 1);
  }
  s_.cursorRow = static_cast<std::int16_t>(line - s_.firstVisibleLine);
  // caretX is a window x with the scroll offset added; callers that want the x within the text
  // subtract horizontalScroll again.
  s_.caretX = static_cast<std::int16_t>(RunWidth(s_, Text(line), column) + s_.horizontalScroll);
  s_.caretY = static_cast<std::int16_t>(s_.cursorRow * s_.lineHeight);
  // During a drag or shifted motion, any cursor change carries the free end of the selection
  // along.
  if (s_.mouseSelecting != 0 || s_.shiftSelecting != 0) ExtendSelection();
}

// Setting the cursor to its own place recomputes row, caret and view after the text or scroll
// changed. Hosts receive column and line counted from 1.
void Editor::PlaceCaret() {
  SetCursor(Cursor());
  UpdateCaret(*this);
  if (s_.notifyColRow != 0) SendRegistered(QVEN_COLROWPOS, static_cast<WPARAM>(s_.cursorColumn + 1), s_.cursorLine + 1);
}

void Editor::StartSelection() {
  s_.selStartLine = s_.selEndLine = s_.anchorLine = s_.cursorLine;
  s_.selStartColumn = s_.selEndColumn = s_.anchorColumn = s_.cursorColumn;
}

// The start stays at the anchor even when the cursor lies before it, so start and end may be in
// reverse text order. Returning to the anchor turns the selection off.
void Editor::ExtendSelection() {
  s_.selStartLine = s_.anchorLine;
  s_.selStartColumn = s_.anchorColumn;
  s_.selEndLine = s_.cursorLine;
  s_.selEndColumn = s_.cursorColumn;
  s_.selectionOn = HasSelectionBounds() ? 1 : 0;
}

bool Editor::HasSelectionBounds() const {
  return s_.selStartLine != s_.selEndLine || s_.selStartColumn != s_.selEndColumn;
}

void Editor::ClearSelection() {
  s_.selectionOn = 0;
  s_.selStartLine = s_.selEndLine = s_.cursorLine;
  s_.selStartColumn = s_.selEndColumn = s_.cursorColumn;
}

void Editor::MoveRight() {
  int line = s_.cursorLine;
  char c = Text(line)[s_.cursorColumn];
  if (IsLineEnd(c)) {
    if (line < s_.lineCount - 1) SetCursor({line + 1, 0});
    return;
  }
  SetCursor({line, s_.cursorColumn + 1});
}

void Editor::MoveLeft() {
  if (s_.cursorColumn > 0) {
    SetCursor({s_.cursorLine, s_.cursorColumn - 1});
  } else if (s_.cursorLine > 0) {
    SetCursor({s_.cursorLine - 1, Length(s_.cursorLine - 1)});  // SetCursor keeps it before a CR
  }
}

// Stops just after the next space, at a line end or on entering another line: in "ab cd" column 0
// leads to 3.
void Editor::WordRight() {
  for (;;) {
    Position before = Cursor();
    MoveRight();
    if (Cursor() == before) return;  // end of the text
    char c = Text(s_.cursorLine)[s_.cursorColumn];
    if (c == ' ') break;
    if (IsLineEnd(c) || s_.cursorLine != before.line) return;
  }
  MoveRight();
}

// The first step left gets off a word's start, so repeated calls progress: in "ab cd" column 5
// leads to 3, then to 0.
void Editor::WordLeft() {
  Position before = Cursor();
  MoveLeft();
  if (Cursor() == before || s_.cursorColumn == 0 || IsLineEnd(Text(s_.cursorLine)[s_.cursorColumn])) return;
  while (s_.cursorColumn > 0) {
    MoveLeft();
    if (Text(s_.cursorLine)[s_.cursorColumn] == ' ') {
      MoveRight();
      return;
    }
  }
}

void Editor::LineStart() {
  // Reset before SetCursor, which adds the offset into caretX.
  s_.horizontalScroll = 0;
  SetCursor({s_.cursorLine, 0});
}

void Editor::LineEnd() { SetCursor({s_.cursorLine, Length(s_.cursorLine)}); }

void Editor::TextStart() {
  s_.firstVisibleLine = 0;
  SetCursor({0, 0});
}

void Editor::TextEnd() {
  int visible = std::max<int>(s_.visibleLines, 1);
  s_.firstVisibleLine = static_cast<std::int16_t>(std::max(s_.lineCount - visible, 0));
  SetCursor({s_.lineCount - 1, 0});
  LineEnd();
}

// Returns the first column whose left edge is at or beyond x, without rounding to the nearer one:
// with characters 10 wide, x = 15 gives column 2.
int Editor::ColumnAtX(int line, int x) const {
  const char* text = Text(line);
  int n = Length(line);
  int end = EndsHard(line) ? n - 1 : n;
  int at = 0;
  for (int c = 0; c < end; ++c) {
    if (at >= x) return c;
    at = CharAdvance(s_, at, static_cast<unsigned char>(text[c]));
  }
  return end;
}

void Editor::MoveVertical(int delta) {
  int line = s_.cursorLine + delta;
  if (line < 0 || line >= s_.lineCount) return;
  // The x comes from the current caret and is not remembered, so crossing a short line loses the
  // former column.
  int x = s_.caretX - s_.horizontalScroll;
  SetCursor({line, ColumnAtX(line, x)});
}

void Editor::MoveUp() { MoveVertical(-1); }
void Editor::MoveDown() { MoveVertical(1); }

// A page moves by the visible lines less two, and by at least one line: in a
// window of fewer than three lines (or of none, before its first size) the
// page keys still move towards their end of the text and never past it.
int Editor::PageStep() const { return std::max<int>(s_.visibleLines - 2, 1); }

void Editor::PageDown() {
  int last = s_.lineCount - 1;
  if (s_.cursorLine == last) return;
  int visible = std::max<int>(s_.visibleLines, 1);
  int x = s_.caretX - s_.horizontalScroll;
  int top = std::max(std::min(s_.lineCount - visible, s_.cursorLine + PageStep()), 0);
  // The last page is already showing, so the cursor goes to the last line: 100 lines, 20 visible,
  // cursor 90 gives min(80, 108) = 80.
  if (top == s_.firstVisibleLine) {
    SetCursor({last, ColumnAtX(last, x)});
    return;
  }
  s_.firstVisibleLine = static_cast<std::int16_t>(top);
  SetCursor({top, ColumnAtX(top, x)});
}

void Editor::PageUp() {
  if (s_.cursorLine == 0) return;
  int x = s_.caretX - s_.horizontalScroll;
  int from = s_.cursorLine == s_.lineCount - 1 ? s_.firstVisibleLine : s_.cursorLine;
  int top = std::max(from - PageStep(), 0);
  s_.firstVisibleLine = static_cast<std::int16_t>(top);
  SetCursor({top, ColumnAtX(top, x)});
}

void Editor::ToLine(int n) {
  n = std::clamp(n, 0, s_.lineCount - 1);
  int visible = std::max<int>(s_.visibleLines, 1);
  int x = s_.caretX - s_.horizontalScroll;
  s_.firstVisibleLine = static_cast<std::int16_t>(std::max(std::min(n, s_.lineCount - visible), 0));
  SetCursor({n, ColumnAtX(n, x)});
}

void Editor::GoToLineColumn(int line, int column) {
  line = std::clamp(line, 0, s_.lineCount - 1);
  SetCursor({line, 0});
  int end = EndsHard(line) ? Length(line) - 1 : Length(line);
  SetCursor({line, std::min(column, end)});
}

}  // namespace vd::quillet
