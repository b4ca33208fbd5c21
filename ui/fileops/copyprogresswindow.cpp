#include "ui/fileops/copyprogresswindow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <functional>

#include "resources/dialogs.h"
#include "resources/ids.h"
#include "ui/resources/qtdialogs.h"

namespace vd::ui {

namespace {

QRect ToQRect(const vd::RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The gauge: an empty frame drawn with a plain black pen on white, filled from the bottom
// in the highlight colour. Its geometry is the frame's; the fill comes in dialog
// coordinates.
class Gauge : public QWidget {
 public:
  explicit Gauge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gauge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void SetFill(const QRect& fill) {
    if (fill == fill_) return;
    fill_ = fill;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    const QRect fill = fill_.translated(-pos());
    if (fill.height() > 0 && fill.width() > 0) painter.fillRect(fill, palette().color(QPalette::Highlight));
  }

 private:
  QRect fill_;
};

}  // namespace

// The Qt dialog: Cancel, Escape and the close button reach the window's cancel callback
// instead of closing the window.
class CopyProgressDialog : public ResourceDialog {
 public:
  explicit CopyProgressDialog(QWidget* parent)
      : ResourceDialog(*res::FindDialog(res::IDD_COPY_PROGRESS), parent), gauge_(new Gauge(this)) {
    setModal(false);
    const int valueWidth = fontMetrics().averageCharWidth() * 30;
    for (const unsigned id : {res::IDC_PROGRESS_FILE, res::IDC_PROGRESS_DONE, res::IDC_PROGRESS_TOTAL}) {
      if (auto* value = Control<QLabel>(id)) {
        // Sunken rectangles behind the values; a long name never moves the gauge.
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        value->setFixedWidth(valueWidth);
      }
    }
    // The resource's rectangles behind the values are the values' own frames here.
    for (QFrame* frame : findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
      if (frame->metaObject() == &QFrame::staticMetaObject) frame->hide();
    if (QLayout* top = layout()) {
      // Room right of the values for the gauge: one value height of gap, one of gauge.
      const int h = Control(res::IDC_PROGRESS_FILE) ? Control(res::IDC_PROGRESS_FILE)->sizeHint().height() : 16;
      QMargins m = top->contentsMargins();
      m.setRight(m.right() + 2 * h + 4);
      top->setContentsMargins(m);
      top->setSizeConstraint(QLayout::SetFixedSize);
    }
    // The layout settles now, so the value's place (and the gauge's) is final.
    ensurePolished();
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    if (layout()) layout()->activate();
    gauge_->hide();
  }

  std::function<void()> cancel;

  void ShowGauge(const QRect& frame, const QRect& fill) {
    gauge_->setGeometry(frame);
    gauge_->SetFill(fill);
    gauge_->show();
  }
  void SetFill(const QRect& fill) { gauge_->SetFill(fill); }

  void reject() override {
    if (cancel) cancel();
  }

 private:
  Gauge* gauge_;
};

QtCopyProgressWindow::~QtCopyProgressWindow() { Destroy(); }

bool QtCopyProgressWindow::Create() {
  if (!dialog_) {
    dialog_ = new CopyProgressDialog(parent_);
    dialog_->cancel = [this] { RequestCancel(); };
  }
  return dialog_ != nullptr;
}

void QtCopyProgressWindow::Destroy() {
  if (!dialog_) return;
  dialog_->hide();
  delete dialog_.data();
}

ResourceDialog* QtCopyProgressWindow::Dialog() const { return dialog_.data(); }

bool QtCopyProgressWindow::IsVisible() const { return dialog_ && dialog_->isVisible(); }

void QtCopyProgressWindow::ShowCentred() {
  if (!dialog_) return;
  ShowCentredOver(*dialog_, parent_);
}

vd::RECT QtCopyProgressWindow::FileValueRect() const {
  const QWidget* value = dialog_ ? dialog_->Control(res::IDC_PROGRESS_FILE) : nullptr;
  if (!value) return CopyProgressWindow::FileValueRect();
  const QRect r = value->geometry();
  return vd::RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtCopyProgressWindow::Update(const vd::CCopyProgressDlg& dlg, Change what) {
  if (!dialog_) return;
  const auto setText = [this](unsigned id, const std::string& text) {
    if (auto* label = dialog_->Control<QLabel>(id)) label->setText(QString::fromStdString(text));
  };
  if (what == Change::kDialog) {
    dialog_->setWindowTitle(QString::fromStdString(dlg.Caption()));
    if (auto* cancel = dialog_->Control<QPushButton>(res::IDC_CANCEL)) cancel->setEnabled(dlg.CancelEnabled());
    dialog_->ShowGauge(ToQRect(dlg.GaugeFrame()), ToQRect(dlg.GaugeFill()));
  }
  setText(res::IDC_PROGRESS_FILE, dlg.FileText());
  setText(res::IDC_PROGRESS_DONE, dlg.DoneText());
  setText(res::IDC_PROGRESS_TOTAL, dlg.TotalText());
  dialog_->SetFill(ToQRect(dlg.GaugeFill()));
}

}  // namespace vd::ui
