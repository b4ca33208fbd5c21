/*
 * Runs the view's modal dialogs and hands their results back through the caller's objects. Filter
 * and Select Files share RunPatternDialog(), differing only in their resource ids and help topic;
 * the other two pass the core's dialog object on to its own window.
 */
#include "ui/view/viewdialogs.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/mainapp.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "resources/ids.h"
#include "ui/palmtop/serialdialog.h"
#include "ui/resources/qtdialogs.h"
#include "view/pattern.h"

namespace vd::ui {

// The caller's text fills the edit and is replaced only on OK. Cancelling, or a missing edit or OK
// button, returns false and leaves it as it was.
bool QtViewDialogs::RunPatternDialog(unsigned dialogId, unsigned editId, unsigned helpContext, std::string& text,
                                     QWidget* parent) {
  ResourceDialog dialog(*res::FindDialog(dialogId), parent);
  auto* edit = dialog.Control<QLineEdit>(editId);
  auto* ok = dialog.Control<QPushButton>(res::IDC_OK);
  if (!edit || !ok) return false;
  const auto ansi = [edit] { return Utf8ToAnsiLossy(edit->text().toStdString()); };
  QObject::connect(edit, &QLineEdit::textChanged, &dialog, [ok, ansi] { ok->setEnabled(IsValidFilePattern(ansi())); });
  if (auto* help = dialog.Control<QPushButton>(res::IDC_HELP))
    QObject::connect(help, &QPushButton::clicked, &dialog, [helpContext] {
      if (g_pMainApp) g_pMainApp->WinHelp(helpContext);
    });
  edit->setText(QString::fromStdString(AnsiToUtf8(text)));
  edit->selectAll();
  // setText() sends no signal when the text is the same as before, so the first state of OK is set
  // directly.
  ok->setEnabled(IsValidFilePattern(ansi()));
  if (dialog.exec() != IDOK) return false;
  text = ansi();
  return true;
}

bool QtViewDialogs::Filter(std::string& text) {
  return RunPatternDialog(res::IDD_FILTER, res::IDC_NAME_EDIT, res::ID_FILTER, text, parent_);
}

bool QtViewDialogs::SelectFiles(std::string& pattern) {
  return RunPatternDialog(res::IDD_SELECT_FILES, res::IDC_SELECT_PATTERN, res::ID_SELECT, pattern, parent_);
}

bool QtViewDialogs::SelectDrive(CSelectDriveDialog& dialog) { return RunSelectDriveDialog(dialog, parent_); }

bool QtViewDialogs::SerialSettings(CSerialDialog& dialog) {
  SerialDialog window(dialog, parent_);
  return window.Run();
}

}  // namespace vd::ui
