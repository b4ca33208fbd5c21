/*
 * Copies a whole palmtop drive into one backup file and puts such a file back on a drive. The
 * backup is a recursive walk that reads files into memory and hands them to a BackupWriter, whose
 * output keeps a temporary name until Finish and Commit succeed. The restore takes records from a
 * BackupReader in order, checks the path, stages the data on the host and sends it with SafeSend.
 * Both keep their result in a RunOutcome, and a status other than kFinished ends the run. Cancel
 * sets the progress dialog's stop flag, which also answers the link's progress messages.
 */
#include "backup/procedure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <set>

#include "backup/format.h"
#include "backup/reader.h"
#include "backup/writer.h"
#include "palmtop/hplink.h"
#include "palmtop/safesend.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dospath.h"
#include "platform/globalmem.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/drive.h"
#include "view/pattern.h"

namespace vd {

using Status = RunOutcome::Status;

// Returns the id of the pressed button, which BackupRun::File turns into retry, skip or stop.
int BackupBoxes::CannotRead(const std::string& path) {
  return MessageBox(owner_, res::FormatString(res::IDS_COULD_NOT_OPEN, OemToUtf8(path)),
                    std::string(res::LoadString(res::IDS_ERROR)), MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION);
}

int BackupBoxes::Overwrite(const std::string& path) {
  return MessageBox(owner_, res::FormatString(res::IDS_FILE_EXISTS_OVERWRITE, OemToUtf8(path)),
                    std::string(res::LoadString(res::IDS_CONFIRMATION)), MB_YESNOCANCEL | MB_ICONQUESTION);
}

void BackupBoxes::Error(const std::string& text) {
  MessageBox(owner_, text, std::string(res::LoadString(res::IDS_ERROR)), MB_OK | MB_ICONEXCLAMATION);
}

// message_ is set before the window exists, because Proc compares incoming messages with it. The
// window procedure captures this, so the object must stay at its address while the window lives.
CBackupProgressDlg::CBackupProgressDlg(CHPLink& link, BackupRunView& view, unsigned captionId)
    : view_(view), message_(link.StatusMessage()) {
  hwnd_ = CreateWindowHandle([this](HWND h, UINT m, WPARAM w, LPARAM l) { return Proc(h, m, w, l); });
  view_.Open(captionId);
  // The dialog opens with string 34 as it stands.
  view_.ShowDone(std::string(res::LoadString(res::IDS_FILES_DONE)));
  view_.ShowBytes(0);
}

// The view was handed the address of rate_, which dies with this object, so it gets null first.
CBackupProgressDlg::~CBackupProgressDlg() {
  view_.ShowRun(nullptr);
  view_.Close();
  DestroyWindow(hwnd_);
}

void CBackupProgressDlg::StartBatch(std::uint32_t files, std::optional<std::uint64_t> bytes) {
  rate_.Start(files, bytes);
}

void CBackupProgressDlg::ShowFile(std::uint32_t index, std::uint32_t count, const std::string& oemName,
                                  std::uint64_t size) {
  view_.ShowDone(res::FormatString(res::IDS_FILES_DONE, std::to_string(index), std::to_string(count)));
  view_.ShowFile(OemToUtf8(oemName));
  // The rate learns of the new file before ShowRun, so the view gets figures that already include
  // it.
  rate_.BeginFile(index, size);
  view_.ShowRun(&rate_);
}

// Runs while a transfer is under way. The parameter l is the number of bytes moved since the last
// message, not a total, so it is added up. The sum covers the dialog's life: one directory's files
// in a backup, the whole run in a restore. An answer of 1 asks the link to stop.
LRESULT CBackupProgressDlg::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != message_) return DefWindowProc(h, m, w, l);
  bytesDone_ += static_cast<std::uint32_t>(l);
  view_.ShowBytes(bytesDone_);
  rate_.Moved(static_cast<std::uint32_t>(l));
  view_.ShowRun(&rate_);
  return stop_ ? 1 : 0;
}

namespace {

// The backup file under a temporary name beside its final name; it takes the final name
// only by Commit, and is removed otherwise.
class TemporaryBackupFile {
 public:
  // The temporary file lies in the final name's own directory because rename cannot cross file
  // systems: out/c.bak gives out/.vardel-backup-XXXXXX, where mkstemp replaces the X's in place.
  // After a failure Opened() is false and Error() holds an errno value.
  explicit TemporaryBackupFile(std::string final) : final_(std::move(final)) {
    const std::size_t slash = final_.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : final_.substr(0, slash);
    temporary_ = dir + "/.vardel-backup-XXXXXX";
    const int fd = ::mkstemp(temporary_.data());
    if (fd < 0) {
      error_ = errno;
      // The empty name tells the destructor that there is nothing to remove.
      temporary_.clear();
      return;
    }
    // An existing backup's permission bits are kept; a new one gets the usual ones.
    struct stat st {};
    // mkstemp gives access to the owner alone, so the mode has to be set explicitly.
    mode_t mode;
    if (::stat(final_.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      // The mask can be read only by setting it, so it is set to 0 and put straight back. A mask
      // of 022 gives mode 0644.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    out_.open(temporary_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    // A stream need not set errno when it fails; EIO then stands in, so that the error is not 0.
    if (!out_) error_ = errno ? errno : EIO;
  }
  ~TemporaryBackupFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  bool Opened() const { return !temporary_.empty() && out_.is_open(); }
  int Error() const { return error_; }
  std::ostream& Stream() { return out_; }
  // Flushes the file to disk and renames it over the final name.
  bool Commit() {
    // Closing writes out what the stream still buffers, so a full disk may show up only here.
    out_.close();
    if (out_.fail()) return false;
    // The stream does not give out its descriptor, so the file is opened again for fsync. The sync
    // comes before the rename; otherwise a crash could leave the final name on data that never
    // reached the disk.
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced || ::rename(temporary_.c_str(), final_.c_str()) != 0) return false;
    // The temporary name is gone after the rename; clearing it keeps the destructor from unlinking
    // it.
    temporary_.clear();
    return true;
  }

 private:
  std::string final_;
  std::string temporary_;
  std::fstream out_;
  int error_ = 0;
};

// One backup run.
class BackupRun {
 public:
  BackupRun(CHPLink& link, Drive& drive, BackupRunView& view, BackupWriter& writer)
      : link_(link), drive_(drive), view_(view), writer_(writer) {}

  // Backs up directory `path` ("C:\" for the root); `depth` 0 for the root. Its
  // subdirectories follow it, in listing order below the root and the root's own
  // directories, in the reverse of it deeper down (the order of the tree scan).
  bool Directory(const std::string& path, int depth) {
    // A status that is already set stays, so a late stop request does not turn a failure into a
    // cancel.
    if (!Stopped() && view_.StopRequested()) outcome_.status = Status::kCancelled;
    if (Stopped()) return false;
    view_.EnterDirectory(path);
    // AddDirectory can fail through a write error or through a path the format cannot hold, and
    // Failed() tells the two apart. The root gets no record.
    if (depth > 0 && !writer_.AddDirectory(path)) return writer_.Failed() ? WriteFailed() : TooLong(path);
    FileList entries;
    // List takes no path: it reads the directory just entered. The names are copied out before the
    // recursion, so the walk need not come back here after a subdirectory has changed the current
    // directory.
    DriveResult listed = drive_.ChangeDir(path);
    if (listed.Ok()) listed = drive_.List(entries);
    if (!listed.Ok()) {
      view_.Error("Cannot read the directory " + OemToUtf8(path) + ": " + ResultInWords(listed.code) +
                  ". The backup was stopped.");
      outcome_.status = Status::kFailed;
      return false;
    }
    std::vector<std::string> files, subdirectories;
    std::vector<std::uint64_t> sizes;
    for (const FileEntry& e : entries) {
      const std::string name = EntryFileName(e);
      // Following these two would lead the walk back into this directory or its parent without
      // end.
      if (name == "." || name == "..") continue;
      (e.IsDirectory() ? subdirectories : files).push_back(JoinPath(path, name));
      // Added for files alone, so that sizes[i] belongs to files[i]. A negative size counts as 0.
      if (!e.IsDirectory()) sizes.push_back(static_cast<std::uint32_t>(std::max<std::int32_t>(e.size, 0)));
    }
    // Files come before the subdirectories, so their records stand right after that of their
    // directory. A directory without files opens no dialog.
    if (!files.empty() && !Files(files, sizes)) return false;
    // In C:\A\B (depth 2) a listing of X, Y is walked as Y, X; in C:\A (depth 1) it keeps its
    // order.
    if (depth >= 2) std::reverse(subdirectories.begin(), subdirectories.end());
    for (const std::string& sub : subdirectories)
      if (!Directory(sub, depth + 1)) return false;
    return true;
  }

  RunOutcome& Outcome() { return outcome_; }
  void Cancel(const std::function<void(CBackupProgressDlg*)>& cancel) { cancel_ = cancel; }

 private:
  bool Stopped() const { return outcome_.status != Status::kFinished; }

  // Returns false, as TooLong does, so that a caller can report the failure and stop in one return
  // statement.
  bool WriteFailed() {
    view_.Error(std::string(res::LoadString(res::IDS_WRITE_ERROR)));
    outcome_.status = Status::kFailed;
    return false;
  }

  // A path the backup format cannot hold.
  bool TooLong(const std::string& path) {
    view_.Error("Cannot store " + OemToUtf8(path) + " in the backup: its palmtop path is longer than " +
                std::to_string(kBackupPathMax) + " characters. The backup was stopped.");
    outcome_.status = Status::kFailed;
    return false;
  }

  // Saves one directory's files under a dialog of its own. The cancel callback gets the dialog's
  // address at the start and null before the dialog is destroyed, so it must not use the address
  // after that.
  bool Files(const std::vector<std::string>& files, const std::vector<std::uint64_t>& sizes) {
    CBackupProgressDlg dialog(link_, view_, res::IDS_SAVING_FILES);
    if (cancel_) cancel_(&dialog);
    std::uint64_t bytes = 0;
    for (const std::uint64_t size : sizes) bytes += size;
    dialog.StartBatch(static_cast<std::uint32_t>(files.size()), bytes);
    bool ok = true;
    for (std::size_t i = 0; ok && i < files.size(); ++i) {
      if (dialog.Stopped()) break;
      dialog.ShowFile(static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(files.size()),
                      LastComponent(files[i]), sizes[i]);
      ok = File(files[i], dialog);
    }
    // A stop that broke the loop, or that came while the last file was being stored, leaves ok
    // true and is turned into a cancel here. When ok is false, File has already set the status.
    if (ok && dialog.Stopped()) {
      outcome_.status = Status::kCancelled;
      ok = false;
    }
    if (cancel_) cancel_(nullptr);
    return ok;
  }

  // False when the run stops.
  bool File(const std::string& path, CBackupProgressDlg& dialog) {
    if (path.size() > kBackupPathMax) return TooLong(path);  // before it is read
    for (;;) {
      view_.Pump();
      // Each try starts from a fresh xfer, so a Retry carries nothing over from the failed read.
      HPMemXfer xfer{path.c_str(), 0, 0, dialog.Window()};
      const std::int32_t r = link_.GetMemory(xfer);
      if (r != LX_OK) {
        // Retry cannot help once the link is lost, so the user is not asked.
        if (CHPLink::IsLinkLost(r)) {
          view_.Error("The palmtop does not answer; the backup was stopped.");
          outcome_.status = Status::kFailed;
          return false;
        }
        const int answer = view_.CannotRead(path);
        if (answer == IDRETRY) continue;
        // Ignore returns true: the walk goes on, and the file has no record but is listed. An
        // answer other than Retry or Ignore cancels the run.
        if (answer == IDIGNORE) {
          outcome_.notHandled.push_back(path);
          return true;
        }
        outcome_.status = Status::kCancelled;
        return false;
      }
      const bool ok = Store(path, xfer, dialog);
      // After a successful read the block is this method's to free, whatever Store returned.
      GlobalFree(xfer.memory);
      return ok;
    }
  }

  // Turns one file in memory into one record by BeginFile, WriteData and EndFile, in that order.
  // The counters grow after EndFile, so a counted file has a complete record.
  bool Store(const std::string& path, const HPMemXfer& xfer, CBackupProgressDlg& dialog) {
    // A stopped read gave only part of the file: it gets no record.
    if (dialog.Stopped()) {
      outcome_.status = Status::kCancelled;
      return false;
    }
    if (!writer_.BeginFile(path)) return writer_.Failed() ? WriteFailed() : TooLong(path);
    // An empty file is not locked: it passes as a null pointer with length 0 and still gets its
    // record.
    const auto* bytes = xfer.byteCount ? static_cast<const std::uint8_t*>(GlobalLock(xfer.memory)) : nullptr;
    const bool written = writer_.WriteData({bytes, xfer.byteCount}) && writer_.EndFile();
    if (bytes) GlobalUnlock(xfer.memory);
    if (!written) return WriteFailed();
    ++outcome_.files;
    outcome_.bytes += xfer.byteCount;
    return true;
  }

  CHPLink& link_;
  Drive& drive_;
  BackupRunView& view_;
  BackupWriter& writer_;
  RunOutcome outcome_;
  std::function<void(CBackupProgressDlg*)> cancel_;
};

}  // namespace

// After a cancel or failure the outcome still counts the files written so far, although the
// temporary file is removed. Files passed over with Ignore leave the status at kFinished and the
// backup is committed, so a caller has to look at notHandled as well.
RunOutcome BackupPalmtopDrive(CHPLink& link, Drive& drive, const BackupOptions& options, BackupRunView& view,
                              const std::function<void(CBackupProgressDlg*)>& cancel) {
  RunOutcome failed;
  failed.status = Status::kFailed;
  // The temporary file and the header come before the link is used, so a bad target or password is
  // reported before the palmtop is asked for anything. Each return from here on removes the file
  // unless Commit has renamed it.
  TemporaryBackupFile file(options.file);
  if (!file.Opened()) {
    view.Error(res::FormatString(res::IDS_COULD_NOT_OPEN, options.file) + " (" + std::strerror(file.Error()) + ")");
    return failed;
  }
  BackupHeader header;
  header.description = options.description;
  // The header counts drives from 0 and SelectDrive from 1: C is 2 here and 3 there.
  header.drive = static_cast<std::uint16_t>(options.drive - 'A');
  header.time = options.time ? options.time : static_cast<std::uint32_t>(std::time(nullptr));
  const std::uint16_t seed = static_cast<std::uint16_t>(TimerCount());
  if (!header.SetPassword(options.password, seed)) {
    view.Error("The password is longer than 16 characters.");
    return failed;
  }
  header.compressed = options.compressed ? 1 : 0;
  BackupWriter writer(file.Stream());
  if (!writer.Begin(header)) {
    view.Error(std::string(res::LoadString(res::IDS_WRITE_ERROR)));
    return failed;
  }
  const std::int32_t selected = link.SelectDrive(options.drive - 'A' + 1);
  if (selected != LX_OK) return failed;  // the adapter has said why

  BackupRun run(link, drive, view, writer);
  run.Cancel(cancel);
  const std::string root = std::string(1, options.drive) + ":\\";
  // The result can be dropped because a walk that returns false has also set the status tested
  // below.
  run.Directory(root, 0);
  RunOutcome& outcome = run.Outcome();
  if (outcome.status != Status::kFinished) return outcome;
  // Finish has to come before Commit, which closes the stream the writer uses. An existing backup
  // is replaced by Commit alone, so it stays untouched on the paths that return earlier.
  if (!writer.Finish()) {
    view.Error(std::string(res::LoadString(res::IDS_WRITE_ERROR)));
    outcome.status = Status::kFailed;
  } else if (!file.Commit()) {
    view.Error("Cannot save the backup as " + options.file + ": " + std::strerror(errno) + ".");
    outcome.status = Status::kFailed;
  }
  return outcome;
}

// Sets the drive letter, cleans up the root's backslash, then checks each component. With letter
// D, C:\DOC\A.TXT gives D:\DOC\A.TXT. The text in why is set when the result is empty and left
// alone otherwise.
std::string RestorePath(const std::string& recorded, char letter, std::string& why) {
  std::string path = recorded;
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') {
    why = "it is not a path on a drive";
    return {};
  }
  path[0] = letter;
  // Backups written by earlier versions doubled the backslash after the root.
  std::string single;
  // Drops a backslash while the copy is exactly the three characters of the root, so D:\\DOC
  // becomes D:\DOC. Doubled ones further on are kept and refused below as an empty component.
  for (char c : path)
    if (!(c == '\\' && !single.empty() && single.back() == '\\' && single.size() == 3)) single += c;
  path = single;
  if (path.size() > kBackupPathMax) {
    why = "the path is too long";
    return {};
  }
  std::size_t start = 3;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      why = "it has an empty, \".\" or \"..\" component";
      return {};
    }
    const std::size_t dot = part.find('.');
    // Counted from the first dot: README.TXT has 6 and 3 characters and fits, A.TAR.GZ has 1 and 6
    // and does not.
    const bool fits = dot == std::string::npos ? part.size() <= 8 : dot <= 8 && part.size() - dot - 1 <= 3;
    if (!IsValidFileName(part) || !fits) {
      why = "\"" + OemToUtf8(part) + "\" is no name the palmtop takes";
      return {};
    }
    start = end + 1;
  }
  return path;
}

namespace {

// One restore run.
class RestoreRun {
 public:
  // The options are kept by reference and must outlive the run. The caller makes the staging
  // directory and removes it.
  RestoreRun(CHPLink& link, Drive& drive, const RestoreOptions& options, BackupRunView& view, BackupReader& reader,
             std::string staging)
      : link_(link), drive_(drive), options_(options), view_(view), reader_(reader), staging_(std::move(staging)) {}

  // Directory and File return nothing: they report through outcome_, and the loop condition stops
  // the run when they change its status.
  void Run(CBackupProgressDlg& dialog) {
    BackupRecord record;
    while (outcome_.status == Status::kFinished && reader_.NextRecord(record)) {
      if (view_.StopRequested() || dialog.Stopped()) {
        outcome_.status = Status::kCancelled;
        return;
      }
      std::string why;
      const std::string path = RestorePath(record.path, options_.drive, why);
      if (record.IsDirectory()) {
        if (path.empty()) {
          // Nothing below a directory that cannot be made can be restored either.
          view_.Error("The backup holds the directory \"" + OemToUtf8(record.path) +
                      "\", which cannot be restored: " + why + ". The restore was stopped.");
          outcome_.status = Status::kFailed;
          return;
        }
        Directory(path);
        continue;
      }
      // Counted before the path is judged, so a skipped file still moves the position shown.
      ++counted_;
      dialog.ShowFile(counted_, reader_.Header().fileCount, LastComponent(path.empty() ? record.path : path),
                      record.size);
      if (path.empty()) {
        Skip(record.path, "cannot be restored: " + why);
        continue;
      }
      File(path, dialog);
    }
  }

  RunOutcome& Outcome() { return outcome_; }

 private:
  // For a file the run can do without: it is reported and listed, and the status stays kFinished.
  void Skip(const std::string& path, const std::string& why) {
    view_.Error(OemToUtf8(path) + " " + why + ".");
    outcome_.notHandled.push_back(path);
  }

  // Tries to enter the directory to learn whether it exists. BackupRun records a parent before its
  // children, so in such a backup the parent has been dealt with by now.
  void Directory(const std::string& path) {
    DriveResult changed;
    {
      // A missing directory is expected here, so the link's own messages are off for this call.
      // They are on again for MakeDir, whose failure gets no other message.
      const ReportErrorsOff quiet(link_);
      changed = drive_.ChangeDir(path);
    }
    if (!changed.Ok()) {
      if (CHPLink::IsLinkLost(changed.code)) {
        view_.Error("The palmtop does not answer; the restore was stopped.");
        outcome_.status = Status::kFailed;
        return;
      }
      // The adapter reports a directory that cannot be made.
      if (link_.MakeDir(path.c_str()) != LX_OK) {
        outcome_.status = Status::kFailed;
        return;
      }
    }
    view_.EnterDirectory(path);
  }

  // Stages the data, checks it, asks, then sends. The question about an existing file comes after
  // the data has been read, so the user is not asked about a file that turns out damaged.
  void File(const std::string& path, CBackupProgressDlg& dialog) {
    view_.Pump();
    // The data goes to a staging file first; a file whose data is damaged is not written.
    const std::string staged = staging_ + "/file";
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    bool writeFailed = !out;
    const BackupDataResult data = reader_.ReadData([&](std::span<const std::uint8_t> piece) {
      if (dialog.Stopped()) return false;
      out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
      writeFailed = writeFailed || !out;
      return !writeFailed;
    });
    // SafeSend gets the staged file by name, so the buffered bytes have to be written out first.
    out.close();
    // A stop and a write error are tested before data.status: in both cases the callback cut the
    // read short, and the status could blame the backup for it.
    if (dialog.Stopped()) {
      outcome_.status = Status::kCancelled;
      return;
    }
    if (writeFailed || out.fail()) {
      view_.Error("Cannot write the staging file " + staged + ": " + std::strerror(errno) + ".");
      outcome_.status = Status::kFailed;
      return;
    }
    if (data.status != BackupStatus::kOk) {
      Skip(path,
           std::string("was not restored: its data in the backup is damaged (") + BackupStatusText(data.status) + ")");
      return;
    }
    const std::optional<bool> exists = Exists(path);
    // Exists has already told the user and set the status.
    if (!exists) return;
    if (*exists) {
      const int answer = view_.Overwrite(path);
      if (answer == IDCANCEL) {
        outcome_.status = Status::kEnded;
        return;
      }
      if (answer != IDYES) {
        outcome_.notHandled.push_back(path);
        return;
      }
    }
    SafeSendResult sent;
    {
      // The failure is put into words below from the result, so the link's own messages are kept
      // quiet.
      const ReportErrorsOff quiet(link_);
      sent = SafeSend(link_, staged, path, dialog.Window(), [&] { return dialog.Stopped(); });
    }
    switch (sent.step) {
      case SafeSendResult::Step::Done:
        // Keeps the cached listing current, so that a second record with this name brings up the
        // question.
        names_.insert(UpperName(LastComponent(path)));
        ++outcome_.files;
        outcome_.bytes += data.bytes;
        return;
      case SafeSendResult::Step::Cancelled:
        outcome_.status = Status::kCancelled;
        // The user pressed Cancel: only a temporary file left behind needs saying.
        if (sent.leftover.empty()) return;
        break;
      default:
        outcome_.notHandled.push_back(path);
        // One failed send is listed and the run goes on with the next record; a lost link ends it.
        if (CHPLink::IsLinkLost(sent.result)) outcome_.status = Status::kFailed;
        break;
    }
    view_.Error(SafeSendMessage(sent, OemToUtf8(path), OemToUtf8(sent.leftover)) + ".");
  }

  // Whether palmtop file `path` exists, from one listing of its directory per directory
  // (a question per file would list the directory again for every file); nothing when the
  // directory cannot be listed (the run stops and says why).
  std::optional<bool> Exists(const std::string& path) {
    // The root keeps its backslash: C:\A.TXT is cut at 2 and gives C:\, while C:\DOC\A.TXT is cut
    // at 6 and gives C:\DOC. RestorePath has made sure that there is a backslash to find.
    const std::size_t cut = path.rfind('\\');
    const std::string dir = path.substr(0, cut == 2 ? 3 : cut);
    if (dir != listed_) {
      names_.clear();
      FileList entries;
      DriveResult r;
      {
        const ReportErrorsOff quiet(link_);
        r = drive_.ChangeDir(dir);
        if (r.Ok()) r = drive_.List(entries);
      }
      if (!r.Ok()) {
        view_.Error("Cannot read the directory " + OemToUtf8(dir) + ": " + ResultInWords(r.code) +
                    ". The restore was stopped.");
        outcome_.status = Status::kFailed;
        return std::nullopt;
      }
      // Directories go in too, so one with the file's name counts as existing.
      for (const FileEntry& e : entries) names_.insert(UpperName(EntryFileName(e)));
      // Set after the listing has succeeded, so that listed_ does not name a directory whose names
      // are missing.
      listed_ = dir;
    }
    return names_.count(UpperName(LastComponent(path))) != 0;
  }
  // The palmtop does not tell case apart.
  static std::string UpperName(std::string name) {
    // Folds a to z; other OEM letters compare as they are.
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
  }

  CHPLink& link_;
  Drive& drive_;
  const RestoreOptions& options_;
  std::string listed_;  // the directory whose names are in names_
  std::set<std::string> names_;
  BackupRunView& view_;
  BackupReader& reader_;
  std::string staging_;
  RunOutcome outcome_;
  std::uint32_t counted_ = 0;
};

}  // namespace

// One dialog serves the whole run, unlike a backup, which opens one for each directory with files.
RunOutcome RestorePalmtopDrive(CHPLink& link, Drive& drive, const RestoreOptions& options, BackupRunView& view,
                               const std::function<void(CBackupProgressDlg*)>& cancel) {
  RunOutcome failed;
  failed.status = Status::kFailed;
  std::ifstream in(options.file, std::ios::binary);
  if (!in) {
    view.Error(res::FormatString(res::IDS_COULD_NOT_OPEN, options.file));
    return failed;
  }
  BackupReader reader(in);
  // This reader is new, so it has to take in the header before the first NextRecord, even though
  // the caller has checked the file.
  if (reader.ReadHeader() != BackupStatus::kOk) {
    view.Error(std::string(res::LoadString(res::IDS_BAD_BACKUP_FORMAT)));
    return failed;
  }
  const std::string staging = MakeStagingDir();
  if (staging.empty()) {
    view.Error("Cannot make a staging folder in " + TempBaseDir() + ": " + std::strerror(errno) + ".");
    return failed;
  }
  // The staging directory exists from here on, so a return has to remove it first.
  if (link.SelectDrive(options.drive - 'A' + 1) != LX_OK) {
    RemoveDirTree(staging);
    return failed;
  }
  RestoreRun run(link, drive, options, view, reader, staging);
  {
    // The block ends the dialog and its window before the staging directory is removed. The
    // callback gets null while the dialog still exists.
    CBackupProgressDlg dialog(link, view, res::IDS_RESTORING_FILES);
    if (cancel) cancel(&dialog);
    // The bytes of the files to restore are not known before the records are read.
    dialog.StartBatch(reader.Header().fileCount, std::nullopt);
    view.EnterDirectory(std::string(1, options.drive) + ":\\");
    run.Run(dialog);
    if (cancel) cancel(nullptr);
  }
  RemoveDirTree(staging);
  return run.Outcome();
}

}  // namespace vd
