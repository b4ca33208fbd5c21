#include "ui/platform/qteventhost.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>

#include "platform/codepage.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "ui/platform/windowwidget.h"

namespace vd::ui {
namespace {

// CR LF (and lone CR) to the LF the desktop uses.
std::string ToDesktopLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Any line end to CR LF.
std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : ToDesktopLineEnds(text)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

QtEventHost::QtEventHost() {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, [this] { DispatchWaiting(); });
  Arm();
}

QtEventHost::~QtEventHost() {
  if (busy_) QApplication::restoreOverrideCursor();
  if (vd::GetEventHost() == this) vd::SetEventHost(nullptr);
}

void QtEventHost::PumpOnce() {
  // The wake-up stays quiet during the Qt pass, so one pass dispatches at
  // most one platform message, as the callers of the pump expect.
  pumping_ = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  pumping_ = false;
  vd::DispatchOneMessage();
  Arm();
  if (afterPass_) {
    const std::function<void()> hook = afterPass_;  // it may replace itself
    hook();
  }
}

void QtEventHost::DispatchWaiting() {
  if (pumping_) return;  // PumpOnce re-arms when it is done
  // Only what waits now: a handler that posts again is served on the next wake-up.
  for (std::size_t n = vd::QueuedMessageCount(); n > 0; --n) {
    if (!vd::DispatchOneMessage()) break;
  }
  Arm();
}

void QtEventHost::Arm() {
  const int ms = vd::TimeUntilNextMessage();
  if (ms < 0) {
    wake_.stop();
    return;
  }
  wake_.start(ms);
}

void QtEventHost::QueueChanged() { Arm(); }

void QtEventHost::ShowBusyCursor(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
}

bool QtEventHost::SetClipboardText(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  const std::string utf8 = vd::AnsiToUtf8(ToDesktopLineEnds(text));
  clipboard->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  return true;
}

std::optional<std::string> QtEventHost::GetClipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data || !data->hasText()) return std::nullopt;
  return ToCrLf(vd::Utf8ToAnsiLossy(data->text().toStdString()));
}

void QtEventHost::InvalidateWindow(HWND hwnd, const RECT& rect, bool /*erase*/) {
  WindowWidget* widget = WindowWidget::Find(hwnd);
  if (!widget) return;
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    widget->Invalidate(widget->rect());
  } else {
    widget->Invalidate(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  }
}

void QtEventHost::UpdateWindow(HWND hwnd) {
  if (WindowWidget* widget = WindowWidget::Find(hwnd)) widget->repaint();
}

void QtEventHost::WindowChanged(HWND hwnd, vd::WindowChange what) {
  WindowWidget* widget = WindowWidget::Find(hwnd);
  if (!widget) return;
  switch (what) {
    case vd::WindowChange::Enabled:
      widget->setEnabled(vd::IsWindowEnabled(hwnd));
      break;
    case vd::WindowChange::Geometry:
      widget->FollowWindowGeometry();
      break;
    case vd::WindowChange::Focus:
      if (vd::GetFocus() == hwnd && !widget->hasFocus()) widget->setFocus(Qt::OtherFocusReason);
      widget->CaretChanged();  // the caret shows only with the focus
      break;
    case vd::WindowChange::Caret:
      widget->CaretChanged();
      break;
    case vd::WindowChange::ScrollBars:
      widget->ScrollBarsChanged();
      break;
    case vd::WindowChange::Destroyed:
      widget->Detach();
      widget->update();
      break;
    case vd::WindowChange::Capture:
      break;  // Qt keeps the mouse with the widget a button went down on
  }
}

void QtEventHost::ShowCursorShape(UINT id) {
  // The shape shows over the window under the mouse (or the one holding the capture).
  WindowWidget* widget = WindowWidget::Find(vd::GetCapture());
  if (!widget) widget = qobject_cast<WindowWidget*>(QApplication::widgetAt(QCursor::pos()));
  if (!widget) return;
  switch (id) {
    case vd::IDC_IBEAM:
      widget->setCursor(Qt::IBeamCursor);
      break;
    case vd::IDC_WAIT:
      widget->setCursor(Qt::WaitCursor);
      break;
    default:
      widget->setCursor(Qt::ArrowCursor);
      break;
  }
}

vd::Surface* QtEventHost::AcquireWindowSurface(HWND hwnd) {
  WindowWidget* widget = WindowWidget::Find(hwnd);
  return widget ? widget->AcquireSurface() : nullptr;
}

void QtEventHost::ReleaseWindowSurface(HWND hwnd, vd::Surface* surface) {
  if (WindowWidget* widget = WindowWidget::Find(hwnd)) widget->ReleaseSurface(surface);
}

bool QtEventHost::ScrollWindowPixels(HWND hwnd, int dx, int dy, const RECT& area) {
  WindowWidget* widget = WindowWidget::Find(hwnd);
  return widget &&
         widget->ScrollPixels(dx, dy, QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
}

}  // namespace vd::ui
