// Copy, cut, paste and swap through the event host's plain-text clipboard
// (CR LF line ends).
#include <algorithm>

#include "editctl/editor.h"
#include "platform/eventhost.h"

namespace vd::quillet {

namespace {}  // namespace

bool Editor::Copy() {
  BusyCursorScope busy;
  ClearUndo();
  if (!HasSelection()) return false;
  return SetClipboardText(SelectionText());
}

bool Editor::Cut() {
  BusyCursorScope busy;
  // The selection goes only once the clipboard has taken the text, so a failed copy leaves the
  // text as it was.
  if (!HasSelection() || !SetClipboardText(SelectionText())) return false;
  DeleteSelection();
  return true;
}

void Editor::Paste() {
  BusyCursorScope busy;
  std::optional<std::string> text = GetClipboardText();
  if (!text) return;
  // With painting off, DeleteSelection skips its own NotifyChange; the one at the end runs after
  // the old value is back.
  std::int16_t live = s_.paintingLive;
  s_.paintingLive = 0;
  bool replacing = HasSelection();
  if (replacing) DeleteSelection();
  std::int32_t before = s_.charCount;
  // Kept as an offset because re-wrapping moves line and column. Pasting "ab", CR LF, "c" at
  // offset 10 stores 4 characters, as line feeds are dropped, and the cursor ends at 14.
  std::int32_t offset = CursorOffset();
  int line = s_.cursorLine;
  std::int32_t inserted = 0;
  InsertPieces(text->c_str(), static_cast<std::int32_t>(text->size()), inserted);
  if (replacing) {
    s_.undoKind = UNDO_REPLACE;  // the deleted selection stays the block
  } else {
    ClearUndo();
    s_.undoKind = UNDO_TYPING;
  }
  s_.undoPosition = offset;
  s_.undoTyped = static_cast<std::uint32_t>(inserted);
  if (s_.charCount != before || replacing) s_.modified = 1;
  // Starts a line early, since new text can change where the line above breaks.
  EdReformat(std::max(line - 1, 0), true, false);
  ClearSelection();
  GoToOffset(offset + inserted);
  s_.paintingLive = live;
  s_.syncedLine = -1;
  PlaceCaret();
  NotifyChange();
  NotifyCharCount();
}

bool Editor::Swap() {
  BusyCursorScope busy;
  std::optional<std::string> clip = GetClipboardText();
  if (!clip || !HasSelection()) return false;
  std::int16_t live = s_.paintingLive;
  s_.paintingLive = 0;
  // Must be read before the deletion; it reaches the clipboard only after the new text is in.
  std::string old = SelectionText();
  DeleteSelection();
  std::int32_t offset = CursorOffset();
  int line = s_.cursorLine;
  std::int32_t inserted = 0;
  InsertPieces(clip->c_str(), static_cast<std::int32_t>(clip->size()), inserted);
  EdReformat(std::max(line - 1, 0), true, false);
  GoToOffset(offset + inserted);
  // Leaves the inserted text selected, so another Swap can exchange the two again.
  SelectRange(offset, offset + inserted);
  SetClipboardText(old);
  // Drops the block record that DeleteSelection made.
  ClearUndo();
  s_.undoKind = UNDO_SWAP;
  s_.undoPosition = offset;
  s_.modified = 1;
  s_.paintingLive = live;
  s_.syncedLine = -1;
  PlaceCaret();
  NotifyChange();
  NotifyCharCount();
  return true;
}

}  // namespace vd::quillet
