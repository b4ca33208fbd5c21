// Drawing of the pane lists: the lines of a file list (FileListBox) and of a directory
// tree (DirTreeBox), their line heights and the list font that fits 37 characters into
// a line. Everything is drawn on the platform's Surface; the front end supplies it.
#pragma once

#include <string_view>

#include "platform/surface.h"
#include "view/dirtree.h"
#include "view/fileentry.h"
#include "view/treecache.h"

namespace vd {

// What an owner-draw request asks for (as the list box sends it).
inline constexpr unsigned ODA_DRAWENTIRE = 0x0001;
inline constexpr unsigned ODA_SELECT = 0x0002;
inline constexpr unsigned ODA_FOCUS = 0x0004;
inline constexpr unsigned ODS_SELECTED = 0x0001;
inline constexpr unsigned ODS_FOCUS = 0x0010;

struct DrawItem {
  int line = 0;
  RECT rect{};
  unsigned action = ODA_DRAWENTIRE;
  unsigned state = 0;  // ODS_SELECTED, ODS_FOCUS
};

// The system colours the lists draw with.
struct ListColours {
  COLORREF window = RGB(255, 255, 255);
  COLORREF windowText = RGB(0, 0, 0);
  COLORREF highlight = RGB(0, 0, 128);
  COLORREF highlightText = RGB(255, 255, 255);
};

// The list font: w = (outer width - 2 borders - scroll bar) / 37; "Courier New", height
// 2w, width w, normal weight, fixed pitch.
LOGFONT ListFontRequest(int listOuterWidth, int borderWidth, int scrollBarWidth);

// Line heights: a file list's is its font's height plus external leading plus 1; a
// tree's is the system font's the same way, but at least 16.
int FileListLineHeight(Surface& surface, HFONT listFont);
int TreeLineHeight(Surface& surface);

// A name of `side` in the display (ANSI) character set: a palmtop name is OEM, a PC name
// is the host's UTF-8.
std::string AnsiName(std::string_view name, Side side);

// One line of a file list of `side`: the entry's display line (FormatEntryLine in
// `dateFormat`, with the name and extension in the ANSI character set, so the columns
// stay in place) on the window or highlight colour, and the focus rectangle. Nothing
// without an entry.
void DrawFileListLine(Surface& surface, const DrawItem& item, const FileEntry* entry, Side side,
                      std::string_view dateFormat, HFONT listFont, const ListColours& colours = {});

// The folder images: 16 x 32, the upper half for a node without children, the lower one
// for a node with children.
const Bitmap& FolderBitmap();

// One line of a tree list of `side`: folder image, name and the tree lines of its level.
// `folders` are the folder images in FolderBitmap's layout (null: FolderBitmap()).
void DrawTreeLine(Surface& surface, const DrawItem& item, const TreeList& list, const DirTree& tree, Side side,
                  HFONT listFont, const ListColours& colours = {}, const Bitmap* folders = nullptr);

}  // namespace vd
