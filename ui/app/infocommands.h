// The About box, the splash window and help in the main window: the About command, the
// help commands ("&Contents", F1, Shift+F1), F1 on a highlighted menu item, F1 in a dialog
// (its "&Help" button), the help engine that opens the help window, and the splash window shown at start-up and closed
// by the application's start-up timing (2500 ms of idle time, or any key or mouse press).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "ui/app/infodlg.h"

namespace vd {
class CMainApp;
}

namespace vd::ui {

class MainFrame;

class InfoCommands : public QObject {
  Q_OBJECT
 public:
  InfoCommands(MainFrame& frame, CMainApp& app);
  ~InfoCommands() override;

  // Shows the splash window (unless the frame is minimized) and starts its time.
  void ShowSplash();
  CSplashDlg* Splash() const { return splash_.data(); }

  // Context help (Shift+F1): the next click on a menu item or toolbar button opens its
  // help instead of running it; a click elsewhere opens the contents, Escape cancels.
  void BeginContextHelp();
  bool InContextHelp() const { return contextHelp_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EndContextHelp();
  bool ContextHelpClick(QObject* watched, QEvent* event);

  MainFrame& frame_;
  CMainApp& app_;
  QPointer<CSplashDlg> splash_;
  QTimer splashTimer_;
  bool contextHelp_ = false;
};

}  // namespace vd::ui
