// The one undo record. Undoing an undo redoes: every kind turns into the kind
// that takes the text back.
#include <algorithm>

#include "editctl/editor.h"

namespace vd::quillet {

void Editor::ClearUndo() {
  s_.undoKind = UNDO_NONE;
  s_.undoPosition = 0;
  s_.undoTyped = 0;
  s_.undoChars.clear();
  s_.undoBlock.clear();
}

bool Editor::CanUndo() const { return s_.undoKind != UNDO_NONE && s_.readOnly == 0; }

void Editor::RecordTyped(Position at, std::uint32_t count) {
  if (s_.undoKind == UNDO_BLOCK) {
    // The saved block is kept, so that Undo can take out the typed characters and put the block
    // back in their place.
    s_.undoKind = UNDO_REPLACE;
    s_.undoPosition = OffsetOf(at);
    s_.undoTyped = count;
    return;
  }
  // Both tests are needed: the kind stays UNDO_TYPING after a scroll or an undo, but lastAction
  // has changed by then and the run must not grow across that.
  if (s_.undoKind == UNDO_TYPING && s_.lastAction == ACTION_TYPED) {
    s_.undoTyped += count;
    return;
  }
  ClearUndo();
  s_.undoKind = UNDO_TYPING;
  s_.undoPosition = OffsetOf(at);
  s_.undoTyped = count;
}

void Editor::RecordDeleted(char c, bool forward, std::int32_t offset) {
  UndoKind kind = forward ? UNDO_DELETE : UNDO_BACKSPACE;
  LastAction action = forward ? ACTION_DELETE : ACTION_BACKSPACE;
  if (s_.undoKind != kind || s_.lastAction != action) {
    ClearUndo();
    s_.undoKind = kind;
    s_.undoPosition = offset;
  }
  if (s_.undoChars.size() >= kUndoCharsMax) return;  // the run keeps its first 32000 characters
  // The buffer keeps the characters in text order: Delete takes them from
  // the right, Backspace from the left.
  if (forward) {
    s_.undoChars.push_back(c);
  } else {
    s_.undoChars.insert(s_.undoChars.begin(), c);
    // Each Backspace moves the start of the run left. Deleting "c" at offset 2 and then "b" at
    // offset 1 leaves "bc" with position 1, while a run of Delete keeps its first offset.
    s_.undoPosition = offset;
  }
}

void Editor::SelectRange(std::int32_t from, std::int32_t to) {
  // An offset where two display lines meet can name the end of one or the start of the next, so
  // the two ends are looked up with opposite flags.
  Position a = PositionOf(from, false);
  Position b = PositionOf(to, true);
  s_.selStartLine = s_.anchorLine = static_cast<std::int16_t>(a.line);
  s_.selStartColumn = s_.anchorColumn = static_cast<std::int16_t>(a.column);
  s_.selEndLine = static_cast<std::int16_t>(b.line);
  s_.selEndColumn = static_cast<std::int16_t>(b.column);
  s_.selectionOn = from == to ? 0 : 1;
}

// Inserts `block` at `offset`, re-wraps, selects it and makes the record a
// typing run covering it.
void Editor::InsertBlockSelected(std::int32_t offset, const std::string& block, bool cursorAtEnd) {
  GoToOffset(offset);
  // Read before the insertion, since the re-wrap has to begin near where the block starts.
  int line = s_.cursorLine;
  std::int32_t inserted = 0;
  InsertPieces(block.c_str(), static_cast<std::int32_t>(block.size()), inserted);
  EdReformat(std::max(line - 1, 0), true, false);
  ClearUndo();
  s_.undoKind = UNDO_TYPING;
  s_.undoPosition = offset;
  // Takes the count that InsertPieces reports, not the block's size, so the record and the
  // selection cover what really went in.
  s_.undoTyped = static_cast<std::uint32_t>(inserted);
  s_.modified = 1;
  GoToOffset(cursorAtEnd ? offset + inserted : offset);
  SelectRange(offset, offset + inserted);
}

void Editor::AfterUndo(int line) {
  EdReformat(std::max(line - 1, 0), true, false);
  // InsertBlockSelected leaves a typing record behind; with this action set, the next typed
  // character starts its own record instead of extending that one.
  s_.lastAction = ACTION_UNDO;
  s_.syncedLine = -1;
  NotifyChange();
  NotifyCharCount();
}

bool Editor::Undo() {
  if (s_.readOnly != 0 || s_.undoKind == UNDO_NONE) return false;
  std::int16_t live = s_.paintingLive;
  s_.paintingLive = 0;
  // Taken before the switch, because the cases below replace the record and change the lines.
  const std::int32_t at = s_.undoPosition;
  const int line = PositionOf(at, false).line;
  bool done = true;
  switch (s_.undoKind) {
    case UNDO_BLOCK:
    case UNDO_RETYPE: {
      std::string block = s_.undoBlock;
      InsertBlockSelected(at, block, false);
      break;
    }
    case UNDO_TYPING:
      // "abc" typed at offset 10 is selected as 10 to 13 and deleted, which leaves it in
      // undoBlock. The next Undo finds UNDO_RETYPE, inserts it at 10 again and makes a typing
      // record of 3 characters, so the two kinds alternate.
      SelectRange(at, at + static_cast<std::int32_t>(s_.undoTyped));
      DeleteSelection();  // saves the run as the block
      s_.undoKind = UNDO_RETYPE;
      s_.undoPosition = at;
      break;
    case UNDO_REPLACE: {
      // The copy is essential: DeleteSelection saves the typed text into the same undoBlock.
      std::string block = s_.undoBlock;
      SelectRange(at, at + static_cast<std::int32_t>(s_.undoTyped));
      DeleteSelection();
      InsertBlockSelected(at, block, false);
      break;
    }
    case UNDO_DELETE:
    case UNDO_BACKSPACE: {
      std::string chars = s_.undoChars;
      // Read before InsertBlockSelected changes the kind. The cursor returns to where it was:
      // behind the characters after Backspace, before them after Delete.
      bool atEnd = s_.undoKind == UNDO_BACKSPACE;
      std::uint8_t mode = s_.insertMode;
      // In overwrite mode the restored characters would replace the text behind them.
      s_.insertMode = 1;
      InsertBlockSelected(at, chars, atEnd);
      s_.insertMode = mode;
      break;
    }
    case UNDO_SWAP:
      done = Swap();
      break;
    case UNDO_NONE:
      done = false;
      break;
  }
  s_.paintingLive = live;
  if (done) AfterUndo(line);
  PlaceCaret();
  return done;
}

}  // namespace vd::quillet
