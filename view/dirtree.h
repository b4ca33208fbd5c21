// A drive's directory tree as one flat array in depth-first pre-order, and the
// operations that decide which of its nodes the tree list shows.
//
// Every node is followed by its subtree: a node's children are the following nodes one
// level deeper, up to the first node whose level is not deeper than its own. Level 1 is
// a directory in the root. The tree list shows a root line ("\") and then every node of
// level 1 and every node whose shown flag is set.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

struct CDirName {
  std::string name;                 // one path component; a full path in a search collection
  std::int16_t level = 0;           // 1 in the root; 0 for the root line and collected files
  std::int16_t shown = 0;           // 1 when expanded into view
  std::optional<std::time_t> time;  // set by the scan; not kept in the cache
  std::int16_t attribute = 0;

  // Whether the tree list shows the node: level 1 always, deeper nodes when shown.
  bool Visible() const { return level < 2 || shown == 1; }
};

using DirTree = std::vector<CDirName>;

// The lines of a side's tree list as plain data: line 0 is the root line; line k > 0
// shows the node at array index lines[k]. `selected` is the selected line or -1.
struct TreeList {
  static constexpr int kRootLine = -1;  // lines[0]
  std::vector<int> lines{kRootLine};
  int selected = -1;
  int top = 0;  // the first line in view
  int Count() const { return static_cast<int>(lines.size()); }
};

// Refills the list: the root line, then every visible node in array order. The
// selection is cleared.
void FillTreeList(TreeList& list, const DirTree& tree);

// Helpers of the drawing. A node has children when the next node is deeper.
bool HasChildren(const DirTree& tree, size_t i);
// True when the node is the last child of its parent: no later node of the same level
// (shown or not) follows before a shallower one.
bool IsLastSibling(const DirTree& tree, size_t i);
// True when a later visible node of `level` follows node i before a node shallower than
// `level` (an ancestor at that level has a later sibling).
bool HasLaterSiblingAtLevel(const DirTree& tree, size_t i, int level);

// The path of node i from the root ("\DOS\SUB"); "\" when it has none.
std::string NodePath(const DirTree& tree, size_t i);
// The path of a line of the list; "\" for the root line.
std::string NodePath(const TreeList& list, const DirTree& tree, int line);

// Selects the node of a full path ("C:\DOS\SUB": the drive is dropped, the rest compared
// exactly with each node's path). A hidden node is made visible with its ancestors and
// the list refilled. False, and nothing changed, when no node has the path.
bool SelectPathInTree(TreeList& list, DirTree& tree, std::string_view path);

// Shows the node at `start` and every later node of its level up to the first shallower
// one: the children of its parent appear, grandchildren stay as they were.
void ExpandOneLevel(DirTree& tree, size_t start);
// Shows the node at `start` and every later node up to the first one shallower than it.
void ExpandBranch(DirTree& tree, size_t start);
// Hides every node deeper than level 1 from `start` up to the first node shallower than
// the start node. From 0 the whole tree collapses to its level-1 nodes.
void CollapseBranch(DirTree& tree, size_t start);

// The tree commands of the view on the selected line, each followed by a refill that
// keeps the top line and reselects the same line:
// - Expand One Level: the children of the selected node, when its first child is hidden.
// - Expand Branch: the whole branch below the node (from the root line: everything).
// - Expand All: everything; the list starts at the root line, which is selected.
// - Collapse Branch: below a node whose first child is shown; from the root line (or
//   without a selection) the whole tree down to level 1.
// - Double-click on a node with children: collapses its branch when the first child is
//   shown, else expands one level. Nothing on the root line.
enum class TreeCommand { kExpandOneLevel, kExpandBranch, kExpandAll, kCollapseBranch, kDoubleClick };
void RunTreeCommand(TreeList& list, DirTree& tree, TreeCommand command);

}  // namespace vd
