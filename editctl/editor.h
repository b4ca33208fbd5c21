// One editor control: the text buffer and its editing operations, the undo
// record, the clipboard operations, find and the macro commands, all working
// on the control's EditState.
//
// Notifications go to the notify target as window messages; the clipboard
// and the wait cursor are the event host's; time comes from TimerCount().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editctl/edit_state.h"
#include "editctl/widths.h"
#include "platform/types.h"

namespace vd::quillet {

// A (line, column) place in the text.
struct Position {
  int line = 0;
  int column = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

class Editor {
 public:
  Editor(HWND window, HWND notifyTarget, UINT controlId);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  EditState& State() { return s_; }
  const EditState& State() const { return s_; }

  // --- lifecycle and font ------------------------------------------------
  // Memory ready: the line table of 1000 entries with one empty line, text
  // limit 32768, insert mode, read-only and the default tab stops are in
  // place from creation on (a text loaded before the first size is kept).
  bool MemInit();
  // Takes a font's metrics: widths, line height, units; rescales the tab
  // stops when `rescaleTabs` (a font change of a live control).
  void SetFontMetrics(const FontMetrics& m, bool rescaleTabs);
  void SetDefaultTabStops();

  // --- lines (lines.cpp) -------------------------------------------------
  int Length(int line) const;
  const char* Text(int line) const { return s_.lines[line].text; }
  bool EndsHard(int line) const;
  bool InsertLine(int at, std::string_view text, std::uint8_t flags);
  void RemoveLine(int at);
  bool SetLineText(int line, std::string_view text);
  // Moves the characters of `line` from `column` on to a new line after it.
  bool SplitLine(int line, int column, std::uint8_t newFlags);
  // Appends `count` characters (from another line) to `line`; takes the
  // first `count` characters off `line`. Both work in place.
  bool AppendToLine(int line, const char* text, int count);
  bool DropLineStart(int line, int count);
  void FreeLines();

  // --- text in and out (buffer.cpp) --------------------------------------
  bool LoadText(const char* text, std::int32_t maxLength);
  // Inserts outside text at the cursor, which stays before it; the number
  // of stored characters inserted goes to `inserted`.
  bool InsertAtCursor(const char* text, std::int32_t* inserted = nullptr);
  // The text, with a line feed after every carriage return when
  // expand line ends is on. No NUL.
  std::string GetText() const;
  std::int32_t TextLength(bool expanded) const;
  void Recount();
  std::int32_t OffsetOf(Position p) const;
  // The place of offset `offset`; `afterPrevious` prefers the end of the line
  // holding the character before it over the start of the next line.
  Position PositionOf(std::int32_t offset, bool afterPrevious) const;
  std::int32_t CursorOffset() const;
  std::int32_t TotalOffsets() const;
  void GoToOffset(std::int32_t offset);
  void GoToLineColumn(int line, int column);
  void SelectByOffsets(std::uint32_t start, std::uint32_t end, bool moveCursor);
  bool HasSelection() const;
  bool HasSelectionBounds() const;
  // Selects offsets from..to (text order), in int32 range.
  void SelectRange(std::int32_t from, std::int32_t to);
  // The selection bounds in text order.
  void OrderedSelection(Position& start, Position& end) const;
  std::string SelectionText() const;  // outside form
  std::string TextBetween(Position from, Position to, bool outside) const;

  // --- re-wrap (reformat.cpp) --------------------------------------------
  bool EdReformat(int firstLine, bool full, bool stopAtWindow);
  // The wrap width; before the first size there is none (no line is cut).
  int WrapWidth() const { return s_.wrapWidth > 0 ? s_.wrapWidth : 0x3FFFFFFF; }

  // --- editing (editing.cpp) ---------------------------------------------
  void TypeCharacter(unsigned char c, int repeat);
  void Enter();
  void Tab();
  void DeleteAtCursor(bool forward);
  bool DeleteSelection();
  // The capacity check: may one more character be typed or pasted?
  bool RoomForOne() const;

  // --- cursor motions (motion.cpp) ---------------------------------------
  void MoveRight();
  void MoveLeft();
  void WordRight();
  void WordLeft();
  void LineStart();
  void LineEnd();
  void TextStart();
  void TextEnd();
  void MoveUp();
  void MoveDown();
  void PageDown();
  void PageUp();
  void ToLine(int n);
  void SetCursor(Position p);
  Position Cursor() const { return {s_.cursorLine, s_.cursorColumn}; }
  // Caret x and y from the cursor; keeps the cursor line in view.
  void PlaceCaret();
  void ExtendSelection();
  void ClearSelection();
  void StartSelection();

  // --- undo, clipboard, find, macros (undo.cpp, clipboard.cpp, find.cpp) --
  void ClearUndo();
  bool Undo();
  bool CanUndo() const;
  // Extends or starts the typing run for `count` characters typed at `at`.
  void RecordTyped(Position at, std::uint32_t count);
  void RecordDeleted(char c, bool forward, std::int32_t offset);
  bool Copy();
  bool Cut();
  void Paste();
  bool Swap();
  int Find(const char* pattern, bool ignoreCase);
  bool RunMacro(const char* commands);

  // --- notifications (notify.cpp) ----------------------------------------
  void SendCommand(UINT code);
  void SendRegistered(int index, WPARAM wParam, LPARAM lParam);
  void NotifyCharCount();
  void NotifyChange();  // repaint, then EN_UPDATE and EN_CHANGE
  void Repaint();
  void Beep();

 private:
  bool AllocateLines();
  Position PositionFrom(int line, std::int32_t offset, bool afterPrevious) const;
  // What the re-wrap of one line did to the lines behind it: whether it
  // made, changed or removed any, and how many it made.
  struct Behind {
    bool touched = false;
    int made = 0;
  };
  // One line of a re-wrap run; false when the run stops after it.
  bool ReformatLine(int i, bool& full, int& hardSeen, bool& changed, Behind& behind);
  void PullBack(int i, bool& changed);
  // Inserts `text` at the cursor, leaving the cursor after it; the number
  // of stored characters inserted goes to `inserted`.
  bool InsertPieces(const char* text, std::int32_t maxLength, std::int32_t& inserted);
  bool StoreCharacter(unsigned char c);
  void DeleteCharacterAt(Position p);
  void InsertBlockSelected(std::int32_t offset, const std::string& block, bool cursorAtEnd);
  void AfterUndo(int line);
  void MoveVertical(int delta);
  int PageStep() const;
  int ColumnAtX(int line, int x) const;

  EditState s_;
};

// Counts every beep of every control (MessageBeep); the front end may add a
// sound through SetBeepHandler.
unsigned BeepCount();
void SetBeepHandler(void (*handler)());

}  // namespace vd::quillet
