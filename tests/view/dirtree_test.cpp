// The flat directory tree: paths, the lines the tree list shows, expanding and
// collapsing, and the helpers of the drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/dirtree.h"

namespace vd {
namespace {

// A tree from "name:level" items; every node starts hidden (shown 0).
DirTree Tree(std::vector<std::pair<const char*, int>> nodes) {
  DirTree tree;
  for (const auto& [name, level] : nodes) {
    CDirName n;
    n.name = name;
    n.level = static_cast<std::int16_t>(level);
    n.attribute = 0x10;
    tree.push_back(n);
  }
  return tree;
}

// \DOS \DOS\SUB \DOS\SUB\X \DOS\SUB2 \APPS \APPS\A \GAMES
DirTree Sample() { return Tree({{"DOS", 1}, {"SUB", 2}, {"X", 3}, {"SUB2", 2}, {"APPS", 1}, {"A", 2}, {"GAMES", 1}}); }

// The names of the lines of a list ("\" for the root line).
std::string Lines(const TreeList& list, const DirTree& tree) {
  std::string out;
  for (int line = 0; line < list.Count(); ++line) {
    if (line) out += ' ';
    out += line == 0 ? "\\" : tree[list.lines[line]].name;
  }
  return out;
}

TEST(DirTree, NodePaths) {
  const DirTree tree = Sample();
  const char* expected[] = {"\\DOS", "\\DOS\\SUB", "\\DOS\\SUB\\X", "\\DOS\\SUB2", "\\APPS", "\\APPS\\A", "\\GAMES"};
  for (size_t i = 0; i < tree.size(); ++i) EXPECT_EQ(NodePath(tree, i), expected[i]) << i;
  EXPECT_EQ(NodePath(DirTree{}, 0), "\\");
  TreeList list;
  FillTreeList(list, tree);
  EXPECT_EQ(NodePath(list, tree, 0), "\\");
  EXPECT_EQ(NodePath(list, tree, 2), "\\APPS");
}

TEST(DirTree, ShownLinesAfterExpandAndCollapse) {
  DirTree tree = Sample();
  TreeList list;
  FillTreeList(list, tree);
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS GAMES");  // level 1 always shows

  ExpandOneLevel(tree, 1);  // the children of DOS, not the grandchild X
  FillTreeList(list, tree);
  EXPECT_EQ(Lines(list, tree), "\\ DOS SUB SUB2 APPS GAMES");

  ExpandBranch(tree, 0);  // everything
  FillTreeList(list, tree);
  EXPECT_EQ(Lines(list, tree), "\\ DOS SUB X SUB2 APPS A GAMES");

  CollapseBranch(tree, 2);  // X only: the branch of DOS's first child's child
  FillTreeList(list, tree);
  EXPECT_EQ(Lines(list, tree), "\\ DOS SUB SUB2 APPS A GAMES");

  CollapseBranch(tree, 1);  // the children of DOS; APPS's child stays
  FillTreeList(list, tree);
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS A GAMES");

  CollapseBranch(tree, 0);  // from the root: only level 1 is left
  FillTreeList(list, tree);
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS GAMES");
  for (const CDirName& n : tree) EXPECT_EQ(n.shown, n.level == 1 ? n.shown : 0) << n.name;
}

TEST(DirTree, SelectPathShowsTheNodeAndItsAncestors) {
  DirTree tree = Sample();
  TreeList list;
  FillTreeList(list, tree);
  ASSERT_TRUE(SelectPathInTree(list, tree, "C:\\DOS\\SUB\\X"));
  EXPECT_EQ(Lines(list, tree), "\\ DOS SUB X APPS GAMES");
  EXPECT_EQ(list.selected, 3);
  EXPECT_EQ(tree[3].shown, 0);  // SUB2 is not an ancestor

  ASSERT_TRUE(SelectPathInTree(list, tree, "C:\\GAMES"));
  EXPECT_EQ(list.selected, 5);

  // Case matters; an unknown path changes nothing.
  const TreeList before = list;
  EXPECT_FALSE(SelectPathInTree(list, tree, "C:\\dos"));
  EXPECT_FALSE(SelectPathInTree(list, tree, "C:\\NONE"));
  EXPECT_EQ(list.lines, before.lines);
  EXPECT_EQ(list.selected, before.selected);
}

TEST(DirTree, EmptyTreeShowsTheRootLineOnly) {
  DirTree tree;
  TreeList list;
  FillTreeList(list, tree);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(NodePath(list, tree, 0), "\\");
  EXPECT_FALSE(SelectPathInTree(list, tree, "C:\\"));
  CollapseBranch(tree, 0);
  ExpandBranch(tree, 0);
  EXPECT_TRUE(tree.empty());
}

TEST(DirTree, DrawingHelpers) {
  DirTree tree = Sample();
  ExpandBranch(tree, 0);
  tree[3].shown = 0;  // SUB2 hidden
  struct Case {
    size_t i;
    bool children, last;
  };
  const Case cases[] = {
      {0, true, false},  // DOS: APPS follows
      {1, true, false},  // SUB: not the last child, though its sibling SUB2 is hidden
      {2, false, true},  // X
      {4, true, false},  // APPS: GAMES follows
      {5, false, true},  // A
      {6, false, true},  // GAMES: last node
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasChildren(tree, c.i), c.children) << c.i;
    EXPECT_EQ(IsLastSibling(tree, c.i), c.last) << c.i;
  }
  // Vertical lines of ancestors: X (level 3) under DOS which has later siblings.
  EXPECT_TRUE(HasLaterSiblingAtLevel(tree, 2, 1));
  EXPECT_FALSE(HasLaterSiblingAtLevel(tree, 2, 2));  // SUB2 is not shown
  EXPECT_FALSE(HasLaterSiblingAtLevel(tree, 5, 2));  // A is APPS's last child
  EXPECT_TRUE(HasLaterSiblingAtLevel(tree, 5, 1));
}

// The line of a node name in the list, or -1.
int LineOf(const TreeList& list, const DirTree& tree, const std::string& name) {
  for (int line = 1; line < list.Count(); ++line)
    if (tree[list.lines[line]].name == name) return line;
  return -1;
}

TEST(TreeCommands, OnTheSelectedLine) {
  DirTree tree = Sample();
  TreeList list;
  FillTreeList(list, tree);
  list.top = 1;
  list.selected = LineOf(list, tree, "DOS");

  RunTreeCommand(list, tree, TreeCommand::kExpandOneLevel);
  EXPECT_EQ(Lines(list, tree), "\\ DOS SUB SUB2 APPS GAMES");
  EXPECT_EQ(list.selected, 1);  // the same line again
  EXPECT_EQ(list.top, 1);
  // Its first child is shown now: a second Expand One Level does nothing.
  list.selected = LineOf(list, tree, "SUB");
  RunTreeCommand(list, tree, TreeCommand::kExpandBranch);
  EXPECT_EQ(Lines(list, tree), "\\ DOS SUB X SUB2 APPS GAMES");

  list.selected = LineOf(list, tree, "DOS");
  RunTreeCommand(list, tree, TreeCommand::kCollapseBranch);
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS GAMES");
  RunTreeCommand(list, tree, TreeCommand::kCollapseBranch);  // first child hidden: nothing
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS GAMES");

  list.selected = LineOf(list, tree, "APPS");
  RunTreeCommand(list, tree, TreeCommand::kDoubleClick);  // expands one level
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS A GAMES");
  RunTreeCommand(list, tree, TreeCommand::kDoubleClick);  // and collapses again
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS GAMES");
  list.selected = LineOf(list, tree, "GAMES");
  RunTreeCommand(list, tree, TreeCommand::kDoubleClick);  // no children: nothing
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS GAMES");

  list.selected = 0;                                         // the root line
  RunTreeCommand(list, tree, TreeCommand::kExpandOneLevel);  // nothing on the root line
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS GAMES");
  RunTreeCommand(list, tree, TreeCommand::kExpandBranch);
  EXPECT_EQ(Lines(list, tree), "\\ DOS SUB X SUB2 APPS A GAMES");
  RunTreeCommand(list, tree, TreeCommand::kCollapseBranch);  // everything below level 1
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS GAMES");

  list.selected = LineOf(list, tree, "GAMES");
  list.top = 2;
  RunTreeCommand(list, tree, TreeCommand::kExpandAll);
  EXPECT_EQ(Lines(list, tree), "\\ DOS SUB X SUB2 APPS A GAMES");
  EXPECT_EQ(list.selected, 0);
  EXPECT_EQ(list.top, 0);  // the refilled list starts at the selected root line

  // Without a selection Collapse Branch works from the root.
  list.selected = -1;
  RunTreeCommand(list, tree, TreeCommand::kCollapseBranch);
  EXPECT_EQ(Lines(list, tree), "\\ DOS APPS GAMES");
  EXPECT_EQ(list.selected, -1);
}

}  // namespace
}  // namespace vd
