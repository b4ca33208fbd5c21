#include "fileops/viewdispatch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileops/copyprogress.h"
#include "fileops/dialogs.h"
#include "fileops/fileops_state.h"
#include "fileops/viewservices.h"
#include "palmtop/hplink.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/dospath.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

ViewDispatch::~ViewDispatch() {
  if (!staging_.empty()) RemoveDirTree(staging_);
}

void ViewDispatch::ShowError(const std::string& text) {
  view_.ShowBox(text, res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
}

bool ViewDispatch::CanView() {
  const Side side = view_.ActiveSide();
  if (view_.InTreeMode(side)) {
    const TreeList& list = view_.TreeBox(side);
    if (list.selected <= 0 || list.selected >= list.Count()) return false;
    const int node = list.lines[static_cast<size_t>(list.selected)];
    return node >= 0 && HasChildren(view_.Tree(side), static_cast<size_t>(node));
  }
  return view_.FileBox(side).SelectedCount() <= 1;
}

void ViewDispatch::OnView() {
  const Side side = view_.ActiveSide();
  if (view_.InTreeMode(side)) {
    if (view_.TreeBox(side).Count() > 0) view_.EnterInTree(side);
    return;
  }
  const FileList& files = view_.Files(side);
  const int caret = view_.FileBox(side).caret;
  if (files.empty() || caret < 0 || caret >= static_cast<int>(files.size())) return;
  if (files[static_cast<size_t>(caret)].IsDirectory()) {
    view_.OpenCaretEntry(side);
    return;
  }
  ViewCaretFile();
}

const std::string& ViewDispatch::EnsureStagingFolder() {
  if (staging_.empty()) {
    staging_ = MakeStagingDir();
    if (staging_.empty())
      ShowError("Could not make a folder for the file in " + TempBaseDir() + ": " + std::strerror(errno) + ".");
  }
  return staging_;
}

std::optional<ViewDispatch::Staged> ViewDispatch::ReceiveCaretFile() {
  CHPLink& link = view_.Link();
  if (!link.CheckConnection()) return std::nullopt;
  if (EnsureStagingFolder().empty()) return std::nullopt;
  // The receive writes into the PC side's stored path: the staging folder as the PC side
  // sees it, for the time of the receive.
  const std::optional<std::string> stagingDos = PcDriveMap().ToDos(staging_);
  if (!stagingDos) {
    ShowError("The folder " + staging_ + " for the file lies on no PC drive of the drive map.");
    return std::nullopt;
  }
  const std::string remembered = view_.CurrentPath(Side::Pc);
  view_.ShowPathLabel(Side::Pc, *stagingDos);
  int result;
  std::string received;
  {
    CCopyProgressDlg progress(view_, view_.OpsDialogs().CopyProgress(), op_);
    progress.Fill({view_.FileBox(Side::Palmtop).caret}, Side::Palmtop, false, res::IDS_RECEIVING_FILE);
    result = progress.Run();
    received = progress.CurrentName();
  }
  op_.NotCopied.clear();  // a batch of one: nothing to list
  view_.ShowPathLabel(Side::Pc, remembered);
  const std::string dosName = JoinPath(*stagingDos, OemToAnsi(received));
  const std::optional<std::string> host = DosToHostPath(JoinPath(*stagingDos, ShownName(Side::Palmtop, received)));
  if (result != CCopyProgressDlg::kFinished || received.empty() || !host) {
    if (host) ::unlink(host->c_str());
    return std::nullopt;
  }
  return Staged{*host, dosName};
}

void ViewDispatch::ViewCaretFile() {
  const Side side = view_.ActiveSide();
  const FileList& files = view_.Files(side);
  const int caret = view_.FileBox(side).caret;
  if (caret < 0 || caret >= static_cast<int>(files.size())) return;
  std::string hostPath, name;
  bool staged = false;
  if (side == Side::Pc) {
    const std::string entryName = EntryFileName(files[static_cast<size_t>(caret)]);
    hostPath = DosToHostPath(JoinPath(view_.CurrentPath(Side::Pc), entryName)).value_or(std::string());
    name = Utf8ToAnsiLossy(entryName);
  } else {
    const std::optional<Staged> copy = ReceiveCaretFile();
    if (!copy) {
      view_.SetActiveSide(side);
      view_.FocusActivePane();
      return;
    }
    hostPath = copy->hostPath;
    name = copy->dosName;
    staged = true;
  }
  ViewerFile file = hostPath.empty() ? ViewerFile() : ViewerFile::Open(hostPath);
  if (!file.IsOpen()) {
    view_.ShowBox(std::string(res::LoadString(res::IDS_ACCESS_DENIED)), res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
  } else {
    CViewFileDlg dialog(std::move(file), name);
    viewer_.RunViewer(dialog);
    dialog.OnOK();
  }
  if (staged) ::unlink(hostPath.c_str());
  view_.SetActiveSide(side);
  view_.FocusActivePane();
}

}  // namespace vd
