// The Qt dialogs of Backup HP and Restore HP: dialogs 145 and 146 from their resources, the
// save and open file dialogs with the backup filters, and the progress window (resource
// 114 with caption 87 or 88). The window is modeless; while a run goes on the link pumps
// the Qt event loop, so it repaints and takes the Cancel click.
#pragma once

#include <QPointer>
#include <QWidget>

#include "backup/commands.h"

namespace vd::ui {

class ResourceDialog;

class QtBackupProgressWindow : public vd::BackupProgressWindow {
 public:
  explicit QtBackupProgressWindow(QWidget* parent = nullptr) : parent_(parent) {}
  ~QtBackupProgressWindow() override { Close(); }

  void Open(unsigned captionId, std::function<void()> cancel) override;
  void Close() override;
  void ShowFile(const std::string& name) override;
  void ShowDone(const std::string& text) override;
  void ShowBytes(std::uint32_t bytes) override;

  // The Qt dialog while the window is open (null otherwise).
  ResourceDialog* Dialog() const;

 private:
  void SetText(unsigned id, const std::string& text);

  QWidget* parent_;
  QPointer<ResourceDialog> dialog_;
};

class QtBackupDialogs : public vd::BackupDialogs {
 public:
  // `owner` owns the message boxes of dialog 146.
  QtBackupDialogs(QWidget* parent, HWND owner) : parent_(parent), owner_(owner), progress_(parent) {}

  bool Backup(vd::CBackupDlg& dialog) override;
  bool Restore(vd::CRestoreDlg& dialog) override;
  std::optional<std::string> SaveFile(const std::string& proposed, const std::string& filter) override;
  std::optional<std::string> OpenFile(const std::string& proposed, const std::string& filter) override;
  vd::BackupProgressWindow* Progress() override { return &progress_; }

  // Called with each of dialogs 145 and 146 once it is set up, before it runs (tests
  // drive it from here).
  std::function<void(ResourceDialog&)> onShow;

 private:
  QWidget* parent_;
  HWND owner_;
  QtBackupProgressWindow progress_;
};

// A filter in the "Text|pattern|...|" form as a Qt name filter list ("Text (pattern)").
QStringList QtNameFilters(const std::string& filter);

}  // namespace vd::ui
