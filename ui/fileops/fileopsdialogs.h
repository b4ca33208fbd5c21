// The dialogs of the file operations in Qt: Rename (101), Create Directory (102), Search
// File (104) and the name list (112, also the list of files not copied), each built from
// its resource, and the window of the copy progress dialog (114).
//
// The name and pattern edits follow their NameEdit as the user types: letters become
// capitals at once, the text stops at the limit, and OK is enabled exactly while the
// edit's check accepts the text.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "fileops/dialogs.h"
#include "ui/fileops/copyprogresswindow.h"

class QLineEdit;
class QPushButton;

namespace vd {
class CTesselView;
}

namespace vd::ui {

class QtFileOpsDialogs : public vd::FileOpsDialogs {
 public:
  explicit QtFileOpsDialogs(QWidget* parent = nullptr) : parent_(parent), progress_(parent) {}

  bool Rename(vd::CRenameDlg& dialog) override;
  bool MakeDir(vd::CMakeDirDlg& dialog) override;
  bool Search(vd::CSearchDlg& dialog) override;
  void NameList(vd::CNameListDlg& dialog) override;
  vd::CopyProgressWindow* CopyProgress() override { return &progress_; }

 private:
  QPointer<QWidget> parent_;
  QtCopyProgressWindow progress_;
};

// Keeps `edit` and `name` the same text as the user types (capitals, limit) and enables
// `ok` exactly while the name's check accepts it; the edit starts with the name's text.
void BindNameEdit(QLineEdit& edit, vd::NameEdit& name, QPushButton& ok);

// Gives `view` the Qt dialogs of the file operations, owned by the returned object,
// which must outlive the view's use of them; their windows open over `parent`.
std::unique_ptr<QtFileOpsDialogs> InstallFileOpsDialogs(vd::CTesselView& view, QWidget* parent);

}  // namespace vd::ui
