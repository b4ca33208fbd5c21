// The program editor's Qt window in the real program, offscreen, with the emulator
// serving a copy of the demo palmtop drive: F4 on a BASIC file of the palmtop pane opens
// it (received into the staging folder), it is typed into and saved with F6, which sends
// it back; the find dialog finds a word; Alt+F4 closes the window. F4 on a PC file, typing
// and F8 send it to the palmtop pane's folder. Everything goes through keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <csignal>
#include "app/mainapp.h"
#include "editctl/editor.h"
#include "editctl/wndproc.h"
#include "platform/drivemap.h"
#include "platform/eventhost.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/queue.h"
#include "platform/scrollbar.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "progedit/progedit.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "support/emulator_process.h"
#include "ui/app/exitsignals.h"
#include "ui/app/mainframe.h"
#include "ui/app/tips.h"
#include "ui/platform/qteventhost.h"
#include "ui/platform/qtsurface.h"
#include "ui/platform/windowwidget.h"
#include "ui/progedit/editorwindow.h"
#include "ui/progedit/finddialog.h"
#include "ui/resources/qtdialogs.h"
#include "ui/resources/qtresources.h"
#include "ui/view/mainwindow.h"
#include "ui/view/panelist.h"
#include "ui/view/tesselform.h"

namespace vd::ui {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgEditWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(std::getenv("VARDEL_SOURCE_DIR")) / "demo" / "palmtop" / "C", palmtop_.path(),
             fs::copy_options::recursive);
    setenv("VARDEL_CONFIG_DIR", config_.path().c_str(), 1);
    setenv("VARDEL_DRIVE_C", pc_.path().c_str(), 1);
    setenv("VARDEL_DRIVE_T", temp_.path().c_str(), 1);
    setenv("TEMP", temp_.path().c_str(), 1);
    ini_ = (config_.path() / "VARDEL.INI").string();
    std::ofstream(ini_) << "[Install]\nFirstTime=0\n[Tessel3]\nSpeed=57600\n[Editor]\nSyntaxClr=1\n";
    SetPcDriveMap(DriveMap::FromSettings(ini_));
    SetScreenSurface(&screen_);
    emulator_.emplace(palmtop_.path());
    app_.LoadSettings(ini_);
    app_.Active = true;
    app_.MainWindow = frame_.Handle();
    window_ = std::make_unique<MainWindowView>(frame_, app_, TreeCache(cache_.path().string()));
    window_->Start();
    frame_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame_));
    QApplication::processEvents();
    frame_.SendCommand(res::ID_CONNECT);
    ASSERT_TRUE(window_->View().Link().IsConnected());
  }
  void TearDown() override {
    window_.reset();
    SetScreenSurface(nullptr);
    unsetenv("VARDEL_COM1");
    unsetenv("VARDEL_DRIVE_C");
    unsetenv("VARDEL_DRIVE_T");
    unsetenv("TEMP");
    unsetenv("VARDEL_CONFIG_DIR");
    SetPcDriveMap(DriveMap());
  }

  using Step = std::function<void(ProgEditWindow&)>;
  // F4 on `name` in a pane, as the user does: the line clicked, F4 pressed. Each step runs
  // once the editor's own loop is waiting again (so its idle work ran in between), the
  // first once its window is shown. Returns when the editor has closed.
  void EditWithF4(Side side, const std::string& name, std::vector<Step> steps) {
    PaneList* list = window_->Form().FileList(side);
    int line = -1;
    const FileList& files = window_->View().Files(side);
    for (size_t i = 0; i < files.size(); ++i)
      if (EntryFileName(files[i]) == name) line = static_cast<int>(i);
    ASSERT_GE(line, 0) << name;
    frame_.activateWindow();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->LineRect(line).center());
    size_t next = 0;
    QObject guard;  // a step still waiting when the editor ends is dropped with it
    std::function<void()> runNext = [&] {
      ProgEditWindow* w = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<ProgEditWindow*>(top); e && e->isVisible()) w = e;
      if (!w) {
        QTimer::singleShot(10, &guard, runNext);  // the palmtop file is still being received
        return;
      }
      if (next == 0) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_FALSE(frame_.InputAllowed());
      }
      steps[next++](*w);
      if (next < steps.size()) QTimer::singleShot(0, &guard, runNext);
    };
    QTimer::singleShot(0, &guard, runNext);
    QTest::keyClick(list, Qt::Key_F4);
    EXPECT_EQ(next, steps.size());
  }
  // Keys typed into the editor control.
  static void Keys(ProgEditWindow& w, const QString& text) { QTest::keyClicks(w.Memo(), text); }
  static void Key(ProgEditWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(w.Memo(), key, modifiers);
    QApplication::processEvents();
  }
  static void Shot(QWidget& w, const char* name) {
    const fs::path shots = fs::path(vdtest::BuildDir()) / "screenshots";
    fs::create_directories(shots);
    EXPECT_TRUE(w.grab().save(QString::fromStdString((shots / name).string())));
  }

  // The control's invalidations, scrolls and surfaces reach the widget that shows it, as
  // under the program's Qt host (without one they were dropped and the widget went on
  // showing the text as it was loaded); platform messages are dispatched only by the pump
  // passes and the link's waits run no Qt events, so each step still runs from the
  // editor's own loop.
  class PaintingHost : public QtEventHost {
   public:
    void PumpOnce() override { DispatchOneMessage(); }
    void QueueChanged() override {}
    short WaitForDescriptor(int fd, short events, int ms) override {
      return EventHost::WaitForDescriptor(fd, events, ms);
    }
  };
  PaintingHost host_;
  ScopedEventHost hostScope_{host_};
  vdtest::TempDir config_, cache_, pc_, palmtop_, temp_;
  std::string ini_;
  QtScreenSurface screen_;
  MessageBoxRecorder boxes_;
  std::optional<vdtest::Emulator> emulator_;
  CMainApp app_;
  MainFrame frame_;
  std::unique_ptr<MainWindowView> window_;
};

// The Save As and Open dialogs' filters from string 72: "*.*" is every file (Qt's "*.*"
// wants a dot), and the upper-case patterns also match lower-case host names.
TEST(ProgEditFilters, TheFilterStringAsQtFilters) {
  const QStringList filters = QtEditorUi::QtFilters(std::string(res::LoadString(res::IDS_EDITOR_FILTER)));
  EXPECT_EQ(filters, (QStringList{"All files (*)", "Text files (*.TXT *.txt)", "BASIC files (*.BAS *.bas)"}));
}

// Save As asks before it makes a new file and refuses a read-only one; each refusal opens
// the dialog again (Qt's own dialog asks before a file is replaced).
TEST(ProgEditSaveAs, AsksBeforeCreatingAndRefusesAReadOnlyFile) {
  vdtest::TempDir pc;
  DriveMap map;
  map.Set('C', pc.path().string());
  SetPcDriveMap(map);
  std::ofstream(pc.path() / "RO.TXT") << "kept";
  fs::permissions(pc.path() / "RO.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  MessageBoxRecorder boxes;
  boxes.Answer({IDNO, IDOK, IDYES});  // no new file; the read-only box; then yes, make it
  // The dialog opens three times: a new name, the read-only file (its replace question
  // answered yes), the new name again.
  std::vector<std::string> picks = {"NEW.TXT", "RO.TXT", "NEW.TXT"};
  std::size_t opened = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
        box->button(QMessageBox::Yes)->click();
        return;
      }
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(top);
      if (!dialog || !dialog->isVisible() || opened >= picks.size()) continue;
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      edit->setText(QString::fromStdString((pc.path() / picks[opened++]).string()));
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      return;
    }
  });
  timer.start(20);
  QtEditorUi ui;
  const std::optional<std::string> name = ui.SaveAsName("C:\\OLD.TXT", "All files (*.*)|*.*||");
  timer.stop();
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, "C:\\NEW.TXT");
  EXPECT_EQ(opened, 3u);
  ASSERT_EQ(boxes.Count(), 3u);
  EXPECT_NE(boxes.Boxes()[0].text.find("NEW.TXT\nThis file does not exist.\nCreate the file?"), std::string::npos);
  EXPECT_NE(boxes.Boxes()[1].text.find("RO.TXT\nThis file is set to read-only."), std::string::npos);
  EXPECT_FALSE(fs::exists(pc.path() / "NEW.TXT"));  // the dialog only names it
  SetPcDriveMap(DriveMap());
}

TEST_F(ProgEditWindowTest, EditsAPalmtopBasicFileAndSavesItBackThenSendsAPcFile) {
  const std::string original = Read(palmtop_.path() / "BASIC" / "HELLO.BAS");
  ASSERT_FALSE(original.empty());
  ASSERT_TRUE(window_->View().ChangeDirAndShow(Side::Palmtop, "C:\\BASIC"));
  window_->View().RefreshPane(Side::Palmtop);
  window_->Form().Sync();
  boxes_.Answer(IDYES);  // HELLO.BAS exists on the palmtop: overwrite it

  FindReplaceDialog* find = nullptr;
  QImage loaded;  // the control as the file opened
  EditWithF4(Side::Palmtop, "HELLO.BAS",
             {[&](ProgEditWindow& w) {
                EXPECT_EQ(w.windowTitle(), "Edit HELLO.BAS");
                QMenu* file = w.MenuBar()->actions().front()->menu();
                emit file->aboutToShow();
                for (QAction* item : file->actions()) {
                  const unsigned command = CommandOf(item);
                  const bool gone = command == res::ID_EDITOR_NEW || command == res::ID_EDITOR_OPEN ||
                                    command == res::ID_EDITOR_SAVE_AS || command == res::ID_EDITOR_SEND_TO_HP;
                  if (command) {
                    EXPECT_EQ(item->isVisible(), !gone) << command;
                  }
                }
                emit file->aboutToHide();
                loaded = w.Memo()->grab().toImage();
                // The toolbar and the status bar carry the tips of the editor's own tables.
                auto* bar = qobject_cast<CTipToolBar*>(w.ToolBar());
                ASSERT_NE(bar, nullptr);
                EXPECT_NE(bar->TipWindow(), nullptr);
                auto* status = w.findChild<CTipStatusBar*>();
                ASSERT_NE(status, nullptr);
                EXPECT_NE(status->TipWindow(), nullptr);
                Key(w, Qt::Key_Home, Qt::ControlModifier);
                Keys(w, "1 REM EDITED");
                Key(w, Qt::Key_Return);
              },
              [&](ProgEditWindow& w) {
                EXPECT_EQ(w.Pane(CProgEdit::kPositionPane)->text().toStdString(), "    2 : 1");
                QApplication::processEvents();
                Shot(w, "progedit.png");
                // What the control shows follows the edit: the typed line in the top row, the
                // line that was there one row further down (the caret's column left out).
                const int height = quillet::EditorForWindow(w.Memo()->Handle())->State().lineHeight;
                const QImage typed = w.Memo()->grab().toImage();
                const QRect top(8, 0, 300, height);
                EXPECT_EQ(typed.copy(top.translated(0, height)), loaded.copy(top));
                EXPECT_NE(typed.copy(top), loaded.copy(top));
                Key(w, Qt::Key_F6);
                EXPECT_EQ(Read(palmtop_.path() / "BASIC" / "HELLO.BAS"), "1 REM EDITED\r\n" + original);
                // Find: the dialog opens modeless with the editor disabled; the step after this
                // one runs inside the dialog's loop.
                QTimer::singleShot(0, [&] {
                  for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<FindReplaceDialog*>(top); d && d->isVisible()) find = d;
                  if (!find) return ADD_FAILURE() << "no find dialog";
                  EXPECT_FALSE(w.isEnabled());
                  QTest::keyClicks(find->FindEdit(), "edited");
                  QTest::mouseClick(find->Button(FindReplace::kFindNext), Qt::LeftButton);
                  QTest::keyClick(find, Qt::Key_Escape);
                });
                Key(w, Qt::Key_F3, Qt::ShiftModifier);
                EXPECT_TRUE(find != nullptr);
                EXPECT_TRUE(w.isEnabled());
              },
              [&](ProgEditWindow& w) { Key(w, Qt::Key_F4, Qt::AltModifier); }});
  EXPECT_TRUE(frame_.InputAllowed());
  // The palmtop pane was read again: it shows the new size.
  std::int32_t shownSize = -1;
  for (const FileEntry& e : window_->View().Files(Side::Palmtop))
    if (EntryFileName(e) == "HELLO.BAS") shownSize = e.size;
  EXPECT_EQ(shownSize, static_cast<std::int32_t>(original.size() + 14));
  EXPECT_EQ(boxes_.Count(), 1u);  // the overwrite question only

  // A PC file: typed into and sent with F8 to the palmtop pane's folder.
  std::ofstream(pc_.path() / "NEWPROG.BAS", std::ios::binary) << "10 PRINT \"PC\"\r\n";
  boxes_.Answer(IDYES);  // save before sending
  window_->View().RefreshPane(Side::Pc);
  window_->Form().Sync();
  EditWithF4(Side::Pc, "NEWPROG.BAS", {[&](ProgEditWindow& w) {
               Keys(w, "5 CLS");
               Key(w, Qt::Key_Return);
               Key(w, Qt::Key_F8);
               EXPECT_EQ(Read(palmtop_.path() / "BASIC" / "NEWPROG.BAS"), "5 CLS\r\n10 PRINT \"PC\"\r\n");
               w.close();
             }});
  EXPECT_EQ(Read(pc_.path() / "NEWPROG.BAS"), "5 CLS\r\n10 PRINT \"PC\"\r\n");
}

// Runs `act` on the first modal dialog of type D once it shows (polled every 10 ms, for at
// most 5 s).
template <typename D>
void WhenModal(std::function<void(D*)> act, int triesLeft = 500) {
  QTimer::singleShot(10, [act, triesLeft] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()); d && d->isVisible()) return act(d);
    if (triesLeft > 0) return WhenModal<D>(act, triesLeft - 1);
    ADD_FAILURE() << "the dialog did not show";
  });
}

// The second keys of the table in the real window: Ctrl+Insert copies, Shift+Insert
// pastes, Shift+Delete cuts, Alt+Backspace undoes.
TEST_F(ProgEditWindowTest, TheAlternateClipboardAndUndoKeysWork) {
  std::ofstream(pc_.path() / "KEYS.BAS", std::ios::binary) << "AB\r\n";
  window_->View().RefreshPane(Side::Pc);
  window_->Form().Sync();
  const auto text = [](ProgEditWindow& w) {
    std::string buffer(static_cast<size_t>(SendMessage(w.Memo()->Handle(), WM_GETTEXTLENGTH, 1, 0)), '\0');
    buffer.resize(
        static_cast<size_t>(SendMessage(w.Memo()->Handle(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()))));
    return buffer;
  };
  boxes_.Answer(IDNO);  // do not save
  EditWithF4(Side::Pc, "KEYS.BAS", {[&](ProgEditWindow& w) {
               Key(w, Qt::Key_End);
               Key(w, Qt::Key_Left, Qt::ShiftModifier);
               Key(w, Qt::Key_Insert, Qt::ControlModifier);
               Key(w, Qt::Key_End);
               Key(w, Qt::Key_Insert, Qt::ShiftModifier);
               EXPECT_EQ(text(w), "ABB\r\n");
               Key(w, Qt::Key_Backspace, Qt::AltModifier);
               EXPECT_EQ(text(w), "AB\r\n");
               Key(w, Qt::Key_End);
               Key(w, Qt::Key_Left, Qt::ShiftModifier);
               Key(w, Qt::Key_Delete, Qt::ShiftModifier);
               EXPECT_EQ(text(w), "A\r\n");
               w.close();
             }});
  std::vector<std::string> texts;
  for (const MessageBoxRecorder::Box& box : boxes_.Boxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, std::vector<std::string>{"Do you want to save changes?"});
}

// The File menu's printing commands in the real editor window: Print Preview shows the
// file's page, Page Layout saves what is typed into dialog 142.
TEST_F(ProgEditWindowTest, PrintPreviewAndPageLayoutFromTheFileMenu) {
  std::ofstream(pc_.path() / "PROG.BAS", std::ios::binary) << "10 PRINT \"PC\"\r\n20 END\r\n";
  window_->View().RefreshPane(Side::Pc);
  window_->Form().Sync();
  int previewPages = -1;
  bool layoutShown = false;
  EditWithF4(Side::Pc, "PROG.BAS", {[&](ProgEditWindow& w) {
               QMenu* file = w.MenuBar()->actions().front()->menu();
               emit file->aboutToShow();
               std::map<unsigned, QAction*> items;
               for (QAction* item : file->actions()) items[CommandOf(item)] = item;
               emit file->aboutToHide();
               for (unsigned command : {res::ID_EDITOR_PRINT, res::ID_EDITOR_PRINT_PREVIEW, res::ID_EDITOR_PAGE_LAYOUT,
                                        res::ID_EDITOR_PRINT_SETUP}) {
                 ASSERT_TRUE(items.count(command)) << command;
                 EXPECT_TRUE(items[command]->isEnabled()) << command;
               }
               WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
                 if (auto* pages = dialog->findChild<QPrintPreviewWidget*>()) previewPages = pages->pageCount();
                 dialog->reject();
               });
               items[res::ID_EDITOR_PRINT_PREVIEW]->trigger();
               WhenModal<ResourceDialog>([&](ResourceDialog* dialog) {
                 layoutShown = dialog->windowTitle() == "Page Setup";
                 auto* header = dialog->Control<QLineEdit>(res::IDC_HEADER);
                 header->selectAll();
                 QTest::keyClicks(header, "&f&r");
                 QTest::mouseClick(dialog->Control<QPushButton>(res::IDC_OK), Qt::LeftButton);
               });
               items[res::ID_EDITOR_PAGE_LAYOUT]->trigger();
               w.close();
             }});
  EXPECT_EQ(previewPages, 1);
  EXPECT_TRUE(layoutShown);
  EXPECT_EQ(GetPrivateProfileString("Print", "Header", "", ini_), "&f&r");
  EXPECT_EQ(GetPrivateProfileInt("Print", "LeftMargin", 0, ini_), 100) << "the dialog's default, saved";
}

// The vertical thumb of the control's window is the cursor line: at the top as a long file
// opens, one step down after Down, at the end after Ctrl+End. A file shorter than the window
// has the bar disabled and shows no thumb position (a faint disabled thumb at the top read as
// a thumb at the bottom).
TEST_F(ProgEditWindowTest, TheVerticalThumbFollowsTheCursorLine) {
  std::string longFile;
  for (int line = 1; line <= 60; ++line) longFile += std::to_string(line * 10) + " PRINT\r\n";
  std::ofstream(pc_.path() / "LONG.BAS", std::ios::binary) << longFile;
  std::ofstream(pc_.path() / "SHORT.BAS", std::ios::binary) << "10 PRINT\r\n20 END\r\n";
  window_->View().RefreshPane(Side::Pc);
  window_->Form().Sync();
  using Bar = std::array<int, 4>;  // enabled, value, minimum, maximum of the Qt bar
  std::vector<Bar> seen;
  const auto look = [&](ProgEditWindow& w) {
    QApplication::processEvents();
    const QScrollBar* bar = w.Memo()->ScrollBar(SB_VERT);
    seen.push_back({bar->isEnabled(), bar->value(), bar->minimum(), bar->maximum()});
  };
  EditWithF4(Side::Pc, "LONG.BAS", {look, [&](ProgEditWindow& w) {
                                      Key(w, Qt::Key_Down);
                                      look(w);
                                      Key(w, Qt::Key_End, Qt::ControlModifier);
                                      look(w);
                                      w.close();
                                    }});
  EditWithF4(Side::Pc, "SHORT.BAS", {[&](ProgEditWindow& w) {
               look(w);
               w.close();
             }});
  EXPECT_EQ(seen, (std::vector<Bar>{{1, 0, 0, 60}, {1, 1, 0, 60}, {1, 60, 0, 60}, {0, 0, 0, 0}}));
}

// SIGTERM while the editor is open ends it and then the program's frame, as Exit does,
// without the question about unsaved changes (nobody may be there to answer it): what was
// typed is dropped and the user's file is left as it was.
TEST_F(ProgEditWindowTest, ATerminationSignalEndsTheEditorKeepingTheFileAsItWas) {
  const std::string original = "10 PRINT\r\n20 END\r\n";
  std::ofstream(pc_.path() / "SIGNAL.BAS", std::ios::binary) << original;
  window_->View().RefreshPane(Side::Pc);
  window_->Form().Sync();
  const ExitOnSignals exits([this] { EndAsExitDoes(frame_); });
  bool ended = false;
  EditWithF4(Side::Pc, "SIGNAL.BAS", {[&](ProgEditWindow& w) {
               Keys(w, "5 CLS");
               Key(w, Qt::Key_Return);
               const QPointer<ProgEditWindow> window(&w);  // deleted once the editor ended
               ::raise(SIGTERM);
               for (int i = 0; i < 200 && window && window->isVisible(); ++i) QTest::qWait(10);
               ended = !window || !window->isVisible();
             }});
  EXPECT_TRUE(ended);
  EXPECT_FALSE(frame_.isVisible());
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_EQ(Read(pc_.path() / "SIGNAL.BAS"), original);
}

}  // namespace
}  // namespace vd::ui
