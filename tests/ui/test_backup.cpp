// The Qt dialogs of Backup HP and Restore HP with real key and mouse events, and the
// progress window over a real backup against the emulator (its line paced at 38400 bit/s,
// 2048-byte blocks, so the window shows every block and takes a Cancel click in the middle).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "backup/commands.h"
#include "backup/format.h"
#include "fileops/dialogs.h"
#include "resources/ids.h"
#include "ui/backup/backupdialogs.h"
#include "ui/platform/qteventhost.h"
#include "ui/resources/qtdialogs.h"
#include "view/test_tessel_fixture.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;
using ui::ResourceDialog;

std::string Text(const ResourceDialog& d, unsigned id) { return d.Control<QLabel>(id)->text().toStdString(); }

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string.
std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `step` once the dialog's event loop runs.
void Later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

TEST(BackupDialogsUi, BackupDialogTakesTypedTextsAndTheClickedDrive) {
  ui::QtBackupDialogs dialogs(nullptr, 0);
  // The dialog starts from drive 2, which is C, with compression on. The clicks below must turn
  // these into drive 0, which is A, and compression off.
  CBackupDlg logic(2, true);
  bool checked = false;
  // onShow only queues the input. The steps run once the dialog's event loop is going, while
  // Backup() is still waiting for its result.
  dialogs.onShow = [&](ResourceDialog& d) {
    Later([&] {
      auto* description = d.Control<QLineEdit>(res::IDC_BACKUP_DESCRIPTION);
      auto* password = d.Control<QLineEdit>(res::IDC_PASSWORD);
      // The initial state is taken before any input and checked after the dialog has closed, as
      // the controls belong to the open dialog.
      checked = d.Control<QRadioButton>(res::IDC_DRIVE_C)->isChecked() &&
                d.Control<QCheckBox>(res::IDC_COMPRESS)->isChecked() && description->maxLength() == 80 &&
                password->maxLength() == 16 && password->echoMode() == QLineEdit::Password;
      QTest::keyClicks(description, "Before the reset");
      QTest::keyClicks(password, "secret");
      // Clicks on the buttons' indicators.
      for (QWidget* w : {d.Control(res::IDC_DRIVE_A), d.Control(res::IDC_COMPRESS)})
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
      QTest::mouseClick(d.Control<QPushButton>(res::IDC_OK), Qt::LeftButton);
    });
  };
  ASSERT_TRUE(dialogs.Backup(logic));
  EXPECT_TRUE(checked);
  EXPECT_EQ(logic.description, "Before the reset");
  EXPECT_EQ(logic.password, "secret");
  EXPECT_EQ(logic.drive, 0);
  EXPECT_FALSE(logic.compress);
  // Escape cancels.
  dialogs.onShow = [](ResourceDialog& d) { Later([&d] { QTest::keyClick(&d, Qt::Key_Escape); }); };
  EXPECT_FALSE(dialogs.Backup(logic));
}

TEST(BackupDialogsUi, RestoreDialogHidesThePasswordRowAndStaysOpenOnAWrongPassword) {
  // Records the message boxes instead of showing them, so a wrong password does not stop the test
  // at a modal box.
  MessageBoxRecorder boxes;
  ui::QtBackupDialogs dialogs(nullptr, 0);
  BackupHeader h;
  h.drive = 1;
  h.description = "Weekly";
  h.time = 1000000000;
  {
    // The header has no password yet, so the dialog hides both the edit and its label, and Return
    // accepts at once.
    CRestoreDlg logic(h);
    bool hidden = false;
    dialogs.onShow = [&](ResourceDialog& d) {
      Later([&] {
        hidden = d.Control(res::IDC_PASSWORD)->isHidden() && d.Control(res::IDC_PASSWORD_LABEL)->isHidden() &&
                 d.Control<QRadioButton>(res::IDC_DRIVE_B)->isChecked() &&
                 Text(d, res::IDC_BACKUP_DESCRIPTION) == "Weekly" &&
                 Text(d, res::IDC_BACKUP_TIME) == BackupTimeText(h.time);
        QTest::keyClick(&d, Qt::Key_Return);
      });
    };
    EXPECT_TRUE(dialogs.Restore(logic));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(boxes.Count(), 0u);
  }
  // From here on the header carries a password, and a new dialog object is made from it to show
  // the password row.
  ASSERT_TRUE(h.SetPassword("secret", 77));
  CRestoreDlg logic(h);
  bool stayed = false, mnemonic = false;
  dialogs.onShow = [&](ResourceDialog& d) {
    Later([&] {
      auto* password = d.Control<QLineEdit>(res::IDC_PASSWORD);
      // Alt+P of the label "&Password:" takes the focus to the edit.
      d.activateWindow();
      // Qt handles mnemonics as shortcuts, which need an active window. If the window does not
      // become active, the flag stays false and the test fails below.
      if (QTest::qWaitForWindowActive(&d)) {
        // The focus is first moved to another control, so that finding it on the edit afterwards
        // is the work of Alt+P.
        d.Control(res::IDC_DRIVE_A)->setFocus();
        QTest::keyClick(&d, Qt::Key_P, Qt::AltModifier);
        mnemonic = password->hasFocus();
      }
      QTest::keyClicks(password, "wrong");
      QTest::mouseClick(d.Control<QPushButton>(res::IDC_OK), Qt::LeftButton);
      // Sampled between the two attempts: the first OK must leave the dialog open, and the second
      // one closes it.
      stayed = d.isVisible() && !password->isHidden();
      password->clear();
      QTest::keyClicks(password, "secret");
      QTest::mouseClick(d.Control<QPushButton>(res::IDC_OK), Qt::LeftButton);
    });
  };
  EXPECT_TRUE(dialogs.Restore(logic));
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(mnemonic);
  // Exactly one box: the wrong password brings it up, the right one does not.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Invalid Password!");
}

// The front end's dialogs with the file dialogs answered by the test.
class WatchedWindow : public ui::QtBackupProgressWindow {
 public:
  std::function<void(ResourceDialog&)> onBytes;
  // The base class updates the labels first, so the callback reads the new totals. It is skipped
  // when there is no dialog.
  void ShowBytes(std::uint32_t bytes) override {
    QtBackupProgressWindow::ShowBytes(bytes);
    if (onBytes && Dialog()) onBytes(*Dialog());
  }
};

// Answers the questions that come before a backup without user input: the options are accepted
// unchanged and the file name is the one set in advance. Only the progress window is real,
// replaced by its watched version.
class TestBackupDialogs : public ui::QtBackupDialogs {
 public:
  using QtBackupDialogs::QtBackupDialogs;
  std::string file;
  WatchedWindow watched;
  BackupProgressWindow* Progress() override { return &watched; }
  bool Backup(CBackupDlg&) override { return true; }
  std::optional<std::string> SaveFile(const std::string&, const std::string&) override { return file; }
};

// Stands in for the file operation dialogs that the view needs to be given; each question is
// answered as cancelled.
class NoLists : public FileOpsDialogs {
 public:
  bool Rename(CRenameDlg&) override { return false; }
  bool MakeDir(CMakeDirDlg&) override { return false; }
  bool Search(CSearchDlg&) override { return false; }
  void NameList(CNameListDlg&) override {}
};

// The event host is declared before the object that installs it, so it is constructed first and
// destroyed last, and the installed host stays valid throughout.
class BackupProgressUi : public TesselFixture {
 protected:
  ui::QtEventHost host_;
  ScopedEventHost hostInstalled_{host_};
};

TEST_F(BackupProgressUi, WindowFollowsARealBackupAndItsCancelStopsIt) {
  WriteFile(palmtop_ / "A.TXT", "small");
  WriteFile(palmtop_ / "BIG.BIN", std::string(4500, 'x'));
  // An existing file under the target name tells the outcomes apart: a finished backup replaces it
  // and a cancelled one must leave it.
  WriteFile(pc_ / "HP200_C.VBK", "older backup");
  MakeView();
  NoLists lists;
  view_->SetOpsDialogs(&lists);
  emulator_ = std::make_unique<vdtest::Emulator>(palmtop_.path(), std::vector<std::string>{"--baud", "38400"});
  // The port speed has to match the emulator's --baud argument, and both are set before the
  // connect command.
  view_->Link().SetPort(MakePortAndSpeed(1, 38400));
  app_.Device = 1;
  app_.Speed = 38400;
  view_->OnCommand(res::ID_CONNECT);
  ASSERT_TRUE(view_->Link().IsConnected());
  TestBackupDialogs dialogs(nullptr, window_);
  dialogs.file = (pc_ / "HP200_C.VBK").string();
  BackupCommands commands(*view_, dialogs);

  // The window as shown after each change of its totals.
  struct Seen {
    std::string caption, file, done, total;
  };
  std::vector<Seen> seen;
  bool cancel = false, escape = false, cancelled = false;
  dialogs.watched.onBytes = [&](ResourceDialog& d) {
    if (!d.isVisible()) return;
    seen.push_back({d.windowTitle().toStdString(), Text(d, res::IDC_PROGRESS_FILE), Text(d, res::IDC_PROGRESS_DONE),
                    Text(d, res::IDC_PROGRESS_TOTAL)});
    // A total above 5 means that A.TXT's 5 bytes are done and BIG.BIN has begun to count. The
    // cancelled flag makes sure that the input is sent only once per run.
    if (cancel && !cancelled && seen.back().file == "BIG.BIN" && std::stoi(seen.back().total) > 5) {
      cancelled = true;
      if (escape)
        QTest::keyClick(&d, Qt::Key_Escape);
      else
        QTest::mouseClick(d.Control<QPushButton>(res::IDC_CANCEL), Qt::LeftButton);
    }
  };
  // The call returns when the run is over; the callback above is entered from within it.
  commands.OnBackup();
  ASSERT_FALSE(seen.empty());
  for (const Seen& s : seen) EXPECT_EQ(s.caption, "Saving file(s)...");
  EXPECT_EQ(seen.back().done, "2 of 2 file(s)");
  // 5 bytes of A.TXT plus 4500 of BIG.BIN, which travels in blocks of 2048, 2048 and 404 bytes.
  EXPECT_EQ(seen.back().total, "4505");
  EXPECT_GT(seen.size(), 3u);  // the total moved block by block
  // The progress dialog must be gone after the run, whether it finished or was cancelled.
  EXPECT_EQ(dialogs.watched.Dialog(), nullptr);
  EXPECT_NE(ReadFileBytes(pc_ / "HP200_C.VBK"), "older backup");

  // Cancel clicked, or Escape, in the middle of BIG.BIN: the run stops after that block,
  // the window closes and the older backup stays.
  cancel = true;
  // The first round clicks the Cancel button and the second presses Escape; both must end in the
  // same state.
  for (const bool key : {false, true}) {
    SCOPED_TRACE(key);
    // The file is written anew each time, because the successful run above has replaced it.
    WriteFile(pc_ / "HP200_C.VBK", "older backup");
    seen.clear();
    escape = key;
    cancelled = false;
    commands.OnBackup();
    EXPECT_TRUE(cancelled);
    // 5 + 2048 = 2053: the cancel takes effect before a second block of BIG.BIN is counted.
    EXPECT_EQ(seen.back().total, "2053");  // A.TXT and the first block of BIG.BIN
    EXPECT_EQ(dialogs.watched.Dialog(), nullptr);
    EXPECT_EQ(ReadFileBytes(pc_ / "HP200_C.VBK"), "older backup");
    // A cancelled run must also leave the palmtop pane in the folder where it started.
    EXPECT_EQ(view_->CurrentPath(Side::Palmtop), "C:\\");
  }
}

}  // namespace
}  // namespace vd::test
