// vardel: the program. Starts the Qt application, installs the Qt event host,
// message boxes and screen surface for the platform layer, and runs the main
// frame with the two-pane view (settings read at the start, written at the end).
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/eventhost.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "ui/app/mainframe.h"
#include "ui/platform/qteventhost.h"
#include "ui/platform/qtmsgbox.h"
#include "ui/platform/qtsurface.h"
#include "ui/progedit/printing.h"
#include "ui/resources/qtresources.h"
#include "ui/view/mainwindow.h"

namespace {

// `vardel --print FILE --pdf OUT.pdf`: prints FILE with the saved page layout onto a PDF
// file and ends, without a window and without touching any setting.
int PrintToPdf(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[1], "--print") != 0 || std::strcmp(argv[3], "--pdf") != 0) {
    std::fputs("usage: vardel --print FILE --pdf OUT.pdf\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vd::PlainEventHost host;
  vd::ScopedEventHost installed(host);
  vd::ui::QtScreenSurface screen;
  vd::SetScreenSurface(&screen);
  const std::string error = vd::ui::PrintFileToPdf(argv[2], argv[4], vd::IniFilePath());
  vd::SetScreenSurface(nullptr);
  if (error.empty()) return 0;
  std::fprintf(stderr, "vardel: %s could not be printed: %s\n", argv[2], error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--print") == 0) return PrintToPdf(argc, argv);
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
