// Pane: one side of the two-pane view — its drive, file list and tree, the form's controls
// of that side, and the side's settings (path, tree mode, sort order). The view reaches a
// side as PaneOf(side) and the other one as Other(side).
#pragma once

#include <cstdint>
#include <string>

#include "view/dirtree.h"
#include "view/drive.h"
#include "view/fileentry.h"
#include "view/tessel_form.h"
#include "view/treecache.h"

namespace vd {

struct Pane {
  Pane(Side side, Drive& drive, SideControls& controls, std::string& path, std::int16_t& treeMode,
       std::int16_t& sortOrder)
      : side(side), drive(drive), controls(controls), path(path), treeMode(treeMode), sortOrder(sortOrder) {}
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  bool InTreeMode() const { return treeMode != 0; }

  const Side side;
  Drive& drive;
  SideControls& controls;   // the form's controls of the side
  std::string& path;        // "PathPC" / "PathOG"
  std::int16_t& treeMode;   // "TreePC" / "TreeOG"
  std::int16_t& sortOrder;  // "SortOrderPC" / "SortOrderOG"
  FileList files;           // line i of the file list box is entry i
  DriveResult listed;       // the last listing's failure: `files` is not the whole folder
  DirTree tree;
  int driveNumber = 3;  // the drive shown, 1 = A
};

// The other side.
constexpr Side OtherSide(Side side) { return side == Side::Pc ? Side::Palmtop : Side::Pc; }

}  // namespace vd
