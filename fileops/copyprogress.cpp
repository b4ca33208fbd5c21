#include "fileops/copyprogress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fileops/fileops_state.h"
#include "palmtop/hplink.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/fd.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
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
  const UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return false;
  struct stat st {};
  return ::fstat(fd.Get(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// A new empty file in the folder of `hostPath`, hidden from the listings, with the mode
// a newly created file gets; empty when none can be made.
std::string MakeTemporaryBeside(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  std::string name =
      (slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash)) + "/.vardel-get-XXXXXX";
  const UniqueFd fd(::mkstemp(name.data()));
  if (!fd) return {};
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd.Get(), 0666 & ~mask);
  return name;
}

// The DOS attribute of a PC file, or nothing when it cannot be found.
std::optional<unsigned> PcAttribute(const std::string& dosPath) {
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

void CCopyProgressDlg::Fill(std::vector<int> indices, Side source, bool move, unsigned captionId) {
  indices_ = std::move(indices);
  source_ = source;
  move_ = move;
  captionId_ = captionId;
}

int CCopyProgressDlg::Box(const std::string& text, unsigned captionId, unsigned flags) {
  return view_.ShowBox(text, captionId, flags);
}

void CCopyProgressDlg::Changed(CopyProgressWindow::Change what) {
  if (window_) window_->Update(*this, what);
}

void CCopyProgressDlg::InitDialog() {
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
  op_.bCancel = 0;
  // The gauge: a square beside the "File:" value, one value height wide.
  const RECT r = window_ ? window_->FileValueRect() : PlainCopyProgressWindow().FileValueRect();
  const int h = r.bottom - r.top;
  gaugeFrame_.left = r.right + h;
  gaugeFrame_.right = gaugeFrame_.left + h;
  gaugeFrame_.top = r.top - 4;
  gaugeFrame_.bottom = r.bottom + 3;
  gaugeFillArea_ = RECT{gaugeFrame_.left + 1, gaugeFrame_.top + 1, gaugeFrame_.right - 1, gaugeFrame_.bottom - 1};
  gaugeFill_ = RECT{gaugeFillArea_.left, gaugeFillArea_.bottom, gaugeFillArea_.right, gaugeFillArea_.bottom};
}

int CCopyProgressDlg::Run() {
  if (window_ && !window_->Create()) return kCreateFailed;
  if (window_) window_->SetCancel([this] { OnCancel(); });
  if (!hwnd_) {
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
  if (source_ == Side::Pc)
    SendLoop();
  else
    ReceiveLoop();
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

void CCopyProgressDlg::OnCancel() {
  op_.bCancel = 1;
  cancelEnabled_ = false;
  Changed(CopyProgressWindow::Change::kDialog);
}

LRESULT CCopyProgressDlg::OnStatus(std::int32_t bytes) {
  totalBytes_ += bytes;
  fileBytes_ += bytes;
  if (bytes == 0) {
    gaugeFill_ = RECT{gaugeFillArea_.left, gaugeFillArea_.bottom, gaugeFillArea_.right, gaugeFillArea_.bottom};
  } else {
    const std::int32_t height = (gaugeFrame_.bottom - gaugeFrame_.top) - 2;
    const std::int32_t size = std::max<std::int32_t>(fileSize_, 1);
    const std::int64_t filled = static_cast<std::int64_t>(height) * fileBytes_ / size;
    gaugeFill_ = RECT{gaugeFillArea_.left, static_cast<int>(gaugeFillArea_.bottom - filled), gaugeFillArea_.right,
                      gaugeFillArea_.bottom};
  }
  totalText_ = Decimal(totalBytes_);
  Changed(CopyProgressWindow::Change::kProgress);
  return op_.bCancel;
}

void CCopyProgressDlg::ShowTotal() {
  totalText_ = Decimal(totalBytes_);
  Changed(CopyProgressWindow::Change::kProgress);
}

// ---- PC to palmtop --------------------------------------------------------------------

void CCopyProgressDlg::SendLoop() {
  const FileList& files = view_.PaneOf(Side::Pc).files;
  const int count = static_cast<int>(indices_.size());
  const auto n = std::count_if(indices_.begin(), indices_.end(),
                               [&](int i) { return !files[static_cast<size_t>(i)].IsDirectory(); });
  totalBytes_ = 0;
  int k = 0;
  for (;;) {
    ++position_;
    if (position_ >= count || op_.bCancel) break;
    const FileEntry& entry = files[static_cast<size_t>(indices_[static_cast<size_t>(position_)])];
    fileSize_ = entry.size;
    if (entry.IsDirectory()) continue;
    if (lastCounted_ != position_) {
      ++k;
      lastCounted_ = position_;
    }
    doneText_ = res::FormatString(res::IDS_FILES_DONE, std::to_string(k), std::to_string(n));
    currentName_ = EntryFileName(entry);
    fileText_ = LastComponent(currentName_);
    Changed(CopyProgressWindow::Change::kFile);
    Send();
  }
}

void CCopyProgressDlg::CouldNotOpen(const std::string& path, Side side) {
  const int answer = Box(res::FormatString(res::IDS_COULD_NOT_OPEN, ShownName(side, path)), res::IDS_ERROR,
                         MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION);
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
  const std::string source =
      currentName_.find('\\') != std::string::npos ? currentName_ : JoinPath(pcPath, currentName_);
  const std::optional<std::string> hostSource = DosToHostPath(source);
  if (!hostSource || !CanOpenForReading(*hostSource)) {
    CouldNotOpen(source, Side::Pc);
    return;
  }
  // The palmtop receives the name in its own character set; a name without that form is
  // refused for this file and listed.
  const std::optional<std::string> oemName = Utf8ToOem(LastComponent(currentName_));
  if (!oemName) {
    Box(source + ": " + std::string(res::LoadString(res::IDS_INVALID_FILE_NAME)), res::IDS_ERROR,
        MB_OK | MB_ICONEXCLAMATION);
    op_.AddNotCopied(source, Side::Pc);
    return;
  }
  const std::string destination = JoinPath(view_.PaneOf(Side::Palmtop).path, *oemName);
  if (view_.App().Confirmation) {
    // The palmtop's names are capitals and it does not tell case apart: "a.txt" would
    // replace "A.TXT".
    const FileList& hp = view_.PaneOf(Side::Palmtop).files;
    const bool exists = std::any_of(
        hp.begin(), hp.end(), [&](const FileEntry& e) { return EqualsIgnoreAsciiCase(EntryFileName(e), *oemName); });
    if (exists && Box(res::FormatString(res::IDS_FILE_EXISTS_OVERWRITE, ShownName(Side::Palmtop, destination)),
                      res::IDS_CONFIRMATION, MB_YESNO | MB_ICONEXCLAMATION) == IDNO) {
      op_.AddNotCopied(destination, Side::Palmtop);
      return;
    }
  }
  ShowTotal();
  Quietly(link, [&] { return link.DeleteFile(destination.c_str()); });
  fileBytes_ = 0;
  const std::int32_t r = link.PutFile(hostSource->c_str(), destination.c_str(), hwnd_);
  if (op_.bCancel) {
    link.DeleteFile(destination.c_str());
    return;
  }
  if (r != 0) {
    Quietly(link, [&] { return link.DeleteFile(destination.c_str()); });
    op_.bCancel = 1;
    return;
  }
  if (!move_) return;
  const std::string moved = JoinPath(pcPath, currentName_);
  if (view_.App().Confirmation &&
      Box(res::FormatString(res::IDS_DELETE_QUESTION, moved), res::IDS_CONFIRMATION, MB_YESNO) == IDNO)
    return;
  const std::optional<unsigned> attribute = PcAttribute(moved);
  if ((attribute && (*attribute & kAttrReadOnly)) || DosRemove(moved) != 0)
    Box(res::FormatString(res::IDS_COULD_NOT_DELETE, moved), res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
}

// ---- palmtop to PC --------------------------------------------------------------------

void CCopyProgressDlg::ReceiveLoop() {
  const FileList& files = view_.PaneOf(Side::Palmtop).files;
  const int count = static_cast<int>(indices_.size());
  totalBytes_ = 0;
  for (;;) {
    ++position_;
    if (position_ >= count || op_.bCancel) break;
    const FileEntry& entry = files[static_cast<size_t>(indices_[static_cast<size_t>(position_)])];
    doneText_ = res::FormatString(res::IDS_FILES_DONE, std::to_string(position_ + 1), std::to_string(count));
    currentName_ = EntryFileName(entry);
    fileText_ = ShownName(Side::Palmtop, currentName_);
    Changed(CopyProgressWindow::Change::kFile);
    if (entry.IsDirectory()) continue;
    fileSize_ = entry.size;
    Receive();
  }
}

void CCopyProgressDlg::Receive() {
  CHPLink& link = view_.Link();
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
  pcTemporary_ = hostDestination && !blocked ? MakeTemporaryBeside(*hostDestination) : std::string();
  fileBytes_ = 0;
  const std::int32_t r =
      pcTemporary_.empty() ? LX_PC_CREATE_FAILED : link.GetFile(source.c_str(), pcTemporary_.c_str(), hwnd_);
  if (r != 0) {
    if (pcTemporary_.empty())
      link.ReportError(r);
    else
      ::unlink(pcTemporary_.c_str());
    pcTemporary_.clear();
    CouldNotOpen(source, Side::Palmtop);
    return;
  }
  if (op_.bCancel) {
    ::unlink(pcTemporary_.c_str());
    pcTemporary_.clear();
    return;
  }
  if (::rename(pcTemporary_.c_str(), hostDestination->c_str()) != 0) {
    ::unlink(pcTemporary_.c_str());
    pcTemporary_.clear();
    Box(std::string(res::LoadString(res::IDS_WRITE_ERROR)), res::IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
    op_.bCancel = 1;
    return;
  }
  pcTemporary_.clear();
  if (!move_) return;
  if (view_.App().Confirmation && Box(res::FormatString(res::IDS_DELETE_QUESTION, ShownName(Side::Palmtop, source)),
                                      res::IDS_CONFIRMATION, MB_YESNO) == IDNO)
    return;
  link.DeleteFile(source.c_str());
}

}  // namespace vd
