// A newcomer's first session in the real main window, offscreen, with the palmtop
// emulator behind COM1 serving a temporary folder as the palmtop's C: and another
// temporary folder as the PC's drive C:. Everything goes through key presses and mouse
// clicks on the widgets: select files on the PC side, F8 copies them, F7 moves one back,
// Del deletes one, F6 renames one, F9 creates a folder, F3 finds a file. Message boxes
// are answered by the recorder; the dialogs are filled in by typing and clicking.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractButton>
#include <QApplication>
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
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "support/emulator_process.h"
#include "ui/app/mainframe.h"
#include "ui/idle_loop.h"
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
    vdtest::RunUntilIdle();  // the post-start sequence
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
    WhenShown(
        &frame_, IDC_NAME_EDIT,
        [typed, check](ResourceDialog& dialog) {
          if (check) check(dialog);
          auto* edit = dialog.Control<QLineEdit>(IDC_NAME_EDIT);
          edit->selectAll();
          QTest::keyClicks(edit, typed);
          EXPECT_EQ(edit->text(), typed.toUpper());
          auto* ok = dialog.Control<QPushButton>(IDC_OK);
          EXPECT_TRUE(ok->isEnabled()) << typed.toStdString();
          QTest::mouseClick(ok, Qt::LeftButton);
        },
        seen);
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
    WhenShown(
        &frame_, IDC_SEARCH_PATTERN,
        [this, search, pattern](ResourceDialog& dialog) {
          auto* edit = dialog.Control<QLineEdit>(IDC_SEARCH_PATTERN);
          edit->selectAll();
          QTest::keyClicks(edit, pattern);
          auto* subdirs = dialog.Control<QAbstractButton>(IDC_SEARCH_SUBDIRS);
          if (!subdirs->isChecked()) QTest::mouseClick(subdirs, Qt::LeftButton);
          EXPECT_TRUE(subdirs->isChecked());
          WhenShown(
              &frame_, IDC_NAME_LIST,
              [search](ResourceDialog& list) {
                auto* names = list.Control<QListWidget>(IDC_NAME_LIST);
                for (int i = 0; i < names->count(); ++i) search->found.append(names->item(i)->text());
                if (names->count() > 0)
                  QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                                    names->visualItemRect(names->item(0)).center());
                QTest::mouseClick(list.Control<QPushButton>(IDC_OK), Qt::LeftButton);
              },
              &search->resultShown);
          QTest::mouseClick(dialog.Control<QPushButton>(IDC_OK), Qt::LeftButton);
        },
        &search->dialogShown);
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
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{std::string(LoadString(IDS_DELETE_MOVED_FILES)), "Delete C:\\README.TXT ?"}));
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

// A dialog keeps its own keys: Ctrl+A in an edit selects its text and runs no command of
// the main window; a field reached by Tab is replaced by what is typed. A start folder that
// the palmtop does not have is reported once.
TEST_F(Newcomer, DialogEditsKeepTheirKeysAndTypingReplacesTheSelection) {
  Write(palmtop_ / "README.TXT", "readme");
  Start();
  if (HasFatalFailure()) return;
  Click(Side::Palmtop, "README.TXT");
  const int sortOrder = app_.SortOrderOG;
  bool shown = false;
  QString pattern, start;
  bool allSelected = false;
  WhenShown(
      &frame_, IDC_SEARCH_PATTERN,
      [&](ResourceDialog& dialog) {
        auto* edit = dialog.Control<QLineEdit>(IDC_SEARCH_PATTERN);
        // Keys go to the active window: make sure the dialog is it before typing.
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        edit->deselect();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        allSelected = edit->selectedText() == edit->text();
        pattern = edit->text();
        // Tab into "Start with" and type a folder over its text.
        QTest::keyClick(edit, Qt::Key_Tab);
        auto* startEdit = dialog.Control<QLineEdit>(IDC_SEARCH_START);
        EXPECT_EQ(QApplication::focusWidget(), startEdit);
        if (QApplication::focusWidget() != startEdit) return dialog.reject();
        QTest::keyClicks(startEdit, QStringLiteral("C:\\NOSUCH"));
        start = startEdit->text();
        QTest::mouseClick(dialog.Control<QPushButton>(IDC_OK), Qt::LeftButton);
      },
      &shown);
  Press(Side::Palmtop, Qt::Key_F3);
  for (int i = 0; i < 300 && !shown; ++i) QTest::qWait(10);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(allSelected);
  EXPECT_EQ(pattern, QStringLiteral("*.*"));
  EXPECT_EQ(app_.SortOrderOG, sortOrder);  // Ctrl+A did not sort by date
  EXPECT_EQ(start, QStringLiteral("C:\\NOSUCH"));
  EXPECT_EQ(Texts(), std::vector<std::string>{std::string(LoadString(IDS_INVALID_DIR_NAME))});
}

// A key as the platform delivers it to the focused widget (with its scan code) when the
// platform's shortcut map found nothing for it: the keys then reach the accelerators only
// through the frame's own matching.
void Deliver(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, key, modifiers, 0x53, 0, 0, text);
    QSpontaneKeyEvent::setSpontaneous(&event);  // from the platform: no second shortcut lookup
    qApp->notify(to, &event);
  }
  QApplication::processEvents();
}

// Enter on a folder opens it (whatever the platform makes of the key); the keypad's +, *, Ctrl+* and - run the tree
// commands and the main keyboard's + does not.
TEST_F(Newcomer, EnterOpensAFolderAndTheKeypadKeysRunTheTreeCommands) {
  Write(pc_ / "DOCS/2026/plan.txt", "the plan");
  Write(pc_ / "DOCS/2025/old.txt", "old");
  Write(pc_ / "memo.txt", "a memo");
  Start();
  if (HasFatalFailure()) return;
  TesselFormWidget& form = window_->Form();
  Click(Side::Pc, "DOCS");
  Press(Side::Pc, Qt::Key_Return);
  EXPECT_EQ(form.PathLabel(Side::Pc)->text(), QStringLiteral("C:\\DOCS\\*.*"));
  EXPECT_TRUE(Lists(Side::Pc, "2026")) << ::testing::PrintToString(Names(Side::Pc));
  // The keypad's Enter too.
  Click(Side::Pc, "2026");
  Deliver(form.FileList(Side::Pc), Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
  EXPECT_EQ(form.PathLabel(Side::Pc)->text(), QStringLiteral("C:\\DOCS\\2026\\*.*"));
  // Tree mode: the root line and the level-1 folder DOCS.
  InFront();
  QTest::keyClick(form.FileList(Side::Pc), Qt::Key_T, Qt::ControlModifier);
  PaneList* tree = form.TreeList(Side::Pc);
  ASSERT_TRUE(tree->isVisible());
  const auto shown = [this] { return window_->View().Form().pc.tree.Count(); };
  struct Step {
    int line;  // the tree line selected first
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    int lines;  // lines shown after the key
  };
  const Step steps[] = {
      {0, Qt::Key_Asterisk, Qt::KeypadModifier, "*", 4},                        // Expand Branch
      {0, Qt::Key_Minus, Qt::KeypadModifier, "-", 2},                           // Collapse Branch
      {1, Qt::Key_Plus, Qt::NoModifier, "+", 2},                                // not the keypad's
      {1, Qt::Key_Plus, Qt::KeypadModifier, "+", 4},                            // Expand One Level
      {0, Qt::Key_Minus, Qt::KeypadModifier, "-", 2},                           // Collapse Branch
      {0, Qt::Key_Asterisk, Qt::KeypadModifier | Qt::ControlModifier, "*", 4},  // Expand All
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    window_->View().OnTreeSelChange(Side::Pc, step.line);
    InFront();
    tree->setFocus();
    Deliver(tree, step.key, step.modifiers, QString::fromLatin1(step.text));
    EXPECT_EQ(shown(), step.lines);
  }
}

// After an operation the status line tells the selection as it now is.
TEST_F(Newcomer, TheStatusLineFollowsTheSelectionAfterAnOperation) {
  Write(pc_ / "letter.txt", "dear palmtop");
  Write(pc_ / "budget.wk1", std::string(300, 'b'));
  Start();
  if (HasFatalFailure()) return;
  Click(Side::Pc, "letter.txt");
  Click(Side::Pc, "budget.wk1", Qt::ControlModifier);
  EXPECT_NE(frame_.StatusText().indexOf(QStringLiteral(" 2 file(s) selected, 312 Bytes")), -1)
      << frame_.StatusText().toStdString();
  Press(Side::Pc, Qt::Key_F8);
  ASSERT_TRUE(fs::exists(palmtop_ / "BUDGET.WK1")) << BoxTexts();
  // The copy cleared the selection; the caret line is selected again.
  EXPECT_EQ(window_->View().Form().pc.files.SelectedLines(), std::vector<int>{LineOf(Side::Pc, "budget.wk1")});
  EXPECT_NE(frame_.StatusText().indexOf(QStringLiteral(" 1 file(s) selected, 300 Bytes")), -1)
      << frame_.StatusText().toStdString();
}

// A file list keeps showing its selection while the other pane has the focus, as list boxes
// with extended selection do; the commands act on the active pane only.
TEST_F(Newcomer, AFileListKeepsShowingItsSelectionWhileTheOtherPaneHasTheFocus) {
  Write(pc_ / "letter.txt", "dear palmtop");
  Write(palmtop_ / "README.TXT", "readme");
  Write(palmtop_ / "NOTES.TXT", "notes");
  Start();
  if (HasFatalFailure()) return;
  Click(Side::Palmtop, "NOTES.TXT");
  Click(Side::Palmtop, "README.TXT", Qt::ControlModifier);
  Click(Side::Pc, "letter.txt");
  EXPECT_EQ(window_->View().ActiveSide(), Side::Pc);
  const std::vector<int> kept = {LineOf(Side::Palmtop, "NOTES.TXT"), LineOf(Side::Palmtop, "README.TXT")};
  EXPECT_EQ(window_->View().Form().hp.files.SelectedLines(), kept);
  // Shown: the lines are drawn in the highlight colour.
  PaneList* hp = window_->Form().FileList(Side::Palmtop);
  QApplication::processEvents();
  const QImage shot = hp->viewport()->grab().toImage();
  const QColor highlight = hp->palette().color(QPalette::Highlight);
  for (int line : kept) EXPECT_EQ(shot.pixelColor(2, hp->LineRect(line).center().y()), highlight) << line;
  // F8 copies the PC selection only.
  Press(Side::Pc, Qt::Key_F8);
  EXPECT_TRUE(fs::exists(palmtop_ / "LETTER.TXT")) << BoxTexts();
  EXPECT_FALSE(fs::exists(pc_ / "README.TXT"));
  EXPECT_FALSE(fs::exists(pc_ / "NOTES.TXT"));
}

}  // namespace
}  // namespace vd::ui
