// Typing in insert and overwrite mode, Enter, Tab, Delete, Backspace and
// deleting the selection.
#include <algorithm>
#include <cstring>
#include <string>

#include "editctl/editor.h"
#include "platform/winmsg.h"

namespace vd::quillet {

bool Editor::RoomForOne() const { return s_.charCount + s_.lineCount < s_.textLimit; }

// Puts `c` at the cursor: overwrites the character there in overwrite mode
// (a line end too: the paragraphs join), else inserts. With no character
// under the cursor (the end of the text or of a display line) overwrite
// mode inserts.
bool Editor::StoreCharacter(unsigned char c) {
  int line = s_.cursorLine;
  int column = std::min<int>(s_.cursorColumn, Length(line));
  std::string text(Text(line));
  bool overwrite = s_.insertMode == 0 && column < static_cast<int>(text.size());
  const char replaced = overwrite ? text[column] : '\0';
  if (!overwrite && !RoomForOne()) {
    SendCommand(EN_MAXTEXT);
    Beep();
    return false;
  }
  if (overwrite) {
    text[column] = static_cast<char>(c);
  } else {
    text.insert(text.begin() + column, static_cast<char>(c));
  }
  if (!SetLineText(line, text)) return false;
  if (overwrite) {
    s_.charCount += (c == '\r' ? 2 : 1) - (replaced == '\r' ? 2 : 1);  // a line end counts two
    ClearUndo();
  } else {
    s_.charCount += c == '\r' ? 2 : 1;
    RecordTyped({line, column}, 1);
  }
  s_.lastAction = ACTION_TYPED;
  s_.modified = 1;
  return true;
}

void Editor::TypeCharacter(unsigned char c, int repeat) {
  for (int n = 0; n < repeat; ++n) {
    if (HasSelection()) DeleteSelection();
    if (!StoreCharacter(c)) {
      if (n == 0) return;
      break;  // what was typed before the refusal is notified
    }
    EdReformat(s_.cursorLine, false, false);  // keeps the cursor on the typed character
    MoveRight();
  }
  NotifyChange();
}

void Editor::Enter() {
  if (HasSelection()) DeleteSelection();
  std::int32_t offset = CursorOffset();
  if (!StoreCharacter('\r')) return;
  int line = s_.cursorLine;
  if (EndsHard(line) && line == s_.lineCount - 1) InsertLine(line + 1, "", 0);
  EdReformat(line, false, false);
  EdReformat(std::min(line + 1, s_.lineCount - 1), false, false);
  GoToOffset(offset + 1);
  NotifyChange();
}

void Editor::Tab() {
  if (HasSelection()) DeleteSelection();
  if (s_.tabsToSpaces == 0) {
    TypeCharacter('\t', 1);
    return;
  }
  int x = RunWidth(s_, Text(s_.cursorLine), s_.cursorColumn);
  int stop = CharAdvance(s_, x, '\t');
  int spaces = s_.spaceWidth > 0 ? (stop - x) / s_.spaceWidth : 1;
  TypeCharacter(' ', std::max(spaces, 1));
}

void Editor::DeleteCharacterAt(Position p) {
  int line = p.line;
  std::string text(Text(line));
  char c = text[p.column];
  text.erase(text.begin() + p.column);
  if (!SetLineText(line, text)) return;
  s_.charCount -= c == '\r' ? 2 : 1;
  if (text.empty() && line > 0 && line < s_.lineCount - 1) RemoveLine(line);
  s_.modified = 1;
}

void Editor::DeleteAtCursor(bool forward) {
  std::int32_t offset = CursorOffset();
  std::int32_t target = forward ? offset : offset - 1;
  // Nothing to delete before the start or after the end of the text (told
  // from the cursor's place, without counting the whole text).
  const int last = s_.lineCount - 1;
  const bool atTextEnd = s_.cursorLine == last && s_.cursorColumn >= Length(last);
  if (target < 0 || (forward && atTextEnd)) return;
  // Delete leaves the cursor where it is: at the end of a full display line
  // it stays there rather than moving to the start of the next one.
  const bool atSoftEnd = forward && !EndsHard(s_.cursorLine) && s_.cursorColumn == Length(s_.cursorLine);
  Position p = PositionOf(target, false);
  // Behind the last character (the cursor at the end of a last line as wide
  // as the window, before the empty line that follows it) nothing is left.
  if (p.column >= Length(p.line)) return;
  char c = Text(p.line)[p.column];
  RecordDeleted(c, forward, target);
  DeleteCharacterAt(p);
  s_.lastAction = forward ? ACTION_DELETE : ACTION_BACKSPACE;
  SetCursor(PositionOf(target, false));
  EdReformat(std::max(s_.cursorLine - 1, 0), false, false);
  EdReformat(s_.cursorLine, false, false);
  SetCursor(PositionOf(target, atSoftEnd));
  NotifyChange();
}

bool Editor::DeleteSelection() {
  if (!HasSelection()) {
    s_.selectionOn = 0;
    return false;
  }
  std::int16_t live = s_.paintingLive;
  s_.paintingLive = 0;
  Position start, end;
  OrderedSelection(start, end);
  std::int32_t offset = OffsetOf(start);
  std::string block = TextBetween(start, end, true);
  ClearUndo();
  s_.undoKind = UNDO_BLOCK;
  s_.undoPosition = offset;
  s_.undoBlock = block;

  std::string head(Text(start.line), start.column);
  std::string tail(Text(end.line) + std::min(end.column, Length(end.line)));
  for (int i = end.line; i > start.line; --i) RemoveLine(i);
  SetLineText(start.line, head + tail);
  if (head.empty() && tail.empty() && s_.lineCount > 1 && start.line < s_.lineCount - 1) RemoveLine(start.line);
  Recount();
  SetCursor(PositionOf(offset, false));
  EdReformat(std::min<int>(start.line, s_.lineCount - 1), false, false);
  std::int16_t top = s_.firstVisibleLine;
  GoToOffset(offset);
  s_.firstVisibleLine = top;
  ClearSelection();
  s_.modified = 1;
  s_.paintingLive = live;
  s_.syncedLine = -1;
  if (live != 0) NotifyChange();  // a compound operation repaints once at its end
  // The host hears of the deletion itself, also inside replace, paste, swap
  // and undo, which report their own count afterwards.
  NotifyCharCount();
  return true;
}

}  // namespace vd::quillet
