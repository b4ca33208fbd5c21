// WM_PAINT: the visible display lines token by token with their colours and
// the glyphs for carriage returns and tabs, the inverted selection band; the
// partial repaint through the shadow copy; the 3-D frame in the parent.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editctl/editor.h"
#include "editctl/glyphs.h"
#include "editctl/messages.h"
#include "editctl/syntax.h"
#include "editctl/view.h"
#include "platform/paint.h"
#include "platform/sysparams.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

constexpr std::pair<int, int> kNoBand{-1, -1};
// The shadow of a row the window scroll uncovered (never stored in a line).
constexpr const char* kUncovered = "\x01";

// The selected columns of `line` (from, to), or kNoBand.
std::pair<int, int> Band(const Editor& e, int line) {
  if (!e.HasSelection()) return kNoBand;
  Position start, end;
  e.OrderedSelection(start, end);
  if (line < start.line || line > end.line) return kNoBand;
  const int from = line == start.line ? start.column : 0;
  const int to = line == end.line ? end.column : e.Length(line);
  return from < to ? std::pair{from, to} : kNoBand;
}

// The x of `column` as the line is drawn: a carriage return takes one
// character width, whatever its width in the font.
int DisplayX(const EditState& s, const char* text, int column) {
  if (column > 0 && text[column - 1] == '\r') return RunWidth(s, text, column - 1) + s.charWidth;
  return RunWidth(s, text, column);
}

bool Query(const EditState& s, const char* token, int length) {
  // A control that is its own notify target has nobody to ask: its own
  // handler would take the query for the colouring setting.
  if (s.notifyTarget == 0 || s.notifyTarget == s.window) return false;
  return SendMessage(s.notifyTarget, RegisteredMessage(QVEM_SYNTAXCOLOR), static_cast<WPARAM>(length),
                     reinterpret_cast<LPARAM>(token)) != 0;
}

void DrawGlyph(Surface& dc, const MonoBitmap& glyph, int x, int y, int lineHeight, int srcX) {
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetBkMode(OPAQUE);
  dc.DrawMonoBitmap(glyph, x + srcX, y + (lineHeight - glyph.height) / 2, srcX, 0);
}

}  // namespace

void DrawLine(const Editor& e, Surface& dc, int line, int x0, int y, COLORREF textColour, TextOutHook hook) {
  const EditState& s = e.State();
  const char* text = e.Text(line);
  const bool glyphs = s.readOnly == 0 && s.showCrTab != 0;
  bool comment = false;
  int lx = 0;  // x from the line's start, without the offset
  for (int at = 0, n; (n = TokenLength(text, at)) > 0; at += n) {
    const auto c = static_cast<unsigned char>(text[at]);
    const int x = x0 + s.horizontalScroll + lx;
    if (c == '\t') {
      const int next = CharAdvance(s, lx, '\t');
      if (glyphs) {
        const MonoBitmap& tab = TabulatorGlyph();
        const int src = next - lx > s.charWidth ? 0 : std::max(tab.width - s.charWidth + 1, 0);
        DrawGlyph(dc, tab, x - src, y, s.lineHeight, src);
      }
      lx = next;
      continue;
    }
    if (c == '\r') {
      if (glyphs) DrawGlyph(dc, ReturnGlyph(), x, y, s.lineHeight, 0);
      lx += s.charWidth;
      continue;
    }
    COLORREF colour = textColour;
    if (s.commentColouring != 0 && !comment && StartsComment(text + at, n)) comment = true;
    if (comment) {
      colour = s.commentColour;
    } else if (s.syntaxColouring != 0 && c != ' ' && Query(s, text + at, n)) {
      colour = s.syntaxColour;
    }
    if (hook != nullptr) {
      hook(x, y, text + at, n);
    } else {
      dc.SetTextColor(colour);
      dc.SetBkMode(TRANSPARENT);
      dc.TextOut(x, y, std::string_view(text + at, static_cast<std::size_t>(n)));
    }
    lx += RunWidth(s, text + at, n);
  }
}

namespace {

void TakeShadow(Editor& e) {
  EditState& s = e.State();
  s.shadowLines.clear();
  s.shadowSelection.clear();
  for (int row = 0; row < s.visibleLines && s.firstVisibleLine + row < s.lineCount; ++row) {
    s.shadowLines.emplace_back(e.Text(s.firstVisibleLine + row));
    s.shadowSelection.push_back(Band(e, s.firstVisibleLine + row));
  }
  s.shadowTop = s.firstVisibleLine;
  s.shadowOffset = s.horizontalScroll;
  s.shadowValid = true;
}

void InvalidateFrom(const EditState& s, int row, int x) {
  const RECT r{std::max(x, 0), row * s.lineHeight, s.clientWidth, (row + 1) * s.lineHeight};
  if (r.left < r.right) InvalidateRect(s.window, &r, true);
}

// The shadow after the window contents moved by `delta` lines: row r shows
// what row r + delta showed; rows the scroll uncovered have no shadow.
void ShiftShadow(EditState& s, int delta) {
  const int rows = static_cast<int>(s.shadowLines.size());
  std::vector<std::string> lines;
  std::vector<std::pair<int, int>> bands;
  for (int row = 0; row < s.visibleLines; ++row) {
    const int from = row + delta;
    if (from >= rows) break;
    if (from < 0) {
      lines.emplace_back(kUncovered);
      bands.push_back(kNoBand);
    } else {
      lines.push_back(std::move(s.shadowLines[static_cast<std::size_t>(from)]));
      bands.push_back(s.shadowSelection[static_cast<std::size_t>(from)]);
    }
  }
  s.shadowLines = std::move(lines);
  s.shadowSelection = std::move(bands);
  s.shadowTop = static_cast<std::int16_t>(s.shadowTop + delta);
}

}  // namespace

void OnPaint(Editor& e) {
  EditState& s = e.State();
  PAINTSTRUCT ps;
  Surface* dc = BeginPaint(s.window, ps);
  if (dc == nullptr) return;
  if (s.printDevice != nullptr) {  // a print job draws only on its device
    EndPaint(s.window, ps);
    return;
  }
  if (ps.fErase) dc->FillRect(ps.rcPaint, GetSysColor(COLOR_WINDOW));
  if (s.memoryReady == 0 || s.lineCount == 0) {
    EndPaint(s.window, ps);
    return;
  }
  dc->SelectFont(s.font);
  const COLORREF textColour = s.textColourSet != 0 ? s.textColour : GetSysColor(COLOR_WINDOWTEXT);
  for (int row = 0; row < s.visibleLines; ++row) {
    const int line = s.firstVisibleLine + row;
    const int y = row * s.lineHeight;
    if (line >= s.lineCount || y >= ps.rcPaint.bottom) break;
    if (y + s.lineHeight <= ps.rcPaint.top) continue;
    DrawLine(e, *dc, line, 0, y, textColour);
    const auto [from, to] = Band(e, line);
    if (from >= 0) {
      const char* text = e.Text(line);
      dc->InvertRect(RECT{DisplayX(s, text, from) + s.horizontalScroll, y, DisplayX(s, text, to) + s.horizontalScroll,
                          y + s.lineHeight});
    }
  }
  EndPaint(s.window, ps);
  if (s.cursorLine != s.syncedLine) SyncVerticalBar(e);
  SyncHorizontalThumb(e);
  UpdateCaret(e);
  TakeShadow(e);
  if (s.border3d != 0) Draw3DFrame(e);
}

void RefreshView(Editor& e, bool update) {
  EditState& s = e.State();
  if (s.window == 0 || s.paintingLive == 0 || s.memoryReady == 0) return;
  const int delta = s.firstVisibleLine - s.shadowTop;
  if (!s.shadowValid || s.shadowOffset != s.horizontalScroll || std::abs(delta) >= s.visibleLines) {
    InvalidateRect(s.window, nullptr, true);
    s.shadowValid = false;
  } else {
    if (delta != 0) {
      // The platform repaints the uncovered rows (or all when the pixels
      // cannot be moved).
      const RECT area{0, 0, s.clientWidth, s.visibleLines * s.lineHeight};
      ScrollWindow(s.window, 0, -delta * s.lineHeight, &area);
      ShiftShadow(s, delta);
    }
    const int shadowRows = static_cast<int>(s.shadowLines.size());
    for (int row = 0; row < s.visibleLines; ++row) {
      const int line = s.firstVisibleLine + row;
      const bool has = line < s.lineCount;
      const bool had = row < shadowRows;
      if (!has && !had) break;
      const bool uncovered = delta > 0 ? row >= s.visibleLines - delta : row < -delta;
      if (uncovered) continue;
      if (!has || !had) {  // a row that lost or gained its line
        InvalidateFrom(s, row, 0);
        continue;
      }
      const std::string& old = s.shadowLines[static_cast<std::size_t>(row)];
      const char* text = e.Text(line);
      if (Band(e, line) != s.shadowSelection[static_cast<std::size_t>(row)]) {
        InvalidateFrom(s, row, 0);
      } else if (std::strcmp(old.c_str(), text) != 0) {
        int k = 0;
        while (old[static_cast<std::size_t>(k)] != 0 && old[static_cast<std::size_t>(k)] == text[k]) ++k;
        if (k > 0 && s.syntaxColouring != 0) {
          // A keyword's colour can change with a later character: from the
          // last space of the equal part on.
          int space = k - 1;
          while (space > 0 && text[space] != ' ') --space;
          k = space;
        }
        InvalidateFrom(s, row, k == 0 ? 0 : RunWidth(s, text, k) + s.horizontalScroll);
      }
    }
  }
  if (update) UpdateWindow(s.window);
}

void Draw3DFrame(Editor& e) {
  EditState& s = e.State();
  const HWND parent = GetParent(s.window);
  if (parent == 0) return;
  const RECT r = GetWindowRect(s.window);
  const RECT f{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  Surface* dc = GetDC(parent);
  dc->SelectPen(PEN{GetSysColor(COLOR_BTNSHADOW)});
  dc->MoveTo(f.left, f.bottom - 1);
  dc->LineTo(f.left, f.top);
  dc->LineTo(f.right, f.top);
  dc->SelectPen(PEN{GetSysColor(COLOR_BTNHIGHLIGHT)});
  dc->MoveTo(f.left + 1, f.bottom - 1);
  dc->LineTo(f.right - 1, f.bottom - 1);
  dc->LineTo(f.right - 1, f.top);
  if (s.horizontalScrollMin == 0) {
    dc->SelectPen(PEN{GetSysColor(COLOR_BTNFACE)});
    dc->MoveTo(r.left + 1, r.bottom - 1);
    dc->LineTo(r.right - GetSystemMetrics(SM_CXHTHUMB), r.bottom - 1);
  }
  ReleaseDC(parent, dc);
  s.frame3d = f;
}

void Erase3DFrame(Editor& e) {
  EditState& s = e.State();
  const HWND parent = GetParent(s.window);
  if (parent == 0 || s.frame3d.right <= s.frame3d.left) return;
  Surface* dc = GetDC(parent);
  dc->FrameRect(s.frame3d, GetSysColor(COLOR_BTNFACE));
  ReleaseDC(parent, dc);
  s.frame3d = RECT{};
}

}  // namespace vd::quillet
