// CProgEdit: loading, saving (always through a temporary file and a rename), Save As,
// New, Open and sending the file to the palmtop.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "app/mainapp.h"
#include "fileops/copyprogress.h"
#include "fileops/dialogs.h"
#include "fileops/fileops_state.h"
#include "palmtop/hplink.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "progedit/progedit.h"
#include "progedit/sendview.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/filelist.h"
#include "view/viewservices.h"

namespace vd {

namespace {

bool IsRelative(const std::string& name) { return name.size() < 2 || (name[1] != ':' && name[0] != '\\'); }

// Whether the DOS listing gives the file the read-only attribute.
bool HasReadOnlyAttribute(const std::string& dosPath) {
  DosFind find;
  FindData data;
  return find.First(dosPath, kAttrDirectory, data) == 0 && (data.attrib & kAttrReadOnly) != 0;
}

// The mode a newly created file gets.
unsigned NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// The full DOS path of a name as the editor holds it (relative names lie in the PC pane's
// folder).
static std::string FullName(ViewServices* view, const std::string& name) {
  if (view && IsRelative(name)) return JoinPath(view->PaneOf(Side::Pc).path, name);
  return DosFullPath(name).value_or(name);
}

bool CProgEdit::LoadFile(const std::string& name) {
  const std::string dosPath = FullName(view_, name);
  const std::optional<std::string> host = DosToHostPath(dosPath);
  struct stat st {};
  if (!host || ::stat(host->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    Box(res::IDS_COULD_NOT_OPEN_FILE, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (st.st_size > kMaxFileSize) {
    Box(res::IDS_FILE_TOO_LARGE, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Box(res::IDS_COULD_NOT_OPEN_FILE, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  std::string text;
  bool complete = true;
  try {
    char block[8192];
    for (;;) {
      const ssize_t n = ::read(fd, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) complete = false;
      if (n <= 0) break;
      text.append(block, static_cast<size_t>(n));
      if (text.size() > static_cast<size_t>(kMaxFileSize)) break;
    }
  } catch (const std::bad_alloc&) {
    ::close(fd);
    Box(res::IDS_NO_MEMORY_FOR_OPERATION, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  ::close(fd);
  if (!complete) {
    Box(res::IDS_COULD_NOT_OPEN_FILE, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (text.size() > static_cast<size_t>(kMaxFileSize)) {  // it grew while being read
    Box(res::IDS_FILE_TOO_LARGE, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  Send(EM_SETREADONLY, 0);
  if (Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) < 0) {
    Box(res::IDS_NO_MEMORY_FOR_OPERATION, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  fileSize_ = static_cast<std::int32_t>(text.size());
  // The control holds text up to a NUL byte: a file with one opens read-only, so that
  // saving cannot cut it short.
  readOnly_ = HasReadOnlyAttribute(dosPath) || text.find('\0') != std::string::npos;
  if (readOnly_) Send(EM_SETREADONLY, 1);
  return true;
}

bool CProgEdit::SaveFile(bool sendPalmtop) {
  const std::string dosPath = FullName(view_, fileName_);
  const std::optional<std::string> host = DosToHostPath(dosPath);
  // A read-only file is not replaced (a rename would do it).
  if (!host || HasReadOnlyAttribute(dosPath)) {
    Box(res::IDS_COULD_NOT_OPEN_FILE, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  std::string text;
  try {
    text.resize(static_cast<size_t>(Send(WM_GETTEXTLENGTH, 1)));
  } catch (const std::bad_alloc&) {
    Box(res::IDS_NO_MEMORY_FOR_OPERATION, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const LRESULT copied = Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
  switch (WriteFileAtomicChecked(*host, text, NewFileMode())) {
    case AtomicWriteResult::kCannotCreate:
      Box(res::IDS_COULD_NOT_OPEN_FILE, MB_OK | MB_ICONEXCLAMATION);
      return false;
    case AtomicWriteResult::kWriteFailed:
      Box(res::IDS_WRITE_ERROR, MB_OK | MB_ICONEXCLAMATION);
      return false;
    case AtomicWriteResult::kDone:
      break;
  }
  fileSize_ = static_cast<std::int32_t>(text.size());
  if (pcFile_ || !sendPalmtop) return true;
  if (SendToPalmtop()) return true;
  if (Box(res::IDS_SEND_FAILED_SAVE_PC, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  SaveAs();
  return !Modified();
}

bool CProgEdit::Save() {
  if (untitled_) return SaveAs();
  const bool ok = SaveFile(true);
  if (ok) Send(EM_SETMODIFY, 0);
  return ok;
}

bool CProgEdit::SaveAs() {
  // The staging folder is removed after editing: a staged copy is offered for saving under
  // its name in the PC pane's folder.
  std::string initial = untitled_ ? std::string(res::LoadString(res::IDS_NEW_FILE_NAME)) : fileName_;
  if (!stagedName_.empty() && fileName_ == stagedName_ && view_)
    initial = JoinPath(view_->PaneOf(Side::Pc).path, ShortName());
  const std::optional<std::string> name = ui_.SaveAsName(initial, std::string(res::LoadString(res::IDS_EDITOR_FILTER)));
  if (!name) return false;
  fileName_ = *name;
  readOnly_ = false;
  SetTitle();
  const bool ok = SaveFile(false);
  if (ok) {
    Send(EM_SETMODIFY, 0);
    Send(EM_SETREADONLY, 0);  // the copy under the new name is the user's to edit
  }
  if (view_) view_->RefreshPane(Side::Pc);
  if (files_) {
    const std::string shortName = ShortName();
    for (size_t i = 0; i < files_->size(); ++i)
      if (EqualsIgnoreAsciiCase(EntryFileName((*files_)[i]), shortName)) listIndex_ = static_cast<int>(i);
  }
  untitled_ = false;
  return ok;
}

void CProgEdit::OnNew() {
  if (Modified()) {
    const int answer = Box(res::IDS_SAVE_CHANGES, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    if (answer == IDYES && !Save() && Box(res::IDS_SAVE_FAILED_CONTINUE, MB_YESNO | MB_ICONQUESTION) == IDNO) return;
  }
  fileName_ = std::string(res::LoadString(res::IDS_NEW_FILE_NAME));
  readOnly_ = false;
  Send(EM_SETREADONLY, 0);
  SetTitle();
  Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(res::LoadString(res::IDS_NEW_PROGRAM_TEXT).data()));
  Send(EM_SETMODIFY, 1);
  untitled_ = true;
}

void CProgEdit::OnOpen() {
  if (Modified() && Box(res::IDS_SAVE_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDYES && !Save() &&
      Box(res::IDS_SAVE_FAILED_EXIT, MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  const std::optional<std::string> name = ui_.OpenName("*.TXT", std::string(res::LoadString(res::IDS_EDITOR_FILTER)));
  if (!name || !LoadFile(*name)) return;
  fileName_ = *name;
  SetTitle();
  Send(EM_SETMODIFY, 0);
  untitled_ = false;
}

void CProgEdit::OnSendToHp() {
  if (untitled_) {
    if (Box(res::IDS_SAVE_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDYES) SaveAs();
    if (untitled_) return;
  }
  if (Modified() && Box(res::IDS_SAVE_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDYES && SaveFile(false))
    Send(EM_SETMODIFY, 0);
  SendToPalmtop();
}

// The file goes to the palmtop pane's folder under its own name. The batch is one entry
// naming the edited file by its full path, so the file sent is always the one on disk
// under the editor's name (also after Save As to a name the PC list does not hold).
bool CProgEdit::SendToPalmtop() {
  if (!view_) return false;
  FileList one{FileEntry(FullName(view_, fileName_), std::time_t{0}, fileSize_, 0x20)};
  EditorSendView sendView(*view_, one);
  FileOpContext op;
  int result = 0;
  {
    CCopyProgressDlg dialog(sendView, view_->OpsDialogs().CopyProgress(), op);
    dialog.Fill({0}, Side::Pc, false, res::IDS_SENDING_FILE);
    EnableEditor(false);
    result = dialog.Run();
    EnableEditor(true);
    SetFocus(Control());
  }
  // The progress dialog enables the main window when it ends; it stays disabled while
  // the editor is open.
  if (app_.MainWindow) EnableWindow(app_.MainWindow, false);
  // A file the dialog skipped (an overwrite declined, a source it could not open) was not
  // sent; the send has its own operation state, so the view's is left as it was.
  return result == CCopyProgressDlg::kFinished && op.NotCopied.empty();
}

}  // namespace vd
