#include "palmtop/hplink.h"

#include <cstring>

#include "platform/eventhost.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

CHPLink* g_pHPLink = nullptr;

CHPLink::CHPLink(HWND owner)
    : m_hOwner(owner), m_nStatusMsg(RegisterWindowMessage(kHpStatusCallbackName)) {}

void CHPLink::SetPort(std::uint32_t portAndSpeed) {
  m_nPort = static_cast<std::uint16_t>(PortOf(portAndSpeed));
  m_nSpeed = static_cast<std::uint16_t>(SpeedOf(portAndSpeed));
}

std::int32_t CHPLink::Call(std::int16_t command, std::uintptr_t argument) {
  // A window that was disabled already (a progress dialog's batch is running) stays so.
  const bool wasDisabled = EnableWindow(m_hOwner, false);
  const std::int32_t result = ResultCode(TALKTOHP(command, argument));
  if (!wasDisabled) EnableWindow(m_hOwner, true);
  ReportError(result);
  return result;
}

std::int32_t CHPLink::SetLinkPort(unsigned port, unsigned speed) {
  return Call(TH_SET_PORT, PackPortAndSpeed(port, speed));
}

void CHPLink::Connect() {
  SetLinkPort(m_nPort, m_nSpeed);
  if (IsConnected()) return;
  BeginWait();
  const bool report = GetReportErrors();
  SetReportErrors(false);
  if (Call(TH_CONNECT, static_cast<std::uintptr_t>(m_hOwner)) == LX_OK) m_bConnected = 1;
  SetReportErrors(report);
  EndWait();
}

bool CHPLink::Probe(std::uint32_t portAndSpeed) {
  if (IsConnected()) return false;
  SetLinkPort(PortOf(portAndSpeed), SpeedOf(portAndSpeed));
  BeginWait();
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
  m_bConnected = 0;
}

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

void CHPLink::ReportError(std::int32_t result) {
  if (result == LX_OK || !GetReportErrors()) return;
  MessageBox(m_hOwner, std::string(res::LoadString(ErrorMessageNumber(result))),
             std::string(res::LoadString(res::IDS_HP_FILE_SYSTEM)), MB_OK | MB_ICONEXCLAMATION);
}

std::int32_t CHPLink::SelectDrive(int drive) {
  return Call(TH_SELECT_DRIVE, static_cast<std::uintptr_t>(drive & 0xFFFF));
}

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
std::int32_t CHPLink::MakeDir(const char* path) { return Call(TH_MAKE_DIR, Arg(path)); }
std::int32_t CHPLink::RemoveDir(const char* path) { return Call(TH_REMOVE_DIR, Arg(path)); }
std::int32_t CHPLink::DeleteFile(const char* name) { return Call(TH_DELETE, Arg(name)); }
std::int32_t CHPLink::Rename(HPRenameArgs& args) { return Call(TH_RENAME, Arg(&args)); }
std::int32_t CHPLink::FindFirst() { return Call(TH_FIND_FIRST, 0); }
std::int32_t CHPLink::FindNext(HPDirEntry& entry) {
  const bool report = GetReportErrors();
  SetReportErrors(false);
  const std::int32_t result = Call(TH_FIND_NEXT, Arg(&entry));
  SetReportErrors(report);
  return result;
}
std::int32_t CHPLink::FindClose() { return Call(TH_FIND_CLOSE, 0); }
std::int32_t CHPLink::GetDiskFree(HPDiskFree& free) { return Call(TH_DISK_FREE, Arg(&free)); }
std::int32_t CHPLink::GetDriveList(char* buffer) { return Call(TH_DRIVE_LIST, Arg(buffer)); }

std::int32_t CHPLink::PutFile(const char* pcName, const char* palmtopName, HWND progress) {
  HPFileXfer xfer{pcName, palmtopName, progress};
  return Call(TH_PUT_FILE, Arg(&xfer));
}
std::int32_t CHPLink::GetFile(const char* palmtopName, const char* pcName, HWND progress) {
  HPFileXfer xfer{palmtopName, pcName, progress};
  return Call(TH_GET_FILE, Arg(&xfer));
}
std::int32_t CHPLink::PutMemory(HPMemXfer& xfer) { return Call(TH_PUT_MEMORY, Arg(&xfer)); }
std::int32_t CHPLink::GetMemory(HPMemXfer& xfer) { return Call(TH_GET_MEMORY, Arg(&xfer)); }

}  // namespace vd
