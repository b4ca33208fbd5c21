// Copy and Move, one batch, and the subdirectory walk.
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
#include "view/pane.h"
#include "view/viewservices.h"

namespace vd {

namespace {

// Selects directories as well as files. The callers rely on TransferSelection and SubdirWalk to
// sort out which lines are of use to them.
void SelectAll(ViewServices& view, Side side) {
  FileListBox& box = view.PaneOf(side).controls.files;
  for (int i = 0; i < box.Count(); ++i) box.SetSelected(i, true);
}

// Makes a walk's folder `dir` on `side`'s drive. A folder that may be there already is merged
// into: the PC refuses it with EACCES, the palmtop with its make-directory failure. Other
// palmtop failures are reported by the adapter; `linkLost` tells a lost link.
bool MakeOrMergeDir(ViewServices& view, Side side, const std::string& dir, bool& linkLost) {
  CHPLink& link = view.Link();
  DriveResult made;
  {
    // Reporting is off only inside this block: an existing folder must not raise a message, while
    // the report below, made after the block has ended, must be heard.
    const ReportErrorsOff quiet(link);
    made = view.PaneOf(side).drive.MakeDir(dir);
  }
  // These codes do not prove that the folder exists. The caller changes into it next and stops if
  // that fails, which catches a folder that really could not be made.
  if (made.Ok() || made.code == (side == Side::Pc ? EACCES : LX_MAKE_DIR_FAILED)) return true;
  if (side == Side::Palmtop) link.ReportError(made.code);
  linkLost = side == Side::Palmtop && CHPLink::IsLinkLost(made.code);
  return false;
}

}  // namespace

// The walk must leave this entry out, or it would climb into the folder above the one selected.
bool IsParentEntry(const FileEntry& entry) { return entry.extension == "."; }

FileOperations::FileOperations(ViewServices& view) : view_(view) {}
FileOperations::~FileOperations() = default;

// In tree mode a selected folder is enough. In list mode at least one line must be selected, and
// if it is the only one and the caret is on the parent entry, there is nothing to copy.
bool FileOperations::CanCopyOrMove() {
  if (!view_.Link().IsConnected()) return false;
  const Side side = view_.ActiveSide();
  if (view_.PaneOf(side).InTreeMode()) return view_.PaneOf(side).controls.tree.selected >= 0;
  const FileListBox& box = view_.PaneOf(side).controls.files;
  const int selected = box.SelectedCount();
  if (selected < 1) return false;
  const FileList& files = view_.PaneOf(side).files;
  if (selected == 1 && box.caret >= 0 && static_cast<size_t>(box.caret) < files.size() &&
      IsParentEntry(files[static_cast<size_t>(box.caret)]))
    return false;
  return true;
}

// Turns the folder shown by a tree into a selection in the file list, so that the rest of Copy and
// Move has one case to handle. For C:\DATA\NOTES it shows C:\DATA and selects NOTES. Callers
// switch tree mode off first. If the name is not in the refreshed list, nothing is selected.
void FileOperations::TreeToSelection(Side side) {
  const std::string path = view_.PaneOf(side).path;
  FileListBox& box = view_.PaneOf(side).controls.files;
  // A path of up to three characters, such as C:\, is a root without a parent to select it in, so
  // everything in it is selected instead.
  if (path.size() <= 3) {
    SelectAll(view_, side);
    return;
  }
  const DosPath dir(path);
  const std::string last = dir.Name();
  view_.ChangeDirAndShow(side, dir.Parent().Text());
  view_.RefreshPane(side);
  box.ClearSelection();
  const FileList& files = view_.PaneOf(side).files;
  for (size_t i = 0; i < files.size(); ++i)
    if (EntryFileName(files[i]) == last) {
      box.SetSelected(static_cast<int>(i), true);
      break;
    }
}

// Only switches trees back on, and only where they were on at the start; a pane already in tree
// mode is left as it is.
void FileOperations::RestoreTrees(bool pcTree, bool hpTree) {
  if (pcTree && !view_.PaneOf(Side::Pc).InTreeMode()) view_.SetTreeMode(Side::Pc, true);
  if (hpTree && !view_.PaneOf(Side::Palmtop).InTreeMode()) view_.SetTreeMode(Side::Palmtop, true);
}

// The dialog reads the names through a pointer to op_.NotCopied, so the list is moved there first
// and emptied once the dialog has closed.
void FileOperations::ShowNotCopied(DirTree notCopied) {
  op_.NotCopied = std::move(notCopied);
  ShowNotCopied();
  op_.NotCopied.clear();
}

void FileOperations::ShowNotCopied() {
  CNameListDlg dialog;
  dialog.names = &op_.NotCopied;
  dialog.caption = std::string(res::LoadString(res::IDS_NOT_COPIED_LIST));
  dialog.hideCancel = true;
  view_.OpsDialogs().NameList(dialog);
}

// Call this before the panes are changed: it records which panes showed trees, and
// TransferSelection switches trees off. The connection is checked first, so a failed check leaves
// op_ as it was. On success op_ is replaced, which discards any flags and lists left from the
// operation before.
std::optional<FileOperations::TransferStart> FileOperations::StartTransfer() {
  if (!view_.Link().CheckConnection()) return std::nullopt;
  op_ = FileOpContext();  // a new operation
  const Side side = view_.ActiveSide();
  return TransferStart{side, view_.PaneOf(Side::Pc).InTreeMode(), view_.PaneOf(Side::Palmtop).InTreeMode(),
                       view_.PaneOf(side).InTreeMode()};
}

void FileOperations::OnCopy() { CopyAndList({}); }

// Returns true if the copy was cancelled, stopped on a fault or could not start. Names already in
// `notCopied` are shown together with those that this copy adds.
bool FileOperations::CopyAndList(DirTree notCopied) {
  const bool stopped = CopyCollecting(notCopied);
  // A cancel lists nothing; a stop on a fault lists what was not copied.
  if ((!stopped || op_.stoppedOnFault) && !notCopied.empty()) ShowNotCopied(std::move(notCopied));
  return stopped;
}

bool FileOperations::CopyCollecting(DirTree& notCopied) {
  const OperationScope running(view_.App());
  const std::optional<TransferStart> start = StartTransfer();
  if (!start) return true;
  const auto [side, pcTree, hpTree, showedTree] = *start;
  if (showedTree) view_.SetTreeMode(side, false);
  // The caller's list can be handed over only now, because StartTransfer has just replaced op_.
  op_.NotCopied = std::move(notCopied);
  if (showedTree) TreeToSelection(side);
  if (view_.PaneOf(side).controls.files.SelectedCount() >= 1) {
    const bool processed = TransferSelection(false, true);
    // The walk's batches share one progress dialog, so it is destroyed only when the whole
    // operation is over.
    progress_.reset();
    view_.SetActiveSide(side);
    view_.FocusActivePane();
    view_.RefreshPane(OtherSide(side));
    view_.PaneOf(side).controls.files.ClearSelection();
    // The destination was refreshed in any case; the source needs it only when a walk ran, since
    // the walk shows other folders in that pane.
    if (processed) view_.RefreshPane(side);
    RestoreTrees(pcTree, hpTree);
  }
  notCopied = std::move(op_.NotCopied);
  // A moved-from container has no guaranteed content, so it is emptied explicitly.
  op_.NotCopied.clear();
  view_.SetActiveSide(side);
  view_.FocusActivePane();
  // Also nonzero after a fault in the walk, which sets bCancel to end the loop over directories;
  // stoppedOnFault tells the two apart.
  return op_.bCancel != 0;
}

void FileOperations::OnMove() {
  const OperationScope running(view_.App());
  const std::optional<TransferStart> start = StartTransfer();
  if (!start) return;
  const auto [side, pcTree, hpTree, showedTree] = *start;
  // The selected lines are saved before the question is asked and selected again after it, so the
  // move works on what the user chose even if the box disturbs the selection.
  const std::vector<int> indices = view_.PaneOf(side).controls.files.SelectedLines();
  // Asked whatever the Confirmation option says.
  if (view_.ShowBox(std::string(res::LoadString(res::IDS_DELETE_MOVED_FILES)), res::IDS_CONFIRMATION,
                    MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
    return;
  FileListBox& box = view_.PaneOf(side).controls.files;
  for (int i : indices) box.SetSelected(i, true);
  if (showedTree) view_.SetTreeMode(side, false);
  op_.NotCopied.clear();
  if (showedTree) TreeToSelection(side);
  TransferSelection(true, true);
  progress_.reset();
  // Runs only when the move was not cancelled, because it deletes the source directories.
  // SubdirWalk has selected them again after refreshing the pane; the loop below drops lines that
  // are not directories.
  if (!op_.bCancel && view_.App().IncSubDirs) {
    // Only the moved directories stay selected (the walk selected them again).
    if (!view_.PaneOf(side).InTreeMode()) {
      FileListBox& source = view_.PaneOf(side).controls.files;
      const FileList& files = view_.PaneOf(side).files;
      for (int i = 0; i < source.Count() && static_cast<size_t>(i) < files.size(); ++i)
        if (!files[static_cast<size_t>(i)].IsDirectory()) source.SetSelected(i, false);
    }
    const std::int16_t quiet = op_.bQuiet;
    op_.bQuiet = 1;
    // Must be true for exactly the duration of DeleteSelection, so keep early returns out of this
    // stretch.
    movingCleanup_ = true;
    DeleteSelection(side);
    movingCleanup_ = false;
    op_.bQuiet = quiet;
  }
  view_.SetActiveSide(side);
  view_.FocusActivePane();
  view_.PaneOf(Side::Pc).controls.files.ClearSelection();
  view_.RefreshPane(Side::Palmtop);
  view_.PaneOf(Side::Palmtop).controls.files.ClearSelection();
  view_.RefreshPane(Side::Pc);
  // TransferSelection raised bQuiet for the move, and a stopped walk leaves bCancel set; both are
  // cleared so that nothing later inherits them.
  op_.bQuiet = 0;
  op_.bCancel = 0;
  RestoreTrees(pcTree, hpTree);
  // Shown after a cancelled Move too.
  if (!op_.NotCopied.empty()) ShowNotCopied();
  op_.NotCopied.clear();
  view_.SetActiveSide(side);
  view_.FocusActivePane();
}

// Runs the selected files of the active side as one batch, then walks the selected directories if
// asked. The result tells whether a walk ran, not whether the batch succeeded; that is in
// lastResult_. The walk calls this method again for each folder, with withSubdirs false.
bool FileOperations::TransferSelection(bool move, bool withSubdirs) {
  const Side side = view_.ActiveSide();
  // Taken before tree mode is switched off and the panes change.
  std::vector<int> indices = view_.PaneOf(side).controls.files.SelectedLines();
  const int count = static_cast<int>(indices.size());
  if (count < 1) return false;
  if (view_.PaneOf(Side::Pc).InTreeMode()) view_.SetTreeMode(Side::Pc, false);
  if (view_.PaneOf(Side::Palmtop).InTreeMode()) view_.SetTreeMode(Side::Palmtop, false);
  view_.SetActiveSide(side);
  if (!progress_) progress_ = std::make_unique<CCopyProgressDlg>(view_, view_.OpsDialogs().CopyProgress(), op_);
  progress_->Fill(indices, side, move);
  if (move) {
    op_.bCancel = 0;
    if (!op_.bQuiet) op_.bQuiet = 1;
  }
  // With only directories selected no batch runs, and this starting value lets the walk go ahead.
  int result = CCopyProgressDlg::kFinished;
  const FileList& files = view_.PaneOf(side).files;
  bool anyFile = false;
  for (int i : indices) anyFile = anyFile || !files[static_cast<size_t>(i)].IsDirectory();
  if (anyFile) {
    result = progress_->Run();
    view_.Repaint();
  }
  lastResult_ = result;
  bool processed = false;
  if (result == CCopyProgressDlg::kFinished && withSubdirs) {
    processed = SubdirWalk(move ? SubdirMode::kMove : SubdirMode::kCopy, side, count, &indices);
    if (processed) view_.RemoveTreeCache(OtherSide(side));
  }
  view_.SetActiveSide(side);
  return processed;
}

// Handles each selected directory as a branch: scans it, then passes its folder list to
// WalkDirectoryList. Without `indices` the first `count` lines are used. It returns false if there
// was nothing to walk, and true once a walk has started, even if it was then cancelled.
bool FileOperations::SubdirWalk(SubdirMode mode, Side side, int count, const std::vector<int>* indices) {
  if (!view_.App().IncSubDirs || op_.inWalk) return false;
  // Batches inside the walk start no walks of their own.
  op_.inWalk = true;
  op_.bCancel = 0;
  // Entries are copied because the walk changes folders and refreshes the pane, which replaces the
  // list that `files` refers to.
  std::vector<FileEntry> directories;
  const FileList& files = view_.PaneOf(side).files;
  for (int k = 0; k < count; ++k) {
    const int i = indices ? (*indices)[static_cast<size_t>(k)] : k;
    if (i < 0 || static_cast<size_t>(i) >= files.size()) continue;
    const FileEntry& entry = files[static_cast<size_t>(i)];
    if (entry.IsDirectory() && !IsParentEntry(entry)) directories.push_back(entry);
  }
  if (directories.empty()) {
    op_.inWalk = false;
    return false;
  }
  // Copies, since the panes' own paths change during the walk and must be restored after each scan
  // and at the end.
  const std::string pcPath = view_.PaneOf(Side::Pc).path;
  const std::string hpPath = view_.PaneOf(Side::Palmtop).path;
  const std::string& base = side == Side::Pc ? pcPath : hpPath;
  // After a fault the directories not reached are listed as not copied, one line each.
  const auto notReached = [&](size_t from) {
    if (mode == SubdirMode::kDelete) return;
    for (size_t d = from; d < directories.size(); ++d)
      op_.AddNotCopied(JoinPath(base, EntryFileName(directories[d])), side);
  };
  for (size_t d = 0; d < directories.size(); ++d) {
    if (op_.bCancel) break;
    const FileEntry& directory = directories[d];
    const std::string path = JoinPath(base, EntryFileName(directory));
    DriveScanDialog scan(view_.DriveScanWindow(), &view_.PaneOf(Side::Palmtop).drive);
    scan.SetSide(side);
    scan.SetStartPath(path);
    scan.SetPattern("*.*");
    if (scan.Run() != DriveScanDialog::kCompleted) {
      // A folder that could not be listed to its end is not walked (and says so).
      if (scan.Failure() != LX_OK) {
        view_.ShowBox(ListingFailureText(side, ShownName(side, path), scan.Failure()), res::IDS_ERROR,
                      MB_OK | MB_ICONEXCLAMATION);
        op_.stoppedOnFault = true;
        notReached(d);
      }
      op_.bCancel = 1;
      break;
    }
    view_.Repaint();
    // Both panes return to their starting folders, because WalkDirectoryList takes its source and
    // destination bases from the panes' current paths.
    view_.ChangeDirAndShow(Side::Pc, pcPath);
    view_.ChangeDirAndShow(Side::Palmtop, hpPath);
    DirTree list = std::move(scan.Tree());
    CDirName own;
    own.name = LastComponent(path);
    own.level = 0;
    own.attribute = directory.attribute;
    own.time = directory.time;
    // The directory itself goes first, at level 0, in front of the folders found below it;
    // WalkDirectoryList builds all paths from that first entry.
    list.insert(list.begin(), std::move(own));
    if (!WalkDirectoryList(mode, std::move(list), side)) {
      op_.bCancel = 1;
      // Starts after d because WalkDirectoryList has already listed what remained of this branch.
      if (op_.stoppedOnFault) notReached(d + 1);
    }
  }
  view_.ChangeDirAndShow(Side::Pc, pcPath);
  view_.ChangeDirAndShow(Side::Palmtop, hpPath);
  if (mode == SubdirMode::kMove) {
    // The moved directories are selected again for the caller's delete.
    view_.RefreshPane(side);
    FileListBox& box = view_.PaneOf(side).controls.files;
    const FileList& now = view_.PaneOf(side).files;
    for (size_t i = 0; i < now.size(); ++i)
      for (const FileEntry& d : directories)
        if (now[i].name == d.name && now[i].extension == d.extension) box.SetSelected(static_cast<int>(i), true);
  }
  // Drops the cached tree of each side whose folders changed: the destination for a copy, both
  // sides for a move, the source for a delete.
  switch (mode) {
    case SubdirMode::kCopy:
      view_.RemoveTreeCache(OtherSide(side));
      break;
    case SubdirMode::kMove:
      view_.RemoveTreeCache(Side::Pc);
      view_.RemoveTreeCache(Side::Palmtop);
      break;
    case SubdirMode::kDelete:
      view_.RemoveTreeCache(side);
      break;
  }
  op_.inWalk = false;
  view_.SetActiveSide(side);
  return true;
}

// Performs one branch, folder by folder, and returns false if it stopped early. The list must have
// each parent before its children, with levels rising one at a time. Every folder is handled as
// its own batch, so no batch has to go into subfolders.
bool FileOperations::WalkDirectoryList(SubdirMode mode, DirTree list, Side side) {
  if (list.empty()) return true;
  // Levels become paths relative to the branch's parent.
  std::string current = list[0].name;
  int previous = 0;
  for (size_t i = 1; i < list.size(); ++i) {
    const int level = list[i].level;
    // Climbs from the previous folder to the new one's parent. With BOOKS at 0, A at 1, B at 2 and
    // C at 1, the path is BOOKS\A\B when C comes; two steps up give BOOKS, and C becomes BOOKS\C.
    if (level <= previous)
      for (int s = previous; s > 0 && level <= s; --s) current = DosPath(current).Parent().Text();
    if (!current.empty() && current.back() != '\\') current += '\\';
    current += list[i].name;
    CDirName node;
    node.name = current;
    node.level = list[i].level;
    list[i] = std::move(node);
    previous = level;
  }
  const std::string sourceBase = view_.PaneOf(side).path;
  const std::string destinationBase = view_.PaneOf(OtherSide(side)).path;
  // A directory can be removed only when empty, so children must come before parents: levels 0, 1,
  // 2, 1 become 2, 1, 1, 0. Copy and Move keep the scan order, because a parent must exist before
  // its children are made.
  if (mode == SubdirMode::kDelete) {
    // Deepest first: a Shell sort with gaps n/2, n/4, ..., 1.
    const size_t n = list.size();
    for (size_t gap = n / 2; gap > 0; gap /= 2)
      for (size_t i = gap; i < n; ++i)
        for (size_t j = i; j >= gap && list[j].level > list[j - gap].level; j -= gap) std::swap(list[j], list[j - gap]);
  }
  // A fault stops the walk: the folders from `from` on were not reached and are listed as
  // not copied, one line each (a Delete lists nothing).
  const auto stopOnFault = [&](size_t from) {
    // Set before returning so that SubdirWalk also lists the branches after this one. The false
    // result lets callers stop and report in one statement.
    op_.stoppedOnFault = true;
    if (mode != SubdirMode::kDelete)
      for (size_t k = from; k < list.size(); ++k) op_.AddNotCopied(JoinPath(sourceBase, list[k].name), side);
    return false;
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& relative = list[i].name;
    if (mode == SubdirMode::kCopy || mode == SubdirMode::kMove) {
      // The branch's folder under its name on the destination drive, made (or merged into)
      // there; then both panes show the folders of this step.
      const Side destination = OtherSide(side);
      // Towards the PC the name is always converted; towards the palmtop the conversion may give
      // nothing, and the walk then stops with a warning but without being counted as a fault.
      const std::optional<std::string> name = side == Side::Palmtop
                                                  ? std::optional<std::string>(ShownName(Side::Palmtop, relative))
                                                  : TypedName(Side::Palmtop, relative);
      if (!name) {
        WarningBox(view_, res::IDS_INVALID_DIR_NAME);
        return false;
      }
      const std::string destinationDir = JoinPath(destinationBase, *name);
      if (!view_.ChangeDirAndShow(destination, destinationBase)) return false;
      bool linkLost = false;
      // A lost link counts as a fault and lists this folder and the rest; any other failure just
      // ends the walk.
      if (!MakeOrMergeDir(view_, destination, destinationDir, linkLost)) return linkLost ? stopOnFault(i) : false;
      if (!view_.ChangeDirAndShow(destination, destinationDir)) return false;
      view_.RefreshPane(destination);
      if (!view_.ChangeDirAndShow(side, JoinPath(sourceBase, relative))) return false;
      view_.RefreshPane(side);
      // A folder whose listing broke off is not walked on (the view said so).
      if (!view_.LastListing(side).Ok()) return stopOnFault(i);
      // TransferSelection takes its source from the active side, so this must be set before the
      // call.
      view_.SetActiveSide(side);
      SelectAll(view_, side);
      TransferSelection(mode == SubdirMode::kMove, false);
      // A batch stopped by a fault listed its own files.
      if (lastResult_ != CCopyProgressDlg::kFinished) return op_.stoppedOnFault ? stopOnFault(i + 1) : false;
    } else {
      const std::string dir = JoinPath(sourceBase, relative);
      if (!view_.ChangeDirAndShow(side, dir)) return false;
      view_.RefreshPane(side);
      if (!view_.LastListing(side).Ok()) return stopOnFault(i);
      SelectAll(view_, side);
      view_.SetActiveSide(side);
      DeleteSelection(side);
      if (op_.bCancel) {
        // Cleared here, but SubdirWalk sets it again when it sees the false result, so the
        // remaining branches are skipped too.
        op_.bCancel = 0;
        return false;
      }
      // The pane leaves the folder before it is removed, since DOS refuses to remove a current
      // directory.
      view_.ChangeDirAndShow(side, sourceBase);
      // A directory that still holds something stays.
      Quietly(view_.Link(), [&] { return view_.PaneOf(side).drive.RemoveDir(dir); });
    }
  }
  return true;
}

}  // namespace vd
