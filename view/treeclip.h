// Ctrl+Insert in a tree list: the side's directory tree as plain text on the clipboard.
#pragma once

#include <string>

#include "view/dirtree.h"
#include "view/treecache.h"

namespace vd {

// "\" and CR LF, then one line per node in array order (shown or not): two blanks for
// each level above 1, "+ ", the name, CR LF. Names in the display character set: a
// palmtop name converted from OEM, a PC (host) name from UTF-8.
std::string TreeClipboardText(const DirTree& tree, Side side);

// Puts TreeClipboardText on the clipboard; false when the clipboard could not be set.
bool CopyTreeToClipboard(const DirTree& tree, Side side);

}  // namespace vd
