// EdReformat: makes every display line fit the wrap width and gathers short
// lines back into their paragraphs.
//
// The cursor is kept on its character by its character offset counted from
// the first line of the run (re-wrapping never changes the characters, only
// where the lines break). A cursor standing on a line's end stays behind the
// character before it; a cursor at the very end of the text stays there.
#include <algorithm>
#include <cstring>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "platform/clock.h"
#include "platform/eventhost.h"

namespace vd::quillet {

namespace {

bool IsBreak(char c) { return c == ' ' || c == '\t' || c == ',' || c == '-' || c == '.'; }

}  // namespace

void Editor::PullBack(int i, bool& changed) {
  while (!EndsHard(i) && i + 1 < s_.lineCount) {
    int n = Length(i);
    int x = RunWidth(s_, Text(i), n);
    if (x >= WrapWidth()) break;
    int next = i + 1;
    const char* src = Text(next);
    if (*src == '\0') {
      if (s_.lines[next].flags & LINE_REWRAP && next + 1 < s_.lineCount) s_.lines[next + 1].flags |= LINE_REWRAP;
      RemoveLine(next);
      changed = true;
      continue;
    }
    int k = 0;
    bool movedEnd = false;
    while (src[k] != '\0') {
      int nx = CharAdvance(s_, x, static_cast<unsigned char>(src[k]));
      // Stops before the width would pass the wrap width or the line
      // would reach the line length limit.
      if (nx > WrapWidth() || n + k + 1 >= s_.lineLengthLimit) break;
      x = nx;
      if (src[k++] == '\r') {
        movedEnd = true;
        break;
      }
    }
    if (k == 0) break;
    // In place: no temporary strings per line.
    if (!AppendToLine(i, src, k) || !DropLineStart(next, k)) return;
    const bool restEmpty = Text(next)[0] == '\0';
    changed = true;
    if (movedEnd) {
      s_.lines[i].flags |= LINE_HARD_END;
      s_.lines[next].flags &= static_cast<std::uint8_t>(~LINE_HARD_END);
    }
    if (restEmpty && next + 1 < s_.lineCount) {
      if (s_.lines[next].flags & LINE_REWRAP) s_.lines[next + 1].flags |= LINE_REWRAP;
      RemoveLine(next);
    }
    if (movedEnd) break;
  }
}

bool Editor::ReformatLine(int i, bool& full, int& hardSeen, bool& changed, Behind& behind) {
  behind = Behind{};
  if (s_.lines[i].flags & LINE_REWRAP) {
    s_.lines[i].flags &= static_cast<std::uint8_t>(~LINE_REWRAP);
    full = false;
    hardSeen = 1;  // the paragraph of this line is the last one
  }
  // An embedded carriage return ends the line.
  const char* text = Text(i);
  if (const char* cr = std::strchr(text, '\r'); cr != nullptr && cr[1] != '\0') {
    if (!SplitLine(i, static_cast<int>(cr - text) + 1, 0)) return false;
    changed = behind.touched = true;
    ++behind.made;
  }
  if (EndsHard(i)) {
    s_.lines[i].flags |= LINE_HARD_END;
  } else {
    s_.lines[i].flags &= static_cast<std::uint8_t>(~LINE_HARD_END);
  }
  // Too wide (tabs counting one pixel) or too long: cut before the first
  // character whose right edge passes the wrap width.
  int n = Length(i);
  text = Text(i);
  int quick = 0;
  for (int k = 0; k < n; ++k) quick += text[k] == '\t' ? 1 : s_.charWidths[static_cast<unsigned char>(text[k])];
  if (quick > WrapWidth() || n > s_.lineLengthLimit) {
    int cut = n;
    int x = 0;
    for (int k = 0; k < n; ++k) {
      x = CharAdvance(s_, x, static_cast<unsigned char>(text[k]));
      if (x > WrapWidth()) {
        cut = k;
        break;
      }
    }
    cut = std::clamp(cut, 1, static_cast<int>(s_.lineLengthLimit));
    if (cut < n) {
      std::uint8_t hard = s_.lines[i].flags & LINE_HARD_END;
      if (!SplitLine(i, cut, hard)) return false;
      s_.lines[i].flags &= static_cast<std::uint8_t>(~LINE_HARD_END);
      changed = behind.touched = true;
      ++behind.made;
    }
  }
  if (s_.lines[i].flags & LINE_HARD_END) {
    if (i == s_.lineCount - 1) {
      if (!InsertLine(i + 1, "", 0)) return false;
      changed = behind.touched = true;
      ++behind.made;
    }
    return full || ++hardSeen < 2;
  }
  PullBack(i, behind.touched);
  changed = changed || behind.touched;
  // Word-wrap: a word cut by the wrap moves whole to a new line.
  if (s_.wordWrap != 0 && !EndsHard(i) && i + 1 < s_.lineCount) {
    text = Text(i);
    n = Length(i);
    int last = n - 1;
    while (last >= 0 && !IsBreak(text[last])) --last;
    char following = Text(i + 1)[0];
    if (last >= 0 && last < n - 1 && following != '\0' && following != '\r' && !IsBreak(following)) {
      if (!SplitLine(i, last + 1, 0)) return false;
      changed = behind.touched = true;
      ++behind.made;
    }
  }
  return true;
}

bool Editor::EdReformat(int firstLine, bool full, bool stopAtWindow) {
  s_.rewrapPending = 0;
  if (s_.lineCount == 0) return false;
  const std::uint32_t started = TimerCount();
  const bool busy = full;
  if (busy) BeginBusyCursor();

  // A change at the start of a line can give the line before it room to
  // pull characters: the run starts one line earlier when that line ends
  // soft (in word-wrap mode always).
  int first = std::clamp(firstLine, 0, s_.lineCount - 1);
  if (first > 0 && (s_.wordWrap != 0 || !EndsHard(first - 1))) --first;
  // In word-wrap mode a line that is one piece of a word (no break
  // character) can change how the line before it breaks, too.
  if (s_.wordWrap != 0) {
    while (first > 0 && !EndsHard(first - 1) && std::none_of(Text(first), Text(first) + Length(first), IsBreak))
      --first;
  }
  // Progress is measured in line capacities: those before the run and those
  // from its first line to the end, as they were when it started. The total
  // is kept as lines change; the part before the run is added up only once
  // the run has lasted long enough to report (the lines before it do not
  // change meanwhile), so a short run costs nothing per line of the text.
  const std::int64_t totalAtStart = s_.capacityTotal;
  std::int64_t before = -1, runTotal = 0;

  // Where the cursor is, relative to the first line of the run.
  const bool track = s_.cursorLine >= first && s_.cursorLine < s_.lineCount;
  bool atEnd = false, onPrevious = false;
  std::int32_t relative = 0;
  if (track) {
    int line = s_.cursorLine;
    int column = std::min<int>(s_.cursorColumn, Length(line));
    atEnd = line == s_.lineCount - 1 && column == Length(line);
    onPrevious = !atEnd && column > 0 && column == Length(line);
    for (int i = first; i < line; ++i) relative += Length(i);
    relative += column;
  }

  // A run that is not full (an edit of line `firstLine`) stops as soon as a
  // line is re-wrapped without touching the line after it while that line
  // and all behind it are as they were before the edit (they were wrapped
  // already), and only then: not at the second hard line end, which could
  // leave lines it made unwrapped. Lines from `untouched` on are such lines;
  // a line's re-wrap changes or removes only the line right behind it, and
  // puts the lines it makes in front of that one.
  const bool stopWhenSettled = !full;
  int untouched = firstLine + 1;
  bool changed = false;
  int hardSeen = 0;
  bool reporting = false;
  int lastFigure = -1;
  std::int64_t done = 0;  // the run's part, until `before` is known
  for (int i = first; i < s_.lineCount; ++i) {
    if (stopAtWindow && i > s_.firstVisibleLine + s_.visibleLines) {
      s_.rewrapPending = 1;
      break;
    }
    Behind behind;
    const int countBefore = s_.lineCount;
    int paragraphEnds = 0;  // a settling run does not count them
    bool goOn = ReformatLine(i, full, stopWhenSettled ? paragraphEnds : hardSeen, changed, behind);
    if (behind.touched) untouched = std::max(untouched + s_.lineCount - countBefore, i + 2 + behind.made);
    if (stopWhenSettled && !behind.touched && i + 1 >= untouched) goOn = false;
    done += s_.lines[i].capacity;
    if (before < 0 && TimerCount() - started >= 1000) {
      before = 0;
      for (int k = 0; k < first; ++k) before += s_.lines[k].capacity;
      runTotal = totalAtStart - before;
      done += before;
    }
    if (before >= 0 && s_.charCount > 0 && runTotal > 0) {
      int figure = static_cast<int>(done * 10 / runTotal);
      if (!reporting && figure == 1 && TimerCount() - started >= 1000) {
        reporting = true;
      } else if (reporting && figure != lastFigure) {
        SendRegistered(QVEN_WAIT, static_cast<WPARAM>(figure * 10), 0);
      }
      lastFigure = figure;
    }
    if (!goOn) break;
  }

  if (track) {
    Position p =
        atEnd ? Position{s_.lineCount - 1, Length(s_.lineCount - 1)} : PositionFrom(first, relative, onPrevious);
    s_.cursorLine = static_cast<std::int16_t>(p.line);
    s_.cursorColumn = static_cast<std::int16_t>(p.column);
  }
  int last = s_.lineCount - 1;
  if (EndsHard(last) || (Length(last) > 0 && RunWidth(s_, Text(last), Length(last)) >= WrapWidth())) {
    if (InsertLine(last + 1, "", 0)) changed = true;
  }
  if (reporting) SendRegistered(QVEN_WAIT, 100, 0);
  if (busy) EndBusyCursor();
  return changed;
}

}  // namespace vd::quillet
