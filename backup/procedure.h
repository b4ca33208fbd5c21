// Backup and restore of a whole palmtop drive, shared by the view's commands (Backup HP
// 32901, Restore HP 32902) and by vardel-cli.
//
// A backup walks the palmtop drive itself through its Drive (never a pane's filtered
// list): the root's files, then each directory of the root in listing order with its
// branch in the order of the view's tree scan (the branch's own subdirectories in listing
// order, deeper ones in the reverse of it), each directory's record followed by its
// files. A directory that cannot be listed stops the run and says which. Each file is
// read into memory (GetMemory) and written piece by piece. The backup goes to a
// temporary file beside the chosen name, which takes the name only when the run has
// finished; a cancel, a write error or a lost link removes it, so an older backup of that
// name is never touched by a failed run.
//
// A restore reads the backup record by record, puts every path on the target drive,
// refuses a path that is not a plain palmtop path, changes into or makes each directory
// and writes each file through the safe send (palmtop/safesend.h), after asking before an
// existing file is replaced. A file whose data in the backup is cut short or damaged is
// not written and is listed.
//
// Paths and names are OEM; texts handed to the prompts are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/batchrate.h"
#include "platform/types.h"

namespace vd {

class CHPLink;
class Drive;

// What the user sees of a run: the progress dialog (resource 114) and the questions.
class BackupRunView {
 public:
  virtual ~BackupRunView() = default;
  // The progress dialog opens with caption string `captionId` (87 or 88) and closes.
  virtual void Open(unsigned captionId) { (void)captionId; }
  virtual void Close() {}
  // Text 144 (the file's name), text 143 ("%1 of %2 file(s)"), text 145 (bytes done).
  virtual void ShowFile(const std::string& name) { (void)name; }
  virtual void ShowDone(const std::string& text) { (void)text; }
  virtual void ShowBytes(std::uint32_t bytes) { (void)bytes; }
  // The run's files, rate and time left for the main window's status line; null when the
  // progress dialog closes.
  virtual void ShowRun(const BatchRate* run) { (void)run; }
  // The run is in palmtop directory `path` now (the view shows it in the palmtop pane).
  virtual void EnterDirectory(const std::string& path) { (void)path; }
  // Dispatches waiting window messages (before each file).
  virtual void Pump() {}
  // Asked before each directory and record: true stops the run as Cancel does (Ctrl+C on
  // the command line between transfers).
  virtual bool StopRequested() { return false; }

  // Palmtop file `path` could not be read: IDABORT, IDRETRY or IDIGNORE.
  virtual int CannotRead(const std::string& path) = 0;
  // Palmtop file `path` exists: IDYES (replace it), IDNO (skip it) or IDCANCEL (stop).
  virtual int Overwrite(const std::string& path) = 0;
  // A failure that stops the run or skips a file, in words (caption "Error").
  virtual void Error(const std::string& text) = 0;
};

// The answers of message boxes owned by `owner`: string 35 with Abort/Retry/Ignore,
// string 40 with Yes/No/Cancel, errors with caption "Error".
class BackupBoxes : public BackupRunView {
 public:
  explicit BackupBoxes(HWND owner) : owner_(owner) {}
  int CannotRead(const std::string& path) override;
  int Overwrite(const std::string& path) override;
  void Error(const std::string& text) override;

 private:
  HWND owner_;
};

// The progress dialog's state: the stop flag, the counters and the window that answers
// the link's progress message ("QV_HP_STATUS_CALLBACK": bytes done grow by lParam, the
// answer is the stop flag).
class CBackupProgressDlg {
 public:
  CBackupProgressDlg(CHPLink& link, BackupRunView& view, unsigned captionId);
  ~CBackupProgressDlg();
  CBackupProgressDlg(const CBackupProgressDlg&) = delete;
  CBackupProgressDlg& operator=(const CBackupProgressDlg&) = delete;

  HWND Window() const { return hwnd_; }
  // The Cancel button (also Ctrl+C on the command line).
  void OnCancel() { stop_ = true; }
  void Stop() { stop_ = true; }
  bool Stopped() const { return stop_; }
  // The dialog's batch for the status line: `files` files, of `bytes` bytes when known.
  void StartBatch(std::uint32_t files, std::optional<std::uint64_t> bytes);
  // Shows the file's position, its name and bytes done; `size`: the file's bytes.
  void ShowFile(std::uint32_t index, std::uint32_t count, const std::string& oemName, std::uint64_t size);
  std::uint32_t BytesDone() const { return bytesDone_; }

 private:
  LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l);

  BackupRunView& view_;
  unsigned message_;
  HWND hwnd_ = 0;
  bool stop_ = false;
  std::uint32_t bytesDone_ = 0;
  BatchRate rate_;
};

struct BackupOptions {
  char drive = 'C';         // 'A', 'B' or 'C'
  std::string description;  // OEM, at most 80 characters
  std::string password;     // OEM, at most 16 characters; empty: none
  bool compressed = true;
  std::string file;        // the backup file (host path)
  std::uint32_t time = 0;  // the header's time (0: now)
};

struct RunOutcome {
  // kCancelled: stopped by the progress dialog's Cancel (or Abort); kEnded: ended by Cancel
  // in the overwrite question, which keeps what was done and still lists what was not.
  enum class Status { kFinished, kCancelled, kEnded, kFailed };
  Status status = Status::kFinished;
  std::vector<std::string> notHandled;  // OEM paths: not saved / not restored
  std::uint32_t files = 0;              // file records written / files restored
  std::uint64_t bytes = 0;              // file bytes saved / restored
};

// Backs drive `options.drive` of `drive` (the palmtop) up into `options.file`. `cancel`
// gets the progress dialog while the run lives (its OnCancel stops the run).
RunOutcome BackupPalmtopDrive(CHPLink& link, Drive& drive, const BackupOptions& options, BackupRunView& view,
                              const std::function<void(CBackupProgressDlg*)>& cancel = {});

// The palmtop path a record's path stands for on drive `letter`: the first character
// replaced, a doubled backslash read as one. Empty, with `why`, when it is not a plain
// palmtop path (no "X:\", an empty, "." or ".." component, a name the palmtop does not
// take, too long).
std::string RestorePath(const std::string& recorded, char letter, std::string& why);

struct RestoreOptions {
  std::string file;  // the backup file (host path)
  char drive = 'C';  // the target drive
};

// Restores `options.file` onto drive `options.drive`. The header has been checked and the
// password asked for by the caller.
RunOutcome RestorePalmtopDrive(CHPLink& link, Drive& drive, const RestoreOptions& options, BackupRunView& view,
                               const std::function<void(CBackupProgressDlg*)>& cancel = {});

}  // namespace vd
