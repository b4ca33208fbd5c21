/*
 * Turns a directory tree into indented text lines and puts them on the clipboard.
 */
#include "view/treeclip.h"

#include "platform/eventhost.h"
#include "view/listdraw.h"

namespace vd {

std::string TreeClipboardText(const DirTree& tree, Side side) {
  std::string text = "\\\r\n";
  for (const CDirName& node : tree) {
    // Level 1 gets no indent, level 3 gets four blanks.
    for (int level = 1; level < node.level; ++level) text += "  ";
    text += "+ ";
    text += AnsiName(node.name, side);
    text += "\r\n";
  }
  return text;
}

bool CopyTreeToClipboard(const DirTree& tree, Side side) { return SetClipboardText(TreeClipboardText(tree, side)); }

}  // namespace vd
