// Pane: one side of the two-pane view — its drive, file list and tree, the form's controls
// of that side, the side's settings (path, tree mode, sort order, filter) and the free space
// its status line shows. The view reaches a side as PaneOf(side) and the other one as
// Other(side).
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
       std::int16_t& sortOrder, std::string& filter)
      : side(side),
        drive(drive),
        controls(controls),
        path(path),
        treeMode(treeMode),
        sortOrder(sortOrder),
        filter(filter) {}
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  bool InTreeMode() const { return treeMode != 0; }

  const Side side;
  Drive& drive;
  SideControls& controls;   // the form's controls of the side
  std::string& path;        // "PathPC" / "PathOG"
  std::int16_t& treeMode;   // "TreePC" / "TreeOG"
  std::int16_t& sortOrder;  // "SortOrderPC" / "SortOrderOG"
  std::string& filter;      // "Filter": the file list filter (one setting serves both panes)
  FileList files;           // line i of the file list box is entry i
  DriveResult listed;       // the last listing's failure: `files` is not the whole folder
  DirTree tree;
  int driveNumber = 3;  // the drive shown, 1 = A
  DriveSpace space;     // the free space of the drive shown, as last read
};

// The figures of a status line: the capacity in MB and the percentage free (a drive that
// tells its size), and the free space in KB.
float CapacityMb(const DriveSpace& space);
int PercentFree(const DriveSpace& space);
float FreeKb(const DriveSpace& space);

// The other side.
constexpr Side OtherSide(Side side) { return side == Side::Pc ? Side::Palmtop : Side::Pc; }

}  // namespace vd
