// Brace matching (QVEM_DOBRACKETS): the bracket test and the jump to the
// matching bracket of the four pairs.
#include "editctl/brackets.h"

#include "editctl/editor.h"
#include "editctl/view.h"
#include "platform/eventhost.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

struct Pair {
  unsigned char open, close;
};
constexpr Pair kPairs[] = {{'(', ')'}, {'[', ']'}, {'{', '}'}, {171, 187}};

unsigned char Under(const Editor& e) {
  const EditState& s = e.State();
  return static_cast<unsigned char>(e.Text(s.cursorLine)[s.cursorColumn]);
}

// The partner of bracket `c` and whether `c` opens; 0 when `c` is none.
unsigned char Partner(unsigned char c, bool& opening) {
  for (const Pair& p : kPairs) {
    if (c == p.open || c == p.close) {
      opening = c == p.open;
      return opening ? p.close : p.open;
    }
  }
  return 0;
}

// One step of the walk; false when the cursor could not move.
bool Step(Editor& e, bool forward) {
  const Position before = e.Cursor();
  if (forward) {
    e.MoveRight();
  } else {
    e.MoveLeft();
  }
  return !(e.Cursor() == before);
}

}  // namespace

bool OnBracket(const Editor& e) {
  bool opening = false;
  return e.State().memoryReady != 0 && Partner(Under(e), opening) != 0;
}

bool JumpToBracket(Editor& e) {
  if (!OnBracket(e)) return false;
  EditState& s = e.State();
  const unsigned char start = Under(e);
  bool opening = false;
  const unsigned char target = Partner(start, opening);
  BusyCursorScope busy;
  const Position cursor = e.Cursor();
  const std::int16_t top = s.firstVisibleLine;
  const std::int16_t offset = s.horizontalScroll;
  SendMessage(s.window, WM_SETREDRAW, 0, 0);
  int count = 0;
  bool moved = Step(e, opening);
  while (moved) {
    const unsigned char c = Under(e);
    if (c == start) {
      ++count;
    } else if (c == target) {
      if (count == 0) break;
      --count;
    }
    moved = Step(e, opening);
  }
  const bool found = count == 0 && Under(e) == target && !(e.Cursor() == cursor);
  if (!found) {
    s.firstVisibleLine = top;
    e.SetCursor(cursor);
  }
  SendMessage(s.window, WM_SETREDRAW, 1, 0);
  e.PlaceCaret();
  ScrollCaretIntoView(e);
  if (s.firstVisibleLine == top && s.horizontalScroll == offset) {
    ShowCaretOrSelection(e);
  } else {
    e.Repaint();
  }
  return found;
}

}  // namespace vd::quillet
