#include "ui/platform/qteventhost.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>

#include <poll.h>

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
  waitTimer_.setSingleShot(true);
  waitTimer_.setTimerType(Qt::PreciseTimer);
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

QSocketNotifier& QtEventHost::NotifierFor(int fd, QSocketNotifier::Type type) {
  std::unique_ptr<QSocketNotifier>& n = type == QSocketNotifier::Read ? readNotifier_ : writeNotifier_;
  if (!n || n->socket() != fd) {
    n = std::make_unique<QSocketNotifier>(fd, type);
    n->setEnabled(false);  // its activation only ends the Qt loop's wait
  }
  return *n;
}

short QtEventHost::WaitForDescriptor(int fd, short events, int ms) {
  if (waiting_) return EventHost::WaitForDescriptor(fd, events, ms);  // a wait inside an event of a wait
  // The platform queue's wake-up stays quiet: the caller's pumps dispatch its messages
  // (and keep what is its own from the application).
  waiting_ = true;
  wake_.stop();
  QSocketNotifier* notifier = nullptr;
  if (fd >= 0 && (events & (POLLIN | POLLOUT))) {
    notifier = &NotifierFor(fd, events & POLLIN ? QSocketNotifier::Read : QSocketNotifier::Write);
    notifier->setEnabled(true);
  }
  waitTimer_.start(std::max(ms, 0));
  // Returns once something was processed: the descriptor, the time-out or an event.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  waitTimer_.stop();
  if (notifier) notifier->setEnabled(false);
  waiting_ = false;
  Arm();
  if (fd < 0) return 0;
  // What the descriptor reports now (a hung-up line reports without being readable).
  pollfd p{fd, events, 0};
  return poll(&p, 1, 0) > 0 ? p.revents : 0;
}

void QtEventHost::DispatchWaiting() {
  if (pumping_ || waiting_) return;  // PumpOnce and the wait re-arm when they are done
  // Only what waits now: a handler that posts again is served on the next wake-up.
  for (std::size_t n = vd::QueuedMessageCount(); n > 0; --n) {
    if (!vd::DispatchOneMessage()) break;
  }
  Arm();
}

void QtEventHost::Arm() {
  if (waiting_) return;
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
