// The event host of the Qt front end. A pump pass runs one pass of the Qt
// event loop and dispatches one waiting message of the platform queue; while
// Qt's own loop runs, a single-shot timer wakes it when the next platform
// message or window timer falls due, so WM_TIMER arrives without polling.
// The busy cursor is Qt's override cursor; the clipboard is the desktop's.
// Painting, enable state, place, focus, caret and cursor shape of a platform
// window go to the WindowWidget that shows it (windowwidget.h), if any. A hook
// may run after each pump pass (the application's idle processing).
//
// A wait for a descriptor (the link waiting for the serial line) runs the Qt
// loop until the descriptor is ready, the time is up or a Qt event was
// processed: the windows stay live without the waiting caller waking up to pump.
// The platform queue is left to the caller's pumps meanwhile.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/eventhost.h"

namespace vd::ui {

class QtEventHost : public QObject, public vd::EventHost {
  Q_OBJECT
 public:
  QtEventHost();
  ~QtEventHost() override;

  void PumpOnce() override;
  void ShowBusyCursor(bool busy) override;
  bool SetClipboardText(const std::string& text) override;
  std::optional<std::string> GetClipboardText() override;
  void QueueChanged() override;
  short WaitForDescriptor(int fd, short events, int ms) override;
  bool OwnEventsNeedPumping() const override { return false; }
  // Whether a WaitForDescriptor is running (the Qt loop is then inside a caller's wait).
  bool Waiting() const { return waiting_; }
  void InvalidateWindow(HWND hwnd, const RECT& rect, bool erase) override;
  void UpdateWindow(HWND hwnd) override;
  void WindowChanged(HWND hwnd, vd::WindowChange what) override;
  void ShowCursorShape(UINT id) override;

  // Runs `hook` after every pump pass (the application's idle processing; empty: none).
  void SetAfterPass(std::function<void()> hook) { afterPass_ = std::move(hook); }
  vd::Surface* AcquireWindowSurface(HWND hwnd) override;
  void ReleaseWindowSurface(HWND hwnd, vd::Surface* surface) override;
  bool ScrollWindowPixels(HWND hwnd, int dx, int dy, const RECT& area) override;

 private:
  // Dispatches the platform messages waiting now, then re-arms the wake-up.
  void DispatchWaiting();
  void Arm();

  // The notifier for `fd` and `type`, made once per descriptor and kind.
  QSocketNotifier& NotifierFor(int fd, QSocketNotifier::Type type);

  QTimer wake_;
  QTimer waitTimer_;
  std::unique_ptr<QSocketNotifier> readNotifier_, writeNotifier_;
  bool busy_ = false;
  bool pumping_ = false;
  bool waiting_ = false;
  std::function<void()> afterPass_;
};

}  // namespace vd::ui
