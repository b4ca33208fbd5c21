// The main window on the offscreen platform with the palmtop emulator behind COM1:
// start, connect, browse both sides, tree mode, sorting, filter, selection, Select
// Drive, PC On Left Side, a palmtop that goes away, the settings at exit and the next
// start; a screenshot of the connected window is saved in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "app/mainapp.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "support/emulator_process.h"
#include "ui/app/mainframe.h"
#include "ui/idle_loop.h"
#include "ui/platform/qteventhost.h"
#include "ui/platform/qtsurface.h"
#include "ui/resources/qtresources.h"
#include "ui/view/mainwindow.h"
#include "ui/view/panelist.h"
#include "ui/view/singleinstance.h"
#include "ui/view/tesselform.h"
#include "ui/viewer/viewfiledialog.h"
#include "view/test_tessel_deadline.h"

namespace vd::ui {
namespace {

using namespace res;
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file in the build folder, where screenshots are kept for a look.
std::string ShotPath(const std::string& name) {
  const char* build = std::getenv("VARDEL_BUILD_DIR");
  return std::string(build ? build : ".") + "/" + name;
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VARDEL_CONFIG_DIR", config_.path().c_str(), 1);
    ini_ = (config_ / "VARDEL.INI").string();
    Write(ini_, "[Install]\nFirstTime=0\n");
    DriveMap map;
    map.Set('C', pc_.path().string());
    SetPcDriveMap(map);
    Write(pc_ / "letter.txt", "dear palmtop");
    Write(pc_ / "budget.wk1", std::string(2000, 'b'));
    Write(pc_ / "PROGRAMS/run.bas", "10 END");
    Write(palmtop_ / "README.TXT", "readme");
    Write(palmtop_ / "AUTOEXEC.BAT", "@echo off");
    Write(palmtop_ / "BASIC/HELLO.BAS", "10 PRINT");
    Write(palmtop_ / "_DAT/NOTES.TXT", "notes");
    SetScreenSurface(&screen_);
  }
  void TearDown() override {
    SetScreenSurface(nullptr);
    unsetenv("VARDEL_COM1");
    unsetenv("VARDEL_CONFIG_DIR");
    SetPcDriveMap(DriveMap());
  }
  // A start of the program: settings read, frame and view shown, the post-start run.
  struct Session {
    CMainApp app;
    MainFrame frame;
    std::unique_ptr<MainWindowView> window;
    Session(const std::string& ini, const fs::path& cache) {
      app.LoadSettings(ini);
      app.Active = true;
      window = std::make_unique<MainWindowView>(frame, app, TreeCache(cache.string()));
      window->Start();
      frame.show();
      vdtest::RunUntilIdle();  // the post-start sequence
    }
    TesselFormWidget& form() { return window->Form(); }
    CTesselView& view() { return window->View(); }
  };
  static int Lines(PaneList* list) { return list->Count(); }

  vdtest::TempDir config_, cache_, pc_, palmtop_;
  std::string ini_;
  QtScreenSurface screen_;
  MessageBoxRecorder boxes_;
};

TEST_F(MainWindow, StartConnectBrowseAndScreenshot) {
  vdtest::Emulator emulator(palmtop_.path());
  Session s(ini_, cache_.path());
  TesselFormWidget& form = s.form();
  // Not connected: the PC side is filled, the palmtop side says how to connect.
  EXPECT_TRUE(form.FileList(Side::Pc)->isVisible());
  EXPECT_EQ(Lines(form.FileList(Side::Pc)), 3);
  EXPECT_FALSE(form.FileList(Side::Palmtop)->isVisible());
  EXPECT_FALSE(form.Drives(Side::Palmtop)->isVisible());
  EXPECT_TRUE(form.PalmtopIcon(false)->isVisible());
  EXPECT_FALSE(form.PalmtopIcon(true)->isVisible());
  EXPECT_EQ(form.PathLabel(Side::Palmtop)->text().toStdString(), LoadString(IDS_NO_CONNECTION));
  EXPECT_EQ(form.PathLabel(Side::Pc)->text(), QStringLiteral("C:\\*.*"));
  EXPECT_FALSE(s.frame.QueryCommand(ID_DISCONNECT).enabled);
  EXPECT_TRUE(s.frame.QueryCommand(ID_CONNECT).enabled);
  EXPECT_FALSE(s.frame.QueryCommand(ID_BACKUP).enabled);
  EXPECT_FALSE(s.frame.QueryCommand(ID_RESTORE).enabled);
  EXPECT_TRUE(s.frame.grab().save(QString::fromStdString(ShotPath("mainwin-disconnected.png"))));

  s.app.Speed = 57600;
  s.view().Link().SetPort(MakePortAndSpeed(1, 57600));
  ASSERT_TRUE(s.frame.SendCommand(ID_CONNECT));
  ASSERT_TRUE(s.view().Link().IsConnected());
  EXPECT_TRUE(s.frame.QueryCommand(ID_CONNECT_TOGGLE).checked);
  EXPECT_TRUE(s.frame.QueryCommand(ID_BACKUP).enabled);
  EXPECT_TRUE(s.frame.QueryCommand(ID_RESTORE).enabled);
  EXPECT_TRUE(form.FileList(Side::Palmtop)->isVisible());
  EXPECT_TRUE(form.PalmtopIcon(true)->isVisible());
  EXPECT_EQ(form.Drives(Side::Palmtop)->currentText(), QStringLiteral("[-C-]"));
  EXPECT_EQ(form.PathLabel(Side::Palmtop)->text(), QStringLiteral("C:\\*.*"));
  EXPECT_EQ(Lines(form.FileList(Side::Palmtop)), 4);
  EXPECT_EQ(form.SummaryLabel(Side::Palmtop)->text(), QStringLiteral("2 file(s), 15 Bytes"));

  // 37 characters of the list font fit a list line.
  const QFont listFont = QtSurface::FontFor(GetFontRequest(form.ListFont()), form.FileList(Side::Pc)->viewport());
  const QFontMetrics fm(listFont);
  EXPECT_TRUE(listFont.fixedPitch());
  EXPECT_LE(fm.horizontalAdvance(QString(37, QLatin1Char('M'))), form.FileList(Side::Pc)->viewport()->width() + 2);
  EXPECT_GE(fm.horizontalAdvance(QString(37, QLatin1Char('M'))), form.FileList(Side::Pc)->viewport()->width() * 8 / 10);

  // A click on a palmtop line makes the palmtop side active and shows its status line.
  PaneList* hp = form.FileList(Side::Palmtop);
  const int readme = 3;  // BASIC, _DAT, AUTOEXEC.BAT, README.TXT (sorted by name)
  s.frame.SendCommand(ID_SORT_BY_NAME);
  ASSERT_EQ(EntryFileName(s.view().Files(Side::Palmtop)[readme]), "README.TXT");
  QTest::mouseClick(hp->viewport(), Qt::LeftButton, {}, hp->LineRect(readme).center());
  EXPECT_EQ(s.view().ActiveSide(), Side::Palmtop);
  EXPECT_NE(s.frame.StatusText().indexOf(QStringLiteral(" KB free, 1 file(s) selected, 6 Bytes")), -1);
  // Type-ahead: A jumps to AUTOEXEC.BAT.
  QTest::keyClick(hp, Qt::Key_A);
  EXPECT_EQ(s.view().Form().hp.files.caret, 2);

  QApplication::processEvents();
  EXPECT_TRUE(s.frame.grab().save(QString::fromStdString(ShotPath("mainwin-connected.png"))));

  // Tree mode on the palmtop side and back.
  s.frame.SendCommand(ID_TREE);
  EXPECT_TRUE(form.TreeList(Side::Palmtop)->isVisible());
  EXPECT_FALSE(form.FileList(Side::Palmtop)->isVisible());
  EXPECT_EQ(Lines(form.TreeList(Side::Palmtop)), 3);
  EXPECT_EQ(form.SummaryLabel(Side::Palmtop)->text(), QStringLiteral("2 directories"));
  EXPECT_TRUE(s.frame.grab().save(QString::fromStdString(ShotPath("mainwin-tree.png"))));
  s.frame.SendCommand(ID_TREE);
  EXPECT_TRUE(form.FileList(Side::Palmtop)->isVisible());

  // PC On Left Side and back.
  const int pcLeft = form.FileList(Side::Pc)->x();
  s.frame.SendCommand(ID_PC_ON_LEFT);
  EXPECT_GT(form.FileList(Side::Pc)->x(), form.FileList(Side::Palmtop)->x());
  EXPECT_GT(form.PcIcon()->x(), form.PalmtopIcon(true)->x());
  EXPECT_GT(form.Drives(Side::Pc)->x(), form.Drives(Side::Palmtop)->x());
  EXPECT_TRUE(s.frame.grab().save(QString::fromStdString(ShotPath("mainwin-pc-right.png"))));
  EXPECT_FALSE(s.frame.QueryCommand(ID_PC_ON_LEFT).checked);
  s.frame.SendCommand(ID_PC_ON_LEFT);
  EXPECT_EQ(form.FileList(Side::Pc)->x(), pcLeft);
}

// The frame's command update (four times a second while it is active) syncs the form: a
// file list that would show the same is not painted again, one whose selection or lines
// changed is.
TEST_F(MainWindow, ACommandUpdatePaintsAFileListOnlyWhenWhatItShowsChanged) {
  Session s(ini_, cache_.path());
  PaneList* list = s.form().FileList(Side::Pc);
  ASSERT_TRUE(list->isVisible());
  struct Counter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  } counter;
  list->viewport()->installEventFilter(&counter);
  const auto paintsAfterUpdates = [&] {
    counter.paints = 0;
    for (int i = 0; i < 3; ++i) {
      s.frame.QueryCommand(ID_VIEW_FILE);
      QApplication::processEvents();
    }
    return counter.paints;
  };
  QApplication::processEvents();
  EXPECT_EQ(paintsAfterUpdates(), 0);
  s.view().Form().pc.files.SetSelected(1, true);
  EXPECT_EQ(paintsAfterUpdates(), 1);
  Write(pc_ / "letter.txt", "dear palmtop, a longer letter");
  s.view().RefreshPane(Side::Pc);
  EXPECT_EQ(paintsAfterUpdates(), 1);
  EXPECT_EQ(paintsAfterUpdates(), 0);
  list->viewport()->removeEventFilter(&counter);
}

TEST_F(MainWindow, SettingsAreWrittenAtExitAndReadAtTheNextStart) {
  {
    vdtest::Emulator emulator(palmtop_.path());
    Session s(ini_, cache_.path());
    s.view().Link().SetPort(MakePortAndSpeed(1, 57600));
    s.app.Speed = 57600;
    s.frame.SendCommand(ID_CONNECT);
    ASSERT_TRUE(s.view().Link().IsConnected());
    s.view().OnListFocus(Side::Palmtop);
    s.frame.SendCommand(ID_TREE);
    s.view().OnListFocus(Side::Pc);
    s.frame.SendCommand(ID_SORT_BY_SIZE);
    s.window.reset();  // the view disconnects but keeps the connection flag
    EXPECT_EQ(s.app.Connect, 1);
    EXPECT_TRUE(s.app.SaveSettings());
  }
  vdtest::Emulator emulator(palmtop_.path());
  Session s(ini_, cache_.path());
  EXPECT_EQ(s.app.SortOrderPC, 3);
  EXPECT_EQ(s.app.TreeOG, 1);
  EXPECT_EQ(s.app.Speed, 57600);
  // The palmtop was connected at the last exit: the start connects again, in tree mode.
  EXPECT_TRUE(s.view().Link().IsConnected());
  EXPECT_TRUE(s.form().TreeList(Side::Palmtop)->isVisible());
}

}  // namespace
}  // namespace vd::ui

namespace vd::ui {
namespace {

TEST_F(MainWindow, TheMenusLoseToolsSetupAndGainTheAddHelpItem) {
  Write(ini_, "[Install]\nFirstTime=0\n[Tessel3]\nAddHelp=Palmtop Manual,/usr/share/doc/palmtop.html\n");
  Session s(ini_, cache_.path());
  std::vector<unsigned> optionsCommands;
  QMenu* help = nullptr;
  for (QAction* top : s.frame.menuBar()->actions()) {
    if (!top->menu()) continue;
    for (QAction* a : top->menu()->actions()) {
      if (CommandOf(a) == ID_CONFIRMATION)
        for (QAction* b : top->menu()->actions()) optionsCommands.push_back(b->isSeparator() ? 0 : CommandOf(b));
      if (CommandOf(a) == ID_HELP_INDEX) help = top->menu();
    }
  }
  EXPECT_EQ(optionsCommands, (std::vector<unsigned>{ID_CONFIRMATION, ID_INCLUDE_SUBDIRS, ID_PC_ON_LEFT}));
  ASSERT_NE(help, nullptr);
  const QList<QAction*> items = help->actions();
  ASSERT_GE(items.size(), 7);
  EXPECT_EQ(items[4]->text(), QStringLiteral("Palmtop Manual"));
  EXPECT_EQ(CommandOf(items[4]), ID_ADD_HELP);
  EXPECT_TRUE(items[5]->isSeparator());
  EXPECT_EQ(s.app.AddHelp, "/usr/share/doc/palmtop.html");
}

TEST_F(MainWindow, ARunReadsTheSettingsAndWritesThemAtTheEnd) {
  Write(ini_, "[Install]\nFirstTime=0\n[Tessel3]\nSortOrderPC=2\nPCLeftSide=0\nSpeed=57600\n");
  MainFrame frame;
  int commands = 0;
  QTimer::singleShot(50, [&] {
    // The PC side shows on the right, as the file says; then Tree mode is switched on.
    EXPECT_FALSE(frame.QueryCommand(ID_PC_ON_LEFT).checked);
    EXPECT_TRUE(frame.QueryCommand(ID_SORT_BY_TYPE).checked);
    commands += frame.SendCommand(ID_TREE);
    QApplication::quit();
  });
  EXPECT_EQ(RunProgram(frame, ini_, "VardelTest-run-" + std::to_string(::getpid())), 0);
  EXPECT_EQ(commands, 1);
  CMainApp next;
  next.LoadSettings(ini_);
  EXPECT_EQ(next.TreePC, 1);
  EXPECT_EQ(next.SortOrderPC, 2);
  EXPECT_EQ(next.PCLeftSide, 0);
  EXPECT_EQ(next.Speed, 57600);
  EXPECT_EQ(next.PathPC, "C:\\");
}

}  // namespace
}  // namespace vd::ui

namespace vd::ui {
namespace {

TEST_F(MainWindow, TheFirstStartDetectsThePalmtopOnCom2At19200AndConnects) {
  Write(ini_, "");
  test::DeadLine com1;
  // The emulator ignores its first four requests: the probes at 57600 and 38400 fail.
  vdtest::Emulator emulator(palmtop_.path(),
                            {"--fault", "1:drop", "--fault", "2:drop", "--fault", "3:drop", "--fault", "4:drop"});
  setenv("VARDEL_COM2", emulator.pty().c_str(), 1);
  setenv("VARDEL_COM1", com1.path().c_str(), 1);
  setenv("VARDEL_COM3", "/nonexistent/tty3", 1);
  setenv("VARDEL_COM4", "/nonexistent/tty4", 1);
  FakeClock clock(TimerCount());
  clock.SetAutoAdvance(250);  // probes on the silent line end by their time-out at once
  ScopedClock scoped(clock);
  {
    Session s(ini_, cache_.path());
    for (int i = 0; i < 200 && !s.view().Link().IsConnected(); ++i) QTest::qWait(10);
    ASSERT_TRUE(s.view().Link().IsConnected());
    EXPECT_EQ(s.app.Device, 2);
    EXPECT_EQ(s.app.Speed, 19200);
    EXPECT_EQ(s.app.Connect, 1);
    EXPECT_TRUE(s.form().FileList(Side::Palmtop)->isVisible());
    // The first-start prompt, then the detection's answer.
    ASSERT_GE(boxes_.Count(), 2u);
    EXPECT_EQ(boxes_.Boxes()[0].text, LoadString(IDS_FIRST_TIME_SETUP));
    EXPECT_EQ(boxes_.Boxes()[1].text, LoadString(IDS_HP_DETECTED));
    // The palmtop goes away: the next palmtop command says so once; the state stays.
    emulator.Stop();
    boxes_.Clear();
    s.view().OnListFocus(Side::Palmtop);
    s.frame.SendCommand(ID_REFRESH);
    ASSERT_GE(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, LoadString(IDS_NO_CONNECTION));
    EXPECT_TRUE(s.frame.QueryCommand(ID_DISCONNECT).enabled);
    s.frame.SendCommand(ID_DISCONNECT);
    EXPECT_FALSE(s.form().FileList(Side::Palmtop)->isVisible());
    EXPECT_EQ(s.view().ActiveSide(), Side::Pc);
  }
  for (const char* v : {"VARDEL_COM2", "VARDEL_COM3", "VARDEL_COM4"}) unsetenv(v);
}

}  // namespace
}  // namespace vd::ui

namespace vd::ui {
namespace {

TEST_F(MainWindow, MouseAndKeysSelectLinesAndOpenDirectories) {
  Write(pc_ / "another.txt", "a");
  Write(pc_ / "zzz.txt", "z");
  Session s(ini_, cache_.path());
  s.frame.SendCommand(ID_SORT_BY_NAME);  // PROGRAMS, another.txt, budget.wk1, letter.txt, zzz.txt
  PaneList* pc = s.form().FileList(Side::Pc);
  const FileListBox& box = s.view().Form().pc.files;
  const auto click = [pc](int line, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(pc->viewport(), Qt::LeftButton, modifiers, pc->LineRect(line).center());
  };
  click(1);
  EXPECT_EQ(box.SelectedLines(), std::vector<int>{1});
  click(3, Qt::ControlModifier);
  EXPECT_EQ(box.SelectedLines(), (std::vector<int>{1, 3}));
  click(4, Qt::ShiftModifier);
  EXPECT_EQ(box.SelectedLines(), (std::vector<int>{3, 4}));
  QTest::keyClick(pc, Qt::Key_Up);
  EXPECT_EQ(box.SelectedLines(), std::vector<int>{3});
  EXPECT_NE(s.frame.StatusText().indexOf(QStringLiteral("1 file(s) selected, 12 Bytes")), -1);
  // A double-click on a directory opens it.
  QTest::mouseDClick(pc->viewport(), Qt::LeftButton, {}, pc->LineRect(0).center());
  EXPECT_EQ(s.app.PathPC, "C:\\PROGRAMS");
  EXPECT_EQ(s.form().PathLabel(Side::Pc)->text(), QStringLiteral("C:\\PROGRAMS\\*.*"));
  EXPECT_EQ(Lines(pc), 2);
  // Choosing the drive again from the drive list rereads it.
  QComboBox* drives = s.form().Drives(Side::Pc);
  ASSERT_EQ(drives->count(), 1);
  emit drives->activated(0);
  EXPECT_EQ(s.app.PathPC, "C:\\PROGRAMS");
}

}  // namespace
}  // namespace vd::ui

namespace vd::ui {
namespace {

TEST(SingleInstanceTest, ASecondStartAsksTheFirstToComeForward) {
  const std::string name = "VardelTest-" + std::to_string(::getpid());
  SingleInstance first(name);
  ASSERT_TRUE(first.TryBecomeFirst());
  int raised = 0;
  QObject::connect(&first, &SingleInstance::raiseRequested, [&raised] { ++raised; });
  {
    SingleInstance second(name);
    EXPECT_FALSE(second.TryBecomeFirst());
  }
  for (int i = 0; i < 100 && raised == 0; ++i) QTest::qWait(5);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(std::filesystem::exists(first.SocketPath()));
}

TEST(SingleInstanceTest, ASocketLeftByAnEndedInstanceDoesNotStopTheNextStart) {
  const std::string name = "VardelTest-stale-" + std::to_string(::getpid());
  std::string path;
  {
    SingleInstance ended(name);
    path = ended.SocketPath();
  }
  Write(path, "");  // a file where nobody listens
  SingleInstance next(name);
  EXPECT_TRUE(next.TryBecomeFirst());
}

TEST_F(MainWindow, AStartWhileAnotherRunsEndsWithoutTouchingTheSettings) {
  const std::string name = "VardelTest-second-" + std::to_string(::getpid());
  SingleInstance running(name);
  ASSERT_TRUE(running.TryBecomeFirst());
  Write(ini_, "[Tessel3]\nSortOrderPC=4\n");
  const auto before = fs::last_write_time(ini_);
  MainFrame frame;
  EXPECT_EQ(RunProgram(frame, ini_, name), 0);
  EXPECT_FALSE(frame.isVisible());
  EXPECT_EQ(fs::last_write_time(ini_), before);
  std::ifstream in(ini_);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "[Tessel3]\nSortOrderPC=4\n");
}

}  // namespace
}  // namespace vd::ui

namespace vd::ui {
namespace {

TEST_F(MainWindow, FileCommandsRunTheFileOperationsOnTheActiveSide) {
  vdtest::Emulator emulator(palmtop_.path());
  Session s(ini_, cache_.path());
  s.view().Link().SetPort(MakePortAndSpeed(1, 57600));
  ASSERT_TRUE(s.frame.SendCommand(ID_CONNECT));
  ASSERT_TRUE(s.view().Link().IsConnected());
  // Copy F8: the selected PC file goes to the palmtop's current directory.
  s.view().OnListFocus(Side::Pc);
  FileListBox& box = s.view().Form().pc.files;
  box.ClearSelection();
  const FileList& files = s.view().Files(Side::Pc);
  for (size_t i = 0; i < files.size(); ++i)
    if (EntryFileName(files[i]) == "letter.txt") box.SetSelected(static_cast<int>(i), true);
  ASSERT_EQ(box.SelectedCount(), 1);
  EXPECT_TRUE(s.frame.QueryCommand(ID_COPY).enabled);
  s.frame.SendCommand(ID_COPY);
  for (int i = 0; i < 100 && !fs::exists(palmtop_ / "LETTER.TXT"); ++i) QTest::qWait(10);
  EXPECT_TRUE(fs::exists(palmtop_ / "LETTER.TXT"));
  // Without a selection there is nothing to copy.
  s.view().Form().pc.files.ClearSelection();
  EXPECT_FALSE(s.frame.QueryCommand(ID_COPY).enabled);
}

}  // namespace
}  // namespace vd::ui

namespace vd::ui {
namespace {

// Return on a palmtop file: the file is received into the staging folder (the PC path
// label names it only meanwhile), the viewer shows it and pages with Page Down, Escape
// closes it and the staged copy is gone.
TEST_F(MainWindow, ReturnOnAPalmtopFileOpensTheViewer) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('A' + i % 26);
  Write(palmtop_ / "LONG.TXT", text);
  vdtest::Emulator emulator(palmtop_.path());
  vdtest::TempDir temp;
  setenv("TEMP", temp.path().c_str(), 1);  // after the emulator, whose own folder it would hold
  DriveMap map;
  map.Set('C', pc_.path().string());
  map.Set('T', temp.path().string());
  SetPcDriveMap(map);
  {
    Session s(ini_, cache_.path());
    s.view().Link().SetPort(MakePortAndSpeed(1, 57600));
    ASSERT_TRUE(s.frame.SendCommand(ID_CONNECT));
    PaneList* hp = s.form().FileList(Side::Palmtop);
    int line = -1;
    const FileList& files = s.view().Files(Side::Palmtop);
    for (size_t i = 0; i < files.size(); ++i)
      if (EntryFileName(files[i]) == "LONG.TXT") line = static_cast<int>(i);
    ASSERT_GE(line, 0);
    QTest::mouseClick(hp->viewport(), Qt::LeftButton, {}, hp->LineRect(line).center());
    EXPECT_TRUE(s.frame.QueryCommand(ID_VIEW_FILE).enabled);

    QString caption, firstLine, afterPageDown, pcLabel;
    std::vector<std::string> staged;
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<ViewFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = true;
      caption = dialog->windowTitle();
      firstLine = dialog->List()->item(0)->text();
      for (const auto& e : fs::recursive_directory_iterator(temp.path()))
        staged.push_back(e.path().filename().string());
      pcLabel = s.form().PathLabel(Side::Pc)->text();
      QTest::keyClick(dialog->List(), Qt::Key_PageDown);
      afterPageDown = dialog->List()->item(0)->text();
      dialog->grab().save(QString::fromStdString(ShotPath("viewer-palmtop.png")));
      QTest::keyClick(dialog->List(), Qt::Key_Escape);
    });
    QTest::keyClick(hp, Qt::Key_Return);
    ASSERT_TRUE(seen);
    EXPECT_EQ(caption, QStringLiteral("LONG.TXT View"));
    EXPECT_EQ(firstLine, QStringLiteral("00000 - 41 42 43 44 45 46 47 48   ABCDEFGH"));
    EXPECT_EQ(afterPageDown, QStringLiteral("00080 - 59 5A 41 42 43 44 45 46   YZABCDEF"));
    ASSERT_EQ(staged.size(), 2u);  // the staging folder and the file in it
    EXPECT_EQ(staged[1], "LONG.TXT");
    EXPECT_EQ(pcLabel, QStringLiteral("C:\\*.*"));  // back once the file was received
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(temp.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 1u);  // only the staging folder, until the program ends
    EXPECT_EQ(boxes_.Count(), 0u);
  }
  EXPECT_TRUE(fs::is_empty(temp.path()));  // the program's end removed the staging folder
  unsetenv("TEMP");
}

}  // namespace
}  // namespace vd::ui

namespace vd::ui {
namespace {

// Return on a PC folder opens it; in tree mode Return expands and collapses the current
// folder; the View command is disabled on the tree's root line.
TEST_F(MainWindow, ReturnOpensAFolderAndFoldsATreeNode) {
  fs::create_directories(pc_ / "PROGRAMS/OLD");
  Session s(ini_, cache_.path());
  s.frame.SendCommand(ID_SORT_BY_NAME);  // PROGRAMS first
  PaneList* pc = s.form().FileList(Side::Pc);
  QTest::mouseClick(pc->viewport(), Qt::LeftButton, {}, pc->LineRect(0).center());
  QTest::keyClick(pc, Qt::Key_Return);
  EXPECT_EQ(s.app.PathPC, "C:\\PROGRAMS");
  EXPECT_EQ(s.form().PathLabel(Side::Pc)->text(), QStringLiteral("C:\\PROGRAMS\\*.*"));

  s.frame.SendCommand(ID_TREE);
  PaneList* tree = s.form().TreeList(Side::Pc);
  ASSERT_TRUE(tree->isVisible());
  ASSERT_EQ(Lines(tree), 2);  // "\" and PROGRAMS; OLD is folded
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->LineRect(0).center());
  EXPECT_FALSE(s.frame.QueryCommand(ID_VIEW_FILE).enabled);  // the root line
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->LineRect(1).center());
  EXPECT_TRUE(s.frame.QueryCommand(ID_VIEW_FILE).enabled);
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(Lines(tree), 3);  // OLD shows
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(Lines(tree), 2);
}

// The grey box of the palmtop path label (the form's plain frame that holds the label's
// centre).
QFrame* GreyBoxOf(TesselFormWidget& form, QWidget* label) {
  for (QFrame* f : form.findChildren<QFrame*>())
    if (std::string_view(f->metaObject()->className()) == "QFrame" &&
        f->geometry().contains(label->geometry().center()))
      return f;
  return nullptr;
}

// Without a connection the palmtop's instructions stay inside their grey box, on either side.
TEST_F(MainWindow, TheNoConnectionTextStaysInsideItsGreyBox) {
  for (const char* pcLeft : {"1", "0"}) {
    SCOPED_TRACE(std::string("PCLeftSide=") + pcLeft);
    Write(ini_, std::string("[Install]\nFirstTime=0\n[Tessel3]\nPCLeftSide=") + pcLeft + "\n");
    Session s(ini_, cache_.path());
    QLabel* label = s.form().PathLabel(Side::Palmtop);
    ASSERT_EQ(label->text().toStdString(), LoadString(IDS_NO_CONNECTION));
    QFrame* box = GreyBoxOf(s.form(), label);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->geometry().contains(label->geometry()))
        << box->geometry().height() << " " << label->geometry().height();
    EXPECT_LE(label->heightForWidth(label->width()), label->height());  // the whole text fits
  }
}

// While the program connects the palmtop pane says so, not that there is no connection.
TEST_F(MainWindow, ThePalmtopPaneShowsTheConnectingStateWhileItConnects) {
  vdtest::Emulator emulator(palmtop_.path(), {"--baud", "19200"});  // as slow as a real line
  QtEventHost host;                                                 // the link pumps the Qt loop while it waits
  ScopedEventHost installed(host);
  Session s(ini_, cache_.path());
  QLabel* label = s.form().PathLabel(Side::Palmtop);
  QStringList seen;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (seen.isEmpty() || seen.back() != label->text()) seen.append(label->text());
  });
  watcher.start();
  ASSERT_TRUE(s.frame.SendCommand(ID_CONNECT));
  watcher.stop();
  ASSERT_TRUE(s.view().Link().IsConnected());
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.front(), QStringLiteral("Connecting to the HP Palmtop ..."));
  EXPECT_FALSE(seen.contains(QString::fromStdString(std::string(LoadString(IDS_NO_CONNECTION)))));
  EXPECT_EQ(label->text(), QStringLiteral("C:\\*.*"));
}

}  // namespace
}  // namespace vd::ui

namespace vd::ui {
namespace {

// A copy to the palmtop over a line paced at 19200 bit/s: while it runs, the message pane
// shows the batch's file, then its rate (no more than the line carries) and time left;
// when it ends, the PC side's own status line is back.
TEST_F(MainWindow, TheMessagePaneShowsTheRunningCopysRateAndTimeLeft) {
  Write(pc_ / "one.bin", std::string(3000, '1'));
  Write(pc_ / "two.bin", std::string(3000, '2'));
  vdtest::Emulator emulator(palmtop_.path(), {"--baud", "19200"});
  QtEventHost host;  // the link pumps the Qt loop while it waits
  ScopedEventHost installed(host);
  Session s(ini_, cache_.path());
  s.view().Link().SetPort(MakePortAndSpeed(1, 19200));
  ASSERT_TRUE(s.frame.SendCommand(ID_CONNECT));
  ASSERT_TRUE(s.view().Link().IsConnected());
  s.view().OnListFocus(Side::Pc);
  FileListBox& box = s.view().Form().pc.files;
  box.ClearSelection();
  const FileList& files = s.view().Files(Side::Pc);
  for (size_t i = 0; i < files.size(); ++i)
    if (EntryFileName(files[i]) == "one.bin" || EntryFileName(files[i]) == "two.bin")
      box.SetSelected(static_cast<int>(i), true);
  ASSERT_EQ(box.SelectedCount(), 2);
  // The pane as the user sees it, read every 50 ms while the link pumps the event loop.
  std::vector<QString> shown;
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    const QString text = s.frame.MessagePane()->text();
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  });
  reader.start(50);
  s.frame.SendCommand(ID_COPY);
  for (int i = 0; i < 1000 && !fs::exists(palmtop_ / "TWO.BIN"); ++i) QTest::qWait(10);
  QTest::qWait(100);
  reader.stop();
  const auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(palmtop_ / "ONE.BIN"), std::string(3000, '1'));
  EXPECT_EQ(read(palmtop_ / "TWO.BIN"), std::string(3000, '2'));

  const QRegularExpression running(
      QStringLiteral("^([12]) of 2 file\\(s\\)(, (\\d+)\\.(\\d) KB/s, (\\d+):(\\d\\d) left)?$"));
  bool firstBare = false, rated = false;
  for (const QString& text : shown) {
    const QRegularExpressionMatch m = running.match(text);
    if (!m.hasMatch()) continue;
    if (m.captured(1) == "1" && m.captured(2).isEmpty()) firstBare = true;
    if (m.captured(2).isEmpty()) continue;
    rated = true;
    // 19200 bit/s carry at most 1920 bytes a second, 1.9 KB/s; 6000 bytes take > 3 s.
    const double kb = m.captured(3).toDouble() + m.captured(4).toDouble() / 10;
    EXPECT_GT(kb, 0.5) << text.toStdString();
    EXPECT_LE(kb, 1.9) << text.toStdString();
    // No more than the batch's 6000 bytes at that rate are left.
    EXPECT_LE(m.captured(5).toInt() * 60 + m.captured(6).toInt(), 6000 / (kb * 1024) + 1) << text.toStdString();
  }
  EXPECT_TRUE(firstBare);  // the first seconds show the file alone
  EXPECT_TRUE(rated);
  // The run is over: the side's own line, the one the view computes for it.
  EXPECT_EQ(s.frame.MessagePane()->text().toStdString(), s.view().StatusText());
  EXPECT_NE(s.view().StatusText().find(" file(s) selected, "), std::string::npos);
}

}  // namespace
}  // namespace vd::ui
