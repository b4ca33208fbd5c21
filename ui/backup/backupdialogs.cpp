/*
 * Runs the backup and restore dialogs and moves values between their controls and the logic
 * objects. Backup() fills the controls, runs the dialog and writes the values back only after OK,
 * while Restore() leaves the decision to close to the logic through RestoreDialog::accept().
 * SaveFile() and OpenFile() wrap Qt's file dialog and return nullopt when nothing was chosen. The
 * progress window is a separate modeless dialog that lives from Open() to Close(); its setters do
 * nothing outside that span, and its Cancel only reports to a callback. Controls are looked up by
 * resource id and tested for null before use.
 */
#include "ui/backup/backupdialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/mainapp.h"
#include "platform/window.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "ui/resources/qtdialogs.h"

namespace vd::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr unsigned kDriveButtons[] = {res::IDC_DRIVE_A, res::IDC_DRIVE_B, res::IDC_DRIVE_C};

// The index into kDriveButtons is the drive number, so 2 checks IDC_DRIVE_C. Anything outside 0 to
// 2, such as -1 or 5, falls back to IDC_DRIVE_A instead of reading past the table.
void SetDrive(ResourceDialog& dialog, int drive) {
  if (auto* button = dialog.Control<QRadioButton>(kDriveButtons[drive >= 0 && drive <= 2 ? drive : 0]))
    button->setChecked(true);
}

// The inverse of SetDrive(): the position of the first checked button, or 0 when none is checked.
int CheckedDrive(const ResourceDialog& dialog) {
  for (int i = 0; i < 3; ++i)
    if (auto* button = dialog.Control<QRadioButton>(kDriveButtons[i]); button && button->isChecked()) return i;
  return 0;
}

std::string EditText(const ResourceDialog& dialog, unsigned id) {
  auto* edit = dialog.Control<QLineEdit>(id);
  return edit ? edit->text().toStdString() : std::string();
}

// The dialog is the connection's context object, so the connection ends with it. g_pMainApp is
// tested at the click, not when the button is bound.
void BindHelp(ResourceDialog& dialog, unsigned context) {
  if (auto* help = dialog.Control<QPushButton>(res::IDC_HELP))
    QObject::connect(help, &QPushButton::clicked, &dialog, [context] {
      if (g_pMainApp) g_pMainApp->WinHelp(context);
    });
}

// Dialog 146: OK closes only when the dialog's logic agrees.
class RestoreDialog : public ResourceDialog {
 public:
  RestoreDialog(vd::CRestoreDlg& logic, HWND owner, QWidget* parent)
      : ResourceDialog(*res::FindDialog(res::IDD_RESTORE), parent), logic_(logic), owner_(owner) {}
  // The logic gets the drive and password before OnOK() is asked, and keeps them even when OnOK()
  // refuses and the dialog stays open.
  void accept() override {
    logic_.drive = CheckedDrive(*this);
    logic_.password = EditText(*this, res::IDC_PASSWORD);
    if (logic_.OnOK([this](unsigned id, unsigned flags) { return vd::RestoreDialogBox(owner_, id, flags); }))
      ResourceDialog::accept();
  }

 private:
  vd::CRestoreDlg& logic_;
  HWND owner_;
};

}  // namespace

// Resource 114 without its gauge; Cancel, Escape and closing the window stop the run, and
// the window stays until the run ends.
class BackupProgressDialog : public ResourceDialog {
 public:
  BackupProgressDialog(std::function<void()> cancel, QWidget* parent)
      : ResourceDialog(*res::FindDialog(res::IDD_COPY_PROGRESS), parent), cancel_(std::move(cancel)) {
    setModal(false);
    // QLabel derives from QFrame, so findChildren() returns the value labels too; comparing the
    // exact metaObject hides just the plain frames.
    for (QFrame* frame : findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
      if (frame->metaObject() == &QFrame::staticMetaObject) frame->hide();
    // A fixed width of 30 average characters keeps the value column from growing and shrinking
    // with each file name.
    const int valueWidth = fontMetrics().averageCharWidth() * 30;
    for (const unsigned id : {res::IDC_PROGRESS_FILE, res::IDC_PROGRESS_DONE, res::IDC_PROGRESS_TOTAL})
      if (auto* value = Control<QLabel>(id)) {
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        value->setFixedWidth(valueWidth);
      }
  }
  // The base reject() is not called, so the window stays until Close() deletes it. The callback
  // can therefore run again on a second click.
  void reject() override {
    if (cancel_) cancel_();
  }

 private:
  std::function<void()> cancel_;
};

// Texts and patterns alternate between the bars: "Backup|*.VBK|All (*.*)|*.*||" gives "Backup
// (*.VBK)" and "All (*.*)", the second unchanged because it already has a parenthesis. An empty
// text ends the list, and a last text without a pattern is dropped.
QStringList QtNameFilters(const std::string& filter) {
  QStringList out;
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    const QString pattern = parts[i + 1];
    out << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + ')');
  }
  return out;
}

void QtBackupProgressWindow::Open(unsigned captionId, std::function<void()> cancel) {
  // Keeps at most one dialog per object and drops the previous cancel callback along with the old
  // dialog.
  Close();
  auto* dialog = new BackupProgressDialog(std::move(cancel), parent_);
  dialog->setWindowTitle(Q(std::string(res::LoadString(captionId))));
  dialog_ = dialog;
  ShowCentredOver(*dialog, parent_);
}

// Deleting the dialog clears the QPointer, so a second Close(), or the one from the destructor,
// does nothing. The same holds when the Qt parent has already deleted the dialog.
void QtBackupProgressWindow::Close() {
  if (!dialog_) return;
  dialog_->hide();
  delete dialog_.data();
}

ResourceDialog* QtBackupProgressWindow::Dialog() const { return dialog_.data(); }

void QtBackupProgressWindow::SetText(unsigned id, const std::string& text) {
  if (!dialog_) return;
  if (auto* label = dialog_->Control<QLabel>(id)) label->setText(Q(text));
}

void QtBackupProgressWindow::ShowFile(const std::string& name) { SetText(res::IDC_PROGRESS_FILE, name); }
void QtBackupProgressWindow::ShowDone(const std::string& text) { SetText(res::IDC_PROGRESS_DONE, text); }
void QtBackupProgressWindow::ShowBytes(std::uint32_t bytes) { SetText(res::IDC_PROGRESS_TOTAL, std::to_string(bytes)); }

bool QtBackupDialogs::Backup(vd::CBackupDlg& d) {
  ResourceDialog dialog(*res::FindDialog(res::IDD_BACKUP), parent_);
  auto* description = dialog.Control<QLineEdit>(res::IDC_BACKUP_DESCRIPTION);
  auto* password = dialog.Control<QLineEdit>(res::IDC_PASSWORD);
  auto* compress = dialog.Control<QCheckBox>(res::IDC_COMPRESS);
  if (!description || !password || !compress) return false;
  // The limits also cut a stored text that is too long when it is loaded below, and OK then writes
  // the shortened text back.
  description->setMaxLength(vd::CBackupDlg::kDescriptionLimit);
  password->setMaxLength(vd::CBackupDlg::kPasswordLimit);
  description->setText(Q(d.description));
  password->setText(Q(d.password));
  SetDrive(dialog, d.drive);
  compress->setChecked(d.compress);
  BindHelp(dialog, res::ID_BACKUP);
  description->setFocus();
  if (onShow) onShow(dialog);
  if (dialog.exec() != static_cast<int>(res::IDC_OK)) return false;
  // Reached only after OK, so Cancel leaves d as it was.
  d.description = description->text().toStdString();
  d.password = password->text().toStdString();
  d.drive = CheckedDrive(dialog);
  d.compress = compress->isChecked();
  return true;
}

bool QtBackupDialogs::Restore(vd::CRestoreDlg& d) {
  RestoreDialog dialog(d, owner_, parent_);
  if (auto* description = dialog.Control<QLabel>(res::IDC_BACKUP_DESCRIPTION)) description->setText(Q(d.Description()));
  if (auto* time = dialog.Control<QLabel>(res::IDC_BACKUP_TIME)) time->setText(Q(d.SavedAt()));
  auto* password = dialog.Control<QLineEdit>(res::IDC_PASSWORD);
  if (password) password->setMaxLength(vd::CBackupDlg::kPasswordLimit);
  // A hidden password edit still exists, so accept() reads it all the same.
  if (!d.PasswordShown()) {
    if (password) password->hide();
    if (QWidget* label = dialog.Control(res::IDC_PASSWORD_LABEL)) label->hide();
  } else if (password) {
    password->setFocus();
  }
  SetDrive(dialog, d.drive);
  BindHelp(dialog, res::ID_RESTORE);
  if (onShow) onShow(dialog);
  // By now accept() has already stored the entries in d, so nothing is copied here.
  return dialog.exec() == static_cast<int>(res::IDC_OK);
}

std::optional<std::string> QtBackupDialogs::SaveFile(const std::string& proposed, const std::string& filter) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(filter));
  dialog.setDefaultSuffix(QStringLiteral("VBK"));
  const QFileInfo info(Q(proposed));
  // The proposal is split in two: absolutePath() gives the folder, resolving a relative path
  // against the current directory, and selectFile() puts in the bare name.
  dialog.setDirectory(info.absolutePath());
  dialog.selectFile(info.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtBackupDialogs::OpenFile(const std::string& proposed, const std::string& filter) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(QtNameFilters(filter));
  // Only the folder of the proposal is used; its file name is not preselected.
  dialog.setDirectory(QFileInfo(Q(proposed)).absolutePath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace vd::ui
