/*
 * Answers questions about the directory tree by comparing the levels of nodes in array order,
 * since the array holds no parent or child links. The expand and collapse functions only set shown
 * flags; FillTreeList then turns the flags into list lines, so the list is out of date between the
 * two steps. RunTreeCommand does both for a view command and restores the selection. The list
 * stores array indices, so it needs a refill after nodes are inserted or erased.
 */
#include "view/dirtree.h"

#include <algorithm>

namespace vd {

void FillTreeList(TreeList& list, const DirTree& tree) {
  list.lines.assign(1, TreeList::kRootLine);
  for (size_t i = 0; i < tree.size(); ++i) {
    if (tree[i].Visible()) list.lines.push_back(static_cast<int>(i));
  }
  list.selected = -1;
}

bool HasChildren(const DirTree& tree, size_t i) { return i + 1 < tree.size() && tree[i + 1].level > tree[i].level; }

// Hidden nodes of the level are passed over: with levels 1, 2, 2, 1 and the third node hidden,
// level 2 asked from the second node gives false at the fourth.
bool HasLaterSiblingAtLevel(const DirTree& tree, size_t i, int level) {
  for (size_t k = i + 1; k < tree.size(); ++k) {
    if (tree[k].level < level) return false;
    if (tree[k].level == level && tree[k].Visible()) return true;
  }
  return false;
}

bool IsLastSibling(const DirTree& tree, size_t i) {
  for (size_t k = i + 1; k < tree.size(); ++k) {
    if (tree[k].level < tree[i].level) return true;
    if (tree[k].level == tree[i].level) return false;  // shown or not
  }
  return true;
}

namespace {

// Calls take(k) for node i and each of its ancestors, nearest first.
template <typename F>
void WalkAncestors(const DirTree& tree, size_t i, F take) {
  // Starting above any real level makes node i the first one taken. With levels 1, 2, 3, 3 and i =
  // 3 it takes 3, passes its sibling 2, then takes 1 and 0.
  int smallest = 255;
  for (size_t k = i + 1; k-- > 0;) {
    if (tree[k].level < smallest) {
      smallest = tree[k].level;
      take(k);
      if (smallest <= 1) break;
    }
  }
}

}  // namespace

std::string NodePath(const DirTree& tree, size_t i) {
  std::string path;
  if (i < tree.size()) {
    WalkAncestors(tree, i, [&](size_t k) { path.insert(0, "\\" + tree[k].name); });
  }
  return path.empty() ? "\\" : path;
}

std::string NodePath(const TreeList& list, const DirTree& tree, int line) {
  if (line <= 0 || line >= list.Count()) return "\\";
  return NodePath(tree, static_cast<size_t>(list.lines[line]));
}

bool SelectPathInTree(TreeList& list, DirTree& tree, std::string_view path) {
  const std::string_view rest = path.size() >= 2 ? path.substr(2) : std::string_view();
  for (size_t i = 0; i < tree.size(); ++i) {
    if (NodePath(tree, i) != rest) continue;
    if (!tree[i].Visible()) {
      WalkAncestors(tree, i, [&](size_t k) { tree[k].shown = 1; });
      FillTreeList(list, tree);
    }
    // A node already visible got no refill, so this relies on a list filled since the tree last
    // changed.
    for (int line = 1; line < list.Count(); ++line) {
      if (list.lines[line] == static_cast<int>(i)) list.selected = line;
    }
    return true;
  }
  return false;
}

void ExpandOneLevel(DirTree& tree, size_t start) {
  if (start >= tree.size()) return;
  const int level = tree[start].level;
  tree[start].shown = 1;
  // With levels 2, 3, 2, 1 from `start`, the first and third are shown, the second is skipped and
  // the fourth ends the loop.
  for (size_t k = start + 1; k < tree.size() && tree[k].level >= level; ++k) {
    if (tree[k].level == level) tree[k].shown = 1;
  }
}

void ExpandBranch(DirTree& tree, size_t start) {
  if (start >= tree.size()) return;
  const int level = tree[start].level;
  tree[start].shown = 1;
  for (size_t k = start + 1; k < tree.size() && tree[k].level >= level; ++k) tree[k].shown = 1;
}

void CollapseBranch(DirTree& tree, size_t start) {
  if (start >= tree.size()) return;
  const int level = tree[start].level;
  for (size_t k = start; k < tree.size() && (k == start || tree[k].level >= level); ++k) {
    // Deeper descendants lose their flag too, so a later ExpandOneLevel brings back the direct
    // children alone.
    if (tree[k].level > 1) tree[k].shown = 0;
  }
}

void RunTreeCommand(TreeList& list, DirTree& tree, TreeCommand command) {
  const int line = list.selected;
  const int top = list.top;
  const bool onRoot = line <= 0 || line >= list.Count();
  const size_t node = onRoot ? 0 : static_cast<size_t>(list.lines[line]);
  const size_t child = node + 1;  // the first child, when the node has children
  const bool children = !onRoot && HasChildren(tree, node);
  const bool childShown = children && tree[child].shown == 1;
  switch (command) {
    case TreeCommand::kExpandOneLevel:
      if (children && !childShown) ExpandOneLevel(tree, child);
      break;
    case TreeCommand::kExpandBranch:
      // Without a selection (line -1) nothing expands, whereas Collapse Branch then acts on the
      // whole tree.
      if (onRoot && line == 0) {
        ExpandBranch(tree, 0);
      } else if (children) {
        ExpandBranch(tree, child);
      }
      break;
    case TreeCommand::kExpandAll:
      // A refill starts the list at its first line; the root line is selected there.
      ExpandBranch(tree, 0);
      FillTreeList(list, tree);
      list.top = 0;
      list.selected = 0;
      return;
    case TreeCommand::kCollapseBranch:
      if (onRoot) {
        if (tree.size() > 1) CollapseBranch(tree, 0);
      } else if (childShown) {
        CollapseBranch(tree, child);
      }
      break;
    case TreeCommand::kDoubleClick:
      if (!children) return;
      if (childShown) {
        CollapseBranch(tree, child);
      } else {
        ExpandOneLevel(tree, child);
      }
      break;
  }
  FillTreeList(list, tree);
  // A command on a node changes only lines below it, so the old line number still means the same
  // node. A top of 40 with 10 lines left becomes 9.
  list.top = std::min(top, list.Count() - 1);
  list.selected = line < list.Count() ? line : list.Count() - 1;
}

}  // namespace vd
