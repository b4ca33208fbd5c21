// backup and restore: a whole palmtop drive into one backup file and back, through the
// same procedures as the program's Backup HP and Restore HP, with progress on a terminal
// and Ctrl+C through the progress dialog's stop flag.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

#include "backup/dialogs.h"
#include "backup/format.h"
#include "backup/procedure.h"
#include "backup/reader.h"
#include "cli/commands.h"
#include "cli/progress.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/drive.h"

namespace vd::cli {

namespace {

// The run on a terminal: the progress line on standard error, every problem named there,
// an unreadable palmtop file skipped (and listed), an existing one replaced.
class TerminalRunView : public BackupRunView {
 public:
  // Called back by the run once it has its dialog. Until then dialog_ is null and CheckInterrupt
  // does nothing, though StopRequested already answers.
  void SetDialog(CBackupProgressDlg* dialog) { dialog_ = dialog; }
  void ShowFile(const std::string& name) override {
    file_ = name;
    Draw();
  }
  // Only stored; the text appears with the next Draw.
  void ShowDone(const std::string& text) override { done_ = text; }
  void ShowBytes(std::uint32_t bytes) override {
    bytes_ = bytes;
    // Checked on each byte count as well as in Pump, so Ctrl+C can take effect in the middle of a
    // file.
    CheckInterrupt();
    Draw();
  }
  void EnterDirectory(const std::string& path) override { directory_ = OemToUtf8(path); }
  void Pump() override { CheckInterrupt(); }
  bool StopRequested() override { return Interrupted(); }
  int CannotRead(const std::string& path) override {
    Line("cannot read " + OemToUtf8(path) + "; it is not saved");
    return IDIGNORE;
  }
  int Overwrite(const std::string& path) override {
    Line(OemToUtf8(path) + " exists; it is replaced");
    return IDYES;
  }
  void Error(const std::string& text) override { Line(text); }
  // Ends a progress line that is still open, so that the next message starts on a line of its own.
  // Clearing drawn_ makes a second call do nothing; Line calls this before every message.
  void Finish() {
    if (drawn_) std::fputc('\n', stderr);
    drawn_ = false;
  }

 private:
  void CheckInterrupt() {
    if (Interrupted() && dialog_) dialog_->Stop();
  }
  void Line(const std::string& text) {
    Finish();
    std::fprintf(stderr, "vardel-cli: %s\n", text.c_str());
  }
  void Draw() {
    // Messages from Line are still printed when standard error is not a terminal; only the
    // progress line is dropped, so a log gets no escape sequences.
    if (!shown_ || file_.empty()) return;
    // The carriage return and the erase sequence clear the old line first, so a shorter text
    // leaves no remains of a longer one.
    std::fprintf(stderr, "\r\033[K%s  %s  %s  %u bytes", directory_.c_str(), file_.c_str(), done_.c_str(), bytes_);
    drawn_ = true;
  }

  CBackupProgressDlg* dialog_ = nullptr;
  bool shown_ = isatty(STDERR_FILENO) == 1;
  bool drawn_ = false;
  std::string directory_, file_, done_;
  std::uint32_t bytes_ = 0;
};

// "C:" or "C" as a drive letter A, B or C.
std::optional<char> DriveArg(const std::string& text) {
  // "c:" and "c" both give 'C'; "CD" fails for lack of the colon, "C:\" for its length, and "D:"
  // at the range check below.
  if (text.empty() || text.size() > 2 || (text.size() == 2 && text[1] != ':')) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'C') return std::nullopt;
  return letter;
}

// One line of standard input (UTF-8).
std::string ReadLine() {
  std::string line;
  std::getline(std::cin, line);
  // getline removes only the line feed, so input with CR LF ends would otherwise carry a stray
  // '\r' into the password. At end of input the result is an empty string.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// One line of standard input as OEM text.
std::optional<std::string> ReadPassword() {
  // Restore compares the password with the one in the backup header as OEM text, so it is
  // converted here. On failure the message is already printed and the caller only has to return.
  auto oem = Utf8ToOem(ReadLine());
  if (!oem) Fail("the password has characters outside code page 437");
  return oem;
}

// The end of a run: the files that were not handled, and the exit status.
int Report(const RunOutcome& outcome, const char* what, const char* notDone) {
  // The files left out are listed whatever the status, so a stopped run names them too.
  for (const std::string& path : outcome.notHandled)
    std::fprintf(stderr, "vardel-cli: %s %s\n", notDone, OemToUtf8(path).c_str());
  switch (outcome.status) {
    case RunOutcome::Status::kCancelled:
      std::fprintf(stderr, "vardel-cli: the %s was stopped\n", what);
      // A run can also be cancelled without Ctrl+C; that counts as a failure, so a script can tell
      // the two apart.
      return Interrupted() ? kExitCancelled : kExitFailed;
    case RunOutcome::Status::kEnded:
    case RunOutcome::Status::kFailed:
      return kExitFailed;
    case RunOutcome::Status::kFinished:
      break;
  }
  std::printf("%u file(s), %llu bytes\n", outcome.files, static_cast<unsigned long long>(outcome.bytes));
  // A finished run that left out even one file still exits with kExitFailed, after printing its
  // totals.
  return outcome.notHandled.empty() ? kExitOk : kExitFailed;
}

}  // namespace

int CmdBackup(Session& s, const Args& a) {
  const char* usage =
      "usage: vardel-cli [options] backup [--no-compress] [--description TEXT] [--password -] "
      "DRIVE: FILE.VBK\n";
  BackupOptions options;
  // The texts are checked as the Backup HP dialog checks them.
  CBackupDlg texts(2, true);
  bool askPassword = false;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--no-compress") {
      options.compressed = false;
    } else if (a[i] == "--description" && i + 1 < a.size()) {
      texts.description = a[++i];
    } else if (a[i] == "--password" && i + 1 < a.size() && a[i + 1] == "-") {
      // Only "-" is accepted after --password, so the password itself is not put on the command
      // line. Any other value fails this test, and the option then ends in the usage message.
      askPassword = true;
      ++i;
    } else if (a[i].size() > 1 && a[i][0] == '-') {
      std::fputs(usage, stderr);
      return kExitUsage;
    } else {
      // A lone "-" is one character long and so counts as a positional argument.
      positional.push_back(a[i]);
    }
  }
  // The count is tested first, so positional[0] is read only if it exists. A wrong count and a bad
  // drive both leave drive empty and share the usage message.
  const std::optional<char> drive = positional.size() == 2 ? DriveArg(positional[0]) : std::nullopt;
  if (!drive) {
    std::fputs(usage, stderr);
    return kExitUsage;
  }
  options.drive = *drive;
  options.file = positional[1];
  if (askPassword) texts.password = ReadLine();
  std::string error;
  // Checked before connecting, so a refused description or password ends the command before the
  // palmtop is contacted.
  if (!texts.OnOK(error)) return Fail(error);
  options.description = texts.DescriptionOem();
  options.password = texts.PasswordOem();
  if (!s.Connect()) return kExitFailed;
  InterruptGuard interrupt;
  TerminalRunView view;
  PalmtopDrive palmtop(s.link());
  // The callback hands the progress dialog to the view, which is how Ctrl+C reaches the dialog's
  // Stop.
  const RunOutcome outcome =
      BackupPalmtopDrive(s.link(), palmtop, options, view, [&](CBackupProgressDlg* d) { view.SetDialog(d); });
  // Must precede Report, whose output would otherwise continue on the progress line.
  view.Finish();
  return Report(outcome, "backup", "not saved:");
}

int CmdRestore(Session& s, const Args& a) {
  const char* usage = "usage: vardel-cli [options] restore [--password -] [--drive D:] FILE.VBK\n";
  RestoreOptions options;
  std::optional<char> drive;
  bool askPassword = false;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--password" && i + 1 < a.size() && a[i + 1] == "-") {
      askPassword = true;
      ++i;
    } else if (a[i] == "--drive" && i + 1 < a.size()) {
      drive = DriveArg(a[++i]);
      // A bad letter is refused at once; an empty drive later on therefore means that --drive was
      // not given.
      if (!drive) return Fail("--drive takes A:, B: or C:");
    } else if (a[i].size() > 1 && a[i][0] == '-') {
      std::fputs(usage, stderr);
      return kExitUsage;
    } else {
      positional.push_back(a[i]);
    }
  }
  if (positional.size() != 1) {
    std::fputs(usage, stderr);
    return kExitUsage;
  }
  options.file = positional[0];
  {
    // The header is read and checked before connecting, so a bad file or a wrong password never
    // reaches the palmtop. The stream closes with this block; only the file name and the drive go
    // on to the restore, in options.
    std::ifstream in(options.file, std::ios::binary);
    if (!in) return Fail(res::FormatString(res::IDS_COULD_NOT_OPEN, options.file));
    BackupReader reader(in);
    if (reader.ReadHeader() != BackupStatus::kOk) return Fail(std::string(res::LoadString(res::IDS_BAD_BACKUP_FORMAT)));
    const BackupHeader& h = reader.Header();
    if (h.HasPassword()) {
      if (!askPassword)
        return Fail("the backup is protected by a password: give it with --password - on standard input");
      const auto typed = ReadPassword();
      if (!typed) return kExitFailed;
      if (*typed != h.Password()) return Fail(std::string(res::LoadString(res::IDS_INVALID_PASSWORD)));
    }
    // '?' means the header names no usable drive, so there is nothing to fall back on without
    // --drive.
    if (h.DriveLetter() == '?' && !drive) return Fail("the backup's drive is unknown: give the target with --drive");
    // --drive wins over the header: a backup of C: with --drive A: goes to A: and the note below
    // is printed, while --drive C: prints nothing.
    options.drive = drive.value_or(h.DriveLetter());
    if (options.drive != h.DriveLetter())
      std::fprintf(stderr, "vardel-cli: the backup of drive %c: is restored to drive %c:\n", h.DriveLetter(),
                   options.drive);
  }
  if (!s.Connect()) return kExitFailed;
  InterruptGuard interrupt;
  TerminalRunView view;
  PalmtopDrive palmtop(s.link());
  const RunOutcome outcome =
      RestorePalmtopDrive(s.link(), palmtop, options, view, [&](CBackupProgressDlg* d) { view.SetDialog(d); });
  view.Finish();
  return Report(outcome, "restore", "not restored:");
}

}  // namespace vd::cli
