// Reading a side in tree mode: the tree from its cache when there is one, else from a
// scan of the drive, shown in the side's tree list with the current path selected, and
// cached again.
#pragma once

#include <string>
#include <string_view>

#include "view/dirtree.h"
#include "view/drivescan.h"
#include "view/treecache.h"

namespace vd {

class Drive;

struct TreeSide {
  DirTree tree;
  TreeList list;
  bool scanned = false;      // false: read from the cache
  bool complete = true;      // false: the scan stopped or its listing broke off (not cached)
  std::int32_t failure = 0;  // the link's result of a palmtop listing that broke off
  std::string summary;       // string 43, "%d directories"
};

// The side's drive must be current already (the PC drive, or the palmtop drive, which
// `palmtop` reads). `currentPath` is "PathPC" or "PathOG"; its first character names the
// drive of the cache file. A scanned tree is collapsed to its level-1 nodes.
TreeSide ReadTreeSide(Side side, std::string_view currentPath, const TreeCache& cache, ScanWindow* window,
                      Drive* palmtop = nullptr);

// String 43 with the number of directories.
std::string DirectoriesText(size_t count);

}  // namespace vd
