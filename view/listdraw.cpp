/*
 * Works out the font and line heights of the pane lists and paints one owner-drawn line per call.
 * Both painters redraw the content only for a whole or selection request and handle the focus
 * rectangle last, since the background fill would cover it. Fonts, colours and pens are changed
 * between Save and Restore, so the surface gets its settings back. Entry and directory names are
 * converted for display first, and a tree line measures the converted name to place its highlight
 * and focus rectangle.
 */
#include "view/listdraw.h"

#include <algorithm>
#include <string>

#include "platform/codepage.h"

namespace vd {

namespace {

constexpr int kCharsPerLine = 37;
constexpr int kImageSize = 16;
constexpr int kIndent = 16;    // pixels per tree level
constexpr int kTextLeft = 21;  // the text of level 0 starts here
constexpr int kTextExtra = 4;  // the text rectangle is this much wider than the name

bool WholeOrSelection(unsigned action) { return (action & (ODA_DRAWENTIRE | ODA_SELECT)) != 0; }

// The focus rectangle: a focus-only request toggles it; any other draws it when the line
// has the focus.
void DrawFocus(Surface& surface, const DrawItem& item, const RECT& rect) {
  // The action is compared as a whole: focus combined with another bit counts as a redraw and
  // needs ODS_FOCUS to draw the rectangle.
  if (item.action == ODA_FOCUS || (item.state & ODS_FOCUS)) surface.DrawFocusRect(rect);
}

}  // namespace

LOGFONT ListFontRequest(int listOuterWidth, int borderWidth, int scrollBarWidth) {
  // An outer width of 320 with borders of 1 and a scroll bar of 16 leaves 302, and 302 / 37 gives
  // width 8 and height 16. The lower bound of 1 covers a list narrower than its borders and scroll
  // bar.
  const int w = std::max(1, (listOuterWidth - 2 * borderWidth - scrollBarWidth) / kCharsPerLine);
  LOGFONT font;
  font.faceName = "Courier New";
  font.height = 2 * w;
  font.width = w;
  font.weight = 400;
  font.fixedPitch = true;
  return font;
}

int FileListLineHeight(Surface& surface, HFONT listFont) {
  const HFONT previous = surface.SelectFont(listFont);
  const TEXTMETRIC& tm = surface.GetTextMetrics();
  // tm is a reference to the surface's metrics, so the height is worked out before the previous
  // font is selected again.
  const int height = tm.height + tm.externalLeading + 1;
  surface.SelectFont(previous);
  return height;
}

int TreeLineHeight(Surface& surface) {
  const HFONT previous = surface.SelectFont(0);
  const TEXTMETRIC& tm = surface.GetTextMetrics();
  // The folder image sets the minimum: a font height of 13 without leading gives 14, which is
  // raised to 16.
  const int height = std::max(kImageSize, tm.height + tm.externalLeading + 1);
  surface.SelectFont(previous);
  return height;
}

std::string AnsiName(std::string_view name, Side side) {
  return side == Side::Palmtop ? OemToAnsi(name) : Utf8ToAnsiLossy(name);
}

void DrawFileListLine(Surface& surface, const DrawItem& item, const FileEntry* entry, Side side,
                      std::string_view dateFormat, HFONT listFont, const ListColours& colours) {
  if (!entry) return;
  if (WholeOrSelection(item.action)) {
    const bool selected = (item.state & ODS_SELECTED) != 0;
    surface.FillRect(item.rect, selected ? colours.highlight : colours.window);
    const int saved = surface.Save();
    surface.SelectFont(listFont);
    surface.SetTextColor(selected ? colours.highlightText : colours.windowText);
    surface.SetBkMode(TRANSPARENT);
    // Not clipped: a low glyph such as "_" may reach below the line's rectangle.
    FileEntry shown = *entry;
    // Only the copy is converted; the entry keeps the drive's own bytes. Converting before
    // formatting matters because padding counts bytes: a letter of two UTF-8 bytes would otherwise
    // take two columns.
    shown.name = AnsiName(entry->name, side);
    shown.extension = AnsiName(entry->extension, side);
    surface.DrawText(FormatEntryLine(shown, dateFormat), item.rect,
                     DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    surface.Restore(saved);
  }
  DrawFocus(surface, item, item.rect);
}

const Bitmap& FolderBitmap() {
  static const Bitmap bitmap = [] {
    // '.' background (window colour), 'k' outline, 'y' folder, 'w' paper of the open folder.
    static const char* const rows[2 * kImageSize] = {
        // A closed folder: a node without subdirectories.
        "................", "................", "..kkkkk.........", ".kyyyyyk........", ".kyyyyyykkkkkkk.",
        ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.",
        ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kkkkkkkkkkkkkk.", "................", "................",
        "................",
        // A folder with papers: a node with subdirectories.
        "................", "................", "..kkkkk.........", ".kyyyyyk........", ".kyyyyyykkkkkkk.",
        ".kyywwwwwwwwwyk.", ".kyywkkkkkkkwyk.", ".kyywwwwwwwwwyk.", ".kyywkkkkkkwwyk.", ".kyywwwwwwwwwyk.",
        ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kkkkkkkkkkkkkk.", "................", "................",
        "................"};
    Bitmap b;
    b.width = kImageSize;
    b.height = 2 * kImageSize;
    // Pixels are stored row by row from the top, 16 x 32 = 512 in all. Each row string must hold
    // at least 16 characters, as the inner loop reads that many without checking.
    for (const char* row : rows)
      for (int x = 0; x < kImageSize; ++x) {
        const char c = row[x];
        b.pixels.push_back(c == 'k'   ? RGB(0, 0, 0)
                           : c == 'y' ? RGB(255, 255, 0)
                           : c == 'w' ? RGB(255, 255, 255)
                                      : RGB(192, 192, 192));
      }
    return b;
  }();
  return bitmap;
}

void DrawTreeLine(Surface& surface, const DrawItem& item, const TreeList& list, const DirTree& tree, Side side,
                  HFONT listFont, const ListColours& colours, const Bitmap* folders) {
  if (item.line < 0 || item.line >= list.Count()) return;
  const bool rootLine = item.line == 0;
  const int node = list.lines[static_cast<size_t>(item.line)];
  if (!rootLine && (node < 0 || node >= static_cast<int>(tree.size()))) return;
  const CDirName* dir = rootLine ? nullptr : &tree[static_cast<size_t>(node)];
  const int level = rootLine ? 0 : dir->level;
  const std::string name = rootLine ? std::string("\\") : AnsiName(dir->name, side);
  const RECT& line = item.rect;
  const int height = line.bottom - line.top;
  const int saved = surface.Save();
  // The font must be selected before TextWidth measures the name. This is done for focus-only
  // requests too, because their rectangle is textRect.
  surface.SelectFont(listFont);
  // At level 2 the text starts at 21 + 32 = 53 pixels, just right of the folder image, which
  // covers 34 to 49.
  const int textLeft = line.left + kTextLeft + kIndent * level;
  const RECT textRect{textLeft, line.top, textLeft + surface.TextWidth(name) + kTextExtra, line.bottom};
  if (WholeOrSelection(item.action)) {
    const bool selected = (item.state & ODS_SELECTED) != 0;
    surface.FillRect(line, colours.window);
    if (selected) surface.FillRect(textRect, colours.highlight);
    const bool children = rootLine ? !tree.empty() : HasChildren(tree, static_cast<size_t>(node));
    // The source row 0 or 16 picks the upper or lower image, and the image is centred in the line:
    // a height of 20 leaves 2 pixels above it.
    surface.DrawBitmap(folders ? *folders : FolderBitmap(), line.left + kIndent * level + 2,
                       line.top + (height - kImageSize) / 2, 0, children ? kImageSize : 0, kImageSize, kImageSize);
    surface.SetTextColor(selected ? colours.highlightText : colours.windowText);
    surface.SetBkColor(selected ? colours.highlight : colours.window);
    surface.SetBkMode(OPAQUE);
    // One pixel is left free on each side, where the focus rectangle runs along the edge of
    // textRect.
    const RECT inner{textRect.left + 1, textRect.top + 1, textRect.right - 1, textRect.bottom - 1};
    surface.DrawText(name, inner, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    if (!rootLine) {
      const size_t i = static_cast<size_t>(node);
      surface.SelectPen(PEN{colours.windowText, 1, false});
      // The connecting line lies beneath the parent's image: at level 2 x is 24, and the image of
      // level 1 covers 18 to 33.
      const int x = line.left + kIndent * level - 8;
      const int middle = line.top + height / 2;
      surface.MoveTo(x, middle);
      surface.LineTo(line.left + kIndent * level, middle);
      // A first child follows its parent directly in the tree array, so the node before it has a
      // lower level. Testing i == 0 first keeps i - 1 from wrapping. A first child's line starts 2
      // pixels lower.
      const bool afterParent = i == 0 || tree[i - 1].level < level;
      surface.MoveTo(x, afterParent ? line.top + 2 : line.top);
      // The last sibling ends in a corner at the middle; any other runs to the bottom so that it
      // meets the line below.
      surface.LineTo(x, IsLastSibling(tree, i) ? middle : line.bottom);
      // Carries the ancestors' vertical lines through this line where more siblings follow further
      // down. A node at level 3 checks level 2 at x 24 and level 1 at x 8.
      for (int n = level - 1; n >= 1; --n) {
        if (!HasLaterSiblingAtLevel(tree, i, n)) continue;
        surface.MoveTo(line.left + kIndent * n - 8, line.top);
        surface.LineTo(line.left + kIndent * n - 8, line.bottom);
      }
    }
  }
  if (!(rootLine && item.action == ODA_FOCUS)) DrawFocus(surface, item, textRect);
  surface.Restore(saved);
}

}  // namespace vd
