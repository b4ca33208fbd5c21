// Ctrl+Insert's text of a directory tree.
#include "view/treeclip.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

CDirName Node(std::string name, std::int16_t level, std::int16_t shown = 0) {
  CDirName node;
  node.name = std::move(name);
  node.level = level;
  node.shown = shown;
  return node;
}

TEST(TreeClipboard, EveryNodeInArrayOrderIndentedByLevelWithCrLf) {
  EXPECT_EQ(TreeClipboardText({}, Side::Pc), "\\\r\n");
  EXPECT_EQ(TreeClipboardText({Node("DOS", 1), Node("SUB", 2)}, Side::Palmtop), "\\\r\n+ DOS\r\n  + SUB\r\n");
  // Hidden nodes are copied too; names in the display set (OEM 0x81 and UTF-8 "ü" give 0xFC).
  const DirTree tree = {Node("A", 1), Node("B", 2), Node("C", 3), Node("D", 4), Node("E", 1)};
  EXPECT_EQ(TreeClipboardText(tree, Side::Pc), "\\\r\n+ A\r\n  + B\r\n    + C\r\n      + D\r\n+ E\r\n");
  EXPECT_EQ(TreeClipboardText({Node("\x81", 1)}, Side::Palmtop), "\\\r\n+ \xFC\r\n");
  EXPECT_EQ(TreeClipboardText({Node("\xC3\xBC", 1)}, Side::Pc), "\\\r\n+ \xFC\r\n");
}

}  // namespace
}  // namespace vd
