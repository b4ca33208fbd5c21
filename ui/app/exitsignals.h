// SIGTERM and SIGHUP end the program as Exit does: the handler only writes a byte to a pipe,
// and the Qt loop, woken by it, closes the open dialogs and runs the exit (the frame closes,
// the view says goodbye to the palmtop and removes its staging folder, the settings are
// written). A second signal while that runs is not needed and changes nothing.
#pragma once

#include <QObject>

class QWidget;

#include <functional>

class QSocketNotifier;

namespace vd::ui {

// What a signal does in the program: open program editors end without saving (their
// files left as they were), the open dialogs close, then `frame`.
void EndAsExitDoes(QWidget& frame);

class ExitOnSignals : public QObject {
  Q_OBJECT
 public:
  // `exit` runs in the Qt loop after a signal came.
  explicit ExitOnSignals(std::function<void()> exit, QObject* parent = nullptr);
  ~ExitOnSignals() override;

  // Whether a signal asked the program to end.
  static bool Signalled();

 private:
  std::function<void()> exit_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vd::ui
