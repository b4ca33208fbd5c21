// Text in and out of the line table: loading, inserting at the cursor,
// getting the text, counting, character offsets and selection by offsets.
#include <algorithm>
#include <cstring>

#include "editctl/editor.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

// Reads outside text into display-line pieces. A carriage return or a form
// feed ends a piece as a stored carriage return; a line feed that follows a
// carriage return is skipped; a lone line feed ends a piece like a carriage
// return (text made on Linux). Tabs become spaces when asked. A piece holds at
// most `limit` characters. Reading stops at `maxLength` bytes or a NUL.
class InputReader {
 public:
  InputReader(const char* text, std::int32_t maxLength, int limit, bool tabsToSpaces)
      : text_(text), max_(maxLength), limit_(limit), tabsToSpaces_(tabsToSpaces) {}

  bool AtEnd() const { return pos_ >= max_ || text_[pos_] == '\0'; }
  // Tells a stop at a NUL from a stop at maxLength; LoadText asks once the pieces are read.
  bool EndedAtNul() const { return pos_ < max_ && text_[pos_] == '\0'; }

  // The next piece; false at the end of the input.
  bool Next(std::string& piece) {
    // With a limit of 80, "ab\r\ncd" gives "ab\r" and then "cd". With a limit of 4, "abcdef" gives
    // "abcd" and "ef", and the missing carriage return marks the first as a soft break.
    piece.clear();
    if (AtEnd()) return false;
    while (!AtEnd() && static_cast<int>(piece.size()) < limit_) {
      char c = text_[pos_++];
      bool afterCr = previous_ == '\r';
      previous_ = c;
      if (c == '\n' && afterCr) continue;
      if (c == '\r' || c == '\f' || c == '\n') {
        piece.push_back('\r');
        break;
      }
      piece.push_back(c == '\t' && tabsToSpaces_ ? ' ' : c);
    }
    // A line feed right behind a carriage return that ended the piece.
    if (!piece.empty() && piece.back() == '\r' && previous_ == '\r' && !AtEnd() && text_[pos_] == '\n') {
      // Skipped here and not on the next call, so that AtEnd is already true when the text ends in
      // CR LF and no empty piece follows.
      ++pos_;
      previous_ = '\n';
    }
    return true;
  }

 private:
  const char* text_;
  std::int32_t max_;
  int limit_;
  bool tabsToSpaces_;
  std::int32_t pos_ = 0;
  char previous_ = 0;
};

// The number of bytes before the first NUL, or maxLength when there is none within it.
std::int32_t BoundedLength(const char* text, std::int32_t maxLength) {
  const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(maxLength));
  return nul == nullptr ? maxLength : static_cast<std::int32_t>(static_cast<const char*>(nul) - text);
}

}  // namespace

bool Editor::LoadText(const char* text, std::int32_t maxLength) {
  if (!AllocateLines()) {
    SendCommand(EN_ERRSPACE);
    return false;
  }
  for (int i = 0; i < s_.lineCount; ++i) std::free(s_.lines[i].text);
  std::memset(static_cast<void*>(s_.lines), 0, sizeof(LineEntry) * s_.lineCapacity);
  s_.lineCount = 0;
  s_.capacityTotal = 0;
  // The table keeps at least one line, even for empty text. The old text is gone by now, so a text
  // refused below for its size leaves an empty editor.
  if (!InsertLine(0, "", 0)) return false;
  s_.charCount = 0;
  s_.cursorLine = s_.cursorColumn = 0;
  s_.firstVisibleLine = 0;
  s_.selectionOn = 0;
  s_.selStartLine = s_.selStartColumn = s_.selEndLine = s_.selEndColumn = 0;
  ClearUndo();
  if (text == nullptr) text = "";
  // A text of exactly the limit loads; one byte more is refused.
  if (BoundedLength(text, maxLength) > s_.textLimit - s_.charCount) {
    SendCommand(EN_MAXTEXT);
    return false;
  }
  InputReader reader(text, maxLength, s_.lineLengthLimit, s_.tabsToSpaces != 0);
  std::string piece;
  bool ok = true;
  for (int line = 0; reader.Next(piece); ++line) {
    std::uint8_t flags = !piece.empty() && piece.back() == '\r' ? LINE_HARD_END : 0;
    if (line == 0) {
      ok = SetLineText(0, piece);
      s_.lines[0].flags = flags;
    } else {
      ok = InsertLine(line, piece, flags);
    }
    if (!ok) break;
  }
  Recount();
  // Needs the count that Recount has just made. With a maxLength of 1000, a NUL that leaves a
  // count of 100 sets read-only, since 1000 > 132, unless the text begins with a space.
  if (ok && reader.EndedAtNul() && maxLength > s_.charCount + 32 && text[0] != ' ') s_.readOnly = 1;
  EdReformat(0, true, s_.readOnly != 0);
  s_.syncedLine = -1;
  SetCursor({0, 0});
  Repaint();
  NotifyCharCount();
  return ok;
}

// Puts the pieces in as lines of their own and does not join them to their neighbours. With the
// cursor at column 2 of "hello\r", inserting "XY" gives "he", "XY" and "llo\r". When room runs
// out, what fitted stays and the answer is false.
bool Editor::InsertPieces(const char* text, std::int32_t maxLength, std::int32_t& inserted) {
  inserted = 0;
  if (!RoomForOne()) {
    SendCommand(EN_MAXTEXT);
    return false;
  }
  int at = s_.cursorLine;  // pieces go in before line `at`
  if (s_.cursorColumn > 0) {
    std::uint8_t flags = s_.lines[at].flags & LINE_HARD_END;
    if (!SplitLine(at, s_.cursorColumn, flags)) return false;
    // The carriage return went to the second half with the split, so the first half no longer ends
    // hard.
    s_.lines[at].flags &= static_cast<std::uint8_t>(~LINE_HARD_END);
    ++at;
  }
  InputReader reader(text, maxLength, s_.lineLengthLimit, s_.tabsToSpaces != 0);
  std::string piece;
  bool ok = true;
  while (ok && reader.Next(piece)) {
    std::string kept;
    for (char c : piece) {
      if (!RoomForOne()) {
        SendCommand(EN_MAXTEXT);
        ok = false;
        break;
      }
      kept.push_back(c);
      // A carriage return counts as two because it stands for CR LF outside the editor. The
      // running count lets RoomForOne see the characters just taken; Recount sets it right
      // afterwards, also when InsertLine failed.
      s_.charCount += c == '\r' ? 2 : 1;
    }
    if (kept.empty()) break;
    if (!InsertLine(at, kept, kept.back() == '\r' ? LINE_HARD_END : 0)) {
      ok = false;
      break;
    }
    // Counts stored characters, so "ab\r\ncd" adds 5 here but 6 to charCount.
    inserted += static_cast<std::int32_t>(kept.size());
    ++at;
  }
  Recount();
  return ok;
}

bool Editor::InsertAtCursor(const char* text, std::int32_t* inserted) {
  // Kept as an offset because the insertion may split the cursor's line. The text before the
  // cursor does not change, so the offset still leads to the start of the new text. The input must
  // end in a NUL, as no real length is passed on.
  std::int32_t start = CursorOffset();
  std::int32_t count = 0;
  bool ok = InsertPieces(text, INT32_MAX, count);
  SetCursor(PositionOf(start, false));
  if (inserted != nullptr) *inserted = count;
  return ok;
}

std::string Editor::GetText() const {
  std::string out;
  out.reserve(static_cast<std::size_t>(TextLength(s_.expandLineEnds != 0)));
  for (int i = 0; i < s_.lineCount; ++i) {
    for (const char* p = s_.lines[i].text; *p != '\0'; ++p) {
      out.push_back(*p);
      if (*p == '\r' && s_.expandLineEnds != 0) out.push_back('\n');
    }
  }
  return out;
}

// For the lines "ab\r" and "cd" this is 5, or 6 when expanded.
std::int32_t Editor::TextLength(bool expanded) const {
  std::int32_t n = 0;
  for (int i = 0; i < s_.lineCount; ++i) n += Length(i) + ((expanded && EndsHard(i)) ? 1 : 0);
  return n;
}

void Editor::Recount() { s_.charCount = TextLength(true); }

// A carriage return counts as one and a soft break as nothing, unlike in charCount.
std::int32_t Editor::OffsetOf(Position p) const {
  std::int32_t n = 0;
  for (int i = 0; i < p.line && i < s_.lineCount; ++i) n += Length(i);
  return n + p.column;
}

std::int32_t Editor::TotalOffsets() const { return TextLength(false); }

Position Editor::PositionOf(std::int32_t offset, bool afterPrevious) const {
  return PositionFrom(0, offset, afterPrevious);
}

// The offset counts from the start of `line`. Where two lines meet it fits both: with "abc" and
// "def", offset 3 is {1, 0}, or {0, 3} with afterPrevious. A line that ends in a carriage return
// does not get the second form. Negative offsets become column 0 and those past the text its end.
Position Editor::PositionFrom(int line, std::int32_t offset, bool afterPrevious) const {
  int last = s_.lineCount - 1;
  for (int i = line; i <= last; ++i) {
    int n = Length(i);
    if (offset < n) return {i, std::max(offset, 0)};
    if (offset == n) {
      if (i == last) return {i, n};
      if (afterPrevious && n > 0 && s_.lines[i].text[n - 1] != '\r') return {i, n};
    }
    offset -= n;
  }
  return {last, Length(last)};
}

std::int32_t Editor::CursorOffset() const { return OffsetOf(Cursor()); }

void Editor::GoToOffset(std::int32_t offset) { SetCursor(PositionOf(offset, false)); }

bool Editor::HasSelection() const {
  return s_.selectionOn != 0 && (s_.selStartLine != s_.selEndLine || s_.selStartColumn != s_.selEndColumn);
}

void Editor::OrderedSelection(Position& start, Position& end) const {
  start = {s_.selStartLine, s_.selStartColumn};
  end = {s_.selEndLine, s_.selEndColumn};
  // A selection made backwards has its end before its start; only the copies are swapped, not the
  // stored fields.
  if (end.line < start.line || (end.line == start.line && end.column < start.column)) std::swap(start, end);
}

void Editor::SelectByOffsets(std::uint32_t start, std::uint32_t end, bool moveCursor) {
  ClearSelection();
  std::int32_t total = TotalOffsets();
  // All ones in start or end stands for the end of the text. A start past the end leaves the
  // selection cleared.
  if (start != 0xFFFFFFFFu && static_cast<std::int32_t>(start) > total) return;
  Position from = start == 0xFFFFFFFFu ? PositionOf(total, false) : PositionOf(static_cast<std::int32_t>(start), false);
  Position to;
  if (end == 0xFFFFFFFFu || static_cast<std::int32_t>(end) >= total) {
    to = {s_.lineCount - 1, Length(s_.lineCount - 1)};
  } else {
    to = PositionOf(static_cast<std::int32_t>(end), true);
    // An end at or behind the carriage return moves to the next line, which takes the line end
    // into the selection. With "ab\r" and "cd", end 2 gives {0, 2} and becomes {1, 0}.
    if (EndsHard(to.line) && to.column >= Length(to.line) - 1 && to.line + 1 < s_.lineCount) to = {to.line + 1, 0};
  }
  s_.selStartLine = static_cast<std::int16_t>(from.line);
  s_.selStartColumn = static_cast<std::int16_t>(from.column);
  s_.selEndLine = static_cast<std::int16_t>(to.line);
  s_.selEndColumn = static_cast<std::int16_t>(to.column);
  s_.anchorLine = s_.selStartLine;
  s_.anchorColumn = s_.selStartColumn;
  s_.selectionOn = from == to ? 0 : 1;
  if (moveCursor) SetCursor(to);
}

// The character at `to` is not included, and a `from` behind `to` gives nothing, so callers must
// put the two in order first. With `outside`, each carriage return comes out as CR LF.
std::string Editor::TextBetween(Position from, Position to, bool outside) const {
  std::string out;
  for (int i = from.line; i <= to.line && i < s_.lineCount; ++i) {
    const char* text = s_.lines[i].text;
    int begin = i == from.line ? from.column : 0;
    int stop = i == to.line ? to.column : Length(i);
    for (int c = begin; c < stop && text[c] != '\0'; ++c) {
      out.push_back(text[c]);
      if (text[c] == '\r' && outside) out.push_back('\n');
    }
  }
  return out;
}

// Does not look at selectionOn; equal ends simply give an empty string.
std::string Editor::SelectionText() const {
  Position start, end;
  OrderedSelection(start, end);
  return TextBetween(start, end, true);
}

}  // namespace vd::quillet
