// Drag and drop between the panes and from other programs, with real mouse and key events
// on the offscreen platform and the palmtop emulator behind COM1: the held-back click on
// a selected line, the cursors, the drop-target highlight, Copy and Move with Shift, a
// drop on a directory line, a directory dragged from the tree, and file URLs dropped on
// the palmtop pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <filesystem>
#include <fstream>

#include "app/mainapp.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "support/emulator_process.h"
#include "ui/app/mainframe.h"
#include "ui/idle_loop.h"
#include "ui/platform/qtsurface.h"
#include "ui/view/mainwindow.h"
#include "ui/view/panelist.h"
#include "ui/view/tesselform.h"

namespace vd::ui {
namespace {

using namespace res;
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class DragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VARDEL_CONFIG_DIR", config_.path().c_str(), 1);
    ini_ = (config_ / "VARDEL.INI").string();
    Write(ini_, "[Install]\nFirstTime=0\n[Tessel3]\nSortOrderPC=0\nSortOrderOG=0\n");
    DriveMap map;
    map.Set('C', pc_.path().string());
    SetPcDriveMap(map);
    Write(pc_ / "another.txt", "another one");
    Write(pc_ / "budget.wk1", std::string(3000, '\x7f'));
    Write(pc_ / "letter.txt", "dear palmtop");
    Write(pc_ / "PROGRAMS/run.bas", "10 END");
    Write(palmtop_ / "README.TXT", "readme");
    Write(palmtop_ / "BASIC/HELLO.BAS", "10 PRINT");
    SetScreenSurface(&screen_);
    app_.LoadSettings(ini_);
    app_.Active = true;
    window_ = std::make_unique<MainWindowView>(frame_, app_, TreeCache(cache_.path().string()));
    window_->Start();
    frame_.show();
    vdtest::RunUntilIdle();
  }
  void TearDown() override {
    window_.reset();
    SetScreenSurface(nullptr);
    unsetenv("VARDEL_COM1");
    unsetenv("VARDEL_CONFIG_DIR");
    SetPcDriveMap(DriveMap());
  }

  CTesselView& View() { return window_->View(); }
  TesselFormWidget& Form() { return window_->Form(); }
  PaneList* Files(Side side) { return Form().FileList(side); }
  PaneDrag& Drag() { return Form().Drag(); }

  void Connect() {
    View().Link().SetPort(MakePortAndSpeed(1, 57600));
    ASSERT_TRUE(frame_.SendCommand(ID_CONNECT));
    ASSERT_TRUE(View().Link().IsConnected());
  }
  // The line of a side's file list that shows `name`.
  int LineOf(Side side, const std::string& name) {
    const FileList& files = View().Files(side);
    for (size_t i = 0; i < files.size(); ++i)
      if (EntryFileName(files[i]) == name) return static_cast<int>(i);
    ADD_FAILURE() << name << " is not listed";
    return -1;
  }
  static QPoint LinePoint(PaneList* list, int line) { return list->LineRect(line).center(); }
  static void Click(PaneList* list, int line, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, LinePoint(list, line));
  }
  static void Press(PaneList* list, int line, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(list->viewport(), Qt::LeftButton, modifiers, LinePoint(list, line));
  }
  // The source list holds the mouse during a drag: moves and the release go to it, at
  // points of other widgets given in its own coordinates.
  static QPoint Over(PaneList* source, QWidget* widget, QPoint point) {
    return source->viewport()->mapFromGlobal(widget->mapToGlobal(point));
  }
  static void MoveTo(PaneList* source, QWidget* widget, QPoint point) {
    QTest::mouseMove(source->viewport(), Over(source, widget, point));
  }
  static void Release(PaneList* source, QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseRelease(source->viewport(), Qt::LeftButton, modifiers, Over(source, widget, point));
  }
  // A point of a list below its last line.
  static QPoint BelowTheLines(PaneList* list) {
    return QPoint(list->viewport()->width() / 2, list->viewport()->height() - 3);
  }

  vdtest::TempDir config_, cache_, pc_, palmtop_;
  vdtest::Emulator emulator_{palmtop_.path()};  // behind COM1; it goes after the window
  std::string ini_;
  QtScreenSurface screen_;
  MessageBoxRecorder boxes_;
  CMainApp app_;
  MainFrame frame_;
  std::unique_ptr<MainWindowView> window_;
};

// Three selected files, the drag started on one of them: the click is held back, all
// three travel with the several-items cursor; over a plain file line nothing is
// highlighted, outside both lists the no-drop cursor shows, and the drop on the file line
// copies them into the palmtop's current folder.
TEST_F(DragDrop, ThreeSelectedFilesTravelTogetherAndLandInTheCurrentFolder) {
  Connect();
  PaneList* pc = Files(Side::Pc);
  PaneList* hp = Files(Side::Palmtop);
  const int another = LineOf(Side::Pc, "another.txt");
  const int budget = LineOf(Side::Pc, "budget.wk1");
  const int letter = LineOf(Side::Pc, "letter.txt");
  Click(pc, another);
  Click(pc, budget, Qt::ControlModifier);
  Click(pc, letter, Qt::ControlModifier);
  ASSERT_EQ(View().Form().pc.files.SelectedCount(), 3);

  Press(pc, budget);
  EXPECT_TRUE(pc->Dragging());
  EXPECT_EQ(View().Form().pc.files.SelectedCount(), 3);
  const int readme = LineOf(Side::Palmtop, "README.TXT");
  MoveTo(pc, hp->viewport(), LinePoint(hp, readme));
  EXPECT_EQ(Drag().Cursor(), IDCUR_COPY_SEVERAL);
  EXPECT_EQ(pc->viewport()->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(Drag().Highlighted(Side::Palmtop), -1);
  MoveTo(pc, &Form(), QPoint(1, 1));
  EXPECT_EQ(Drag().Cursor(), IDCUR_NO_DROP);
  MoveTo(pc, pc->viewport(), LinePoint(pc, letter));
  EXPECT_EQ(Drag().Cursor(), IDCUR_COPY_SEVERAL);
  MoveTo(pc, hp->viewport(), LinePoint(hp, readme));
  Release(pc, hp->viewport(), LinePoint(hp, readme));

  EXPECT_FALSE(pc->Dragging());
  EXPECT_EQ(pc->viewport()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(Read(palmtop_ / "ANOTHER.TXT"), "another one");
  EXPECT_EQ(Read(palmtop_ / "BUDGET.WK1"), std::string(3000, '\x7f'));
  EXPECT_EQ(Read(palmtop_ / "LETTER.TXT"), "dear palmtop");
  EXPECT_EQ(app_.PathOG, "C:\\");
  EXPECT_TRUE(fs::exists(pc_ / "letter.txt"));  // copied, not moved
}

// Shift pressed and released during the drag switches between the move and the copy
// cursor at once; Shift held at the drop moves (with Move's questions).
TEST_F(DragDrop, ShiftDuringTheDragSwitchesTheCursorAndShiftAtTheDropMoves) {
  Connect();
  PaneList* pc = Files(Side::Pc);
  PaneList* hp = Files(Side::Palmtop);
  const int budget = LineOf(Side::Pc, "budget.wk1");
  Click(pc, budget);
  Press(pc, budget);
  MoveTo(pc, hp->viewport(), BelowTheLines(hp));
  EXPECT_EQ(Drag().Cursor(), IDCUR_COPY_ONE);
  QTest::keyPress(pc, Qt::Key_Shift);
  EXPECT_EQ(Drag().Cursor(), IDCUR_MOVE_ONE);
  QTest::keyRelease(pc, Qt::Key_Shift);
  EXPECT_EQ(Drag().Cursor(), IDCUR_COPY_ONE);
  QTest::keyPress(pc, Qt::Key_Shift);
  boxes_.Answer({IDOK, IDYES});
  Release(pc, hp->viewport(), BelowTheLines(hp), Qt::ShiftModifier);
  QTest::keyRelease(pc, Qt::Key_Shift);

  std::vector<std::string> asked;
  for (const auto& box : boxes_.Boxes()) asked.push_back(box.text);
  EXPECT_EQ(asked,
            (std::vector<std::string>{"Delete moved file(s) from source directory?", "Delete C:\\budget.wk1 ?"}));
  EXPECT_EQ(Read(palmtop_ / "BUDGET.WK1"), std::string(3000, '\x7f'));
  EXPECT_FALSE(fs::exists(pc_ / "budget.wk1"));
}

// Over a directory line of the target list the line is highlighted; the drop opens that
// directory on the palmtop and copies into it.
TEST_F(DragDrop, ADropOnADirectoryLineOpensItAndCopiesIntoIt) {
  Connect();
  PaneList* pc = Files(Side::Pc);
  PaneList* hp = Files(Side::Palmtop);
  const int letter = LineOf(Side::Pc, "letter.txt");
  const int basic = LineOf(Side::Palmtop, "BASIC");
  Click(pc, letter);
  Press(pc, letter);
  MoveTo(pc, hp->viewport(), LinePoint(hp, basic));
  EXPECT_EQ(Drag().Highlighted(Side::Palmtop), basic);
  EXPECT_EQ(Drag().Cursor(), IDCUR_COPY_ONE);
  MoveTo(pc, hp->viewport(), BelowTheLines(hp));
  EXPECT_EQ(Drag().Highlighted(Side::Palmtop), -1);
  MoveTo(pc, hp->viewport(), LinePoint(hp, basic));
  Release(pc, hp->viewport(), LinePoint(hp, basic));

  EXPECT_EQ(Drag().Highlighted(Side::Palmtop), -1);
  EXPECT_EQ(app_.PathOG, "C:\\BASIC");
  EXPECT_EQ(Read(palmtop_ / "BASIC" / "LETTER.TXT"), "dear palmtop");
  EXPECT_FALSE(fs::exists(palmtop_ / "LETTER.TXT"));
  EXPECT_EQ(View().ActiveSide(), Side::Pc);
}

// A palmtop pane in tree mode: a drop below its lines does nothing; a drop on a
// highlighted directory line makes it the palmtop's current directory and copies into it.
TEST_F(DragDrop, ADropOnTheTargetTreeNeedsAHighlightedDirectory) {
  Connect();
  View().OnListFocus(Side::Palmtop);
  frame_.SendCommand(ID_TREE);
  PaneList* pc = Files(Side::Pc);
  PaneList* tree = Form().TreeList(Side::Palmtop);
  ASSERT_TRUE(tree->isVisible());
  ASSERT_EQ(tree->Count(), 2);  // "\" and BASIC
  const int letter = LineOf(Side::Pc, "letter.txt");
  Click(pc, letter);
  Press(pc, letter);
  MoveTo(pc, tree->viewport(), BelowTheLines(tree));
  EXPECT_EQ(Drag().Highlighted(Side::Palmtop), -1);
  Release(pc, tree->viewport(), BelowTheLines(tree));
  EXPECT_FALSE(fs::exists(palmtop_ / "LETTER.TXT"));

  Press(pc, letter);
  MoveTo(pc, tree->viewport(), LinePoint(tree, 1));
  EXPECT_EQ(Drag().Highlighted(Side::Palmtop), 1);
  Release(pc, tree->viewport(), LinePoint(tree, 1));
  EXPECT_EQ(app_.PathOG, "C:\\BASIC");
  EXPECT_EQ(Read(palmtop_ / "BASIC" / "LETTER.TXT"), "dear palmtop");
  EXPECT_TRUE(View().InTreeMode(Side::Palmtop));
}

// A click on a selected line without moving: held back at the press (the selection
// stays for a drag), it selects that line alone at the release. Without a connection no
// drag starts and the press selects as in any list.
TEST_F(DragDrop, AClickOnASelectedLineWithoutMovingLeavesItAloneSelected) {
  PaneList* pc = Files(Side::Pc);
  const FileListBox& box = View().Form().pc.files;
  const int another = LineOf(Side::Pc, "another.txt");
  const int letter = LineOf(Side::Pc, "letter.txt");
  for (bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "not connected");
    if (connected) Connect();
    Click(pc, another);
    Click(pc, letter, Qt::ControlModifier);
    ASSERT_EQ(box.SelectedLines(), (std::vector<int>{another, letter}));
    Press(pc, another);
    EXPECT_EQ(pc->Dragging(), connected);
    EXPECT_EQ(box.SelectedCount(), connected ? 2 : 1);
    QTest::mouseRelease(pc->viewport(), Qt::LeftButton, {}, LinePoint(pc, another));
    EXPECT_EQ(box.SelectedLines(), std::vector<int>{another});
    EXPECT_FALSE(pc->Dragging());
  }
}

// Clicks delivered through the window as the window system sends them, on a line not yet
// selected and again on the selected one: the list lets the mouse go at each release, so
// the menus and the other pane take clicks again and the arrow keys move the caret.
TEST_F(DragDrop, AClickThroughTheWindowLetsTheMouseGo) {
  Connect();
  PaneList* hp = Files(Side::Palmtop);
  const int readme = LineOf(Side::Palmtop, "README.TXT");
  QWindow* window = frame_.windowHandle();
  ASSERT_NE(window, nullptr);
  const QPoint point = window->mapFromGlobal(hp->viewport()->mapToGlobal(LinePoint(hp, readme)));
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click == 0 ? "line not selected" : "line selected");
    QTest::mouseClick(window, Qt::LeftButton, {}, point);
    EXPECT_FALSE(hp->Dragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(View().Form().hp.files.caret, readme);
  }
  QTest::keyClick(hp, readme == 0 ? Qt::Key_Down : Qt::Key_Up);
  EXPECT_NE(View().Form().hp.files.caret, readme);
}

// The PC tree's directory dragged onto the palmtop's file list: Copy with the
// subdirectory walk brings the branch over, and the PC pane shows its tree again.
TEST_F(DragDrop, ADirectoryDraggedFromTheTreeIsCopiedWithItsFiles) {
  Connect();
  View().OnListFocus(Side::Pc);
  frame_.SendCommand(ID_TREE);
  PaneList* tree = Form().TreeList(Side::Pc);
  PaneList* hp = Files(Side::Palmtop);
  ASSERT_TRUE(tree->isVisible());
  ASSERT_EQ(tree->Count(), 2);  // "\" and PROGRAMS
  Press(tree, 1);
  EXPECT_TRUE(tree->Dragging());
  EXPECT_EQ(app_.PathPC, "C:\\PROGRAMS");
  MoveTo(tree, hp->viewport(), BelowTheLines(hp));
  EXPECT_EQ(Drag().Cursor(), IDCUR_COPY_ONE);
  Release(tree, hp->viewport(), BelowTheLines(hp));

  EXPECT_EQ(Read(palmtop_ / "PROGRAMS" / "RUN.BAS"), "10 END");
  EXPECT_TRUE(View().InTreeMode(Side::Pc));
}

// File URLs dropped onto the palmtop pane by another program are copied byte for byte
// into the palmtop's current folder, a dropped folder with its files, a name without an
// 8.3 form under its short name; a file outside every PC drive is listed as not copied.
// The PC pane shows its own folder again afterwards.
TEST_F(DragDrop, FilesDroppedByAnotherProgramAreCopiedToThePalmtop) {
  Connect();
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 37) & 0xff);
  const fs::path desk = pc_ / "Desktop";
  Write(desk / "data.bin", bytes);
  Write(desk / "A long name.txt", "long");
  Write(desk / "REPORT/q1.txt", "first quarter");
  vdtest::TempDir outside;
  Write(outside / "far.txt", "far");
  const std::string pcPath = app_.PathPC;
  const auto url = [](const fs::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); };
  QMimeData mime;
  mime.setUrls({url(desk / "data.bin"), url(desk / "A long name.txt"), url(desk / "REPORT"), url(outside / "far.txt")});
  // The list of files not copied, read and closed when it shows.
  QStringList listed;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* list = modal->findChild<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    modal->close();
  });
  poll.start(20);
  QWidget* target = Files(Side::Palmtop)->viewport();
  const QPoint at = BelowTheLines(Files(Side::Palmtop));
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  poll.stop();

  EXPECT_TRUE(Read(palmtop_ / "DATA.BIN") == bytes);
  EXPECT_EQ(Read(palmtop_ / "REPORT" / "Q1.TXT"), "first quarter");
  EXPECT_EQ(Read(palmtop_ / "ALONGNAM.TXT"), "long");
  EXPECT_FALSE(fs::exists(palmtop_ / "FAR.TXT"));
  EXPECT_EQ(listed, (QStringList{QString::fromStdString((outside / "far.txt").string())}));
  EXPECT_EQ(app_.PathPC, pcPath);
  EXPECT_GE(LineOf(Side::Pc, "letter.txt"), 0);
}

// A drop from another program is always a copy: the program answers "copy" even when the
// other program proposes a move (it would delete its files, also those listed as not
// copied), and refuses a drag that can only move.
TEST_F(DragDrop, FilesOfAnotherProgramAreCopiedNeverMoved) {
  Connect();
  const fs::path desk = pc_ / "Desktop";
  Write(desk / "keep.txt", "keep");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString((desk / "keep.txt").string()))});
  QWidget* target = Files(Side::Palmtop)->viewport();
  const QPoint at = BelowTheLines(Files(Side::Palmtop));

  QDragEnterEvent moveOnly(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &moveOnly);
  EXPECT_FALSE(moveOnly.isAccepted());
  QDropEvent moveOnlyDrop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &moveOnlyDrop);
  EXPECT_FALSE(moveOnlyDrop.isAccepted());
  EXPECT_FALSE(fs::exists(palmtop_ / "KEEP.TXT"));

  const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, both, &mime, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDragMoveEvent move(at, both, &mime, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(target, &move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_EQ(move.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(at), both, &mime, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(target, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  EXPECT_EQ(Read(palmtop_ / "KEEP.TXT"), "keep");
  EXPECT_EQ(Read(desk / "keep.txt"), "keep");
}

}  // namespace
}  // namespace vd::ui
