/*
 * Collects the search options and sends them to the editor as messages. The three action buttons,
 * Cancel and closing the window all go through Report, which packs the current edits and check box
 * into one record. ended_ makes the end of the dialog the last record sent. The dialog deletes
 * itself when closed, so code that keeps a pointer to it needs a guarded one.
 */
#include "ui/progedit/finddialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace vd::ui {

namespace {

// The editor holds Windows-1252 text; a character without that form cannot occur in it.
std::string ToAnsi(const QString& text) { return Utf8ToAnsi(text.toStdString()).value_or(std::string()); }

}  // namespace

FindReplaceDialog::FindReplaceDialog(bool replace, const QString& findText, const QString& replaceText, HWND notify)
    : QDialog(nullptr), notify_(notify) {
  setWindowTitle(replace ? tr("Replace") : tr("Find"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* grid = new QGridLayout(this);
  find_ = new QLineEdit(findText, this);
  find_->setObjectName("findWhat");
  auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
  findLabel->setBuddy(find_);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(find_, 0, 1);
  if (replace) {
    replace_ = new QLineEdit(replaceText, this);
    replace_->setObjectName("replaceWith");
    auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
    replaceLabel->setBuddy(replace_);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replace_, 1, 1);
  }
  matchCase_ = new QCheckBox(tr("Match &case"), this);
  matchCase_->setObjectName("matchCase");
  grid->addWidget(matchCase_, 2, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  findNext_ = new QPushButton(tr("&Find Next"), this);
  findNext_->setDefault(true);
  buttons->addWidget(findNext_);
  connect(findNext_, &QPushButton::clicked, this, [this] { Report(FindReplace::kFindNext); });
  if (replace) {
    replaceOne_ = new QPushButton(tr("&Replace"), this);
    replaceAll_ = new QPushButton(tr("Replace &All"), this);
    buttons->addWidget(replaceOne_);
    buttons->addWidget(replaceAll_);
    connect(replaceOne_, &QPushButton::clicked, this, [this] { Report(FindReplace::kReplace); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { Report(FindReplace::kReplaceAll); });
  }
  auto* cancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(cancel);
  buttons->addStretch();
  connect(cancel, &QPushButton::clicked, this, &FindReplaceDialog::reject);
  grid->addLayout(buttons, 0, 2, 3, 1);
  // An empty search text disables the action buttons. The two replace buttons are null in a find
  // dialog, hence the test. The explicit call below covers the initial text, which was set before
  // textChanged was connected.
  auto enable = [this] {
    const bool any = !find_->text().isEmpty();
    for (QPushButton* b : {findNext_, replaceOne_, replaceAll_})
      if (b) b->setEnabled(any);
  };
  connect(find_, &QLineEdit::textChanged, this, enable);
  enable();
}

QPushButton* FindReplaceDialog::Button(unsigned flag) const {
  if (flag == FindReplace::kFindNext) return findNext_;
  if (flag == FindReplace::kReplace) return replaceOne_;
  if (flag == FindReplace::kReplaceAll) return replaceAll_;
  return nullptr;
}

// The record lives on this stack frame and SendMessage returns after the handler has run, so the
// receiver must copy what it wants to keep. ended_ is set before sending, so a close during the
// handler sends nothing more.
void FindReplaceDialog::Report(unsigned flag) {
  if (ended_) return;
  FindReplace record;
  record.flags = flag | (matchCase_->isChecked() ? FindReplace::kMatchCase : 0u);
  record.findWhat = ToAnsi(find_->text());
  if (replace_) record.replaceWith = ToAnsi(replace_->text());
  if (flag == FindReplace::kDialogTerm) ended_ = true;
  SendMessage(notify_, RegisterWindowMessage(kFindReplaceMessage), 0, reinterpret_cast<LPARAM>(&record));
}

// QDialog::reject only hides the dialog; close() triggers the deletion on close. That also runs
// closeEvent, whose second Report is swallowed by ended_.
void FindReplaceDialog::reject() {
  Report(FindReplace::kDialogTerm);
  QDialog::reject();
  close();
}

void FindReplaceDialog::closeEvent(QCloseEvent* event) {
  Report(FindReplace::kDialogTerm);
  QDialog::closeEvent(event);
}

}  // namespace vd::ui
