/*
 * Shows the serial port dialog as a thin window over CSerialDialog, which holds the state and
 * makes the decisions. Clicks and timer events go to the logic; Refresh() copies the logic's state
 * back into the controls, and the logic drives the window through the timer, pump, help and close
 * methods. The window closes when Close() is called, not directly on OK or Cancel. The drive
 * selection at the end is a plain function that runs its own dialog until its logic accepts the
 * choice or the user cancels.
 */
#include "ui/palmtop/serialdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

#include "app/mainapp.h"
#include "palmtop/selectdrive.h"
#include "platform/eventhost.h"
#include "platform/msgbox.h"
#include "resources/ids.h"

namespace vd::ui {

namespace {

void OpenHelp(unsigned context) {
  if (g_pMainApp) g_pMainApp->WinHelp(context);
}

}  // namespace

SerialDialog::SerialDialog(CSerialDialog& dialog, QWidget* parent)
    : ResourceDialog(*res::FindDialog(res::IDD_SERIAL), parent), dialog_(dialog), timer_(new QTimer(this)) {
  dialog_.SetWindow(this);
  // Single shot: one StartTimer() leads to at most one OnTimer(), and a further tick needs another
  // start.
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { dialog_.OnTimer(); });
  if (auto* ok = Control<QPushButton>(res::IDC_OK)) {
    // Without this, accept() would close the dialog on the click, before OnOK() could refuse or go
    // on working.
    disconnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, [this] { dialog_.OnOK(); });
  }
  if (auto* detect = Control<QPushButton>(res::IDC_DETECT))
    connect(detect, &QPushButton::clicked, this, [this] { dialog_.OnDetect(); });
  if (auto* help = Control<QPushButton>(res::IDC_HELP))
    connect(help, &QPushButton::clicked, this, [this] { dialog_.OnHelp(); });
  // `activated` comes only from the user's choice, so the setCurrentIndex() in Refresh() does not
  // call OnSelectPort() again. The radio buttons use `clicked` for the same reason.
  if (auto* port = Control<QComboBox>(res::IDC_PORT))
    connect(port, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
      dialog_.OnSelectPort(index);
      Refresh();
    });
  for (unsigned id = res::IDC_BAUD_1200; id <= res::IDC_BAUD_57600; ++id)
    if (auto* radio = Control<QRadioButton>(id))
      connect(radio, &QRadioButton::clicked, this, [this, id] {
        dialog_.OnRadio(id);
        Refresh();
      });
  // The device of the chosen port, which the user may change (the port map).
  if (auto* top = qobject_cast<QBoxLayout*>(layout())) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("De&vice:"), this);
    device_ = new QLineEdit(this);
    device_->setObjectName(QStringLiteral("portDevice"));
    label->setBuddy(device_);
    auto* set = new QPushButton(tr("&Set"), this);
    set->setObjectName(QStringLiteral("setPortDevice"));
    // Push buttons in a dialog are auto-default in Qt, so Set could otherwise take Enter over from
    // the dialog's own default button.
    set->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(device_, 1);
    row->addWidget(set);
    // Puts the row before the last item of the layout: with 4 items it goes to index 3, and an
    // empty layout gives 0 instead of -1.
    top->insertLayout(std::max(0, top->count() - 1), row);
    // The typed device reaches the logic only through this click, for the port selected at that
    // moment.
    connect(set, &QPushButton::clicked, this,
            [this] { dialog_.SetPortDevice(dialog_.SelectedPort(), device_->text().toStdString()); });
  }
}

// Close() passes its result to done(), which exec() returns, so this is true only when the logic
// closes with IDOK.
bool SerialDialog::Run() {
  dialog_.m_hOwner = 0;
  dialog_.OnInitDialog();
  return exec() == IDOK;
}

void SerialDialog::Refresh() {
  if (auto* port = Control<QComboBox>(res::IDC_PORT)) {
    const QSignalBlocker block(port);
    // The list is rebuilt only when the number of entries differs; otherwise the texts are changed
    // in place below.
    if (port->count() != static_cast<int>(dialog_.PortEntries().size())) {
      port->clear();
      for (const std::string& entry : dialog_.PortEntries()) port->addItem(QString::fromStdString(entry));
    }
    if (port->count() == static_cast<int>(dialog_.PortEntries().size()))
      for (int i = 0; i < port->count(); ++i)
        port->setItemText(i, QString::fromStdString(dialog_.PortEntries()[static_cast<size_t>(i)]));
    port->setCurrentIndex(dialog_.SelectedPort());
  }
  // While the user is in the device edit its text is left alone, so a refresh does not wipe out
  // half-typed input.
  if (device_ && !device_->hasFocus())
    device_->setText(QString::fromStdString(dialog_.PortDevice(dialog_.SelectedPort())));
  if (device_) device_->setEnabled(dialog_.ButtonsEnabled());
  // An exclusive radio button that is on ignores setChecked(false); it goes off when the loop
  // checks the new one.
  for (unsigned id = res::IDC_BAUD_1200; id <= res::IDC_BAUD_57600; ++id)
    if (auto* radio = Control<QRadioButton>(id)) radio->setChecked(id == dialog_.CheckedRadio());
  if (auto* status = Control<QLabel>(res::IDC_SERIAL_STATUS))
    status->setText(QString::fromStdString(dialog_.StatusLine()));
  // Cancel is not in this list, so it can still be clicked while the others are disabled.
  for (unsigned id : {res::IDC_OK, res::IDC_DETECT, res::IDC_HELP})
    if (QWidget* w = Control(id)) w->setEnabled(dialog_.ButtonsEnabled());
  // With 0 the focus stays where it is.
  const unsigned focus = dialog_.FocusedButton() == CSerialDialog::Focus::Ok       ? res::IDC_OK
                         : dialog_.FocusedButton() == CSerialDialog::Focus::Cancel ? res::IDC_CANCEL
                                                                                   : 0;
  if (QWidget* w = focus ? Control(focus) : nullptr) w->setFocus();
}

// Handlers of this window, OnCancel() among them, can run inside this call, so a caller must
// expect the logic's state to have changed on return. The 50 ms limit how long a steady stream of
// events can hold it up.
void SerialDialog::PumpMessages() {
  // Repaint and let a click on Cancel through; a quit request stays for the main loop.
  QApplication::processEvents(QEventLoop::AllEvents, 50);
  PumpMessageLoopOnce();
}

// Starting a running timer restarts it with the new interval.
void SerialDialog::StartTimer(unsigned milliseconds) { timer_->start(static_cast<int>(milliseconds)); }
void SerialDialog::StopTimer() { timer_->stop(); }
void SerialDialog::Close(int result) { done(result); }
void SerialDialog::Help(unsigned context) { OpenHelp(context); }
// Cancel, Escape and closing the window arrive here. The base reject() is not called, so the
// window stays until the logic calls Close(), which uses done() and does not come back here.
void SerialDialog::reject() { dialog_.OnCancel(); }

bool RunSelectDriveDialog(vd::CSelectDriveDialog& dialog, QWidget* parent) {
  ResourceDialog window(*res::FindDialog(res::IDD_SELECT_DRIVE), parent);
  dialog.OnInitDialog();
  auto* list = window.Control<QListWidget>(res::IDC_DRIVE_LIST);
  if (!list) return false;
  for (const std::string& line : dialog.ListLines()) list->addItem(QString::fromStdString(line));
  list->setCurrentRow(dialog.Selected());
  if (auto* help = window.Control<QPushButton>(res::IDC_HELP))
    QObject::connect(help, &QPushButton::clicked, &window, [] { OpenHelp(vd::CSelectDriveDialog::HelpContext()); });
  QObject::connect(list, &QListWidget::itemDoubleClicked, &window, &QDialog::accept);
  // When OnOK() refuses, the same window runs again with the list and selection intact. The row is
  // handed over before each OnOK(), and is -1 when the list has no current row.
  while (window.exec() == IDOK) {
    dialog.Select(list->currentRow());
    if (dialog.OnOK()) return true;
  }
  return false;
}

}  // namespace vd::ui
