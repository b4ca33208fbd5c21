/*
 * Copies dropped host files by driving the PC pane: the paths are grouped by parent folder, and
 * for each group the pane is opened there, the dropped names are selected and CopyCollecting runs
 * on that selection. Names that fail on the way, in the split, the drive mapping or the listing,
 * gather in one notCopied list, to which the copies add as well. The pane's folder, its tree mode
 * and the active side are noted before the first group and put back after that list is shown.
 */
#include "fileops/dropcopy.h"

#include <algorithm>
#include <utility>

#include "fileops/fileoperations.h"
#include "platform/codepage.h"
#include "platform/dospath.h"
#include "platform/drivemap.h"
#include "platform/shortname.h"
#include "view/viewservices.h"

namespace vd {

namespace {

// The dropped names of one host folder.
struct DroppedFolder {
  std::string host;  // the folder
  std::vector<std::string> names;
};

std::pair<std::string, std::string> SplitHostPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // "/home/docs/" gives {"/home", "docs"} and "/docs" gives {"/", "docs"}. "/" alone gives an
  // empty name and a path without a slash an empty folder; CopyDroppedFiles lists both as not
  // copied.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

bool HasPalmtopForm(std::string_view hostName) { return PalmtopShortName(hostName, nullptr).has_value(); }

void CopyDroppedFiles(FileOperations& ops, ViewServices& view, const std::vector<std::string>& hostPaths) {
  DirTree notCopied;
  const auto listed = [&notCopied](std::string shown) {
    CDirName name;
    name.name = std::move(shown);
    notCopied.push_back(std::move(name));
  };
  std::vector<DroppedFolder> folders;
  for (const std::string& path : hostPaths) {
    const auto split = SplitHostPath(path);
    const std::string& folder = split.first;
    const std::string& name = split.second;
    if (folder.empty() || name.empty() || !HasPalmtopForm(name)) {
      listed(path);
      continue;
    }
    auto it = std::find_if(folders.begin(), folders.end(), [&](const DroppedFolder& f) { return f.host == folder; });
    if (it == folders.end()) it = folders.insert(folders.end(), DroppedFolder{folder, {}});
    it->names.push_back(name);
  }

  const Side active = view.ActiveSide();
  const std::string pcPath = view.PaneOf(Side::Pc).path;
  const bool pcTree = view.PaneOf(Side::Pc).InTreeMode();
  if (pcTree) view.SetTreeMode(Side::Pc, false);
  for (size_t f = 0; f < folders.size(); ++f) {
    const DroppedFolder& folder = folders[f];
    const std::optional<std::string> dos = PcDriveMap().ToDos(folder.host);
    bool opened = dos && view.ChangeDirAndShow(Side::Pc, *dos);
    if (opened) view.RefreshPane(Side::Pc);
    FileListBox& box = view.PaneOf(Side::Pc).controls.files;
    // Lines still selected here would be copied along with the drop. If the folder could not be
    // opened, nothing gets selected after this, so the count stays 0, no copy runs and the
    // folder's names are listed instead.
    box.ClearSelection();
    const FileList& files = view.PaneOf(Side::Pc).files;
    for (const std::string& name : folder.names) {
      auto it = std::find_if(files.begin(), files.end(), [&](const FileEntry& e) { return EntryFileName(e) == name; });
      if (opened && it != files.end())
        box.SetSelected(static_cast<int>(it - files.begin()), true);
      else
        listed(folder.host + "/" + name);
    }
    view.SetActiveSide(Side::Pc);
    // What was not copied is shown once, after the last folder's copy. A cancel ends the
    // whole drop and lists nothing, as Copy does; a stop on a fault lists the names of the
    // folders not reached as well.
    if (box.SelectedCount() > 0 && ops.CopyCollecting(notCopied)) {
      if (!ops.Context().stoppedOnFault) {
        notCopied.clear();
      } else {
        for (size_t rest = f + 1; rest < folders.size(); ++rest)
          for (const std::string& name : folders[rest].names) listed(folders[rest].host + "/" + name);
      }
      break;
    }
  }
  if (!notCopied.empty()) ops.ShowNotCopied(std::move(notCopied));
  view.ChangeDirAndShow(Side::Pc, pcPath);
  view.RefreshPane(Side::Pc);
  if (pcTree) view.SetTreeMode(Side::Pc, true);
  view.SetActiveSide(active);
  view.FocusActivePane();
}

}  // namespace vd
