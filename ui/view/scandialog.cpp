#include "ui/view/scandialog.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/codepage.h"
#include "platform/eventhost.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "ui/resources/qtdialogs.h"

namespace vd::ui {

namespace {

// Dialog 106 whose Cancel, Escape and close button reach the scan instead of ending a
// modal loop.
class ScanDialogWidget : public ResourceDialog {
 public:
  ScanDialogWidget(QtScanWindow& window, QWidget* parent)
      : ResourceDialog(*res::FindDialog(res::IDD_DRIVE_SCAN), parent), window_(window) {
    setModal(false);
    if (auto* text = Control<QLabel>(res::IDC_SCAN_DIR)) {
      // Room for a long name, so the window keeps its size while names change.
      text->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
      text->setAlignment(Qt::AlignCenter);
    }
  }
  void reject() override { window_.RequestCancel(); }

 private:
  QtScanWindow& window_;
};

bool IsUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();)
    if (!DecodeUtf8(text, pos)) return false;
  return true;
}

}  // namespace

QtScanWindow::~QtScanWindow() { delete dialog_.data(); }

void QtScanWindow::Open() {
  if (!dialog_) dialog_ = new ScanDialogWidget(*this, parent_);
  if (auto* text = dialog_->Control<QLabel>(res::IDC_SCAN_DIR)) text->clear();
}

void QtScanWindow::Close() {
  if (!dialog_) return;
  // Close may come from the dialog's own Cancel handler: it goes once control is back
  // in the event loop.
  dialog_->hide();
  dialog_->deleteLater();
  dialog_ = nullptr;
}

ResourceDialog* QtScanWindow::Dialog() const { return dialog_.data(); }

bool QtScanWindow::IsVisible() const { return dialog_ && dialog_->isVisible(); }

void QtScanWindow::ShowCentred() {
  if (!dialog_) return;
  dialog_->adjustSize();
  ShowCentredOver(*dialog_, parent_);
}

void QtScanWindow::ShowName(std::string_view name) {
  if (!dialog_) return;
  auto* text = dialog_->Control<QLabel>(res::IDC_SCAN_DIR);
  if (!text) return;
  const std::string utf8 = IsUtf8(name) ? std::string(name) : OemToUtf8(name);
  text->setText(QString::fromStdString(utf8));
}

void QtScanWindow::Pump() { PumpMessageLoopOnce(); }

}  // namespace vd::ui
