/*
 * Opens the entry under the caret: directories and tree nodes go back to the view, files to the
 * viewer or the program editor. A PC file is opened through its host path. A palmtop file first
 * passes through the receive step, which puts a copy in the staging folder and hands its paths to
 * the caller, and the caller unlinks that copy once the modal window has closed. The staging
 * folder is shared by all receives and goes with the object.
 */
#include "fileops/viewdispatch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileops/copyprogress.h"
#include "fileops/dialogs.h"
#include "fileops/fileops_state.h"
#include "palmtop/hplink.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/dospath.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/viewservices.h"

namespace vd {

ViewDispatch::~ViewDispatch() {
  if (!staging_.empty()) RemoveDirTree(staging_);
}

void ViewDispatch::ShowError(const std::string& text) {
  view_.ShowBox(text, res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
}

void ViewDispatch::ShowMessage(unsigned textId) {
  view_.ShowBox(std::string(res::LoadString(textId)), res::IDS_APP_TITLE, MB_OK);
}

const FileEntry* ViewDispatch::CaretEntry(Side side) {
  const FileList& files = view_.PaneOf(side).files;
  const int caret = view_.PaneOf(side).controls.files.caret;
  // The caret can be negative or past the end of the list, so both ends are checked. The pointer
  // returned leads into the pane's own list and holds only as long as that list is unchanged.
  if (caret < 0 || caret >= static_cast<int>(files.size())) return nullptr;
  return &files[static_cast<size_t>(caret)];
}

bool ViewDispatch::CanView() {
  const Side side = view_.ActiveSide();
  if (view_.PaneOf(side).InTreeMode()) {
    const TreeList& list = view_.PaneOf(side).controls.tree;
    // Row 0 is refused together with a negative selection: with 5 rows, only 1 to 4 pass. The row
    // is then mapped to its tree node, since the two are numbered separately.
    if (list.selected <= 0 || list.selected >= list.Count()) return false;
    const int node = list.lines[static_cast<size_t>(list.selected)];
    return node >= 0 && HasChildren(view_.PaneOf(side).tree, static_cast<size_t>(node));
  }
  // No selection passes as well, because OnView works on the caret and not on the selection.
  return view_.PaneOf(side).controls.files.SelectedCount() <= 1;
}

bool ViewDispatch::CanEdit() {
  const Side side = view_.ActiveSide();
  if (!editor_ || view_.PaneOf(side).InTreeMode() || view_.PaneOf(side).controls.files.SelectedCount() != 1)
    return false;
  const FileEntry* entry = CaretEntry(side);
  return entry && !entry->IsDirectory();
}

// Asks about the PC pane whichever side is active, as OnNewFile works on that pane.
bool ViewDispatch::CanNewFile() { return editor_ && !view_.PaneOf(Side::Pc).InTreeMode(); }

void ViewDispatch::OnView() {
  const Side side = view_.ActiveSide();
  if (view_.PaneOf(side).InTreeMode()) {
    if (view_.PaneOf(side).controls.tree.Count() > 0) view_.EnterInTree(side);
    return;
  }
  const FileEntry* entry = CaretEntry(side);
  if (!entry) return;
  if (entry->IsDirectory()) {
    view_.OpenCaretEntry(side);
    return;
  }
  ViewCaretFile();
}

const std::string& ViewDispatch::EnsureStagingFolder() {
  if (staging_.empty()) {
    staging_ = MakeStagingDir();
    // The name stays empty after a failure, so the next receive tries again.
    if (staging_.empty())
      ShowError("Could not make a folder for the file in " + TempBaseDir() + ": " + std::strerror(errno) + ".");
  }
  return staging_;
}

std::optional<ViewDispatch::Staged> ViewDispatch::ReceiveCaretFile() {
  CHPLink& link = view_.Link();
  const FileEntry* entry = CaretEntry(Side::Palmtop);
  if (!entry || !link.CheckConnection()) return std::nullopt;
  // A copy, because it leaves in the result and must not depend on the pane's list staying as it
  // is.
  const FileEntry palmtopEntry = *entry;
  if (EnsureStagingFolder().empty()) return std::nullopt;
  // The receive writes into the PC side's stored path: the staging folder as the PC side
  // sees it, for the time of the receive.
  const std::optional<std::string> stagingDos = PcDriveMap().ToDos(staging_);
  if (!stagingDos) {
    ShowError("The folder " + staging_ + " for the file lies on no PC drive of the drive map.");
    return std::nullopt;
  }
  // Kept so that the PC side's own path can be put back after the receive. The returns above come
  // before the path is changed and have nothing to restore.
  const std::string remembered = view_.PaneOf(Side::Pc).path;
  view_.ShowPathLabel(Side::Pc, *stagingDos);
  int result;
  std::string received;
  {
    CCopyProgressDlg progress(view_, view_.OpsDialogs().CopyProgress(), op_);
    progress.Fill({view_.PaneOf(Side::Palmtop).controls.files.caret}, Side::Palmtop, false, res::IDS_RECEIVING_FILE);
    result = progress.Run();
    // Taken out here because the dialog ends with this block.
    received = progress.CurrentName();
  }
  op_.NotCopied.clear();  // a batch of one: nothing to list
  // Done before the result is looked at, so a failed or cancelled receive restores the path too.
  view_.ShowPathLabel(Side::Pc, remembered);
  Staged staged;
  staged.dosPath = JoinPath(*stagingDos, ShownName(Side::Palmtop, received));
  staged.ansiPath = JoinPath(*stagingDos, OemToAnsi(received));
  staged.hostPath = DosToHostPath(staged.dosPath).value_or(std::string());
  staged.entry = palmtopEntry;
  if (result != CCopyProgressDlg::kFinished || received.empty() || staged.hostPath.empty()) {
    // The caller gets no path on failure, so whatever part of the file arrived has to be deleted
    // here.
    if (!staged.hostPath.empty()) ::unlink(staged.hostPath.c_str());
    return std::nullopt;
  }
  return staged;
}

void ViewDispatch::ViewCaretFile() {
  const Side side = view_.ActiveSide();
  const FileEntry* entry = CaretEntry(side);
  if (!entry) return;
  std::string hostPath, name;
  bool staged = false;
  if (side == Side::Pc) {
    const std::string entryName = EntryFileName(*entry);
    hostPath = DosToHostPath(JoinPath(view_.PaneOf(Side::Pc).path, entryName)).value_or(std::string());
    name = Utf8ToAnsiLossy(entryName);
  } else {
    const std::optional<Staged> copy = ReceiveCaretFile();
    if (!copy) {
      view_.SetActiveSide(side);
      view_.FocusActivePane();
      return;
    }
    hostPath = copy->hostPath;
    name = copy->ansiPath;
    staged = true;
  }
  // A DOS path without a host path came back as an empty string and is not handed to Open.
  ViewerFile file = hostPath.empty() ? ViewerFile() : ViewerFile::Open(hostPath);
  if (!file.IsOpen()) {
    view_.ShowBox(std::string(res::LoadString(res::IDS_ACCESS_DENIED)), res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
  } else {
    CViewFileDlg dialog(std::move(file), name);
    viewer_.RunViewer(dialog);
    dialog.OnOK();
  }
  // The dialog took over the opened file and went out of scope above, so the copy is deleted only
  // after both are done with.
  if (staged) ::unlink(hostPath.c_str());
  view_.SetActiveSide(side);
  view_.FocusActivePane();
}

void ViewDispatch::OnEdit() {
  const Side side = view_.ActiveSide();
  // Without an editor the entry is null, which skips the editing but still runs the refresh and
  // focus calls at the end.
  const FileEntry* entry = editor_ ? CaretEntry(side) : nullptr;
  if (entry && !entry->IsDirectory()) {
    // Refused before anything is read or received.
    if (entry->size > kEditorSizeLimit) {
      ShowMessage(res::IDS_FILE_TOO_LARGE);
      return;
    }
    EditRequest request;
    request.palmtopFiles = &view_.PaneOf(Side::Palmtop).files;
    // Declared outside the branch because the request keeps a pointer to this list, which must
    // live until RunEditor returns.
    FileList stagedList;
    std::optional<Staged> staged;
    std::string hostPath;
    if (side == Side::Pc) {
      request.name = EntryFileName(*entry);
      request.files = &view_.PaneOf(Side::Pc).files;
      request.index = view_.PaneOf(Side::Pc).controls.files.caret;
      hostPath = DosToHostPath(JoinPath(view_.PaneOf(Side::Pc).path, request.name)).value_or(std::string());
    } else {
      staged = ReceiveCaretFile();
      if (!staged) return;
      request.name = staged->dosPath;
      request.pcFile = false;
      stagedList.push_back(staged->entry);
      request.files = &stagedList;
      request.index = 0;
      hostPath = staged->hostPath;
    }
    struct stat st {};
    const bool exists = !hostPath.empty() && ::stat(hostPath.c_str(), &st) == 0;
    // Measured again on the file itself, since the size in the list may differ from it. 262144
    // bytes still open, 262145 are refused, and the cast to 32 bits below cannot overflow.
    if (exists && st.st_size > kEditorSizeLimit) {
      ShowMessage(res::IDS_FILE_TOO_LARGE);
    } else if (exists && ViewerFile::Open(hostPath).IsOpen()) {
      request.size = static_cast<std::int32_t>(st.st_size);
      editor_->RunEditor(request);
    } else {
      ShowMessage(res::IDS_COULD_NOT_OPEN_FILE);
    }
    if (staged) ::unlink(staged->hostPath.c_str());
  }
  view_.SetActiveSide(side);
  // The editor is handed the palmtop list whichever side is edited, so this pane is refreshed in
  // both cases.
  view_.RefreshPane(Side::Palmtop);
  if (side == Side::Pc) view_.RefreshPane(Side::Pc);
  view_.FocusActivePane();
}

void ViewDispatch::OnNewFile() {
  if (!editor_) return;
  EditRequest request;
  // Stands for a program without a file, so index stays -1 and size 0.
  request.name = "*";
  request.files = &view_.PaneOf(Side::Pc).files;
  request.palmtopFiles = &view_.PaneOf(Side::Palmtop).files;
  editor_->RunEditor(request);
  // The PC side becomes the active one even if the palmtop side was active before.
  view_.SetActiveSide(Side::Pc);
  view_.FocusActivePane();
  view_.RefreshPane(Side::Pc);
}

}  // namespace vd
