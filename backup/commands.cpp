/*
 * Takes each command through a fixed line of steps: check the link, ask the user, then run the
 * backup or restore procedure on the palmtop pane. A step that is cancelled or fails returns
 * early, so nothing later in the line happens. During the run the procedure talks to a PaneRun,
 * which passes progress to the window and directory changes to the view. The PaneRun lives in a
 * block of its own: its destructor puts the pane back and restores the owner window's enabled
 * state before the list of unhandled files comes up.
 */
#include "backup/commands.h"

#include <fstream>
#include <vector>

#include "backup/reader.h"
#include "fileops/dialogs.h"
#include "palmtop/connection.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/dospath.h"
#include "platform/eventhost.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/drive.h"
#include "view/tesselview.h"

namespace vd {

std::string BackupSaveFilter() { return std::string(res::LoadString(res::IDS_BACKUP_FILTER)); }

std::string BackupOpenFilter() {
  std::string filter = BackupSaveFilter();
  // String 130 ends in "||"; the list goes on with the first pair of string 72.
  if (filter.size() >= 2 && filter.ends_with("||")) filter.pop_back();
  const std::string_view editor = res::LoadString(res::IDS_EDITOR_FILTER);
  // The loop leaves cut just past the second bar, so one text and its pattern are taken:
  // "A|*.a|B|*.b||" gives "A|*.a|". With fewer than two bars the whole string is taken.
  std::size_t bars = 0, cut = 0;
  while (cut < editor.size() && bars < 2)
    if (editor[cut++] == '|') ++bars;
  return filter + std::string(editor.substr(0, cut));
}

// The palmtop pane during a run: made active and shown as a file list, moved to the run's
// drive, then from directory to directory; back where it was at the end.
class BackupCommands::PaneRun : public BackupBoxes {
 public:
  // The enabled state is read in the initialiser list, before the body disables the window; read
  // later it would be false whatever the window's state had been.
  PaneRun(CTesselView& view, BackupProgressWindow* window)
      : BackupBoxes(view.Window()), view_(view), window_(window), enabled_(IsWindowEnabled(view.Window())) {
    // The owner takes no input while the run holds the pane (the progress window does).
    EnableWindow(view_.Window(), false);
    view_.SetActiveSide(Side::Palmtop);
    // The mode is noted before it is switched off, so that the destructor knows whether to switch
    // the tree back on.
    tree_ = view_.InTreeMode(Side::Palmtop);
    if (tree_) view_.SetTreeMode(Side::Palmtop, false);
    path_ = view_.CurrentPath(Side::Palmtop);
  }
  ~PaneRun() override {
    // The saved path begins with its drive letter. The drive is selected before the directory
    // because the run may have left the pane on another one; an empty path has no letter to read.
    if (!path_.empty()) view_.SelectPalmtopDriveItem(DriveItem(path_[0]));
    view_.RefreshPalmtopPane();
    view_.ChangeDirAndShow(Side::Palmtop, path_);
    if (tree_)
      view_.SetTreeMode(Side::Palmtop, true);
    else
      view_.RefreshPane(Side::Palmtop);
    // The enabled state comes back before the focus is set, as a disabled window does not take
    // keyboard focus.
    EnableWindow(view_.Window(), enabled_);
    view_.SetActiveSide(Side::Palmtop);
    view_.FocusActivePane();
  }

  // Selects drive `letter` in the palmtop drive list and lets the view switch to it.
  bool SelectDrive(char letter) {
    view_.SelectPalmtopDriveItem(DriveItem(letter));
    view_.RefreshPalmtopPane();
    // Drive numbers count from 1, so 'A' must give 1 and 'C' 3. On false the callers give up
    // before the run, and the destructor returns the pane to its old place.
    return view_.DriveNumber(Side::Palmtop) == letter - 'A' + 1;
  }
  void SetDialog(CBackupProgressDlg* dialog) { dialog_ = dialog; }

  void Open(unsigned captionId) override {
    if (window_)
      window_->Open(captionId, [this] {
        // dialog_ is read when Cancel is pressed, not when the window opens, so the press reaches
        // the dialog set last and does nothing while none is set.
        if (dialog_) dialog_->OnCancel();
      });
  }
  void Close() override {
    if (window_) window_->Close();
  }
  void ShowFile(const std::string& name) override {
    if (window_) window_->ShowFile(name);
  }
  void ShowDone(const std::string& text) override {
    if (window_) window_->ShowDone(text);
  }
  void ShowBytes(std::uint32_t bytes) override {
    if (window_) window_->ShowBytes(bytes);
  }
  void ShowRun(const BatchRate* run) override { view_.ShowRun(run); }
  void EnterDirectory(const std::string& path) override {
    // The pane is refreshed only when the view could change to the directory.
    if (view_.ChangeDirAndShow(Side::Palmtop, path)) view_.RefreshPane(Side::Palmtop);
  }
  void Pump() override { PumpMessageLoopOnce(); }

 private:
  CTesselView& view_;
  // Null when the front end shows no progress window, which is why each use tests it first.
  BackupProgressWindow* window_;
  CBackupProgressDlg* dialog_ = nullptr;
  bool enabled_;
  bool tree_ = false;
  std::string path_;
};

namespace {

// The list of files not saved or not restored, with Cancel hidden.
void ShowNotHandled(CTesselView& view, const std::vector<std::string>& paths, unsigned captionId) {
  if (paths.empty()) return;
  DirTree names;
  for (const std::string& p : paths) {
    CDirName n;
    // The run reports OEM paths, while the list dialog gets UTF-8.
    n.name = OemToUtf8(p);
    names.push_back(std::move(n));
  }
  CNameListDlg dialog;
  dialog.names = &names;
  dialog.caption = std::string(res::LoadString(captionId));
  dialog.hideCancel = true;
  view.OpsDialogs().NameList(dialog);
}

// The PC pane's folder as a host path, for the file dialogs' proposed names.
std::string PcFolder(CTesselView& view) { return DosToHostPath(view.CurrentPath(Side::Pc)).value_or(HomeDir()); }

void ErrorBox(CTesselView& view, const std::string& text) {
  view.ShowBox(text, res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

bool BackupCommands::CanRun() const { return view_.Link().IsConnected(); }

void BackupCommands::OnBackup() {
  if (!CanRun()) return;
  CMainApp& app = view_.App();
  CBackupDlg dialog(app.BackupDrive, app.Compressed != 0);
  std::string error;
  // The dialog object is kept across the rounds, so after a refused text the user gets it back as
  // typed and can correct it.
  for (;;) {
    if (!dialogs_.Backup(dialog)) return;
    if (dialog.OnOK(error)) break;
    ErrorBox(view_, error);
  }
  // Stored before the file dialog, so the choices are kept even when the user cancels there.
  app.BackupDrive = static_cast<std::int16_t>(dialog.drive);
  app.Compressed = dialog.compress ? 1 : 0;
  const std::string proposed = PcFolder(view_) + "/HP200_" + dialog.DriveLetter() + ".VBK";
  const std::optional<std::string> file = dialogs_.SaveFile(proposed, BackupSaveFilter());
  if (!file) return;

  BackupOptions options;
  options.drive = dialog.DriveLetter();
  options.description = dialog.DescriptionOem();
  options.password = dialog.PasswordOem();
  options.compressed = dialog.compress;
  options.file = *file;
  RunOutcome outcome;
  {
    PaneRun pane(view_, dialogs_.Progress());
    // Returning from here still runs the destructor of pane, which undoes the switch to the file
    // list.
    if (!pane.SelectDrive(options.drive)) return;
    outcome = BackupPalmtopDrive(view_.Link(), view_.PaneOf(Side::Palmtop).drive, options, pane,
                                 [&](CBackupProgressDlg* d) { pane.SetDialog(d); });
  }
  // The backup file may have been written into the folder shown, so the PC pane is refreshed
  // whatever the outcome.
  view_.RefreshPane(Side::Pc);
  if (outcome.status == RunOutcome::Status::kFinished)
    ShowNotHandled(view_, outcome.notHandled, res::IDS_NOT_SAVED_LIST);
}

void BackupCommands::OnRestore() {
  if (!CanRun()) return;
  const std::optional<std::string> file = dialogs_.OpenFile(PcFolder(view_) + "/*.VBK", BackupOpenFilter());
  if (!file) return;
  // Declared outside the block because CRestoreDlg keeps a reference to it; the block itself
  // closes the stream before the restore is given the file by name.
  BackupHeader header;
  {
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
      ErrorBox(view_, res::FormatString(res::IDS_COULD_NOT_OPEN, *file));
      return;
    }
    BackupReader reader(in);
    if (reader.ReadHeader() != BackupStatus::kOk) {
      ErrorBox(view_, std::string(res::LoadString(res::IDS_BAD_BACKUP_FORMAT)));
      return;
    }
    header = reader.Header();
  }
  CRestoreDlg dialog(header);
  if (!dialogs_.Restore(dialog)) return;
  // The setting follows the backup chosen, so the next backup dialog starts with the same
  // compression.
  view_.App().Compressed = header.compressed ? 1 : 0;

  RestoreOptions options;
  options.file = *file;
  options.drive = dialog.DriveLetter();
  RunOutcome outcome;
  {
    PaneRun pane(view_, dialogs_.Progress());
    if (!pane.SelectDrive(options.drive)) return;
    outcome = RestorePalmtopDrive(view_.Link(), view_.PaneOf(Side::Palmtop).drive, options, pane,
                                  [&](CBackupProgressDlg* d) { pane.SetDialog(d); });
    // The restore may have created directories, so the cached tree is dropped, and this happens
    // before the destructor of pane can switch the tree view back on.
    view_.RemoveTreeCache(Side::Palmtop);
  }
  // Unlike the backup, which lists files only after a finished run, this lists them after any
  // outcome but a cancel.
  if (outcome.status != RunOutcome::Status::kCancelled)
    ShowNotHandled(view_, outcome.notHandled, res::IDS_NOT_RESTORED_LIST);
}

}  // namespace vd
