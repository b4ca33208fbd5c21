/*
 * Builds what one side shows in tree mode: ReadTreeSide takes the tree from the cache or scans the
 * drive, then fills the list before it selects the current path, since the selection works on the
 * filled list.
 */
#include "view/treeside.h"

#include <cstdio>

#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

std::string DirectoriesText(size_t count) {
  const std::string format(res::LoadString(res::IDS_DIRECTORIES));
  const size_t at = format.find("%d");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + std::to_string(count) + format.substr(at + 2);
}

TreeSide ReadTreeSide(Side side, std::string_view currentPath, const TreeCache& cache, ScanWindow* window,
                      Drive* palmtop) {
  TreeSide result;
  // An empty path gives a zero byte, for which the cache has no file, so the drive is scanned.
  const char drive = currentPath.empty() ? '\0' : currentPath[0];
  if (std::optional<DirTree> cached = cache.Load(side, drive)) {
    // `complete` keeps its default of true here, so the loaded tree is also written back below.
    result.tree = std::move(*cached);
  } else {
    DriveScanDialog scan(window, palmtop);
    scan.SetSide(side);
    scan.SetStartPath("\\");
    scan.SetPattern("*.*");
    result.complete = scan.Run() == DriveScanDialog::kCompleted;
    result.failure = scan.Failure();
    result.tree = std::move(scan.Tree());
    result.scanned = true;
    if (!result.tree.empty()) CollapseBranch(result.tree, 0);
  }
  FillTreeList(result.list, result.tree);
  result.summary = DirectoriesText(result.tree.size());
  SelectPathInTree(result.list, result.tree, currentPath);
  // Only a whole tree goes to the cache, where the next start would take it as the drive's.
  if (result.complete) cache.Save(side, drive, result.tree);
  return result;
}

}  // namespace vd
