/*
 * Copies or moves a list of files between the PC and the palmtop, one after another, in a single
 * call to Run. Run sets up the window and a message handle, resets the batch state, then hands
 * control to SendLoop or ReceiveLoop, which step position_ through the entries and call Send or
 * Receive. While a transfer runs, the link posts byte counts to the handle; OnStatus turns them
 * into gauge and totals and answers with the cancel flag. That flag, op_.bCancel, is the one stop
 * signal: the Cancel button, an Abort answer and a fault all set it, and the loops test it before
 * each entry. Fill must come before Run.
 */
#include "fileops/copyprogress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fileops/fileops_state.h"
#include "palmtop/hplink.h"
#include "palmtop/safesend.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/fd.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/shortname.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/filelist.h"
#include "view/viewservices.h"

namespace vd {

namespace {

std::string Decimal(std::int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  return text;
}

// Whether a file (not a directory, which DOS does not open as a file) can be opened for
// reading.
bool CanOpenForReading(const std::string& hostPath) {
  // A read-only open of a directory succeeds on POSIX systems, so the open alone proves nothing;
  // fstat then rules directories out.
  const UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return false;
  struct stat st {};
  return ::fstat(fd.Get(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The DOS attribute of a PC file, or nothing when it cannot be found.
std::optional<unsigned> PcAttribute(const std::string& dosPath) {
  // Asking with kAttrDirectory makes the search match directories as well as plain files, which
  // Receive needs to notice a directory in the way.
  DosFind find;
  FindData data;
  if (find.First(dosPath, kAttrDirectory, data) != 0) return std::nullopt;
  return data.attrib;
}

}  // namespace

CCopyProgressDlg::CCopyProgressDlg(ViewServices& view, CopyProgressWindow* window, FileOpContext& op)
    : view_(view), window_(window), op_(op) {}

CCopyProgressDlg::~CCopyProgressDlg() {
  if (hwnd_) DestroyWindow(hwnd_);
}

// Replaces the previous batch. Indices outside the list are dropped silently, and the entries keep
// the order of the indices, which is the order of transfer.
void CCopyProgressDlg::Fill(std::vector<int> indices, Side source, bool move, unsigned captionId) {
  const FileList& files = view_.PaneOf(source).files;
  entries_.clear();
  for (const int i : indices)
    if (i >= 0 && static_cast<size_t>(i) < files.size()) entries_.push_back(files[static_cast<size_t>(i)]);
  source_ = source;
  move_ = move;
  captionId_ = captionId;
}

int CCopyProgressDlg::Box(const std::string& text, unsigned captionId, unsigned flags) {
  return view_.ShowBox(text, captionId, flags);
}

void CCopyProgressDlg::Changed(CopyProgressWindow::Change what) {
  if (window_) window_->Update(*this, what);
  if (what == CopyProgressWindow::Change::kProgress) view_.ShowRun(&rate_);
}

void CCopyProgressDlg::BeginFile() {
  // The file's number counts non-directories up to and including the current position: with file,
  // directory, file and position_ 2 it is 2. It depends only on position_, so a retried file keeps
  // its number.
  const auto file = std::count_if(entries_.begin(), entries_.begin() + position_ + 1,
                                  [](const FileEntry& e) { return !e.IsDirectory(); });
  // A negative size is raised to 0 first, since the cast to unsigned would make it a huge one.
  rate_.BeginFile(static_cast<std::uint32_t>(file), static_cast<std::uint32_t>(std::max<std::int32_t>(fileSize_, 0)));
  view_.ShowRun(&rate_);
}

void CCopyProgressDlg::InitDialog() {
  // Both loops increment before they use the position, so -1 makes them start at entry 0.
  position_ = -1;
  lastCounted_ = -1;
  doneText_ = std::string(res::LoadString(res::IDS_FILES_DONE));
  fileText_.clear();
  totalText_.clear();
  unsigned caption = captionId_;
  if (caption == 0) {
    if (source_ == Side::Palmtop)
      caption = move_ ? res::IDS_MOVE_TO_PC : res::IDS_COPY_TO_PC;
    else
      caption = move_ ? res::IDS_MOVE_TO_HP : res::IDS_COPY_TO_HP;
  }
  caption_ = std::string(res::LoadString(caption));
  // Clears a cancel left by an earlier batch of the same operation. The not-copied list and
  // stoppedOnFault are left alone, so they carry over between batches.
  op_.bCancel = 0;
  givenNames_.clear();
  // Forgets the folder listing, so each run reads the palmtop folder afresh when it first needs
  // it.
  destinationNames_.reset();
  // The gauge: a square beside the "File:" value, one value height wide.
  const RECT r = window_ ? window_->FileValueRect() : PlainCopyProgressWindow().FileValueRect();
  const int h = r.bottom - r.top;
  // With the default rectangle {48, 8, 168, 20} the height is 12, so the frame is {180, 4, 192,
  // 23} and the area inside its border {181, 5, 191, 22}. The fill starts with its top at the
  // bottom edge, that is, empty.
  gaugeFrame_.left = r.right + h;
  gaugeFrame_.right = gaugeFrame_.left + h;
  gaugeFrame_.top = r.top - 4;
  gaugeFrame_.bottom = r.bottom + 3;
  gaugeFillArea_ = RECT{gaugeFrame_.left + 1, gaugeFrame_.top + 1, gaugeFrame_.right - 1, gaugeFrame_.bottom - 1};
  gaugeFill_ = RECT{gaugeFillArea_.left, gaugeFillArea_.bottom, gaugeFillArea_.right, gaugeFillArea_.bottom};
}

// The window and handle come first because either can fail with nothing yet to undo but the
// window. InitDialog follows, as it reads the window's rectangle, and Cancel is enabled only after
// it has cleared the flag.
int CCopyProgressDlg::Run() {
  const OperationScope running(view_.App());
  if (window_ && !window_->Create()) return kCreateFailed;
  if (window_) window_->SetCancel([this] { OnCancel(); });
  // The handle outlives a run and is reused by the next one; the destructor destroys it. Its
  // callback holds this, so it must not outlive the object.
  if (!hwnd_) {
    // Registering the same string yields the same message number everywhere, which is how the link
    // and this handle agree on it.
    const UINT status = RegisterWindowMessage("QV_HP_STATUS_CALLBACK");
    hwnd_ = CreateWindowHandle([this, status](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == status) return OnStatus(static_cast<std::int32_t>(l));
      return DefWindowProc(h, m, w, l);
    });
    if (!hwnd_) {
      if (window_) {
        window_->SetCancel(nullptr);
        window_->Destroy();
      }
      return kCreateFailed;
    }
  }
  finished_ = false;
  InitDialog();
  cancelEnabled_ = true;
  Changed(CopyProgressWindow::Change::kDialog);
  // Shown at once while the program is active, else by the idle work; the main window is
  // disabled while it is shown.
  if (window_) view_.App().SetProgressDialog(window_);
  // The sum is 64 bits wide because several files can together exceed 32 bits.
  std::uint64_t bytes = 0;
  std::uint32_t files = 0;
  for (const FileEntry& e : entries_)
    if (!e.IsDirectory()) {
      ++files;
      bytes += static_cast<std::uint32_t>(std::max<std::int32_t>(e.size, 0));
    }
  rate_.Start(files, bytes);
  // The status line shows the batch until the run ends, also by an exception.
  struct Shown {
    ViewServices& view;
    ~Shown() { view.ShowRun(nullptr); }
  } shown{view_};
  view_.ShowRun(&rate_);
  if (source_ == Side::Pc)
    SendLoop();
  else
    ReceiveLoop();
  // The flag alone decides the result, so a batch ended by Abort or by a fault also returns
  // kCancelled, not just one ended by the button.
  Finish(op_.bCancel == 0);
  return result_;
}

void CCopyProgressDlg::Finish(bool finished) {
  if (window_) {
    view_.App().SetProgressDialog(nullptr);
    window_->Destroy();
    window_->SetCancel(nullptr);
  }
  cancelEnabled_ = false;
  result_ = finished ? kFinished : kCancelled;
  finished_ = true;
}

// Only raises the flag. A running transfer learns of it from the next OnStatus answer or from the
// check passed to SafeSend; otherwise the loop stops before its next entry.
void CCopyProgressDlg::OnCancel() {
  op_.bCancel = 1;
  cancelEnabled_ = false;
  Changed(CopyProgressWindow::Change::kDialog);
}

LRESULT CCopyProgressDlg::OnStatus(std::int32_t bytes) {
  if (bytes > 0) rate_.Moved(static_cast<std::uint32_t>(bytes));
  totalBytes_ += bytes;
  fileBytes_ += bytes;
  if (bytes == 0) {
    // Zero bytes marks the start of a file and empties the gauge. The file's byte count is not
    // reset here; Send and Receive do that before the transfer.
    gaugeFill_ = RECT{gaugeFillArea_.left, gaugeFillArea_.bottom, gaugeFillArea_.right, gaugeFillArea_.bottom};
  } else {
    const std::int32_t height = (gaugeFrame_.bottom - gaugeFrame_.top) - 2;
    // An empty file would otherwise cause a division by zero.
    const std::int32_t size = std::max<std::int32_t>(fileSize_, 1);
    // Multiplies in 64 bits before dividing, to avoid overflow and keep precision. With the
    // default frame the height is 17, so 500 of 1000 bytes give 8 and the fill's top is at 22 - 8
    // = 14.
    const std::int64_t filled = static_cast<std::int64_t>(height) * fileBytes_ / size;
    gaugeFill_ = RECT{gaugeFillArea_.left, static_cast<int>(gaugeFillArea_.bottom - filled), gaugeFillArea_.right,
                      gaugeFillArea_.bottom};
  }
  totalText_ = Decimal(totalBytes_);
  Changed(CopyProgressWindow::Change::kProgress);
  // A non-zero answer tells the link to stop the transfer.
  return op_.bCancel;
}

void CCopyProgressDlg::ShowTotal() {
  totalText_ = Decimal(totalBytes_);
  Changed(CopyProgressWindow::Change::kProgress);
}

// ---- PC to palmtop --------------------------------------------------------------------

void CCopyProgressDlg::SendLoop() {
  const int count = static_cast<int>(entries_.size());
  const auto n = std::count_if(entries_.begin(), entries_.end(), [](const FileEntry& e) { return !e.IsDirectory(); });
  totalBytes_ = 0;
  int k = 0;
  for (;;) {
    // A Retry answer steps position_ back by one, so this increment lands on the same entry again.
    ++position_;
    if (position_ >= count || op_.bCancel) break;
    const FileEntry& entry = entries_[static_cast<size_t>(position_)];
    fileSize_ = entry.size;
    if (entry.IsDirectory()) continue;
    // Counts an entry the first time only, so a retry does not raise the number. For a directory
    // and two files the counts are 1 of 2 and 2 of 2, however often a file is retried.
    if (lastCounted_ != position_) {
      ++k;
      lastCounted_ = position_;
    }
    doneText_ = res::FormatString(res::IDS_FILES_DONE, std::to_string(k), std::to_string(n));
    currentName_ = EntryFileName(entry);
    const std::optional<std::string> name = PalmtopNameOfCurrent();
    // Finding a name may itself have lost the link and listed this file and the rest as not
    // copied; going on to Send would handle it twice.
    if (op_.bCancel) break;
    sendName_ = name.value_or(std::string());
    // The window shows the name the file is sent under.
    fileText_ = name ? ShownName(Side::Palmtop, *name) : LastComponent(currentName_);
    Changed(CopyProgressWindow::Change::kFile);
    BeginFile();
    Send();
  }
}

std::int32_t CCopyProgressDlg::LookUpInDestination(const std::string& name, bool* isDirectory) {
  // The whole folder, unfiltered, is read once per batch and kept up to date by the sends.
  if (!destinationNames_) {
    Drive& palmtop = view_.PaneOf(Side::Palmtop).drive;
    std::map<std::string, bool> names;
    DriveResult r = palmtop.ChangeDir(view_.PaneOf(Side::Palmtop).path);
    if (r.Ok())
      r = palmtop.ListEach([&names](const ListedEntry& e) {
        names[AsciiUpperCopy(e.name)] = e.IsDirectory();
        return true;
      });
    // The listing is kept only when it was read completely, so after a failure the next lookup
    // tries again. A failure carrying code 0 becomes LX_NO_CONNECTION, so that it cannot pass for
    // success.
    if (!r.Ok()) return r.code != 0 ? r.code : LX_NO_CONNECTION;
    destinationNames_ = std::move(names);
  }
  const auto it = destinationNames_->find(AsciiUpperCopy(name));
  if (it == destinationNames_->end()) return LX_NO_MORE_ENTRIES;
  if (isDirectory) *isDirectory = it->second;
  return LX_OK;
}

std::optional<std::string> CCopyProgressDlg::PalmtopNameOfCurrent() {
  std::int32_t failure = LX_OK;
  // Names given earlier in the batch count as taken without asking the palmtop.
  const auto taken = [&](const std::string& name) {
    if (givenNames_.count(name) != 0) return true;
    // After one failed lookup the palmtop is not asked again for this file; further candidates are
    // checked against the given names only.
    if (failure != LX_OK) return false;
    const std::int32_t r = LookUpInDestination(name);
    if (r != LX_OK && r != LX_NO_MORE_ENTRIES) failure = r;
    // A name the palmtop could not be asked about is tried (the send then says why it failed).
    return r == LX_OK;
  };
  const std::optional<std::string> name = PalmtopShortName(LastComponent(currentName_), taken);
  if (CHPLink::IsLinkLost(failure)) {
    view_.Link().ReportError(failure);
    StopOnFault(JoinPath(view_.PaneOf(Side::Pc).path, currentName_), Side::Pc);
  }
  return name;
}

void CCopyProgressDlg::StopOnFault(const std::string& path, Side side) {
  op_.bCancel = 1;
  op_.stoppedOnFault = true;
  op_.AddNotCopied(path, side);
  const std::string folder = view_.PaneOf(side).path;
  // Entries after the current one are listed by their own names, directories left out. With five
  // files and position_ 1, the path passed in is listed, then entries 2, 3 and 4.
  for (size_t i = static_cast<size_t>(position_) + 1; i < entries_.size(); ++i)
    if (!entries_[i].IsDirectory()) op_.AddNotCopied(JoinPath(folder, EntryFileName(entries_[i])), side);
}

void CCopyProgressDlg::CouldNotOpen(const std::string& path, Side side) {
  const int answer = Box(res::FormatString(res::IDS_COULD_NOT_OPEN, ShownName(side, path)), res::IDS_ERROR,
                         MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION);
  // Abort ends the batch, Retry makes the loop take the same entry again, and Ignore goes on to
  // the next. An ignored file is listed as not copied only while confirmations are on.
  if (answer == IDABORT) {
    op_.bCancel = 1;
  } else if (answer == IDRETRY) {
    --position_;
  } else if (view_.App().Confirmation) {
    op_.AddNotCopied(path, side);
  }
}

void CCopyProgressDlg::Send() {
  CHPLink& link = view_.Link();
  const std::string pcPath = view_.PaneOf(Side::Pc).path;
  // A name that already contains a backslash is taken as a path of its own and not joined to the
  // pane's folder.
  const std::string source =
      currentName_.find('\\') != std::string::npos ? currentName_ : JoinPath(pcPath, currentName_);
  const std::optional<std::string> hostSource = DosToHostPath(source);
  if (!hostSource || !CanOpenForReading(*hostSource)) {
    CouldNotOpen(source, Side::Pc);
    return;
  }
  // A name without any palmtop form is refused for this file and listed.
  if (sendName_.empty()) {
    Box(source + ": " + std::string(res::LoadString(res::IDS_INVALID_FILE_NAME)), res::IDS_ERROR,
        MB_OK | MB_ICONEXCLAMATION);
    op_.AddNotCopied(source, Side::Pc);
    return;
  }
  // Recorded only after the source proved readable. Were it recorded earlier, a Retry from
  // CouldNotOpen would find the file's own name taken and give it a different one.
  givenNames_.insert(sendName_);
  const std::string destination = JoinPath(view_.PaneOf(Side::Palmtop).path, sendName_);
  const std::string shownDestination = ShownName(Side::Palmtop, destination);
  if (view_.App().Confirmation) {
    // The palmtop is asked, case ignored as it ignores case: a file the pane's filter
    // hides is asked about too.
    bool isDirectory = false;
    const std::int32_t r = LookUpInDestination(sendName_, &isDirectory);
    if (CHPLink::IsLinkLost(r)) {
      link.ReportError(r);
      StopOnFault(source, Side::Pc);
      return;
    }
    if (r != LX_OK && r != LX_NO_MORE_ENTRIES) {
      Box(shownDestination + ": " + ResultInWords(r), res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
      op_.AddNotCopied(source, Side::Pc);
      return;
    }
    // Only an existing file raises the question; a folder of that name goes on to SafeSend
    // unasked.
    if (r == LX_OK && !isDirectory &&
        Box(res::FormatString(res::IDS_FILE_EXISTS_OVERWRITE, shownDestination), res::IDS_CONFIRMATION,
            MB_YESNO | MB_ICONEXCLAMATION) == IDNO) {
      op_.AddNotCopied(destination, Side::Palmtop);
      return;
    }
  }
  ShowTotal();
  fileBytes_ = 0;
  // The file replaces the palmtop's only once it arrived whole; one message says what failed.
  SafeSendResult sent;
  {
    // Silences the link's own messages within this block, so that the box built from
    // SafeSendMessage is the only one.
    const ReportErrorsOff quiet(link);
    sent = SafeSend(link, *hostSource, destination, hwnd_, [this] { return op_.bCancel != 0; });
  }
  // A transfer that failed after Cancel was pressed is the cancel taking effect, so it gets no
  // error box and no not-copied entry.
  if (sent.step == SafeSendResult::Step::Cancelled || (op_.bCancel && sent.step == SafeSendResult::Step::Transfer))
    return;
  if (sent.step != SafeSendResult::Step::Done) {
    Box(SafeSendMessage(sent, shownDestination, ShownName(Side::Palmtop, sent.leftover)), res::IDS_ERROR,
        MB_OK | MB_ICONEXCLAMATION);
    // A failed write on the palmtop ends the batch just as a lost link does; after other failures
    // the next file is still tried.
    if (CHPLink::IsLinkLost(sent.result) || sent.result == LX_HP_WRITE_FAILED)
      StopOnFault(source, Side::Pc);
    else
      op_.AddNotCopied(source, Side::Pc);
    return;
  }
  // Keeps the cached listing in step with the palmtop, so later lookups see the new file without
  // another read; false marks it as not a folder.
  if (destinationNames_) (*destinationNames_)[AsciiUpperCopy(sendName_)] = false;
  if (!move_) return;
  const std::string moved = JoinPath(pcPath, currentName_);
  if (view_.App().Confirmation &&
      Box(res::FormatString(res::IDS_DELETE_QUESTION, moved), res::IDS_CONFIRMATION, MB_YESNO) == IDNO)
    return;
  const std::optional<unsigned> attribute = PcAttribute(moved);
  // A read-only source is not deleted. The copy already made stays, and the batch goes on after
  // the message.
  if ((attribute && (*attribute & kAttrReadOnly)) || DosRemove(moved) != 0)
    Box(res::FormatString(res::IDS_COULD_NOT_DELETE, moved), res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
}

// ---- palmtop to PC --------------------------------------------------------------------

void CCopyProgressDlg::ReceiveLoop() {
  const int count = static_cast<int>(entries_.size());
  totalBytes_ = 0;
  for (;;) {
    ++position_;
    if (position_ >= count || op_.bCancel) break;
    const FileEntry& entry = entries_[static_cast<size_t>(position_)];
    doneText_ = res::FormatString(res::IDS_FILES_DONE, std::to_string(position_ + 1), std::to_string(count));
    currentName_ = EntryFileName(entry);
    fileText_ = ShownName(Side::Palmtop, currentName_);
    Changed(CopyProgressWindow::Change::kFile);
    // Directories are shown and counted here but not received: with three entries, the second a
    // directory, the window goes through 1, 2 and 3 of 3.
    if (entry.IsDirectory()) continue;
    fileSize_ = entry.size;
    BeginFile();
    Receive();
  }
}

void CCopyProgressDlg::Receive() {
  CHPLink& link = view_.Link();
  // The PC path uses the shown form of the name, while the palmtop path keeps the name as it came
  // from the entry.
  const std::string destination = JoinPath(view_.PaneOf(Side::Pc).path, ShownName(Side::Palmtop, currentName_));
  const std::string source = JoinPath(view_.PaneOf(Side::Palmtop).path, currentName_);
  const std::optional<std::string> hostDestination = DosToHostPath(destination);
  if (view_.App().Confirmation && hostDestination && CanOpenForReading(*hostDestination) &&
      Box(res::FormatString(res::IDS_FILE_EXISTS_OVERWRITE, destination), res::IDS_CONFIRMATION, MB_YESNO) == IDNO) {
    op_.AddNotCopied(source, Side::Palmtop);
    return;
  }
  // The bytes go to a temporary file beside the destination, which is replaced only once
  // the whole file has arrived.
  // A read-only file or a directory in the way, or a folder where no file can be made,
  // fails as the link's own create would: its message, then the file is offered again.
  const std::optional<unsigned> attribute = PcAttribute(destination);
  const bool blocked = attribute && (*attribute & (kAttrReadOnly | kAttrDirectory));
  // The new file keeps the old one's permissions; a symbolic link is written through.
  const std::optional<HostReplacement> replacement =
      hostDestination && !blocked ? MakeHostReplacement(*hostDestination) : std::nullopt;
  // An empty path stands for "no file can be made here": the link is then not called and the
  // result is LX_PC_CREATE_FAILED.
  pcTemporary_ = replacement ? replacement->temporary : std::string();
  fileBytes_ = 0;
  const std::int32_t r =
      pcTemporary_.empty() ? LX_PC_CREATE_FAILED : link.GetFile(source.c_str(), pcTemporary_.c_str(), hwnd_);
  if (r != 0) {
    // Without a temporary file the link never ran, so its create error is reported here. Otherwise
    // the partial temporary file is removed and the existing destination stays as it was.
    if (pcTemporary_.empty())
      link.ReportError(r);
    else
      ::unlink(pcTemporary_.c_str());
    pcTemporary_.clear();
    // Over a lost link nothing more can be received: the adapter's message is the one.
    if (CHPLink::IsLinkLost(r))
      StopOnFault(source, Side::Palmtop);
    else
      CouldNotOpen(source, Side::Palmtop);
    return;
  }
  // Cancel may arrive although GetFile succeeded; the received file is then dropped and the
  // destination not replaced.
  if (op_.bCancel) {
    ::unlink(pcTemporary_.c_str());
    pcTemporary_.clear();
    return;
  }
  // Renaming within one folder swaps the file in a single step, so the destination is either the
  // old file or the whole new one. A failure here ends the batch instead of offering a retry.
  if (::rename(pcTemporary_.c_str(), replacement->target.c_str()) != 0) {
    ::unlink(pcTemporary_.c_str());
    pcTemporary_.clear();
    Box(std::string(res::LoadString(res::IDS_WRITE_ERROR)), res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
    op_.bCancel = 1;
    return;
  }
  pcTemporary_.clear();
  // The palmtop's file may be deleted only from here on, once the PC copy is in place under its
  // final name.
  if (!move_) return;
  if (view_.App().Confirmation && Box(res::FormatString(res::IDS_DELETE_QUESTION, ShownName(Side::Palmtop, source)),
                                      res::IDS_CONFIRMATION, MB_YESNO) == IDNO)
    return;
  link.DeleteFile(source.c_str());
}

}  // namespace vd
