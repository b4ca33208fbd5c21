/*
 * Runs the modal dialogs of the file operations on logic objects that the caller owns. Rename(),
 * MakeDir() and Search() fill their own controls and then share RunNameDialog(), which ties the
 * name edit to its NameEdit and reports whether OK ended the dialog. Edits reach the logic object
 * while the user types, not at OK, so after Cancel it may hold changed text and the return value
 * decides whether to use it. NameList() instead reports its outcome through OnOK() or OnCancel().
 */
#include "ui/fileops/fileopsdialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "app/mainapp.h"
#include "resources/ids.h"
#include "ui/resources/qtdialogs.h"
#include "view/tesselview.h"

namespace vd::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

void SetValue(ResourceDialog& dialog, unsigned id, const std::string& text) {
  if (auto* label = dialog.Control<QLabel>(id)) label->setText(Q(text));
}

// The Help button opens the dialog's topic.
void BindHelp(ResourceDialog& dialog, unsigned context) {
  if (auto* help = dialog.Control<QPushButton>(res::IDC_HELP))
    QObject::connect(help, &QPushButton::clicked, &dialog, [context] {
      if (g_pMainApp) g_pMainApp->WinHelp(context);
    });
}

// Dialog `id` with its name edit `editId` bound to `name`; false when the resource lacks
// the edit or OK.
bool RunNameDialog(ResourceDialog& dialog, unsigned editId, NameEdit& name, unsigned helpContext) {
  auto* edit = dialog.Control<QLineEdit>(editId);
  auto* ok = dialog.Control<QPushButton>(res::IDC_OK);
  if (!edit || !ok) return false;
  BindNameEdit(*edit, name, *ok);
  BindHelp(dialog, helpContext);
  // Must follow BindNameEdit(), whose setText() would clear the selection. With the text selected,
  // the first key typed replaces it.
  edit->selectAll();
  edit->setFocus();
  return dialog.exec() == static_cast<int>(res::IDC_OK);
}

}  // namespace

// Each change goes to `name` and is read back; if `name` altered it, the edit is rewritten, which
// runs this handler once more with the corrected text. The lambda holds references, so `name` and
// `ok` must live as long as the edit can change.
void BindNameEdit(QLineEdit& edit, NameEdit& name, QPushButton& ok) {
  edit.setMaxLength(name.Limit());
  QObject::connect(&edit, &QLineEdit::textChanged, &edit, [&edit, &name, &ok](const QString& text) {
    name.SetText(text.toStdString());
    const QString shown = Q(name.Text());
    if (shown != text) {
      // setText() moves the cursor to the end, so its place is put back: typing b between A and C
      // gives ABC with the cursor still at 2. The minimum covers a text that became shorter.
      const int cursor = std::min<int>(edit.cursorPosition(), static_cast<int>(shown.size()));
      edit.setText(shown);
      edit.setCursorPosition(cursor);
    }
    ok.setEnabled(name.OkEnabled());
  });
  edit.setText(Q(name.Text()));
  // Needed although the handler does the same: setText() emits no textChanged when the text is
  // equal, as with an empty name in an empty edit.
  ok.setEnabled(name.OkEnabled());
}

bool QtFileOpsDialogs::Rename(CRenameDlg& d) {
  ResourceDialog dialog(*res::FindDialog(res::IDD_RENAME), parent_);
  SetValue(dialog, res::IDC_DIRECTORY, d.directory);
  SetValue(dialog, res::IDC_FROM, d.from);
  return RunNameDialog(dialog, res::IDC_NAME_EDIT, d.name, res::ID_RENAME);
}

bool QtFileOpsDialogs::MakeDir(CMakeDirDlg& d) {
  ResourceDialog dialog(*res::FindDialog(res::IDD_CREATE_DIR), parent_);
  SetValue(dialog, res::IDC_DIRECTORY, d.directory);
  return RunNameDialog(dialog, res::IDC_NAME_EDIT, d.name, res::ID_CREATE_DIR);
}

bool QtFileOpsDialogs::Search(CSearchDlg& d) {
  ResourceDialog dialog(*res::FindDialog(res::IDD_SEARCH_FILE), parent_);
  auto* start = dialog.Control<QLineEdit>(res::IDC_SEARCH_START);
  if (start) {
    start->setText(Q(d.startText));
    // A search stays on its drive: another drive's start directory is set back.
    QObject::connect(start, &QLineEdit::textChanged, start, [start, &d](const QString& text) {
      d.SetStartText(text.toStdString());
      // The comparison ends the recursion, because setText() triggers this handler again.
      if (Q(d.startText) != text) start->setText(Q(d.startText));
    });
  }
  if (auto* subdirs = dialog.Control<QCheckBox>(res::IDC_SEARCH_SUBDIRS)) {
    subdirs->setChecked(d.includeSubdirs);
    QObject::connect(subdirs, &QCheckBox::toggled, subdirs, [&d](bool on) { d.includeSubdirs = on; });
  }
  if (!RunNameDialog(dialog, res::IDC_SEARCH_PATTERN, d.pattern, res::ID_SEARCH_FILE)) return false;
  // OK takes the start directory as the edit shows it.
  if (start) d.SetStartText(start->text().toStdString());
  return true;
}

void QtFileOpsDialogs::NameList(CNameListDlg& d) {
  ResourceDialog dialog(*res::FindDialog(res::IDD_NAME_LIST), parent_);
  // Runs before the caption and lines are read from d below.
  d.OnInitDialog();
  dialog.setWindowTitle(Q(d.ShownCaption()));
  auto* list = dialog.Control<QListWidget>(res::IDC_NAME_LIST);
  if (!list) {
    d.OnCancel();
    return;
  }
  for (const std::string& line : d.lines) list->addItem(Q(line));
  // Wide enough for the longest name where the screen allows; a scroll bar beyond that.
  int widest = 0;
  for (int i = 0; i < list->count(); ++i)
    widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
  // The 40 extra pixels leave room beside the text: a widest name of 300 gives 340, while 700 is
  // capped at 640.
  list->setMinimumWidth(std::min(widest + 40, 640));
  if (d.hideCancel)
    if (auto* cancel = dialog.Control<QPushButton>(res::IDC_CANCEL)) cancel->hide();
  if (dialog.exec() == static_cast<int>(res::IDC_OK)) {
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    // OnOK() gets the row in d.lines, since the items were added in that order, or -1 when OK was
    // pressed with nothing selected.
    d.OnOK(chosen.isEmpty() ? -1 : list->row(chosen.front()));
  } else {
    d.OnCancel();
  }
}

std::unique_ptr<QtFileOpsDialogs> InstallFileOpsDialogs(CTesselView& view, QWidget* parent) {
  auto dialogs = std::make_unique<QtFileOpsDialogs>(parent);
  // The view gets the address of the heap object, which stays the same when the unique_ptr moves
  // to the caller.
  view.SetOpsDialogs(dialogs.get());
  return dialogs;
}

}  // namespace vd::ui
