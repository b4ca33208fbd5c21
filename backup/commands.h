// The view's commands Backup HP (32901) and Restore HP (32902): the dialogs, the file
// dialogs, the run with its progress window, the list of files not handled, and the
// palmtop pane, which follows the run from directory to directory and returns to where it
// was (trees switched back on) when the run ends.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backup/dialogs.h"
#include "backup/procedure.h"

namespace vd {

class CTesselView;

// The progress dialog's window (resource 114, caption string 87 or 88): texts 144, 143
// and 145; its Cancel calls `cancel`.
class BackupProgressWindow {
 public:
  virtual ~BackupProgressWindow() = default;
  virtual void Open(unsigned captionId, std::function<void()> cancel) = 0;
  virtual void Close() = 0;
  virtual void ShowFile(const std::string& name) = 0;
  virtual void ShowDone(const std::string& text) = 0;
  virtual void ShowBytes(std::uint32_t bytes) = 0;
};

// The dialogs of the two commands (front end or test script).
class BackupDialogs {
 public:
  virtual ~BackupDialogs() = default;
  // Dialog 145; true for OK.
  virtual bool Backup(CBackupDlg& dialog) = 0;
  // Dialog 146; OK calls dialog.OnOK and closes only when it answers true. True for OK.
  virtual bool Restore(CRestoreDlg& dialog) = 0;
  // The save-file dialog (asks before an existing file is replaced) and the open-file
  // dialog (the file must exist), with a filter in the "Text|pattern|...|" form and a
  // proposed host path; nothing after Cancel.
  virtual std::optional<std::string> SaveFile(const std::string& proposed, const std::string& filter) = 0;
  virtual std::optional<std::string> OpenFile(const std::string& proposed, const std::string& filter) = 0;
  // The progress window; null: nothing is shown.
  virtual BackupProgressWindow* Progress() { return nullptr; }
};

// The filter strings of the file dialogs: string 130, and for the open dialog string 130
// followed by the "All files (*.*)|*.*|" part of string 72.
std::string BackupSaveFilter();
std::string BackupOpenFilter();

class BackupCommands {
 public:
  BackupCommands(CTesselView& view, BackupDialogs& dialogs) : view_(view), dialogs_(dialogs) {}

  void OnBackup();
  void OnRestore();
  // Both are enabled while the palmtop is connected.
  bool CanRun() const;

 private:
  class PaneRun;

  CTesselView& view_;
  BackupDialogs& dialogs_;
};

}  // namespace vd
