// The application's idle processing driven by the Qt event loop, as a message loop does
// it: whenever the loop is about to wait because its queue is empty, and after each pump
// pass of the platform's Qt event host (a drive scan or a link call dispatching the
// waiting messages while it works), CMainApp::OnIdle runs. Its count starts at 0 for each
// new idle period and grows while OnIdle wants more idle time; while it does, a short
// timer brings the loop back, so the splash window closes on time without busy waiting.
//
// A pump pass inside a link call (the main window disabled) runs no idle step: showing a
// progress dialog there would disable the main window under the link's feet. Nor does
// the Qt loop's wait inside a link call's wait for its line.
#pragma once

#include <QObject>
#include <QTimer>

namespace vd {
class CMainApp;
}

namespace vd::ui {

class QtEventHost;

class IdleDriver : public QObject {
  Q_OBJECT
 public:
  // Milliseconds between the idle steps while OnIdle wants more idle time.
  static constexpr int kMoreIdleMs = 100;

  explicit IdleDriver(CMainApp& app, QObject* parent = nullptr);
  ~IdleDriver() override;

  // One idle step now.
  void RunIdle();

 private:
  void AfterPump();

  CMainApp& app_;
  QtEventHost* host_ = nullptr;
  QTimer more_;
  long count_ = 0;
  bool wantsMore_ = false;
};

}  // namespace vd::ui
