// The view's Backup HP and Restore HP commands on the real two-pane view, against the
// emulator: the dialogs and their settings, the palmtop pane during and after a run, and
// the lists of files not handled.
#include "backup/commands.h"

#include "backup/format.h"
#include "backup/reader.h"
#include "fileops/dialogs.h"
#include "platform/dos.h"
#include "view/test_tessel_fixture.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

// Plays the user in the command's dialogs. A dialog without a script returns false, as if
// cancelled. OpenFile goes through SaveFile, so both give the same answer and record into the same
// lists in the order of the calls.
class ScriptBackupDialogs : public BackupDialogs {
 public:
  std::function<bool(CBackupDlg&)> backup;
  std::function<bool(CRestoreDlg&)> restore;
  std::optional<std::string> file;  // the file dialogs' answer
  std::vector<std::string> proposed, filters;

  bool Backup(CBackupDlg& d) override { return backup && backup(d); }
  bool Restore(CRestoreDlg& d) override { return restore && restore(d); }
  std::optional<std::string> SaveFile(const std::string& p, const std::string& f) override {
    proposed.push_back(p);
    filters.push_back(f);
    return file;
  }
  std::optional<std::string> OpenFile(const std::string& p, const std::string& f) override { return SaveFile(p, f); }
};

class NameLists : public FileOpsDialogs {
 public:
  std::vector<CNameListDlg> shown;
  bool Rename(CRenameDlg&) override { return false; }
  bool MakeDir(CMakeDirDlg&) override { return false; }
  bool Search(CSearchDlg&) override { return false; }
  // Runs the dialog's own start and end code so that its caption and lines are filled in as on
  // screen, then keeps a copy. The copy outlives the call, so its pointer to the caller's names is
  // cleared and tests read only `lines`.
  void NameList(CNameListDlg& d) override {
    d.OnInitDialog();
    d.OnOK(-1);
    shown.push_back(d);
    shown.back().names = nullptr;
  }
};

// The paths are sorted, so tests compare which records a backup holds and not their order; a path
// recorded twice would still show up.
std::vector<std::string> RecordPaths(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  BackupReader reader(in);
  EXPECT_EQ(reader.ReadHeader(), BackupStatus::kOk);
  std::vector<std::string> paths;
  BackupRecord r;
  while (reader.NextRecord(r)) paths.push_back(r.path);
  std::sort(paths.begin(), paths.end());
  return paths;
}

class BackupCommandsTest : public TesselFixture {
 protected:
  // CanRun is checked on both sides of Connect because the commands need a connected palmtop. The
  // default script accepts the backup dialog unchanged but for a description with an umlaut, which
  // the restore test expects back intact.
  void SetUp() override {
    TesselFixture::SetUp();
    WriteFile(palmtop_ / "AUTOEXEC.BAT", "@ECHO OFF\r\n");
    WriteFile(palmtop_ / "_DAT" / "NOTES.TXT", "notes");
    WriteFile(palmtop_ / "_DAT" / "DATA.BIN", std::string(5000, 'd'));
    MakeView();
    view_->SetOpsDialogs(&lists_);
    commands_ = std::make_unique<BackupCommands>(*view_, backupDialogs_);
    EXPECT_FALSE(commands_->CanRun());
    Connect();
    EXPECT_TRUE(commands_->CanRun());
    backupDialogs_.backup = [](CBackupDlg& d) {
      d.description = "Vor dem Zurücksetzen";
      return true;
    };
    backupDialogs_.file = (pc_ / "HP200_C.VBK").string();
  }
  // The commands refer to the view, so they go before the base class takes the fixture down.
  void TearDown() override {
    commands_.reset();
    TesselFixture::TearDown();
  }

  ScriptBackupDialogs backupDialogs_;
  NameLists lists_;
  std::unique_ptr<BackupCommands> commands_;
};

TEST_F(BackupCommandsTest, PaneReturnsToItsDirectoryAndTreeAfterABackup) {
  for (const bool tree : {false, true}) {
    SCOPED_TRACE(tree);
    ASSERT_TRUE(view_->ChangeDirAndShow(Side::Palmtop, "C:\\_DAT"));
    view_->RefreshPane(Side::Palmtop);
    if (tree) view_->SetTreeMode(Side::Palmtop, true);
    std::vector<std::string> shown;
    commands_->OnBackup();
    EXPECT_EQ(view_->CurrentPath(Side::Palmtop), "C:\\_DAT");
    EXPECT_EQ(view_->InTreeMode(Side::Palmtop), tree);
    if (tree) view_->SetTreeMode(Side::Palmtop, false);
    // The pane stood in C:\_DAT, yet the root's file is included, and the folder has a record of
    // its own. Both passes write to the same file, and the second finds the same four records, so
    // a new backup replaces the old one.
    EXPECT_EQ(RecordPaths(pc_ / "HP200_C.VBK"),
              (std::vector<std::string>{"C:\\AUTOEXEC.BAT", "C:\\_DAT", "C:\\_DAT\\DATA.BIN", "C:\\_DAT\\NOTES.TXT"}));
  }
  // The proposed name is in the PC pane's folder; the filter is string 130.
  EXPECT_EQ(backupDialogs_.proposed[0], DosToHostPath(view_->CurrentPath(Side::Pc)).value() + "/HP200_C.VBK");
  EXPECT_EQ(backupDialogs_.filters[0], "Vardel (*.VBK)|*.VBK||");
  EXPECT_TRUE(lists_.shown.empty());
}

TEST_F(BackupCommandsTest, AFilterInThePaneLeavesNothingOut) {
  app_.Filter = "*.TXT";
  ASSERT_TRUE(view_->ChangeDirAndShow(Side::Palmtop, "C:\\_DAT"));
  view_->RefreshPane(Side::Palmtop);
  ASSERT_EQ(LineOf(Side::Palmtop, "DATA.BIN"), -1);  // the pane hides it
  // The backup must make its own list of the drive: if it took the pane's lines, DATA.BIN would be
  // missing without any message.
  commands_->OnBackup();
  EXPECT_EQ(RecordPaths(pc_ / "HP200_C.VBK"),
            (std::vector<std::string>{"C:\\AUTOEXEC.BAT", "C:\\_DAT", "C:\\_DAT\\DATA.BIN", "C:\\_DAT\\NOTES.TXT"}));
}

TEST_F(BackupCommandsTest, DialogSettingsAndTheListOfFilesNotSaved) {
  app_.BackupDrive = 7;  // no drive: A: is offered
  app_.Compressed = 1;
  int offered = -1;
  bool compressOffered = false;
  backupDialogs_.backup = [&](CBackupDlg& d) {
    offered = d.drive;
    compressOffered = d.compress;
    // The choices differ from what was offered, so the checks below can tell that they were stored
    // in the settings after OK: BackupDrive goes from 7 to 2 and Compressed from 1 to 0.
    d.drive = 2;
    d.compress = false;
    return true;
  };
  // The fault is an option of the emulator's start, so the running one is replaced and the link is
  // made anew.
  view_->Link().Disconnect();
  emulator_.reset();
  StartEmulator({"--fault", "t11#2:status"});
  view_->OnCommand(res::ID_CONNECT);
  ASSERT_TRUE(view_->Link().IsConnected());
  // The answers are used up in order, one for each message box, so they have to be queued before
  // the command runs.
  boxes_.Answer({IDOK, IDIGNORE});  // the adapter's message, then Abort/Retry/Ignore
  commands_->OnBackup();
  EXPECT_EQ(offered, 0);
  EXPECT_TRUE(compressOffered);
  EXPECT_EQ(app_.BackupDrive, 2);
  EXPECT_EQ(app_.Compressed, 0);
  ASSERT_EQ(lists_.shown.size(), 1u);
  EXPECT_EQ(lists_.shown[0].ShownCaption(), "List of files not saved");
  EXPECT_TRUE(lists_.shown[0].hideCancel);
  ASSERT_EQ(lists_.shown[0].lines.size(), 1u);
  // Which file fails is not fixed here. Its name is taken from the list and then checked against
  // the other two places: it must be absent from the backup, leaving 4 - 1 = 3 records, and named
  // in the message.
  const std::string skipped = lists_.shown[0].lines[0];
  const std::vector<std::string> saved = RecordPaths(pc_ / "HP200_C.VBK");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), skipped), 0);
  EXPECT_EQ(saved.size(), 3u);
  bool asked = false;
  for (const auto& b : boxes_.Boxes()) asked = asked || b.text == "Could not open " + skipped;
  EXPECT_TRUE(asked);
}

TEST_F(BackupCommandsTest, RestoreOfDriveCToDriveAAsksFirst) {
  commands_->OnBackup();
  vdtest::TempDir driveA;
  view_->Link().Disconnect();
  emulator_.reset();
  StartEmulator({"--drive", "A=" + driveA.path().string()});
  view_->OnCommand(res::ID_CONNECT);
  ASSERT_TRUE(view_->Link().IsConnected());
  // A: holds AUTOEXEC.BAT already; No keeps it and lists it.
  WriteFile(driveA / "AUTOEXEC.BAT", "kept");
  boxes_.Answer(IDNO);
  int tries = 0;
  // The dialog starts with the drive in the backup's header, 2 for C:, and choosing 0 for A: is
  // what brings up the warning. The first OnOK gets IDCANCEL and returns false, the second gets
  // IDOK and returns true, hence two tries.
  backupDialogs_.restore = [&](CRestoreDlg& d) {
    EXPECT_FALSE(d.PasswordShown());
    EXPECT_EQ(d.Description(), "Vor dem Zurücksetzen");
    EXPECT_EQ(d.drive, 2);
    d.drive = 0;
    // Cancel in the warning keeps the dialog open; OK goes on.
    while (!d.OnOK([&](unsigned id, unsigned flags) {
      EXPECT_EQ(id, res::IDS_DRIVE_DIFFERS);
      // The low four bits of the flags hold the set of buttons; masking leaves the icon and other
      // style bits out of the comparison.
      EXPECT_EQ(flags & 0xF, MB_OKCANCEL);
      return ++tries == 1 ? IDCANCEL : IDOK;
    })) {
    }
    return true;
  };
  commands_->OnRestore();
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(backupDialogs_.filters.back(), "Vardel (*.VBK)|*.VBK|All files (*.*)|*.*|");
  EXPECT_TRUE(fs::exists(driveA / "_DAT" / "DATA.BIN"));
  EXPECT_EQ(boxes_.Boxes().back().text, "File A:\\AUTOEXEC.BAT already exists.\nOverwrite?");
  EXPECT_EQ(boxes_.Boxes().back().caption, "Confirmation");
  std::ifstream kept(driveA / "AUTOEXEC.BAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  ASSERT_EQ(lists_.shown.size(), 1u);
  EXPECT_EQ(lists_.shown[0].ShownCaption(), "List of files not restored");
  // The skipped file is listed under the path it would have been written to, on A:, and not under
  // the C: path stored in the backup.
  EXPECT_EQ(lists_.shown[0].lines, std::vector<std::string>{"A:\\AUTOEXEC.BAT"});
  EXPECT_EQ(view_->CurrentPath(Side::Palmtop), "C:\\");
}

TEST(RestoreDialogTest, PasswordRowAndWrongPassword) {
  BackupHeader h;
  h.drive = 2;
  h.time = 0;
  EXPECT_FALSE(CRestoreDlg(h).PasswordShown());
  ASSERT_TRUE(h.SetPassword("Geheim", 1234));
  CRestoreDlg d(h);
  EXPECT_TRUE(d.PasswordShown());
  std::vector<unsigned> boxes;
  // The box answers IDOK each time, which shows that a wrong password cannot be confirmed away as
  // the drive warning can.
  const auto box = [&](unsigned id, unsigned) {
    boxes.push_back(id);
    return IDOK;
  };
  // The match is exact: an empty entry, another case and a trailing blank are all refused.
  for (const char* wrong : {"", "geheim", "Geheim "}) {
    d.password = wrong;
    EXPECT_FALSE(d.OnOK(box)) << wrong;
  }
  d.password = "Geheim";
  // The drive is still the header's own, so no drive warning is added and `boxes` stays at the
  // three password messages.
  EXPECT_TRUE(d.OnOK(box));
  EXPECT_EQ(boxes,
            (std::vector<unsigned>{res::IDS_INVALID_PASSWORD, res::IDS_INVALID_PASSWORD, res::IDS_INVALID_PASSWORD}));
  // The time as "%d.%m.%y %H:%M " in local time.
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026. With tm_isdst at -1
  // mktime works out summer time itself, and as both directions use local time the text is the
  // same in any time zone.
  tm.tm_year = 126;
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_isdst = -1;
  EXPECT_EQ(BackupTimeText(static_cast<std::uint32_t>(std::mktime(&tm))), "07.03.26 09:05 ");
}

TEST(BackupDialogTest, TextsBecomeOemOrAreRefused) {
  CBackupDlg d(1, false);
  EXPECT_EQ(d.drive, 1);
  EXPECT_FALSE(d.compress);
  std::string error;
  d.description = "Grüße";
  d.password = "Paß";
  ASSERT_TRUE(d.OnOK(error));
  // The last letter is written as \x65 because a plain "e" after \xE1 is a hex digit and would be
  // read as part of that escape.
  EXPECT_EQ(d.DescriptionOem(), "Gr\x81\xE1\x65");
  EXPECT_EQ(d.PasswordOem(), "Pa\xE1");
  // One case for each reason to refuse: a character with no OEM equivalent, a description of 81
  // characters and a password of 17. The dialog has to report a text each time and stay open.
  for (const auto& [description, password] :
       {std::pair<std::string, std::string>{"€", ""}, {std::string(81, 'x'), ""}, {"", std::string(17, 'p')}}) {
    d.description = description;
    d.password = password;
    EXPECT_FALSE(d.OnOK(error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace vd::test
