// The program editor's own find and replace dialog, standing in for the common one:
// modeless, without direction buttons, whole-word box and help button. Its buttons send
// the registered message "commdlg_FindReplace" with a FindReplace record to the editor's
// window; closing it (Cancel, Escape, the window's close) sends the end of the dialog.
#pragma once

#include <QDialog>

#include "platform/types.h"
#include "progedit/editorui.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vd::ui {

class FindReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  FindReplaceDialog(bool replace, const QString& findText, const QString& replaceText, HWND notify);

  QLineEdit* FindEdit() const { return find_; }
  QLineEdit* ReplaceEdit() const { return replace_; }
  QCheckBox* MatchCase() const { return matchCase_; }
  QPushButton* Button(unsigned flag) const;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Report(unsigned flag);

  HWND notify_;
  bool ended_ = false;
  QLineEdit* find_ = nullptr;
  QLineEdit* replace_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QPushButton* findNext_ = nullptr;
  QPushButton* replaceOne_ = nullptr;
  QPushButton* replaceAll_ = nullptr;
};

}  // namespace vd::ui
