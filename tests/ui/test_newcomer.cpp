// A newcomer's first session in the real main window, offscreen, with the palmtop
// emulator behind COM1 serving a temporary folder as the palmtop's C: and another
// temporary folder as the PC's drive C:. Everything goes through key presses and mouse
// clicks on the widgets: select files on the PC side, F8 copies them, F7 moves one back,
// Del deletes one, F6 renames one, F9 creates a folder, F3 finds a file. Message boxes
// are answered by the recorder; the dialogs are filled in by typing and clicking.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainapp.h"
#include "support/emulator_process.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "ui/app/mainframe.h"
#include "ui/platform/qtsurface.h"
#include "ui/resources/qtdialogs.h"
#include "ui/resources/qtresources.h"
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
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes of every value, with the link's framing bytes among them.
std::string Binary(size_t n) {
  const std::vector<std::uint8_t> bytes = vdtest::RandomBytes(n, 7);
  return std::string(bytes.begin(), bytes.end());
}

// Acts as the user in the modal dialog that has the control `control` once it is up
// (other windows, such as a scan's progress, may come first); gives up after 5 s or
// when `owner` goes.
void WhenShown(QObject* owner, unsigned control, std::function<void(ResourceDialog&)> user, bool* seen) {
  auto* timer = new QTimer(owner);
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, control, user, seen, started] {
    auto* dialog = qobject_cast<ResourceDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible() && dialog->Control<QWidget>(control)) {
      timer->stop();
      timer->deleteLater();
      *seen = true;
      user(*dialog);
      if (dialog->isVisible()) dialog->reject();
    } else if (started->elapsed() > 5000) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

class Newcomer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VARDEL_CONFIG_DIR", config_.path().c_str(), 1);
    setenv("VARDEL_DRIVE_C", pc_.path().c_str(), 1);
    ini_ = (config_ / "VARDEL.INI").string();
    Write(ini_, "[Install]\nFirstTime=0\n[Tessel3]\nSpeed=57600\n");
    SetPcDriveMap(DriveMap::FromSettings(ini_));
    SetScreenSurface(&screen_);
  }
  void TearDown() override {
    SetScreenSurface(nullptr);
    unsetenv("VARDEL_COM1");
    unsetenv("VARDEL_DRIVE_C");
    unsetenv("VARDEL_CONFIG_DIR");
    SetPcDriveMap(DriveMap());
  }

  // The program starts as it does for a user (settings, frame, view, the post-start
  // run) with the emulator serving the palmtop folder, then connects from the menu.
  void Start() {
    emulator_.emplace(palmtop_.path());
    app_.LoadSettings(ini_);
    app_.Active = true;
    window_ = std::make_unique<MainWindowView>(frame_, app_, TreeCache(cache_.path().string()));
    window_->Start();
    frame_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame_));
    QApplication::processEvents();
    QApplication::processEvents();
    ClickMenu(ID_CONNECT);
    ASSERT_TRUE(window_->View().Link().IsConnected()) << BoxTexts();
    ASSERT_TRUE(window_->Form().FileList(Side::Palmtop)->isVisible());
  }
  // The names a pane lists, in its order.
  std::vector<std::string> Names(Side side) {
    std::vector<std::string> names;
    for (const auto& entry : window_->View().Files(side)) names.push_back(EntryFileName(entry));
    return names;
  }
  bool Lists(Side side, const std::string& name) {
    const std::vector<std::string> names = Names(side);
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  int LineOf(Side side, const std::string& name) {
    const std::vector<std::string> names = Names(side);
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
  }
  // The main window in front, as it is when the user clicks or types in it.
  void InFront() {
    frame_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
  }
  // A click on the line of `name` in a pane's file list (with Ctrl: added to the selection).
  void Click(Side side, const std::string& name, Qt::KeyboardModifiers modifiers = {}) {
    PaneList* list = window_->Form().FileList(side);
    const int line = LineOf(side, name);
    ASSERT_GE(line, 0) << name << " is not listed";
    InFront();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->LineRect(line).center());
  }
  // A key pressed in a pane's file list, as the user would with the window in front.
  void Press(Side side, Qt::Key key) {
    InFront();
    QTest::keyClick(window_->Form().FileList(side), key);
    QApplication::processEvents();
  }
  // A menu item clicked: the one of `command` in the frame's menus.
  void ClickMenu(unsigned command) {
    for (QAction* top : frame_.menuBar()->actions()) {
      if (!top->menu()) continue;
      for (QAction* item : top->menu()->actions()) {
        if (CommandOf(item) != command) continue;
        emit top->menu()->aboutToShow();
        item->trigger();
        emit top->menu()->aboutToHide();
        QApplication::processEvents();
        return;
      }
    }
    ADD_FAILURE() << "no menu item for command " << command;
  }
  // The user's part in Rename or Create Directory: `check` looks at the dialog as it
  // opens, then the name is typed over the edit's text and OK clicked.
  void TypeName(const QString& typed, bool* seen, std::function<void(ResourceDialog&)> check = {}) {
    WhenShown(&frame_, IDC_NAME_EDIT, [typed, check](ResourceDialog& dialog) {
      if (check) check(dialog);
      auto* edit = dialog.Control<QLineEdit>(IDC_NAME_EDIT);
      edit->selectAll();
      QTest::keyClicks(edit, typed);
      EXPECT_EQ(edit->text(), typed.toUpper());
      auto* ok = dialog.Control<QPushButton>(IDC_OK);
      EXPECT_TRUE(ok->isEnabled()) << typed.toStdString();
      QTest::mouseClick(ok, Qt::LeftButton);
    }, seen);
  }
  // F3 in a pane, then the user's part in Search File: the pattern typed, Include
  // Subdirectories ticked, OK; in the result list the first line clicked and OK.
  struct Search {
    bool dialogShown = false;
    bool resultShown = false;
    QStringList found;  // the result list's lines
  };
  Search FindAndPickFirst(Side side, const QString& pattern) {
    auto search = std::make_shared<Search>();
    WhenShown(&frame_, IDC_SEARCH_PATTERN, [this, search, pattern](ResourceDialog& dialog) {
      auto* edit = dialog.Control<QLineEdit>(IDC_SEARCH_PATTERN);
      edit->selectAll();
      QTest::keyClicks(edit, pattern);
      auto* subdirs = dialog.Control<QAbstractButton>(IDC_SEARCH_SUBDIRS);
      if (!subdirs->isChecked()) QTest::mouseClick(subdirs, Qt::LeftButton);
      EXPECT_TRUE(subdirs->isChecked());
      WhenShown(&frame_, IDC_NAME_LIST, [search](ResourceDialog& list) {
        auto* names = list.Control<QListWidget>(IDC_NAME_LIST);
        for (int i = 0; i < names->count(); ++i) search->found.append(names->item(i)->text());
        if (names->count() > 0)
          QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(0)).center());
        QTest::mouseClick(list.Control<QPushButton>(IDC_OK), Qt::LeftButton);
      }, &search->resultShown);
      QTest::mouseClick(dialog.Control<QPushButton>(IDC_OK), Qt::LeftButton);
    }, &search->dialogShown);
    Press(side, Qt::Key_F3);
    for (int i = 0; i < 300 && !search->resultShown; ++i) QTest::qWait(10);
    return *search;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.Boxes()) texts.push_back(box.text);
    return texts;
  }
  std::string BoxTexts() {
    std::string all;
    for (const auto& box : boxes_.Boxes()) all += "[" + box.text + "] ";
    return all;
  }

  vdtest::TempDir config_, cache_, pc_, palmtop_;
  std::string ini_;
  QtScreenSurface screen_;
  MessageBoxRecorder boxes_;
  std::optional<vdtest::Emulator> emulator_;  // ends after the window, which disconnects
  CMainApp app_;
  MainFrame frame_;
  std::unique_ptr<MainWindowView> window_;
};

TEST_F(Newcomer, CopiesMovesDeletesRenamesMakesAFolderAndFindsAFile) {
  const std::string letter = "dear palmtop,\r\nthe files are coming.\r\n";
  const std::string budget = Binary(3000);
  Write(pc_ / "letter.txt", letter);
  Write(pc_ / "budget.wk1", budget);
  Write(pc_ / "stays.txt", "not selected");
  Write(palmtop_ / "README.TXT", "readme on the palmtop");
  Write(palmtop_ / "BASIC/HELLO.BAS", "10 PRINT \"HELLO\"");

  Start();
  if (HasFatalFailure()) return;
  TesselFormWidget& form = window_->Form();
  EXPECT_EQ(form.PathLabel(Side::Pc)->text(), QStringLiteral("C:\\*.*"));
  EXPECT_EQ(form.PathLabel(Side::Palmtop)->text(), QStringLiteral("C:\\*.*"));
  EXPECT_TRUE(Lists(Side::Palmtop, "README.TXT"));
  EXPECT_TRUE(Lists(Side::Palmtop, "BASIC"));

  // Select two PC files with the mouse, F8 copies them to the palmtop's C:\.
  Click(Side::Pc, "letter.txt");
  Click(Side::Pc, "budget.wk1", Qt::ControlModifier);
  EXPECT_EQ(window_->View().Form().pc.files.SelectedCount(), 2);
  Press(Side::Pc, Qt::Key_F8);
  EXPECT_EQ(Read(palmtop_ / "LETTER.TXT"), letter);
  EXPECT_EQ(Read(palmtop_ / "BUDGET.WK1"), budget);
  EXPECT_FALSE(fs::exists(palmtop_ / "STAYS.TXT"));
  EXPECT_TRUE(fs::exists(pc_ / "letter.txt"));  // a copy leaves the source
  // The selection is gone; the focused pane keeps its caret line selected.
  const FileListBox& pcBox = window_->View().Form().pc.files;
  EXPECT_EQ(pcBox.SelectedLines(), std::vector<int>{pcBox.caret});
  EXPECT_EQ(pcBox.caret, LineOf(Side::Pc, "budget.wk1"));
  EXPECT_TRUE(Lists(Side::Palmtop, "LETTER.TXT")) << ::testing::PrintToString(Names(Side::Palmtop));
  EXPECT_TRUE(Lists(Side::Palmtop, "BUDGET.WK1"));
  EXPECT_FALSE(Lists(Side::Palmtop, "STAYS.TXT"));
  EXPECT_EQ(boxes_.Count(), 0u) << BoxTexts();

  QApplication::processEvents();
  const fs::path shots = fs::path(vdtest::BuildDir()) / "screenshots";
  fs::create_directories(shots);
  EXPECT_TRUE(frame_.grab().save(QString::fromStdString((shots / "newcomer.png").string())));

  // F7 moves the palmtop's README.TXT to the PC: there now, gone from the palmtop.
  Click(Side::Palmtop, "README.TXT");
  EXPECT_EQ(window_->View().ActiveSide(), Side::Palmtop);
  boxes_.Clear();
  boxes_.Answer({IDOK, IDYES});
  Press(Side::Palmtop, Qt::Key_F7);
  // The Move's question, then Confirmation's question for the source.
  EXPECT_EQ(Texts(), (std::vector<std::string>{std::string(LoadString(IDS_DELETE_MOVED_FILES)), "Delete C:\\README.TXT ?"}));
  EXPECT_EQ(Read(pc_ / "README.TXT"), "readme on the palmtop") << BoxTexts();
  EXPECT_FALSE(fs::exists(palmtop_ / "README.TXT"));
  EXPECT_FALSE(Lists(Side::Palmtop, "README.TXT")) << ::testing::PrintToString(Names(Side::Palmtop));
  EXPECT_TRUE(Lists(Side::Pc, "README.TXT")) << ::testing::PrintToString(Names(Side::Pc));

  // Del deletes LETTER.TXT from the palmtop after the question, answered Yes.
  Click(Side::Palmtop, "LETTER.TXT");
  boxes_.Clear();
  boxes_.Answer(IDYES);
  Press(Side::Palmtop, Qt::Key_Delete);
  ASSERT_EQ(boxes_.Count(), 1u) << BoxTexts();
  EXPECT_EQ(boxes_.Boxes()[0].text, "Delete LETTER.TXT ?");
  EXPECT_EQ(boxes_.Boxes()[0].answer, IDYES);
  EXPECT_FALSE(fs::exists(palmtop_ / "LETTER.TXT"));
  EXPECT_FALSE(Lists(Side::Palmtop, "LETTER.TXT"));
  EXPECT_TRUE(fs::exists(pc_ / "letter.txt"));

  // F6 renames BUDGET.WK1 on the palmtop: the new name typed in the dialog, OK clicked.
  Click(Side::Palmtop, "BUDGET.WK1");
  boxes_.Clear();
  bool renameShown = false;
  TypeName(QStringLiteral("money.wk1"), &renameShown, [](ResourceDialog& dialog) {
    EXPECT_EQ(dialog.Control<QLineEdit>(IDC_NAME_EDIT)->text(), QStringLiteral("BUDGET.WK1"));
  });
  Press(Side::Palmtop, Qt::Key_F6);
  EXPECT_TRUE(renameShown);
  EXPECT_EQ(Read(palmtop_ / "MONEY.WK1"), budget) << BoxTexts();
  EXPECT_FALSE(fs::exists(palmtop_ / "BUDGET.WK1"));
  EXPECT_TRUE(Lists(Side::Palmtop, "MONEY.WK1")) << ::testing::PrintToString(Names(Side::Palmtop));
  EXPECT_FALSE(Lists(Side::Palmtop, "BUDGET.WK1"));

  // F9 creates the folder LETTERS on the palmtop.
  bool makeDirShown = false;
  TypeName(QStringLiteral("letters"), &makeDirShown, [](ResourceDialog& dialog) {
    EXPECT_FALSE(dialog.Control<QPushButton>(IDC_OK)->isEnabled());  // no name yet
  });
  Press(Side::Palmtop, Qt::Key_F9);
  EXPECT_TRUE(makeDirShown);
  EXPECT_TRUE(fs::is_directory(palmtop_ / "LETTERS")) << BoxTexts();
  EXPECT_TRUE(Lists(Side::Palmtop, "LETTERS")) << ::testing::PrintToString(Names(Side::Palmtop));

  // F3 finds HELLO.BAS from C:\ with the subdirectories; the result picked, the palmtop
  // pane shows its folder.
  const Search search = FindAndPickFirst(Side::Palmtop, QStringLiteral("hello.*"));
  EXPECT_TRUE(search.dialogShown);
  ASSERT_TRUE(search.resultShown) << BoxTexts();
  EXPECT_EQ(search.found, QStringList{QStringLiteral("C:\\BASIC\\HELLO.BAS")});
  EXPECT_EQ(form.PathLabel(Side::Palmtop)->text(), QStringLiteral("C:\\BASIC\\*.*"));
  EXPECT_TRUE(Lists(Side::Palmtop, "HELLO.BAS")) << ::testing::PrintToString(Names(Side::Palmtop));
  EXPECT_TRUE(form.FileList(Side::Palmtop)->isVisible());
  EXPECT_TRUE(frame_.grab().save(QString::fromStdString((shots / "newcomer-found.png").string())));
  window_.reset();
}

TEST_F(Newcomer, MovesAFolderToThePalmtopAndWorksOnThePcSide) {
  const std::string chess = Binary(5000);
  Write(pc_ / "PROGRAMS/run.bas", "10 END");
  Write(pc_ / "PROGRAMS/GAMES/chess.exe", chess);
  Write(pc_ / "memo.txt", "a memo");
  Write(pc_ / "old.txt", "old");
  Write(pc_ / "DOCS/2026/plan.txt", "the plan");
  Write(palmtop_ / "README.TXT", "readme");
  Start();
  if (HasFatalFailure()) return;
  TesselFormWidget& form = window_->Form();

  // F7 on the PC folder PROGRAMS: the question answered Cancel moves nothing; answered
  // OK, the whole branch goes to the palmtop.
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
    Click(Side::Pc, "PROGRAMS");
    EXPECT_EQ(window_->View().ActiveSide(), Side::Pc);
    boxes_.Clear();
    boxes_.Answer(answer);
    if (answer == IDOK) boxes_.Answer({IDYES, IDYES});
    Press(Side::Pc, Qt::Key_F7);
    std::vector<std::string> asked = {std::string(LoadString(IDS_DELETE_MOVED_FILES))};
    if (answer == IDOK) {
      asked.push_back("Delete C:\\PROGRAMS\\run.bas ?");
      asked.push_back("Delete C:\\PROGRAMS\\GAMES\\chess.exe ?");
    }
    EXPECT_EQ(Texts(), asked);
    EXPECT_EQ(boxes_.AnswersLeft(), 0u);
    EXPECT_EQ(fs::exists(pc_ / "PROGRAMS/GAMES/chess.exe"), answer == IDCANCEL);
    EXPECT_EQ(fs::exists(palmtop_ / "PROGRAMS"), answer == IDOK);
  }
  EXPECT_EQ(Read(palmtop_ / "PROGRAMS/RUN.BAS"), "10 END") << BoxTexts();
  EXPECT_EQ(Read(palmtop_ / "PROGRAMS/GAMES/CHESS.EXE"), chess);
  EXPECT_FALSE(fs::exists(pc_ / "PROGRAMS"));
  EXPECT_FALSE(Lists(Side::Pc, "PROGRAMS")) << ::testing::PrintToString(Names(Side::Pc));
  EXPECT_TRUE(Lists(Side::Palmtop, "PROGRAMS")) << ::testing::PrintToString(Names(Side::Palmtop));

  // Del on old.txt, the question answered No: it stays; again, answered Yes: it goes.
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    Click(Side::Pc, "old.txt");
    boxes_.Clear();
    boxes_.Answer(answer);
    Press(Side::Pc, Qt::Key_Delete);
    ASSERT_EQ(boxes_.Count(), 1u) << BoxTexts();
    EXPECT_EQ(boxes_.Boxes()[0].text, "Delete old.txt ?");
    EXPECT_EQ(fs::exists(pc_ / "old.txt"), answer == IDNO);
    EXPECT_EQ(Lists(Side::Pc, "old.txt"), answer == IDNO);
  }

  // F6 renames memo.txt; F9 makes the folder ARCHIVE.
  Click(Side::Pc, "memo.txt");
  bool renameShown = false, makeDirShown = false;
  TypeName(QStringLiteral("note.txt"), &renameShown);
  Press(Side::Pc, Qt::Key_F6);
  EXPECT_TRUE(renameShown);
  EXPECT_FALSE(fs::exists(pc_ / "memo.txt"));
  EXPECT_EQ(Read(pc_ / "NOTE.TXT"), "a memo") << BoxTexts();
  EXPECT_TRUE(Lists(Side::Pc, "NOTE.TXT")) << ::testing::PrintToString(Names(Side::Pc));
  TypeName(QStringLiteral("archive"), &makeDirShown);
  Press(Side::Pc, Qt::Key_F9);
  EXPECT_TRUE(makeDirShown);
  EXPECT_TRUE(fs::is_directory(pc_ / "ARCHIVE")) << BoxTexts();
  EXPECT_TRUE(Lists(Side::Pc, "ARCHIVE")) << ::testing::PrintToString(Names(Side::Pc));

  // F3 finds plan.txt two folders down; the PC pane shows its folder.
  const Search search = FindAndPickFirst(Side::Pc, QStringLiteral("plan.txt"));
  EXPECT_TRUE(search.dialogShown);
  ASSERT_TRUE(search.resultShown) << BoxTexts();
  ASSERT_EQ(search.found.size(), 1) << search.found.join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(search.found[0], QStringLiteral("C:\\DOCS\\2026\\plan.txt"));
  EXPECT_EQ(form.PathLabel(Side::Pc)->text(), QStringLiteral("C:\\DOCS\\2026\\*.*"));
  EXPECT_TRUE(Lists(Side::Pc, "plan.txt")) << ::testing::PrintToString(Names(Side::Pc));
  window_.reset();
}

}  // namespace
}  // namespace vd::ui
