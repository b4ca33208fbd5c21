// The editor control's data model: the line table of display lines and the
// state record of one editor window.
//
// The text is a sequence of display lines, each its own NUL-terminated block.
// A hard line end (paragraph end) is a single carriage return stored as the
// last character of its line; a line without one continues on the next line
// (a soft break). Line feeds are never stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace vd {
class Surface;
}

namespace vd::quillet {

// Called by a print job instead of drawing a text token: device x and y, the
// characters and their number.
using TextOutHook = void (*)(int x, int y, const char* text, int count);

// Stands for the character under the cursor while lines are re-wrapped; it can
// never be typed. (The cursor is tracked by its character offset instead, so
// the code never appears in a stored line.)
inline constexpr char CURSOR_MARK = 1;

// LineEntry::flags.
inline constexpr std::uint8_t LINE_HARD_END = 0x08;  // the line ends with a carriage return
inline constexpr std::uint8_t LINE_REWRAP = 0x40;    // re-wrap stops after this paragraph

// Limits.
inline constexpr int kMaxLines = 32000;
inline constexpr int kLineTableStep = 1000;
inline constexpr int kDefaultLineLengthLimit = 1024;
inline constexpr std::int32_t kMemInitTextLimit = 32768;
inline constexpr std::int32_t kSetTextLimit = 262144;
inline constexpr std::size_t kUndoCharsMax = 32000;
inline constexpr std::size_t kPatternMax = 1024;
inline constexpr std::size_t kTitleMax = 63;
inline constexpr int kTabStopCount = 8;

// The kinds of the one undo record.
enum UndoKind : std::int16_t {
  UNDO_NONE = 0,
  UNDO_BLOCK,
  UNDO_TYPING,
  UNDO_REPLACE,
  UNDO_DELETE,
  UNDO_BACKSPACE,
  UNDO_SWAP,
  UNDO_RETYPE,
};

// The last action, which decides whether an undo run continues.
enum LastAction : std::int16_t {
  ACTION_UNDO = 0,
  ACTION_TYPED = 1,
  ACTION_MOVED = 2,
  ACTION_SCROLLED = 3,
  ACTION_DELETE = 4,
  ACTION_BACKSPACE = 5,
  ACTION_INSERT_TOGGLED = 6,
};

// One display line.
struct LineEntry {
  char* text = nullptr;        // NUL-terminated; never null for a line inside the count
  std::uint16_t capacity = 0;  // bytes allocated: ((n + 4) / 4) * 4 for length n
  std::uint8_t flags = 0;      // LINE_HARD_END, LINE_REWRAP
};

// Allocated size of a line of `length` characters.
constexpr std::uint16_t LineCapacity(std::size_t length) { return static_cast<std::uint16_t>(((length + 4) / 4) * 4); }

// The state of one editor window, in the order the control keeps it. Fields of
// painting, scrolling and printing are kept here for the window parts that use
// them.
struct EditState {
  HWND window = 0;
  HWND notifyTarget = 0;
  UINT controlId = 0;
  std::int16_t caretExists = 0, caretShown = 0;
  std::int16_t verticalBarEnabled = 0;
  std::int16_t clientWidth = 0, clientHeight = 0;
  std::int16_t wrapWidth = 0;
  std::int16_t lineLengthLimit = kDefaultLineLengthLimit;
  std::int16_t horizontalScrollMin = 0;  // in characters (0 or below)
  std::int16_t border3d = 0;
  RECT frame3d{};
  std::int16_t readOnly = 0;
  std::int16_t paintingLive = 1;
  std::int16_t visibleLines = 0;
  std::int16_t lineHeight = 0;
  std::int16_t charWidth = 0;
  std::int16_t visibleColumns = 0;
  std::int16_t horizontalScroll = 0;
  std::int16_t wordWrap = 0;
  std::int16_t tabsToSpaces = 0;
  std::int16_t notifyCharCount = 0, notifyColRow = 0, notifyInsertKey = 0;
  std::int16_t syntaxColouring = 0;
  std::uint32_t syntaxColour = 0;
  std::int16_t commentColouring = 0;
  std::uint32_t commentColour = 0;
  std::int16_t showCrTab = 1;
  std::int16_t expandLineEnds = 0;
  std::uint32_t textColour = 0;
  std::int16_t textColourSet = 0;
  std::int16_t pageFormatSet = 0;
  std::int16_t contentFieldCount = 21;
  std::int16_t maximumColumn = 0;
  std::int16_t caretX = 0, caretY = 0;
  std::int16_t cursorColumn = 0;
  std::int16_t cursorRow = 0;
  std::int16_t cursorLine = 0;
  std::uint8_t insertMode = 1;
  std::int16_t spaceWidth = 0;
  std::int16_t mouseSelecting = 0, shiftSelecting = 0, selectionOn = 0, mouseCaptured = 0;
  std::int16_t selStartLine = 0, selStartColumn = 0, selEndLine = 0, selEndColumn = 0;
  std::int16_t anchorColumn = 0, anchorLine = 0;
  LineEntry* lines = nullptr;
  std::int32_t lineCapacity = 0;
  std::int64_t capacityTotal = 0;  // the capacities of all lines, kept as lines change
  std::int16_t firstVisibleLine = 0;
  std::int16_t lineCount = 0;
  std::int32_t charCount = 0;  // outside form: every hard line end counts 2
  std::int32_t textLimit = 0;
  std::int16_t memoryReady = 0;
  std::int16_t modified = 0;
  std::int16_t syncedLine = -1;
  std::int16_t timer = 0;
  std::int16_t rewrapPending = 0;
  std::int16_t tabStops[kTabStopCount] = {};
  UndoKind undoKind = UNDO_NONE;
  std::int32_t undoPosition = 0;
  std::uint32_t undoTyped = 0;  // typed-character counter of the typing kinds
  std::string undoChars;        // deleted characters of a Delete or Backspace run, in text order
  std::string undoBlock;        // saved block in outside form (CR LF line ends)
  LastAction lastAction = ACTION_UNDO;
  std::uint16_t font = 0;  // font handle
  std::int16_t fontHeight = 0;
  std::int16_t fontOwned = 0;
  std::uint8_t charWidths[256] = {};
  char title[kTitleMax + 1] = {};
  // The shadow copy of the visible lines as they were last painted: the
  // text of each row, the first visible line, the horizontal offset and
  // the selected columns of each row (-1 -1: none). Rows past the text
  // have no entry.
  bool shadowValid = false;
  std::vector<std::string> shadowLines;
  std::vector<std::pair<int, int>> shadowSelection;
  std::int16_t shadowTop = 0;
  std::int16_t shadowOffset = 0;
  // The mouse in client coordinates, as the last mouse message gave it.
  std::int16_t mouseX = 0, mouseY = 0;
  // Print state of a memo-printing job (editctl/memoprint.h). While the
  // print device is set the window does not paint itself and fonts are
  // measured on the device.
  Surface* printDevice = nullptr;
  std::int16_t pageHeight = 0;     // the band height of the first record call; 0 until then
  std::int16_t printingWidth = 0;  // width of a printed line in device units
  std::int16_t xOrigin = 0;        // device x of the left edge of printed lines
  std::vector<unsigned char> descriptorCopy;
  const unsigned char* loadedData = nullptr;  // the data block whose text is loaded
  std::uint32_t recordIdentity = 0;
  TextOutHook textOutHook = nullptr;
};

}  // namespace vd::quillet
