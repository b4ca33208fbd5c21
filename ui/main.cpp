// vardel: the program. Starts the Qt application, installs the Qt event host,
// message boxes and screen surface for the platform layer, and runs the main
// frame with the two-pane view (settings read at the start, written at the end).
#include <QApplication>

#include "platform/eventhost.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "ui/app/mainframe.h"
#include "ui/platform/qteventhost.h"
#include "ui/platform/qtmsgbox.h"
#include "ui/platform/qtsurface.h"
#include "ui/resources/qtresources.h"
#include "ui/view/mainwindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(vd::ui::ResString(vd::res::IDS_APP_TITLE));
  app.setWindowIcon(vd::ui::ResIcon(vd::res::IDI_PROGRAM));

  vd::ui::QtEventHost host;
  vd::ScopedEventHost installed(host);
  vd::ui::InstallMessageBoxHandler();
  vd::ui::QtScreenSurface screen;
  vd::SetScreenSurface(&screen);

  vd::ui::MainFrame frame;
  // A command line is not interpreted; a non-empty one only leaves the splash out.
  const int result = vd::ui::RunProgram(frame, {}, "Tessel3_V2", argc <= 1);
  vd::SetScreenSurface(nullptr);
  return result;
}
