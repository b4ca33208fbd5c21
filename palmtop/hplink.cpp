/*
 * Sends the palmtop commands and turns their answers into link results, messages and words.
 * Commands go out through Call, which locks the owner window and reports failures; Quiet does the
 * same without the report. Commands that change names on the palmtop go out quietly: when their
 * answer is lost, Settle looks in the folder to learn what happened, and only the final result is
 * reported.
 */
#include "palmtop/hplink.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/eventhost.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

CHPLink* g_pHPLink = nullptr;

CHPLink::CHPLink(HWND owner) : m_hOwner(owner), m_nStatusMsg(RegisterWindowMessage(kHpStatusCallbackName)) {}

// Only remembers the values; the link hears of them at the next Connect.
void CHPLink::SetPort(std::uint32_t portAndSpeed) {
  m_nPort = static_cast<std::uint16_t>(PortOf(portAndSpeed));
  m_nSpeed = static_cast<std::uint16_t>(SpeedOf(portAndSpeed));
}

// The owner window is disabled meanwhile, so the user cannot start a second command from it. The
// report comes last, after the window has its former state back.
std::int32_t CHPLink::Call(std::int16_t command, std::uintptr_t argument) {
  // A window that was disabled already (a progress dialog's batch is running) stays so.
  const bool wasDisabled = EnableWindow(m_hOwner, false);
  const std::int32_t result = ResultCode(TALKTOHP(command, argument));
  if (!wasDisabled) EnableWindow(m_hOwner, true);
  ReportError(result);
  return result;
}

// Leaves m_nPort and m_nSpeed alone, so Probe can try other ports without changing the remembered
// one.
std::int32_t CHPLink::SetLinkPort(unsigned port, unsigned speed) {
  return Call(TH_SET_PORT, PackPortAndSpeed(port, speed));
}

// A failed connect is silent; callers ask IsConnected afterwards and show their own warning, as
// CConnection does.
void CHPLink::Connect() {
  // Sent each time, because a probe may have left the link on another port.
  SetLinkPort(m_nPort, m_nSpeed);
  if (IsConnected()) return;
  BeginWait();
  const bool report = GetReportErrors();
  SetReportErrors(false);
  if (Call(TH_CONNECT, static_cast<std::uintptr_t>(m_hOwner)) == LX_OK) m_bConnected = 1;
  SetReportErrors(report);
  EndWait();
}

// A palmtop that answers is not connected yet: m_bConnected stays as it was, and SetPort and
// Connect have to follow.
bool CHPLink::Probe(std::uint32_t portAndSpeed) {
  if (IsConnected()) return false;
  SetLinkPort(PortOf(portAndSpeed), SpeedOf(portAndSpeed));
  BeginWait();
  // The old setting is saved and put back, not simply switched on, so a caller that had reports
  // off keeps them off.
  const bool report = GetReportErrors();
  SetReportErrors(false);
  const std::int32_t result = Call(TH_PROBE, static_cast<std::uintptr_t>(m_hOwner));
  SetReportErrors(report);
  EndWait();
  return result == LX_OK;
}

void CHPLink::BeginWait() { BeginBusyCursor(); }
void CHPLink::EndWait() { EndBusyCursor(); }

void CHPLink::Disconnect() {
  Call(TH_DISCONNECT, 0);
  // Cleared whatever the link answered, so Connect can start afresh.
  m_bConnected = 0;
}

// Asks for the free space merely to see whether an answer comes; the numbers are thrown away. Any
// failure is reported as a missing connection, and m_bConnected is not changed here.
bool CHPLink::CheckConnection() {
  if (!IsConnected()) return false;
  HPDiskFree scratch{};
  const bool report = GetReportErrors();
  SetReportErrors(false);
  const std::int32_t result = Call(TH_DISK_FREE, reinterpret_cast<std::uintptr_t>(&scratch));
  SetReportErrors(report);
  if (result != LX_OK) {
    ReportError(LX_NO_CONNECTION);
    return false;
  }
  return true;
}

// Several results share one message, and results without a case get the general one. ResultInWords
// tells them apart more finely.
unsigned ErrorMessageNumber(std::int32_t result) {
  switch (result) {
    case LX_NOT_SUPPORTED:
      return res::IDS_FUNCTION_NOT_SUPPORTED;
    case LX_NO_CONNECTION:
    case LX_READ_PREPARE_FAILED:
      return res::IDS_NO_CONNECTION;
    case LX_HP_OPEN_FAILED:
    case LX_PC_CREATE_FAILED:
      return res::IDS_INVALID_FILE_NAME;
    case LX_HP_WRITE_FAILED:
      return res::IDS_DRIVE_FULL;
    case LX_DISK_FREE_FAILED:
    case LX_SELECT_DRIVE_FAILED:
      return res::IDS_DRIVE_NOT_READY;
    default:
      return res::IDS_GENERAL_ERROR;
  }
}

// The number is added to every text, so a result without words of its own can still be identified
// after "the link failed".
std::string ResultInWords(std::int32_t result) {
  const char* words = "the link failed";
  switch (result) {
    case LX_OK:
      words = "success";
      break;
    case LX_NO_PALMTOP:
      words = "no palmtop answered";
      break;
    case LX_NOT_SUPPORTED:
      words = "the link does not know the command";
      break;
    case LX_NO_CONNECTION:
      words = "the palmtop does not answer: the line is dead";
      break;
    case LX_WRONG_REPLY_TYPE:
      words = "the palmtop answered another request";
      break;
    case LX_WRONG_SEQUENCE:
      words = "a late answer of the palmtop came";
      break;
    case LX_PC_OPEN_FAILED:
      words = "the PC file cannot be read";
      break;
    case LX_HP_OPEN_FAILED:
      words = "the palmtop cannot open or create the file";
      break;
    case LX_HP_WRITE_FAILED:
      words = "the palmtop refused to write or close the file (a full drive or a write error)";
      break;
    case LX_DELETE_FAILED:
      words = "the palmtop refused to delete it";
      break;
    case LX_PC_CREATE_FAILED:
      words = "the PC file cannot be created or written";
      break;
    case LX_READ_PREPARE_FAILED:
      words = "the palmtop refused to read the file";
      break;
    case LX_MAKE_DIR_FAILED:
      words = "the palmtop refused to make the folder";
      break;
    case LX_REMOVE_DIR_FAILED:
      words = "the palmtop refused to remove the folder";
      break;
    case LX_FIND_NEXT_FAILED:
      words = "the palmtop broke off the listing";
      break;
    case LX_NO_MORE_ENTRIES:
      words = "no more entries";
      break;
    case LX_RENAME_FAILED:
      words = "the palmtop refused to rename it";
      break;
    case LX_DISK_FREE_FAILED:
      words = "the palmtop cannot tell its free space";
      break;
    case LX_DRIVE_LIST_FAILED:
      words = "the palmtop cannot list its drives";
      break;
    case LX_SELECT_DRIVE_FAILED:
      words = "no such drive on the palmtop";
      break;
    case LX_CHANGE_DIR_FAILED:
      words = "no such folder on the palmtop";
      break;
    case LX_GET_DIR_FAILED:
      words = "the palmtop cannot list the folder";
      break;
    case LX_ANSWER_LOST:
      words = "the palmtop's answer was lost";
      break;
    default:
      break;
  }
  return std::string(words) + " (link result " + std::to_string(result) + ")";
}

void CHPLink::ReportError(std::int32_t result) {
  if (result == LX_OK || !GetReportErrors()) return;
  MessageBox(m_hOwner, std::string(res::LoadString(ErrorMessageNumber(result))),
             std::string(res::LoadString(res::IDS_HP_FILE_SYSTEM)), MB_OK | MB_ICONEXCLAMATION);
}

// Drives count from 1 for A, so C is 3.
std::int32_t CHPLink::SelectDrive(int drive) {
  return Call(TH_SELECT_DRIVE, static_cast<std::uintptr_t>(drive & 0xFFFF));
}

// `buffer` must hold kHpPathBufferSize bytes. On success the text is ended within them and loses
// one trailing backslash, so a root "C:\" comes back as "C:". After a failure it is not touched
// here.
std::int32_t CHPLink::GetCurrentDir(char* buffer) {
  const std::int32_t result = Call(TH_GET_DIR, reinterpret_cast<std::uintptr_t>(buffer));
  if (result == LX_OK) {
    const std::size_t n = strnlen(buffer, kHpPathBufferSize - 1);
    buffer[n] = '\0';
    if (n > 0 && buffer[n - 1] == '\\') buffer[n - 1] = '\0';
  }
  return result;
}

namespace {
std::uintptr_t Arg(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
}  // namespace

std::int32_t CHPLink::ChangeDir(const char* path) { return Call(TH_CHANGE_DIR, Arg(path)); }

// For steps whose failure is expected, or is reported later by the caller.
std::int32_t CHPLink::Quiet(std::int16_t command, std::uintptr_t argument) {
  const bool report = GetReportErrors();
  SetReportErrors(false);
  const std::int32_t result = Call(command, argument);
  SetReportErrors(report);
  return result;
}

// `wanted` tells whether `path` should exist after the command. For a delete it is false: a name
// no longer found gives LX_OK, one still there gives LX_ANSWER_LOST. If the look itself fails, its
// own result is returned.
std::int32_t CHPLink::Settle(const char* path, bool wanted) {
  const std::int32_t look = LookUp(path);
  if (look != LX_OK && look != LX_NO_MORE_ENTRIES) return look;
  // Not carried out: the answer stays lost (the palmtop did not refuse).
  return (look == LX_OK) == wanted ? LX_OK : LX_ANSWER_LOST;
}

// Sent quietly, because a lost answer may still turn out to be a success; the user sees one
// message at most, for the settled result.
std::int32_t CHPLink::MakeDir(const char* path) {
  std::int32_t r = Quiet(TH_MAKE_DIR, Arg(path));
  if (r == LX_ANSWER_LOST) r = Settle(path, true);
  ReportError(r);
  return r;
}

std::int32_t CHPLink::RemoveDir(const char* path) {
  std::int32_t r = Quiet(TH_REMOVE_DIR, Arg(path));
  if (r == LX_ANSWER_LOST) r = Settle(path, false);
  ReportError(r);
  return r;
}

std::int32_t CHPLink::DeleteFile(const char* name) {
  std::int32_t r = Quiet(TH_DELETE, Arg(name));
  if (r == LX_ANSWER_LOST) r = Settle(name, false);
  ReportError(r);
  return r;
}

std::int32_t CHPLink::Rename(HPRenameArgs& args) {
  std::int32_t r = Quiet(TH_RENAME, Arg(&args));
  if (r == LX_ANSWER_LOST) {
    // Done only when the old name is gone and the new one is there. An old name still present
    // settles it, and the new one is not looked up.
    r = Settle(args.oldName, false);
    if (r == LX_OK) r = Settle(args.newName, true);
  }
  ReportError(r);
  return r;
}

// Gives LX_OK when the name is there, LX_NO_MORE_ENTRIES when it is not, and another result when
// that could not be learned. "C:\DOCS\A.TXT" is split into folder "C:\DOCS" and name "A.TXT";
// "C:A.TXT" has no folder and uses the current one of C. The search moves the palmtop's current
// drive and folder, so these are saved first and put back.
std::int32_t CHPLink::LookUp(const char* path, HPDirEntry* found) {
  const std::string_view full(path ? path : "");
  const bool hasDrive = full.size() >= 2 && full[1] == ':';
  const std::size_t cut = full.find_last_of('\\');
  // A name without a folder is looked for in the current folder (of its drive).
  const std::string_view name = cut == std::string_view::npos ? full.substr(hasDrive ? 2 : 0) : full.substr(cut + 1);
  std::string folder(cut == std::string_view::npos ? std::string_view() : full.substr(0, cut));
  // The cut took the root's backslash: "C:\A.TXT" leaves "C:", which in DOS means the current
  // folder of C, not its root.
  if (cut != std::string_view::npos && (folder.empty() || folder.back() == ':')) folder += '\\';
  // A null path, or one ending in a backslash, names no entry and is answered without a request.
  if (name.empty()) return LX_NO_MORE_ENTRIES;

  char saved[kHpPathBufferSize] = {};
  // Only an answer that begins with a drive letter and a colon can be restored later.
  const bool restore = Quiet(TH_GET_DIR, Arg(saved)) == LX_OK && saved[0] && saved[1] == ':';
  std::int32_t r = LX_OK;
  if (hasDrive)
    r = Quiet(TH_SELECT_DRIVE, static_cast<std::uintptr_t>((AsciiUpperCopy(full.substr(0, 1))[0] - 'A' + 1) & 0xFF));
  if (r == LX_OK && !folder.empty()) r = Quiet(TH_CHANGE_DIR, Arg(folder.c_str()));
  if (r == LX_OK) r = Quiet(TH_FIND_FIRST, 0);
  bool present = false;
  if (r == LX_OK) {
    HPDirEntry e{};
    // Reads on after a match: only r ending as LX_NO_MORE_ENTRIES shows that the listing was
    // complete.
    while ((r = Quiet(TH_FIND_NEXT, Arg(&e))) == LX_OK) {
      // The name may fill its whole field without a zero byte, hence the bounded length.
      if (present || !EqualsIgnoreAsciiCase(std::string_view(e.name, strnlen(e.name, sizeof e.name)), name)) continue;
      present = true;
      if (found) *found = e;
    }
  }
  // A drive or folder that is not there holds no such file.
  const bool missing = r == LX_NO_MORE_ENTRIES || r == LX_SELECT_DRIVE_FAILED || r == LX_CHANGE_DIR_FAILED;
  // A dead line is not asked again. Failures while restoring are ignored, and r keeps the result
  // of the search.
  if (restore && !IsLinkLost(r) &&
      Quiet(TH_SELECT_DRIVE, static_cast<std::uintptr_t>(AsciiUpperCopy(std::string_view(saved, 1))[0] - 'A' + 1)) ==
          LX_OK)
    Quiet(TH_CHANGE_DIR, Arg(saved));
  // A listing that broke off returns its failure even if the name was already seen.
  if (!missing) return r;
  return present ? LX_OK : LX_NO_MORE_ENTRIES;
}
// Takes no path and lists the current folder, so ChangeDir comes first.
std::int32_t CHPLink::FindFirst() { return Call(TH_FIND_FIRST, 0); }
// Quiet, because each complete listing ends with LX_NO_MORE_ENTRIES, which is no error to show.
std::int32_t CHPLink::FindNext(HPDirEntry& entry) { return Quiet(TH_FIND_NEXT, Arg(&entry)); }
std::int32_t CHPLink::FindClose() { return Call(TH_FIND_CLOSE, 0); }
std::int32_t CHPLink::GetDiskFree(HPDiskFree& free) { return Call(TH_DISK_FREE, Arg(&free)); }
// The whole reply is copied, so `buffer` needs kHpDriveListBufferSize bytes.
std::int32_t CHPLink::GetDriveList(char* buffer) { return Call(TH_DRIVE_LIST, Arg(buffer)); }

std::int32_t CHPLink::PutFile(const char* pcName, const char* palmtopName, HWND progress) {
  HPFileXfer xfer{pcName, palmtopName, progress};
  return Call(TH_PUT_FILE, Arg(&xfer));
}
std::int32_t CHPLink::GetFile(const char* palmtopName, const char* pcName, HWND progress) {
  // The source comes first and the target second, so the two names swap places compared with
  // PutFile.
  HPFileXfer xfer{palmtopName, pcName, progress};
  return Call(TH_GET_FILE, Arg(&xfer));
}
std::int32_t CHPLink::PutMemory(HPMemXfer& xfer) { return Call(TH_PUT_MEMORY, Arg(&xfer)); }
std::int32_t CHPLink::GetMemory(HPMemXfer& xfer) { return Call(TH_GET_MEMORY, Arg(&xfer)); }

}  // namespace vd
