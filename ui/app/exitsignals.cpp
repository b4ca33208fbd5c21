/*
 * Carries a signal from its handler into the Qt loop through one process-wide pipe. The
 * constructor opens the pipe, watches its read end and only then installs the handler, whose byte
 * wakes the loop to run the callback. The destructor restores the default signal actions.
 */
#include "ui/app/exitsignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "ui/progedit/editorwindow.h"

namespace vd::ui {
namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_signalled = 0;

void OnSignal(int) {
  g_signalled = 1;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

constexpr int kSignals[] = {SIGTERM, SIGHUP};

}  // namespace

ExitOnSignals::ExitOnSignals(std::function<void()> exit, QObject* parent) : QObject(parent), exit_(std::move(exit)) {
  // If the pipe can't be made, no handler is installed and the signals keep their previous action.
  if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // Emptying the pipe stops the notifier firing again and merges several waiting signals into
    // one exit.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (exit_) exit_();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : kSignals) sigaction(s, &sa, nullptr);
}

ExitOnSignals::~ExitOnSignals() {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaction(s, &sa, nullptr);
}

void EndAsExitDoes(QWidget& frame) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* editor = qobject_cast<ProgEditWindow*>(top)) editor->EndWithoutSaving();
  QApplication::closeAllWindows();
  frame.close();
}

bool ExitOnSignals::Signalled() { return g_signalled != 0; }

}  // namespace vd::ui
