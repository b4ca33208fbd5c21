// The drive scan's window over a real PC tree: a few hundred folders are scanned when the
// PC side goes into tree mode; dialog 106 shows the folders' names as they are read and a
// click on its Cancel stops the scan, whose partial tree the side then shows. A
// screenshot of the window is saved in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/mainapp.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "support/emulator_process.h"
#include "ui/app/mainframe.h"
#include "ui/idle_loop.h"
#include "ui/platform/qteventhost.h"
#include "ui/platform/qtsurface.h"
#include "ui/resources/qtdialogs.h"
#include "ui/view/mainwindow.h"
#include "ui/view/panelist.h"
#include "ui/view/tesselform.h"

namespace vd::ui {
namespace {

namespace fs = std::filesystem;

constexpr int kTop = 12, kSub = 25;  // 12 + 300 folders

class ScanDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VARDEL_CONFIG_DIR", config_.path().c_str(), 1);
    ini_ = (config_ / "VARDEL.INI").string();
    std::ofstream(ini_) << "[Install]\nFirstTime=0\n";
    for (int t = 0; t < kTop; ++t)
      for (int s = 0; s < kSub; ++s)
        fs::create_directories(pc_ / ("TOP" + std::to_string(t)) / ("SUB" + std::to_string(s)));
    setenv("VARDEL_DRIVE_C", pc_.path().c_str(), 1);
    SetPcDriveMap(DriveMap::FromSettings());
    SetScreenSurface(&screen_);
  }
  void TearDown() override {
    SetScreenSurface(nullptr);
    unsetenv("VARDEL_DRIVE_C");
    unsetenv("VARDEL_CONFIG_DIR");
    SetPcDriveMap(DriveMap());
  }

  vdtest::TempDir config_, cache_, pc_;
  std::string ini_;
  QtScreenSurface screen_;
  MessageBoxRecorder boxes_;
  QtEventHost host_;  // the scan pumps the Qt event loop through it
  ScopedEventHost hostInstalled_{host_};
};

// The scan's window among the application's top-level widgets.
ResourceDialog* ScanWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<ResourceDialog*>(w); d && d->Resource().id == res::IDD_DRIVE_SCAN && d->isVisible())
      return d;
  return nullptr;
}

// A start of the program with its tree cache in `cache`, in front of the others.
struct Session {
  CMainApp app;
  MainFrame frame;
  std::unique_ptr<MainWindowView> window;
  Session(const std::string& ini, const fs::path& cache) {
    app.LoadSettings(ini);
    window = std::make_unique<MainWindowView>(frame, app, TreeCache(cache.string()));
    window->Start();
    frame.show();
    vdtest::RunUntilIdle();  // the post-start sequence
    app.Active = true;       // the scan's window shows at once
  }
  // The number of directories the PC side's tree holds.
  int Directories() const { return window->Form().SummaryLabel(Side::Pc)->text().section(' ', 0, 0).toInt(); }
};

TEST_F(ScanDialogTest, ShowsTheNamesBeingReadAndCancelStopsTheScan) {
  Session s(ini_, cache_.path());
  CMainApp& app = s.app;
  MainFrame& frame = s.frame;

  // While the scan pumps the event loop: note the names the window shows, and click
  // Cancel once it has shown a good number of them.
  std::vector<QString> names;  // each change of the text
  QString caption, buttonText;
  bool clicked = false, centred = false;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    ResourceDialog* dialog = ScanWindow();
    if (!dialog || clicked) return;
    auto* text = dialog->Control<QLabel>(res::IDC_SCAN_DIR);
    auto* cancel = dialog->Control<QPushButton>(res::IDC_CANCEL);
    ASSERT_TRUE(text && cancel);
    if (!text->text().isEmpty() && (names.empty() || names.back() != text->text())) names.push_back(text->text());
    if (names.size() < 60) return;
    caption = dialog->windowTitle();
    buttonText = cancel->text();
    // Centred over the main window (within the window decoration's few pixels).
    const QPoint off = dialog->frameGeometry().center() - frame.frameGeometry().center();
    centred = std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4;
    const fs::path shots = fs::path(vdtest::BuildDir()) / "screenshots";
    fs::create_directories(shots);
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString((shots / "scandialog.png").string())));
    clicked = true;
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  watcher.start();
  EXPECT_TRUE(frame.SendCommand(res::ID_TREE));
  watcher.stop();

  EXPECT_TRUE(clicked);
  EXPECT_EQ(caption, QStringLiteral("Reading Drive Info ..."));
  EXPECT_EQ(buttonText, QStringLiteral("Cancel"));
  EXPECT_TRUE(centred);
  // The names shown are folders of the drive.
  for (const QString& name : names) {
    const std::string n = name.toStdString();
    EXPECT_TRUE(n.rfind("TOP", 0) == 0 || n.rfind("SUB", 0) == 0) << n;
  }
  // The scan stopped: its window is gone and the tree keeps part of the drive.
  EXPECT_EQ(ScanWindow(), nullptr);
  EXPECT_EQ(app.ProgressDialog, nullptr);
  TesselFormWidget& form = s.window->Form();
  ASSERT_TRUE(form.TreeList(Side::Pc)->isVisible());
  EXPECT_GE(s.Directories(), kTop);
  EXPECT_LT(s.Directories(), kTop + kTop * kSub);
  EXPECT_EQ(form.TreeList(Side::Pc)->Count(), 1 + kTop);  // the root line and level 1
}

TEST_F(ScanDialogTest, EscapeAndClosingTheWindowStopTheScanToo) {
  const std::vector<std::pair<const char*, std::function<void(ResourceDialog&)>>> ways = {
      {"Escape", [](ResourceDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"close", [](ResourceDialog& d) { d.close(); }},
  };
  {
    // Without a Cancel the whole drive is read.
    Session full(ini_, cache_.path());
    EXPECT_TRUE(full.frame.SendCommand(res::ID_TREE));
    EXPECT_EQ(full.Directories(), kTop + kTop * kSub);
  }
  for (const auto& [how, cancel] : ways) {
    SCOPED_TRACE(how);
    vdtest::TempDir cache;  // no cache yet: the drive is scanned
    Session s(ini_, cache.path());
    int names = 0;
    bool done = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&, &cancel = cancel] {
      ResourceDialog* dialog = ScanWindow();
      if (!dialog || done || ++names < 60) return;
      done = true;
      cancel(*dialog);
    });
    watcher.start();
    EXPECT_TRUE(s.frame.SendCommand(res::ID_TREE));
    watcher.stop();
    EXPECT_TRUE(done);
    EXPECT_EQ(ScanWindow(), nullptr);
    EXPECT_LT(s.Directories(), kTop + kTop * kSub);
  }
}

TEST_F(ScanDialogTest, TheStartUpScanOfATreeSideShowsItsWindowOnceTheProgramIsActive) {
  // The PC side starts in tree mode without a cache: the first idle step scans the drive
  // while the program is not yet active.
  std::ofstream(ini_) << "[Install]\nFirstTime=0\n[Tessel3]\nTreePC=1\n";
  // The application is active already (as after an earlier test), so only the test
  // decides when the program counts as active.
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
  CMainApp app;
  app.LoadSettings(ini_);
  MainFrame frame;
  MainWindowView window(frame, app, TreeCache(cache_.path().string()));
  window.Start();
  frame.show();
  app.Active = false;
  int pumps = 0;
  bool shown = false, blocked = false;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (app.ProgressDialog == nullptr) return;  // no scan yet, or done
    if (++pumps == 20) {
      // Not shown while inactive; then the program becomes active.
      EXPECT_EQ(ScanWindow(), nullptr);
      app.Active = true;
    } else if (pumps > 20 && !shown && ScanWindow() != nullptr) {
      shown = true;
      // The main window takes no keys while its scan runs: F5 (Refresh) does nothing.
      blocked = !frame.InputAllowed();
      QTest::keyClick(&frame, Qt::Key_F5);
    }
  });
  watcher.start();
  vdtest::RunUntilIdle();
  watcher.stop();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(blocked);
  EXPECT_EQ(app.ProgressDialog, nullptr);
  EXPECT_TRUE(frame.InputAllowed());
  // The whole drive was read and cached.
  EXPECT_EQ(window.Form().SummaryLabel(Side::Pc)->text().section(' ', 0, 0).toInt(), kTop + kTop * kSub);
  window.View().OnCommand(res::ID_TREE);  // leaving tree mode saves the cache
  const std::optional<DirTree> saved = TreeCache(cache_.path().string()).Load(Side::Pc, 'C');
  ASSERT_TRUE(saved.has_value());
  EXPECT_GE(saved->size(), static_cast<size_t>(kTop + kTop * kSub));
}

}  // namespace
}  // namespace vd::ui
