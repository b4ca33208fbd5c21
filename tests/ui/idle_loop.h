// Runs the Qt event loop until it is about to wait for the first time, so the program's
// idle processing (the post-start sequence on its first step) runs as it does in the
// program: QApplication::processEvents never waits and so never makes the loop idle.
#pragma once

#include <QAbstractEventDispatcher>
#include <QEventLoop>

namespace vdtest {

inline void RunUntilIdle() {
  QEventLoop loop;
  // Connected after the program's idle driver, so that runs first.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                   [&loop] { loop.quit(); });
  loop.exec();
}

}  // namespace vdtest
