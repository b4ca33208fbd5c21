// vardel: the program. Answers --help and --version without a display, refuses to start
// without one (one line, exit 1), starts the Qt application, installs the Qt event host,
// message boxes and screen surface for the platform layer, and runs the main frame with the
// two-pane view (settings read at the start, written at the end). SIGTERM and SIGHUP end
// it as Exit does.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "app/infobox.h"
#include "fileops/fileops_state.h"
#include "platform/eventhost.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "ui/app/exitsignals.h"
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

constexpr const char* kUsage =
    "usage: vardel [--help | --version]\n"
    "       vardel --print FILE --pdf OUT.pdf   (prints FILE with the saved page layout)\n"
    "The file manager for the HP 200LX palmtop: a PC drive and a palmtop drive side by side.\n"
    "Any other argument only leaves the start-up splash window out.\n"
    "\n"
    "  VARDEL_COM1 .. VARDEL_COM4    the serial device of COM1 .. COM4\n"
    "  VARDEL_DRIVE_<letter>         the folder a PC drive letter stands for (C: is your home)\n"
    "  VARDEL_CONFIG_DIR             where VARDEL.INI lies (else ~/.config/vardel)\n"
    "\n"
    "Without a display, use vardel-cli. See docs/USER.md.\n";

std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether Qt would need a display: its platform (QT_QPA_PLATFORM or -platform) is the
// default, X11 or Wayland, and neither DISPLAY nor WAYLAND_DISPLAY is set.
bool DisplayMissing(int argc, char** argv) {
  std::string_view platform = Env("QT_QPA_PLATFORM");
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) platform = argv[i + 1];
  const bool windowed = platform.empty() || platform.starts_with("xcb") || platform.starts_with("wayland");
  return windowed && Env("DISPLAY").empty() && Env("WAYLAND_DISPLAY").empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--print") == 0) return PrintToPdf(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      if (const std::optional<vd::FileVersion> v = vd::ProgramFileVersion())
        std::printf("vardel %u.%u.%u\n", v->ms >> 16, v->ms & 0xFFFFu, v->ls >> 16);
      else
        std::puts("vardel");
      return 0;
    }
  }
  if (DisplayMissing(argc, argv)) {
    std::fputs("no display: set DISPLAY or WAYLAND_DISPLAY, or use vardel-cli\n", stderr);
    return 1;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(vd::ui::ResString(vd::res::IDS_APP_TITLE));
  app.setWindowIcon(vd::ui::ResIcon(vd::res::IDI_PROGRAM));

  vd::ui::QtEventHost host;
  vd::ScopedEventHost installed(host);
  vd::ui::InstallMessageBoxHandler();
  vd::ui::QtScreenSurface screen;
  vd::SetScreenSurface(&screen);

  vd::ui::MainFrame frame;
  // A signal ends the program as Exit does: an open program editor ends without saving, the
  // open dialogs close (a progress window's close is its Cancel, so a running transfer stops
  // after its block), then the frame.
  const vd::ui::ExitOnSignals exitOnSignals([&frame] { vd::ui::EndAsExitDoes(frame); });
  // A command line is not interpreted; a non-empty one only leaves the splash out.
  const int result = vd::ui::RunProgram(frame, {}, "Tessel3_V2", argc <= 1);
  vd::SetScreenSurface(nullptr);
  return result;
}
