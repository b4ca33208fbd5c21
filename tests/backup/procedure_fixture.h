// Test support for backup and restore against the emulator on a pseudo-terminal: the
// link, the palmtop drive, a scripted run view, the demo drive and readers of the results.
#pragma once

#include "backup/procedure.h"

#include <deque>
#include <map>

#include "backup/format.h"
#include "backup/reader.h"
#include "backup/writer.h"
#include "backup_fixture.h"
#include "palmtop/hplink.h"
#include "palmtop/safesend.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "support/emulator_process.h"
#include "view/drive.h"

namespace vd::test {

namespace fs = std::filesystem;

// The run's view: scripted answers, every text shown recorded.
class ScriptView : public BackupRunView {
 public:
  std::deque<int> readAnswers;  // answers to "Could not open"; empty: Ignore
  int overwriteAnswer = IDYES;
  std::vector<std::string> errors, done, directories, asked;
  // The status line's figures, each new one up to its first comma; "end" when the dialog
  // takes them back.
  std::vector<std::string> runs;
  // Called with the file shown and the bytes done; true presses Cancel.
  std::function<bool(const std::string&, std::uint32_t)> cancelWhen;
  CBackupProgressDlg* dialog = nullptr;

  void ShowFile(const std::string& name) override { file_ = name; }
  void ShowDone(const std::string& text) override { done.push_back(text); }
  void ShowBytes(std::uint32_t bytes) override {
    if (dialog && cancelWhen && cancelWhen(file_, bytes)) dialog->OnCancel();
  }
  void ShowRun(const BatchRate* run) override {
    const std::string text = run ? run->Text().substr(0, run->Text().find(',')) : "end";
    if (runs.empty() || runs.back() != text) runs.push_back(text);
  }
  void EnterDirectory(const std::string& path) override { directories.push_back(path); }
  int CannotRead(const std::string& path) override {
    asked.push_back(path);
    if (readAnswers.empty()) return IDIGNORE;
    const int a = readAnswers.front();
    readAnswers.pop_front();
    return a;
  }
  int Overwrite(const std::string& path) override {
    asked.push_back(path);
    return overwriteAnswer;
  }
  void Error(const std::string& text) override { errors.push_back(text); }
  std::function<void(CBackupProgressDlg*)> Hook() {
    return [this](CBackupProgressDlg* d) { dialog = d; };
  }

 private:
  std::string file_;
};

inline LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Every regular file below `root` with its bytes, and every directory, by relative path.
inline std::map<std::string, Bytes> Tree(const fs::path& root) {
  std::map<std::string, Bytes> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    out[fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : "")] =
        e.is_directory() ? Bytes{} : ReadFile(e.path());
  return out;
}

inline std::vector<std::string> FolderNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The records of a backup file: path and, for files, the data.
struct Entry {
  std::string path;
  bool directory;
  Bytes data;
  bool operator==(const Entry&) const = default;
};
inline std::vector<Entry> Records(const fs::path& file, BackupHeader* header = nullptr) {
  std::ifstream in(file, std::ios::binary);
  BackupReader reader(in);
  EXPECT_EQ(reader.ReadHeader(), BackupStatus::kOk);
  if (header) *header = reader.Header();
  std::vector<Entry> out;
  BackupRecord r;
  while (reader.NextRecord(r)) {
    Entry e{r.path, r.IsDirectory(), {}};
    if (!e.directory) {
      EXPECT_EQ(reader
                    .ReadData([&](std::span<const std::uint8_t> p) {
                      e.data.insert(e.data.end(), p.begin(), p.end());
                      return true;
                    })
                    .status,
                BackupStatus::kOk);
    }
    out.push_back(std::move(e));
  }
  return out;
}

class ProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowHandle(PlainProc);
    link_ = std::make_unique<CHPLink>(window_);
    drive_ = std::make_unique<PalmtopDrive>(*link_);
  }
  void TearDown() override {
    if (link_->IsConnected()) link_->Disconnect();
    drive_.reset();
    link_.reset();
    DestroyWindow(window_);
    unsetenv("VARDEL_COM1");
  }
  void Connect(std::vector<std::string> options = {}) {
    emulator_ = std::make_unique<vdtest::Emulator>(palmtop_.path(), options);
    link_->SetPort(MakePortAndSpeed(1, 57600));
    link_->Connect();
    ASSERT_TRUE(link_->IsConnected());
  }
  RunOutcome Backup(const fs::path& file, bool compressed = true, char drive = 'C') {
    BackupOptions o;
    o.drive = drive;
    o.compressed = compressed;
    o.description = "test";
    o.file = file.string();
    return BackupPalmtopDrive(*link_, *drive_, o, view_, view_.Hook());
  }
  RunOutcome Restore(const fs::path& file, char drive = 'C') {
    RestoreOptions o;
    o.file = file.string();
    o.drive = drive;
    return RestorePalmtopDrive(*link_, *drive_, o, view_, view_.Hook());
  }
  // The demo drive: root files, nested directories, an empty one, files of many sizes.
  void MakeDemo(const fs::path& root) {
    WriteFile(root / "AUTOEXEC.BAT", FromText("@ECHO OFF\r\n"));
    WriteFile(root / "EMPTY.TXT", {});
    WriteFile(root / "_DAT" / "NOTES.TXT", TextBytes(9000));
    WriteFile(root / "_DAT" / "BIG.BIN", RandomBytes(20000, 3));
    WriteFile(root / "BASIC" / "GAMES" / "DICE.BAS", TextBytes(8192, 5));
    WriteFile(root / "BASIC" / "GAMES" / "OLD" / "X.BAS", FromText("10 END"));
    WriteFile(root / "BASIC" / "GAMES" / "NEW" / "Y.BAS", FromText("20 END"));
    WriteFile(root / "BASIC" / "HELLO.BAS", FromText("10 PRINT \"HELLO\""));
    fs::create_directories(root / "NOTHING");
  }

  vdtest::TempDir palmtop_;
  TempDir pc_;
  HWND window_ = 0;
  std::unique_ptr<CHPLink> link_;
  std::unique_ptr<PalmtopDrive> drive_;
  std::unique_ptr<vdtest::Emulator> emulator_;
  ScriptView view_;
  MessageBoxRecorder boxes_;  // the adapter's own messages
};

}  // namespace vd::test
