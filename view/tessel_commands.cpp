// The view's commands that are not file operations: drive selection, refresh, tree mode,
// sorting, filter, selection, the tree commands, PC-on-left and the type-ahead.
#include "palmtop/selectdrive.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/eventhost.h"
#include "resources/ids.h"
#include "view/pattern.h"
#include "view/tesselview.h"

namespace vd {

using namespace res;

// Collects a path for each palmtop drive that can be selected and reports its free space. The loop
// leaves the link on the last drive it tried, so the drive chosen in the drive list is selected
// again at the end.
std::vector<std::string> CTesselView::PalmtopDrivePaths() {
  std::vector<std::string> paths;
  for (const std::string& item : form_.hp.drives.items) {
    if (item.size() < 3) continue;
    // In an item such as "[-C-]" the letter is at index 2, and 'C' - 64 gives drive number 3.
    const char letter = item[2];
    if (link_->SelectDrive(letter - 64) != LX_OK) continue;
    HPDiskFree free{};
    const bool report = link_->GetReportErrors();
    // A drive that does not answer is merely left out, so error reports are off for this one
    // query; the former setting is put back, whatever it was.
    link_->SetReportErrors(false);
    const bool ok = link_->GetDiskFree(free) == LX_OK;
    link_->SetReportErrors(report);
    if (ok) paths.push_back(PalmtopCurrentDir(letter));
  }
  SelectPalmtopCurrentDrive();
  return paths;
}

void CTesselView::OnSelectDrive() {
  const Side side = ActiveSide();
  std::vector<std::string> paths;
  if (side == Side::Pc) {
    for (const std::string& item : form_.pc.drives.items) {
      if (item.size() < 3) continue;
      // A drive without a readable current directory is still offered, with its root: "D:\" for D.
      paths.push_back(DosGetCurDir(item[2]).value_or(std::string(1, item[2]) + ":\\"));
    }
  } else {
    if (!PalmtopUsable()) return;
    paths = PalmtopDrivePaths();
  }
  CSelectDriveDialog dialog(paths, PaneOf(side).path);
  // The active side is put back after the dialog, so the focus returns to the pane the command
  // started from.
  const std::uint16_t saved = activeSide_;
  const bool ok = dialogs_.SelectDrive(dialog);
  activeSide_ = saved;
  FocusActivePane();
  if (!ok || dialog.ChosenText().empty()) return;
  const std::string item = DriveItem(dialog.ChosenText()[0]);
  form_.Of(side).drives.Select(item);
  RefreshPane(side);
}

void CTesselView::OnRefreshDriveInfo() {
  const Side side = ActiveSide();
  if (InTreeMode(side)) RemoveTreeCache(side);
  if (side == Side::Pc || PalmtopUsable()) RefreshPane(side);
  FocusActivePane();
}

// The flag is set when the reread has to wait and cleared when it goes ahead.
void CTesselView::OnReread() {
  // Not while an operation uses the lists: it runs once the operation ended.
  rereadPending_ = !app_.MayRereadLists();
  if (rereadPending_) return;
  if (!pc_.InTreeMode()) RefreshPane(Side::Pc);
  // The palmtop list is reread only when IntlChanged is set; the PC list is reread whenever it is
  // not in tree mode.
  if (!hp_.InTreeMode() && app_.IntlChanged) RefreshPane(Side::Palmtop);
  app_.IntlChanged = false;
  FocusActivePane();
}

void CTesselView::OnTree() {
  const Side side = ActiveSide();
  if (side == Side::Palmtop && !PalmtopUsable()) return;
  const BusyCursorScope busy;
  const std::uint16_t saved = activeSide_;
  SideControls& controls = form_.Of(side);
  std::int16_t& treeMode = PaneOf(side).treeMode;
  // This must be a copy, because the pane's path is overwritten by the change to the root and
  // again by the refresh.
  const std::string former = PaneOf(side).path;
  treeMode = treeMode ? 0 : 1;
  if (treeMode) {
    controls.filesShown = false;
    // The tree is read from the root: "C:\DOCS\OLD" gives "C:\" here, and once the tree is filled
    // the former folder is looked up in it and entered again.
    const std::string root = former.substr(0, 3);
    ChangeDirAndShow(side, root);
  } else {
    controls.treeShown = false;
    SaveTreeCache(side);
  }
  RefreshPane(side);
  // The connection can drop during the refresh; the PC side (1) then becomes the active one
  // instead of the saved side.
  if (side == Side::Palmtop && !link_->IsConnected()) {
    activeSide_ = 1;
  } else if (treeMode) {
    controls.treeShown = true;
    SelectPathInTree(controls.tree, Tree(side), former);
    const std::string dir =
        former.substr(0, 2) + NodePath(controls.tree, Tree(side), std::max(controls.tree.selected, 0));
    ChangeDirAndShow(side, dir);
    activeSide_ = saved;
  } else {
    controls.filesShown = true;
    activeSide_ = saved;
  }
  FocusActivePane();
}

void CTesselView::OnSort(std::int16_t order) {
  const Side side = ActiveSide();
  if (side == Side::Palmtop && !PalmtopUsable()) return;
  std::int16_t& sortOrder = PaneOf(side).sortOrder;
  // Choosing the order already in force returns to order 0: with 2 set, 2 gives 0 and 3 gives 3.
  sortOrder = sortOrder == order ? 0 : order;
  RefreshPane(side);
}

void CTesselView::OnFilter() {
  // One filter serves both panes ("Filter"): the active pane's is the other's.
  std::string& filter = PaneOf(ActiveSide()).filter;
  std::string text = OemToAnsi(filter);
  const std::uint16_t saved = activeSide_;
  const bool ok = dialogs_.Filter(text);
  activeSide_ = saved;
  FocusActivePane();
  // OK can only be pressed while the text is a valid pattern.
  if (!ok || !IsValidFilePattern(text)) return;
  // The filter is stored in OEM characters while the dialog works on ANSI text. A cancelled dialog
  // or an invalid pattern returns above and leaves the former filter in place.
  filter = AnsiToOem(text);
  if (!pc_.InTreeMode()) RefreshPane(Side::Pc);
  if (!hp_.InTreeMode() && PalmtopUsable()) RefreshPane(Side::Palmtop);
}

void CTesselView::OnSelect() {
  const Side side = ActiveSide();
  if (InTreeMode(side)) return;
  std::string pattern = "*.*";
  const std::uint16_t saved = activeSide_;
  const bool ok = dialogs_.SelectFiles(pattern);
  activeSide_ = saved;
  FocusActivePane();
  if (!ok || !IsValidFilePattern(pattern)) return;
  // A local pattern leaves g_FilterPattern untouched.
  FilterPattern compiled;
  CompilePattern(AnsiToOem(pattern), compiled);
  const FileList& list = Files(side);
  FileListBox& box = form_.Of(side).files;
  // Matching lines are added to the selection already there, and directories are passed over. Both
  // counts are checked because the box flags and the entries are separate arrays.
  for (int line = 0; line < box.Count() && line < static_cast<int>(list.size()); ++line) {
    const FileEntry& entry = list[static_cast<size_t>(line)];
    if (!entry.IsDirectory() && MatchPattern(EntryFileName(entry), compiled)) box.SetSelected(line, true);
  }
  UpdateStatus(side);
}

void CTesselView::OnDeselectAll() {
  const Side side = ActiveSide();
  if (InTreeMode(side)) return;
  form_.Of(side).files.ClearSelection();
  UpdateStatus(side);
}

void CTesselView::OnPcOnLeft() {
  app_.PCLeftSide = app_.PCLeftSide ? 0 : 1;
  form_.pcOnLeft = app_.PCLeftSide != 0;
}

// ---- tree commands ----------------------------------------------------------------------

void CTesselView::OnTreeCommand(unsigned id) {
  const Side side = ActiveSide();
  if (!InTreeMode(side)) return;
  // An id that is none of the three expand commands runs as collapse branch.
  const TreeCommand command = id == ID_EXPAND_ONE_LEVEL ? TreeCommand::kExpandOneLevel
                              : id == ID_EXPAND_BRANCH  ? TreeCommand::kExpandBranch
                              : id == ID_EXPAND_ALL     ? TreeCommand::kExpandAll
                                                        : TreeCommand::kCollapseBranch;
  RunTreeCommand(form_.Of(side).tree, Tree(side), command);
  Changed();
}

void CTesselView::OnTreeDoubleClick(Side side, int line) {
  TreeList& list = form_.Of(side).tree;
  if (line > 0 && line < list.Count()) {
    list.selected = line;
    RunTreeCommand(list, Tree(side), TreeCommand::kDoubleClick);
  }
  if (side == Side::Palmtop) FocusActivePane();
  Changed();
}

// ---- type-ahead -------------------------------------------------------------------------

bool CTesselView::OnCharToItem(Side side, char ch) {
  if (InTreeMode(side)) return false;  // the trees' default handling
  FileListBox& box = form_.Of(side).files;
  const FileList& list = Files(side);
  const int count = std::min(box.Count(), static_cast<int>(list.size()));
  if (count == 0) return true;
  const char wanted = AsciiUpper(ch);
  const int caret = box.caret < 0 ? 0 : box.caret;
  // The search starts below the caret and wraps round: with 5 lines and the caret on 3 it tries 4,
  // 0, 1 and 2. The caret line itself is not tried, so without another match the selection stays.
  for (int step = 1; step < count; ++step) {
    const int line = (caret + step) % count;
    const std::string shown = OemToAnsi(FormatEntryLine(list[static_cast<size_t>(line)], app_.DateFormat));
    if (!shown.empty() && AsciiUpper(shown[0]) == wanted) {
      box.ClearSelection();
      box.SetSelected(line, true);
      box.caret = line;
      UpdateStatus(side);
      Changed();
      break;
    }
  }
  return true;
}

}  // namespace vd
