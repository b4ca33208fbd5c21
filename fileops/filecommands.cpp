// Delete, Rename, Create Directory and Search File.
#include <cerrno>

#include "app/mainapp.h"
#include "fileops/dialogs.h"
#include "fileops/fileoperations.h"
#include "fileops/fileops_state.h"
#include "palmtop/hplink.h"
#include "platform/dos.h"
#include "platform/msgbox.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/drivescan.h"
#include "view/filelist.h"
#include "view/pattern.h"
#include "view/viewservices.h"

namespace vd {

namespace {

// The caret entry of the side's file list, or null.
const FileEntry* CaretEntry(ViewServices& view, Side side) {
  const FileListBox& box = view.PaneOf(side).controls.files;
  const FileList& files = view.PaneOf(side).files;
  // The caret may be negative or lie past the end of the list, so both bounds are tested. The
  // pointer refers into the pane's own list and must not be used after that list is refilled.
  if (box.caret < 0 || static_cast<size_t>(box.caret) >= files.size()) return nullptr;
  return &files[static_cast<size_t>(box.caret)];
}

// The tree node of the tree list box's current line, or null for the root line or none.
CDirName* CurrentNode(ViewServices& view, Side side) {
  const TreeList& list = view.PaneOf(side).controls.tree;
  if (list.selected <= 0 || list.selected >= list.Count()) return nullptr;
  const int index = list.lines[static_cast<size_t>(list.selected)];
  DirTree& tree = view.PaneOf(side).tree;
  if (index < 0 || static_cast<size_t>(index) >= tree.size()) return nullptr;
  return &tree[static_cast<size_t>(index)];
}

}  // namespace

// ---- enable rules ----------------------------------------------------------------------

bool FileOperations::CanDelete() {
  const Side side = view_.ActiveSide();
  if (view_.PaneOf(side).InTreeMode()) return view_.PaneOf(side).controls.tree.selected > 0;
  const FileListBox& box = view_.PaneOf(side).controls.files;
  const int selected = box.SelectedCount();
  if (selected < 1) return false;
  const FileEntry* caret = CaretEntry(view_, side);
  // ".." on its own cannot be deleted. Among several selected entries it does not disable the
  // command, because DeleteSelection skips it.
  return !(selected == 1 && caret && IsParentEntry(*caret));
}

bool FileOperations::CanRename() {
  const Side side = view_.ActiveSide();
  if (side == Side::Palmtop && !view_.Link().IsConnected()) return false;
  if (view_.PaneOf(side).InTreeMode()) {
    const CDirName* node = CurrentNode(view_, side);
    // Bit 0x01 is the DOS read-only attribute, the same condition that IsReadOnly tests for a file
    // list entry below.
    return node && (node->attribute & 0x01) == 0;
  }
  // Rename works on the entry at the caret, so a selection of several entries would leave it
  // unclear which one is meant.
  if (view_.PaneOf(side).controls.files.SelectedCount() > 1) return false;
  const FileEntry* caret = CaretEntry(view_, side);
  return caret && !caret->IsReadOnly() && !IsParentEntry(*caret);
}

bool FileOperations::CanCreateDirectory() { return view_.ActiveSide() == Side::Pc || view_.Link().IsConnected(); }

// ---- Delete ----------------------------------------------------------------------------

void FileOperations::OnDelete() {
  const OperationScope running(view_.App());
  const Side side = view_.ActiveSide();
  if (view_.PaneOf(side).InTreeMode())
    DeleteInTree(side);
  else
    DeleteSelection(side);
}

// Deletes in two passes. The loop asks about the entries and deletes the files itself, while
// accepted directories are only noted in `kept` for SubdirWalk, which has to empty them first.
// `indices` and `kept` are positions in the pane's file list, so the pane must not be refreshed
// before the walk has finished; until then, deleted files still occupy their lines.
void FileOperations::DeleteSelection(Side side) {
  if (side == Side::Palmtop && !view_.Link().CheckConnection()) return;
  FileListBox& box = view_.PaneOf(side).controls.files;
  const std::vector<int> indices = box.SelectedLines();
  if (indices.empty()) return;
  const FileList& files = view_.PaneOf(side).files;
  const CMainApp& app = view_.App();
  CHPLink& link = view_.Link();
  std::vector<int> kept;
  for (int i : indices) {
    const FileEntry& entry = files[static_cast<size_t>(i)];
    if (IsParentEntry(entry)) continue;
    const std::string name = EntryFileName(entry);
    // Directories are asked about even when Confirmation is off, since a whole branch goes with
    // them; bQuiet silences both questions.
    if ((app.Confirmation || entry.IsDirectory()) && !op_.bQuiet) {
      const int answer =
          QuestionYesNoCancel(view_, op_, res::IDS_DELETE_QUESTION, ShownName(side, name), res::IDS_CONFIRMATION);
      if (answer == IDNO) continue;
      // Cancel leaves the loop but not the method: files already deleted stay deleted, and the
      // reselection, the walk call and the refresh below still run.
      if (answer == IDCANCEL) {
        op_.bCancel = 1;
        break;
      }
    }
    if (entry.IsDirectory()) {
      kept.push_back(i);  // emptied and removed by the walk
      continue;
    }
    // A Move that removes its directories leaves every file in place.
    if (movingCleanup_) continue;
    // By full path: the side's current directory is the one the list shows.
    const std::string path = JoinPath(view_.PaneOf(side).path, name);
    const bool deleted = Quietly(link, [&] { return view_.PaneOf(side).drive.Delete(path); });
    // The warning appears after a failed delete, and its answer decides whether the loop stops or
    // goes on with the next entry.
    if (!deleted && WarningOkCancel(view_, op_, res::IDS_COULD_NOT_DELETE, ShownName(side, name))) break;
    if (deleted) kept.push_back(i);
  }
  box.ClearSelection();
  for (int i : kept) box.SetSelected(i, true);
  SubdirWalk(SubdirMode::kDelete, side, static_cast<int>(kept.size()), &kept);
  view_.PaneOf(side).controls.files.ClearSelection();
  view_.RefreshPane(side);
  view_.FocusActivePane();
  view_.UpdateStatus(side);
}

// Removes the tree's current directory, which has to be empty: unlike DeleteSelection, nothing
// here walks its contents. The pane moves to the parent before RemoveDir, because the directory
// would otherwise still be the current one. If the removal fails, the pane stays at the parent and
// the tree keeps its node.
void FileOperations::DeleteInTree(Side side) {
  if (side == Side::Palmtop && !view_.Link().CheckConnection()) return;
  TreeList& list = view_.PaneOf(side).controls.tree;
  if (list.selected < 0) return;
  const std::string path = view_.PaneOf(side).path;
  if (view_.App().Confirmation && !op_.bQuiet &&
      view_.ShowBox(res::FormatString(res::IDS_DELETE_QUESTION, ShownName(side, path)), res::IDS_CONFIRMATION,
                    MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
    return;
  const int top = list.top;
  // The node of the directory, taken before the list changes.
  const int node =
      list.selected > 0 && list.selected < list.Count() ? list.lines[static_cast<size_t>(list.selected)] : -1;
  const std::string parent = DosPath(path).Parent().Text();
  DirTree& tree = view_.PaneOf(side).tree;
  view_.ChangeDirAndShow(side, parent);
  SelectPathInTree(list, tree, parent);
  CHPLink& link = view_.Link();
  const bool removed = Quietly(link, [&] { return view_.PaneOf(side).drive.RemoveDir(path); });
  if (!removed) {
    WarningBox(view_, res::IDS_DIR_NOT_EMPTY);
    return;
  }
  // Erasing one node is enough, as a directory that could be removed has no subdirectories. Later
  // nodes move down by one (with node 5 erased, node 6 becomes 5), so the indices in list.lines
  // are stale until FillTreeList rebuilds them.
  if (node >= 0 && static_cast<size_t>(node) < tree.size()) tree.erase(tree.begin() + node);
  FillTreeList(list, tree);
  // Puts the scroll position back after the refill, so that the tree does not jump under the user.
  list.top = top;
  SelectPathInTree(list, tree, view_.PaneOf(side).path);
  view_.Repaint();
}

// ---- Rename ----------------------------------------------------------------------------

void FileOperations::OnRename() {
  // Renames the tree's current directory in tree mode, otherwise the entry at the caret. The
  // dialog works with shown text, while oldName and newName are in the form the drive takes;
  // TypedName converts between them and yields nothing for a name it cannot accept.
  const Side side = view_.ActiveSide();
  if (side == Side::Palmtop && !view_.Link().CheckConnection()) return;
  const bool tree = view_.PaneOf(side).InTreeMode();
  std::string oldName;
  bool directory = true;
  CDirName* node = nullptr;
  if (tree) {
    node = CurrentNode(view_, side);
    if (!node) return;
    oldName = node->name;
  } else {
    const FileEntry* caret = CaretEntry(view_, side);
    if (!caret) return;
    oldName = EntryFileName(*caret);
    directory = caret->IsDirectory();
  }
  CRenameDlg dialog;
  dialog.side = side;
  dialog.directory = ShownName(side, view_.PaneOf(side).path);
  dialog.from = ShownName(side, tree ? LastComponent(view_.PaneOf(side).path) : oldName);
  dialog.name.SetText(dialog.from);
  const bool ok = view_.OpsDialogs().Rename(dialog);
  // Each way out after the dialog goes through this, so the side and the focus are restored on
  // success, failure and cancel alike.
  auto done = [&] {
    view_.SetActiveSide(side);
    view_.FocusActivePane();
  };
  if (!ok) {
    done();
    return;
  }
  const std::optional<std::string> typed = TypedName(side, dialog.name.Text());
  std::string path = view_.PaneOf(side).path;
  // In tree mode the pane's path is the directory itself, so the names must be joined to its
  // parent. For "C:\DOCS\OLD" the path becomes "C:\DOCS", and `from` is "C:\DOCS\OLD" again.
  if (tree) path = DosPath(path).Parent().Text();
  if (!typed) {
    WarningBox(view_, directory ? res::IDS_INVALID_DIR_NAME : res::IDS_INVALID_FILE_NAME);
    done();
    return;
  }
  const std::string& newName = *typed;
  const std::string from = JoinPath(path, oldName);
  const std::string to = JoinPath(path, newName);
  Drive& drive = view_.PaneOf(side).drive;
  // The directory being renamed in the tree is the current one: leave it first.
  if (tree) drive.ChangeDir(path);
  const bool renamed = Quietly(view_.Link(), [&] { return drive.Rename(from, to); });
  if (tree) {
    if (renamed) {
      view_.ChangeDirAndShow(side, to);
      node->name = newName;
      view_.Repaint();
    } else {
      WarningBox(view_, res::IDS_INVALID_DIR_NAME);
      // The drive was moved to the parent for the rename; after a failure the directory still has
      // its old name, so the drive returns there.
      drive.ChangeDir(from);
    }
  } else {
    // The PC list names a failed directory rename a file name failure and rereads the
    // side (its tree is read anew next time) after a failure too.
    const bool pc = side == Side::Pc;
    if (!renamed) WarningBox(view_, directory && !pc ? res::IDS_INVALID_DIR_NAME : res::IDS_INVALID_FILE_NAME);
    if (renamed || pc) {
      if (directory) view_.RemoveTreeCache(side);
      view_.RefreshPane(side);
    }
  }
  done();
}

// ---- Create Directory ------------------------------------------------------------------

void FileOperations::OnCreateDirectory() {
  // The connection is checked after the dialog and the name test, just before the drive is used,
  // so cancelling needs no link.
  const Side side = view_.ActiveSide();
  CMakeDirDlg dialog;
  dialog.side = side;
  dialog.directory = ShownName(side, view_.PaneOf(side).path);
  const bool ok = view_.OpsDialogs().MakeDir(dialog);
  view_.SetActiveSide(side);
  view_.FocusActivePane();
  if (!ok) return;
  const std::optional<std::string> name = TypedName(side, dialog.name.Text());
  if (!name) {
    WarningBox(view_, res::IDS_COULD_NOT_CREATE_DIR);
    return;
  }
  CHPLink& link = view_.Link();
  if (side == Side::Palmtop && !link.CheckConnection()) return;
  const std::string path = JoinPath(view_.PaneOf(side).path, *name);
  if (!Quietly(link, [&] { return view_.PaneOf(side).drive.MakeDir(path); })) {
    WarningBox(view_, res::IDS_COULD_NOT_CREATE_DIR);
    return;
  }
  // In list mode the cached tree lacks the new directory and is dropped. In tree mode the node is
  // inserted by hand below and the cache is saved with it, which avoids a new scan.
  if (!view_.PaneOf(side).InTreeMode()) {
    view_.RemoveTreeCache(side);
    view_.RefreshPane(side);
    return;
  }
  TreeList& list = view_.PaneOf(side).controls.tree;
  DirTree& tree = view_.PaneOf(side).tree;
  if (list.selected < 0 || list.selected >= list.Count()) {
    view_.RefreshPane(side);
    return;
  }
  const int current = list.selected;
  // The tree is in pre-order, so a node placed right after its parent and one level deeper is its
  // first child. With the parent at index 4 and level 2, the new node goes to index 5 with level
  // 3. The root has no node: index -1 and level 0 put the new one at index 0 with level 1.
  const int parentIndex = current == 0 ? -1 : list.lines[static_cast<size_t>(current)];
  const int parentLevel = parentIndex < 0 ? 0 : tree[static_cast<size_t>(parentIndex)].level;
  CDirName node;
  node.name = *name;
  node.level = static_cast<std::int16_t>(parentLevel + 1);
  node.shown = 1;
  const size_t at = static_cast<size_t>(parentIndex + 1);
  tree.insert(tree.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
  if (parentIndex >= 0) ExpandOneLevel(tree, at);
  FillTreeList(list, tree);
  // The new directory is the line after the old current one, and becomes current.
  list.selected = current + 1;
  // The first two characters of the path are the drive, such as "C:"; NodePath supplies the rest
  // for the newly selected line.
  view_.ChangeDirAndShow(side, view_.PaneOf(side).path.substr(0, 2) + NodePath(list, tree, list.selected));
  view_.SaveTreeCache(side);
  if (side == Side::Palmtop) view_.FocusActivePane();
}

// ---- Search File -----------------------------------------------------------------------

void FileOperations::OnSearchFile() {
  const OperationScope running(view_.App());
  const Side side = view_.ActiveSide();
  CSearchDlg dialog;
  dialog.side = side;
  dialog.startDirectory = ShownName(side, view_.PaneOf(side).path);
  dialog.startText = dialog.startDirectory;
  // The program's setting is just the starting value; a change made in the dialog holds for this
  // search and is not written back.
  dialog.includeSubdirs = view_.App().IncSubDirs != 0;
  const bool ok = view_.OpsDialogs().Search(dialog);
  view_.SetActiveSide(side);
  view_.FocusActivePane();
  if (!ok) return;
  const std::optional<std::string> typedDir = TypedName(side, dialog.startText);
  const std::optional<std::string> pattern = TypedName(side, dialog.pattern.Text());
  std::string dir = typedDir.value_or(std::string());
  // A trailing backslash is dropped except in a root: "C:\DOCS\" becomes "C:\DOCS", "C:\" stays,
  // and a bare "C:" is completed to "C:\". Text that could not be converted ends up as "\", but
  // the typedDir tests below keep it from being used.
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  if (dir.size() < 3) dir += '\\';
  bool reached;
  if (side == Side::Pc) {
    reached = typedDir && ChangePcDir(dir) == 0;
  } else {
    CHPLink& link = view_.Link();
    if (!link.CheckConnection()) return;
    // The one message is ours ("Invalid directory name."), not the link's as well.
    const bool report = link.GetReportErrors();
    link.SetReportErrors(false);
    reached = typedDir && link.ChangeDir(dir.c_str()) == 0;
    // The earlier setting is put back, rather than simply switched on, so a caller that had turned
    // reports off keeps them off.
    link.SetReportErrors(report);
  }
  if (!reached || !pattern) {
    WarningBox(view_, res::IDS_INVALID_DIR_NAME);
    return;
  }
  DriveScanDialog scan(view_.DriveScanWindow(), &view_.PaneOf(Side::Palmtop).drive);
  scan.SetSide(side);
  scan.SetStartPath(dir);
  scan.SetPattern(*pattern);
  scan.SetCollect(true);
  scan.SetRecurse(dialog.includeSubdirs);
  scan.Run();
  // A search whose listing broke off says so before it shows what it found.
  if (scan.Failure() != LX_OK)
    view_.ShowBox(ListingFailureText(side, ShownName(side, dir), scan.Failure()), res::IDS_ERROR,
                  MB_OK | MB_ICONEXCLAMATION);
  const DirTree& found = scan.Collection();
  // `shown` is a copy with the names converted for display, in the same order as `found`, so the
  // chosen line number serves for both. The path to open must come from `found`, which has the
  // drive's form. The dialog borrows `shown`, which therefore has to outlive NameList.
  DirTree shown = found;
  for (CDirName& name : shown) name.name = ShownName(side, name.name);
  CNameListDlg list;
  list.names = &shown;
  view_.OpsDialogs().NameList(list);
  if (list.chosen >= 0 && static_cast<size_t>(list.chosen) < found.size()) {
    const std::string& path = found[static_cast<size_t>(list.chosen)].name;
    // The collected names are paths, so the pane opens the folder holding the chosen one. Tree
    // mode is switched off to bring up the file list.
    view_.ChangeDirAndShow(side, DosPath(path).Parent().Text());
    if (view_.PaneOf(side).InTreeMode())
      view_.SetTreeMode(side, false);
    else
      view_.RefreshPane(side);
  } else {
    // The search changed the current directory without touching the pane's path, so after Cancel
    // the side is led back to the folder the pane stands for.
    view_.ChangeDirAndShow(side, view_.PaneOf(side).path);
    view_.RefreshPane(side);
  }
  view_.SetActiveSide(side);
  view_.FocusActivePane();
}

}  // namespace vd
