#include "ui/app/idledriver.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include "app/mainapp.h"
#include "platform/eventhost.h"
#include "platform/window.h"
#include "ui/platform/qteventhost.h"

namespace vd::ui {

IdleDriver::IdleDriver(CMainApp& app, QObject* parent) : QObject(parent), app_(app) {
  more_.setSingleShot(true);
  more_.setInterval(kMoreIdleMs);
  // The timeout itself only wakes the loop; the step runs when it is about to wait again.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      // Not while a link call waits for its line in the Qt loop.
      if (!host_ || !host_->Waiting()) RunIdle();
    });
  host_ = dynamic_cast<QtEventHost*>(GetEventHost());
  if (host_) host_->SetAfterPass([this] { AfterPump(); });
}

IdleDriver::~IdleDriver() {
  if (host_ && dynamic_cast<QtEventHost*>(GetEventHost()) == host_) host_->SetAfterPass({});
}

void IdleDriver::AfterPump() {
  if (app_.MainWindow != 0 && !IsWindowEnabled(app_.MainWindow)) return;
  RunIdle();
}

void IdleDriver::RunIdle() {
  if (!wantsMore_) count_ = 0;  // a new idle period
  const long count = count_++;
  wantsMore_ = app_.OnIdle(count);
  if (wantsMore_ && !more_.isActive()) more_.start();
}

}  // namespace vd::ui
