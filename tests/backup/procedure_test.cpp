// Backup and restore of a palmtop drive against the emulator on a pseudo-terminal, with
// real backup files in temporary folders.
#include <sys/resource.h>

#include <csignal>

#include "procedure_fixture.h"

namespace vd::test {
namespace {

TEST_F(ProcedureTest, RootOnlyDriveGivesHeaderThreeRecordsAndCount) {
  WriteFile(palmtop_ / "A.TXT", FromText("first"));
  WriteFile(palmtop_ / "B.BIN", RandomBytes(3000, 1));
  WriteFile(palmtop_ / "C.TXT", {});
  Connect();
  const RunOutcome out = Backup(pc_ / "HP200_C.VBK");
  ASSERT_EQ(out.status, RunOutcome::Status::kFinished) << ::testing::PrintToString(view_.errors);
  BackupHeader h;
  const std::vector<Entry> records = Records(pc_ / "HP200_C.VBK", &h);
  EXPECT_EQ(h.fileCount, 3u);
  EXPECT_EQ(h.drive, 2);
  EXPECT_EQ(h.description, "test");
  std::vector<Entry> expected = {
      {"C:\\A.TXT", false, FromText("first")}, {"C:\\B.BIN", false, RandomBytes(3000, 1)}, {"C:\\C.TXT", false, {}}};
  std::vector<Entry> sorted = records;
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
  EXPECT_EQ(sorted, expected);
  EXPECT_EQ(view_.done.back(), "3 of 3 file(s)");
  EXPECT_EQ(view_.runs, (std::vector<std::string>{"1 of 3 file(s)", "2 of 3 file(s)", "3 of 3 file(s)", "end"}));
  // Nothing else is left beside the backup.
  EXPECT_EQ(FolderNames(pc_.path()), std::vector<std::string>{"HP200_C.VBK"});
}

TEST_F(ProcedureTest, WholeDriveBacksUpAndRestoresOntoAnEmptyDriveByteExact) {
  for (const bool compressed : {true, false}) {
    SCOPED_TRACE(compressed);
    // The demo drive of the source tree, with more files and folders of the kinds that
    // matter (empty ones, several pieces, random bytes).
    vdtest::TempDir source;
    fs::copy(fs::path(std::getenv("VARDEL_SOURCE_DIR")) / "demo" / "palmtop" / "C", source.path(),
             fs::copy_options::recursive);
    MakeDemo(source.path());
    std::size_t files = 0, folders = 0;
    for (const auto& [path, bytes] : Tree(source.path())) (path.ends_with("/") ? folders : files) += 1;
    fs::remove_all(palmtop_.path());
    fs::copy(source.path(), palmtop_.path(), fs::copy_options::recursive);
    Connect();
    const fs::path file = pc_ / (compressed ? "Z.VBK" : "S.VBK");
    const RunOutcome saved = Backup(file, compressed);
    ASSERT_EQ(saved.status, RunOutcome::Status::kFinished) << ::testing::PrintToString(view_.errors);
    EXPECT_EQ(saved.files, files);
    BackupHeader header;
    std::size_t directoryRecords = 0;
    for (const Entry& e : Records(file, &header)) directoryRecords += e.directory;
    EXPECT_EQ(directoryRecords, folders);
    EXPECT_EQ(header.fileCount, files);
    EXPECT_EQ(header.compressed, compressed ? 1 : 0);
    link_->Disconnect();
    emulator_.reset();

    fs::remove_all(palmtop_.path());
    fs::create_directories(palmtop_.path());
    Connect();
    const RunOutcome restored = Restore(file);
    ASSERT_EQ(restored.status, RunOutcome::Status::kFinished) << ::testing::PrintToString(view_.errors);
    EXPECT_TRUE(restored.notHandled.empty());
    EXPECT_EQ(Tree(palmtop_.path()), Tree(source.path()));
    link_->Disconnect();
    emulator_.reset();
  }
}

TEST_F(ProcedureTest, BranchOrderFollowsTheTreeScan) {
  // Listing order of the emulator is the host's; the deeper level comes reversed.
  MakeDemo(palmtop_.path());
  Connect();
  FileList listed;
  ASSERT_TRUE(drive_->ChangeDir("C:\\BASIC\\GAMES").Ok());
  ASSERT_TRUE(drive_->List(listed).Ok());
  std::vector<std::string> deeper;
  for (const FileEntry& e : listed)
    if (e.IsDirectory() && EntryFileName(e) != "..") deeper.push_back("C:\\BASIC\\GAMES\\" + EntryFileName(e));
  ASSERT_EQ(deeper.size(), 2u);
  ASSERT_EQ(Backup(pc_ / "O.VBK").status, RunOutcome::Status::kFinished);
  std::vector<std::string> dirs;
  for (const Entry& e : Records(pc_ / "O.VBK"))
    if (e.directory && e.path.starts_with("C:\\BASIC\\GAMES\\")) dirs.push_back(e.path);
  EXPECT_EQ(dirs, (std::vector<std::string>{deeper[1], deeper[0]}));
}

TEST_F(ProcedureTest, UnreadableFileAnswers) {
  // The second file opened cannot be read: Ignore lists it and leaves no record, Retry
  // reads it again, Abort stops the run and keeps no backup.
  struct Case {
    int answer;
    RunOutcome::Status status;
    std::size_t records;
    std::size_t listed;
  };
  for (const Case c :
       {Case{IDIGNORE, RunOutcome::Status::kFinished, 2, 1}, Case{IDRETRY, RunOutcome::Status::kFinished, 3, 0},
        Case{IDABORT, RunOutcome::Status::kCancelled, 0, 0}}) {
    SCOPED_TRACE(c.answer);
    WriteFile(palmtop_ / "A.TXT", FromText("a"));
    WriteFile(palmtop_ / "B.TXT", FromText("b"));
    WriteFile(palmtop_ / "C.TXT", FromText("c"));
    Connect({"--fault", "t11#2:status"});
    view_ = ScriptView();
    view_.readAnswers = {c.answer};
    const fs::path file = pc_ / "U.VBK";
    const RunOutcome out = Backup(file);
    EXPECT_EQ(out.status, c.status);
    ASSERT_EQ(view_.asked.size(), 1u);
    EXPECT_EQ(out.notHandled.size(), c.listed);
    if (c.listed) {
      EXPECT_EQ(out.notHandled[0], view_.asked[0]);
    }
    if (c.status == RunOutcome::Status::kFinished) {
      const std::vector<Entry> records = Records(file);
      EXPECT_EQ(records.size(), c.records);
      if (c.listed) {
        for (const Entry& e : records) EXPECT_NE(e.path, view_.asked[0]);
      }
    } else {
      EXPECT_FALSE(fs::exists(file));
    }
    fs::remove(file);
    link_->Disconnect();
    emulator_.reset();
  }
}

TEST_F(ProcedureTest, FailedRunKeepsTheOlderBackupByteForByte) {
  // Cancel in the middle of a file, a directory whose listing fails, a backup file that
  // cannot grow (a full disk) and a file whose path the format cannot hold: the older
  // backup of the same name stays as it was, nothing is left beside it, and the error says
  // what happened.
  struct Case {
    const char* name;
    std::vector<std::string> faults;
    bool cancel;
    bool full;
    const char* error;  // part of the error shown; null: none
    bool deep = false;  // a file 132 characters deep: 13 folders of 8 letters, a 12-letter name
  };
  const Case cases[] = {
      {"cancel", {}, true, false, nullptr},
      {"listing", {"--fault", "t9#4:status"}, false, false, "Cannot read the directory C:\\"},
      {"full disk", {}, false, true, "Write error occurred."},
      {"path too long", {}, false, false, "LONGNAME.TXT in the backup: its palmtop path is longer than 127", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(palmtop_.path());
    MakeDemo(palmtop_.path());
    if (c.deep) {
      fs::path deep = palmtop_.path();
      for (int i = 0; i < 13; ++i) deep /= "DDDDDDDD";
      fs::create_directories(deep);
      WriteFile(deep / "LONGNAME.TXT", FromText("deep"));
    }
    const Bytes older = RandomBytes(777, 9);
    WriteFile(pc_ / "HP200_C.VBK", older);
    Connect(c.faults);
    view_ = ScriptView();
    if (c.cancel)
      view_.cancelWhen = [](const std::string& f, std::uint32_t bytes) { return f == "BIG.BIN" && bytes > 0; };
    // Files of this process cannot grow past 16 KiB (the emulator runs on unlimited).
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    if (c.full) {
      const rlimit small{16384, saved.rlim_max};
      setrlimit(RLIMIT_FSIZE, &small);
    }
    const RunOutcome out = Backup(pc_ / "HP200_C.VBK");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(out.status, RunOutcome::Status::kFinished);
    EXPECT_EQ(ReadFile(pc_ / "HP200_C.VBK"), older);
    EXPECT_EQ(FolderNames(pc_.path()), std::vector<std::string>{"HP200_C.VBK"});
    if (c.error) {
      ASSERT_FALSE(view_.errors.empty());
      EXPECT_NE(view_.errors.back().find(c.error), std::string::npos) << view_.errors.back();
    }
    if (link_->IsConnected()) link_->Disconnect();
    emulator_.reset();
  }
}

TEST_F(ProcedureTest, RestoreOfDriveCOntoDriveAWritesEveryPathWithA) {
  vdtest::TempDir driveA;
  MakeDemo(palmtop_.path());
  Connect();
  ASSERT_EQ(Backup(pc_ / "C.VBK").status, RunOutcome::Status::kFinished);
  link_->Disconnect();
  emulator_.reset();
  Connect({"--drive", "A=" + driveA.path().string()});
  const std::map<std::string, Bytes> before = Tree(palmtop_.path());
  view_ = ScriptView();
  const RunOutcome out = Restore(pc_ / "C.VBK", 'A');
  ASSERT_EQ(out.status, RunOutcome::Status::kFinished) << ::testing::PrintToString(view_.errors);
  EXPECT_EQ(Tree(driveA.path()), before);
  EXPECT_EQ(Tree(palmtop_.path()), before);  // drive C untouched
  for (const std::string& d : view_.directories) EXPECT_EQ(d[0], 'A') << d;
}

TEST_F(ProcedureTest, RestoreOverExistingFiles) {
  // Yes replaces the file and counts it once; No keeps it and lists it; Cancel stops
  // the restore there, keeping what was restored before.
  WriteFile(palmtop_ / "A.TXT", FromText("new a"));
  WriteFile(palmtop_ / "B.TXT", FromText("new b"));
  WriteFile(palmtop_ / "C.TXT", FromText("new c"));
  Connect();
  ASSERT_EQ(Backup(pc_ / "R.VBK").status, RunOutcome::Status::kFinished);
  std::vector<std::string> order;
  for (const Entry& e : Records(pc_ / "R.VBK")) order.push_back(e.path.substr(3));
  struct Case {
    int answer;
    RunOutcome::Status status;
    const char* second;  // B's... the second file's contents afterwards
    bool thirdWritten;
  };
  for (const Case c :
       {Case{IDYES, RunOutcome::Status::kFinished, "new", true}, Case{IDNO, RunOutcome::Status::kFinished, "old", true},
        Case{IDCANCEL, RunOutcome::Status::kEnded, "old", false}}) {
    SCOPED_TRACE(c.answer);
    fs::remove_all(palmtop_.path());
    fs::create_directories(palmtop_.path());
    WriteFile(palmtop_ / order[1], FromText("old"));
    view_ = ScriptView();
    view_.overwriteAnswer = c.answer;
    const RunOutcome out = Restore(pc_ / "R.VBK");
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(view_.asked, std::vector<std::string>{"C:\\" + order[1]});
    const std::string second = vdtest::ReadText(palmtop_ / order[1]);
    EXPECT_EQ(second.substr(0, 3), c.second);
    EXPECT_EQ(fs::exists(palmtop_ / order[2]), c.thirdWritten);
    EXPECT_EQ(out.notHandled.size(), c.answer == IDNO ? 1u : 0u);
    EXPECT_FALSE(fs::exists(palmtop_ / kSendTemporaryName));
    // "%1 of %2" never counts a file twice.
    std::vector<std::string> counted(view_.done.begin() + 1, view_.done.end());
    std::vector<std::string> expected = {"1 of 3 file(s)", "2 of 3 file(s)", "3 of 3 file(s)"};
    expected.resize(counted.size() <= 3 ? counted.size() : 3);
    EXPECT_EQ(counted, expected);
    if (c.thirdWritten) {
      EXPECT_EQ(counted.size(), 3u);
    }
  }
}

TEST_F(ProcedureTest, CancelledRestoreKeepsTheFileItWasWriting) {
  WriteFile(palmtop_ / "A.TXT", FromText("a"));
  WriteFile(palmtop_ / "BIG.BIN", RandomBytes(20000, 4));
  Connect();
  ASSERT_EQ(Backup(pc_ / "X.VBK").status, RunOutcome::Status::kFinished);
  const Bytes older = RandomBytes(100, 5);
  WriteFile(palmtop_ / "BIG.BIN", older);
  fs::remove(palmtop_ / "A.TXT");
  view_ = ScriptView();
  view_.cancelWhen = [](const std::string& f, std::uint32_t bytes) { return f == "BIG.BIN" && bytes > 0; };
  const RunOutcome out = Restore(pc_ / "X.VBK");
  EXPECT_EQ(out.status, RunOutcome::Status::kCancelled);
  EXPECT_EQ(ReadFile(palmtop_ / "BIG.BIN"), older);
  EXPECT_FALSE(fs::exists(palmtop_ / kSendTemporaryName));
}

TEST_F(ProcedureTest, DirectoryThatCannotBeMadeEndsTheRestore) {
  WriteFile(palmtop_ / "A.TXT", FromText("a"));
  WriteFile(palmtop_ / "_DAT" / "N.TXT", FromText("n"));
  Connect();
  ASSERT_EQ(Backup(pc_ / "D.VBK").status, RunOutcome::Status::kFinished);
  // A file stands where the directory should be made.
  fs::remove_all(palmtop_.path());
  fs::create_directories(palmtop_.path());
  WriteFile(palmtop_ / "_DAT", FromText("a file"));
  view_ = ScriptView();
  const RunOutcome out = Restore(pc_ / "D.VBK");
  EXPECT_EQ(out.status, RunOutcome::Status::kFailed);
  EXPECT_EQ(ReadFile(palmtop_ / "A.TXT"), FromText("a"));  // restored before it, kept
  EXPECT_EQ(ReadFile(palmtop_ / "_DAT"), FromText("a file"));
  EXPECT_EQ(FolderNames(palmtop_.path()), (std::vector<std::string>{"A.TXT", "_DAT"}));
  ASSERT_FALSE(boxes_.Boxes().empty());  // the adapter's message
}

TEST(RestorePathTest, RecordPaths) {
  struct Case {
    const char* recorded;
    const char* path;  // empty: refused
  };
  const Case cases[] = {
      {"C:\\AUTOEXEC.BAT", "A:\\AUTOEXEC.BAT"},
      {"C:\\\\AUTOEXEC.BAT", "A:\\AUTOEXEC.BAT"},  // written the old way
      {"C:\\_DAT\\NOTES.TXT", "A:\\_DAT\\NOTES.TXT"},
      {"C:\\_DAT\\\\NOTES.TXT", ""},
      {"C:\\..\\X", ""},
      {"C:\\.\\X", ""},
      {"C:\\DIR\\", ""},
      {"C:\\", ""},
      {"C:X", ""},
      {"C:\\LONGERNAME.TXT", ""},
      {"C:\\NAME.TEXT", ""},
      {"C:\\A/B", ""},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(RestorePath(c.recorded, 'A', why), c.path) << c.recorded;
    EXPECT_EQ(why.empty(), *c.path != '\0') << c.recorded;
  }
}

TEST_F(ProcedureTest, RestoreSkipsDamagedAndRefusedRecordsAndListsThem) {
  // A refused path, a chunk longer than 8192 bytes and a file cut short are listed; the
  // files before them are restored and the reader never loops.
  const fs::path file = pc_ / "D.VBK";
  {
    std::ofstream out(file, std::ios::binary);
    BackupWriter w(out);
    BackupHeader h;
    h.compressed = 1;
    ASSERT_TRUE(w.Begin(h));
    for (const char* p : {"C:\\\\ROOT.TXT", "C:\\..\\EVIL.TXT", "C:\\LONG.BIN", "C:\\CUT.BIN"}) {
      ASSERT_TRUE(w.BeginFile(p));
      ASSERT_TRUE(w.WriteData(TextBytes(100)));
      ASSERT_TRUE(w.EndFile());
    }
    ASSERT_TRUE(w.Finish());
  }
  Bytes bytes = ReadFile(file);
  // The third record's first chunk header claims 9000 stored bytes.
  // The four files have the same data, so each record's data has the same length.
  const std::size_t data = (bytes.size() - kBackupHeaderSize - 4 * kBackupRecordSize) / 4;
  const std::size_t third = kBackupHeaderSize + 2 * (kBackupRecordSize + data);
  bytes[third + kBackupRecordSize] = 9000 & 0xFF;
  bytes[third + kBackupRecordSize + 1] = static_cast<std::uint8_t>(0x80 | (9000 >> 8));
  bytes.resize(bytes.size() - 10);  // the last file cut short
  WriteFile(file, bytes);
  Connect();
  const RunOutcome out = Restore(file);
  EXPECT_EQ(out.status, RunOutcome::Status::kFinished);
  EXPECT_EQ(ReadFile(palmtop_ / "ROOT.TXT"), TextBytes(100));
  EXPECT_EQ(out.notHandled, (std::vector<std::string>{"C:\\..\\EVIL.TXT", "C:\\LONG.BIN", "C:\\CUT.BIN"}));
  EXPECT_EQ(FolderNames(palmtop_.path()), std::vector<std::string>{"ROOT.TXT"});
}

}  // namespace
}  // namespace vd::test
