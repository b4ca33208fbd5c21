// CHPLink: the main program's one adapter over the palmtop link's command entry TALKTOHP.
//
// Every palmtop operation of the program is one method call here. Each method that issues
// a link command does four things: disables the main window (so no user action can start a
// second command while the link pumps messages), calls TALKTOHP, enables the window again
// (unless it was disabled before the call, as during a progress dialog's batch) and passes
// the result code to ReportError, which shows one warning box per failed command unless
// error reporting is switched off. Methods return the link's result code
// (0 = success, the LX_* codes of link/lxlink.h).
//
// Names and paths handed to the methods are in the palmtop's character set (OEM code page
// 437); callers convert typed or displayed text before the call.
//
// Callers check IsConnected() (or CheckConnection()) before any method from SelectDrive
// down: those need an open connection.
//
// Port-and-speed value: one 32-bit value, port number (1 = COM1) in the high word, speed in
// bit/s in the low word (MakePortAndSpeed).
//
// There is exactly one adapter, reachable through g_pHPLink; its creator sets the pointer
// and clears it again (the adapter does not touch it).
#pragma once

#include <cstdint>
#include <string>

#include "link/lxlink.h"
#include "platform/types.h"

namespace vd {

// The string number of the warning ReportError shows for a nonzero result code.
unsigned ErrorMessageNumber(std::int32_t result);
// What a result code says happened, in words ("the palmtop does not answer (link result
// 22)"), for the command line and for messages that name a file.
std::string ResultInWords(std::int32_t result);

// The port-and-speed value of port number `port` (1 = COM1) and `speed` bit/s.
inline constexpr std::uint32_t MakePortAndSpeed(unsigned port, unsigned speed) {
  return ((port & 0xFFFFu) << 16) | (speed & 0xFFFFu);
}
inline constexpr unsigned PortOf(std::uint32_t portAndSpeed) { return portAndSpeed >> 16; }
inline constexpr unsigned SpeedOf(std::uint32_t portAndSpeed) { return portAndSpeed & 0xFFFFu; }

class CHPLink {
 public:
  // `owner` is the window that is disabled around every link command, owns the message
  // boxes and is handed to the link at connect and probe (it carries the link's timer).
  explicit CHPLink(HWND owner);
  CHPLink(const CHPLink&) = delete;
  CHPLink& operator=(const CHPLink&) = delete;

  // Connection.
  void SetPort(std::uint32_t portAndSpeed);  // stores port and speed; no link call
  void Connect();                            // success shows in IsConnected()
  void Disconnect();                         // TH_DISCONNECT; clears the connected flag
  bool Probe(std::uint32_t portAndSpeed);    // false at once while connected
  bool IsConnected() const { return m_bConnected != 0; }
  bool CheckConnection();  // false (and the no-connection message) when the link is dead

  // The generic wrapper: disable, TALKTOHP, enable, ReportError. Returns the result code.
  std::int32_t Call(std::int16_t command, std::uintptr_t argument);
  // Shows the warning of a nonzero result code when error reporting is on: caption "HP File
  // System", warning icon, OK button, owned by the owner window.
  void ReportError(std::int32_t result);

  // Error reporting (on by default). Callers that word their own messages switch it off
  // around the call and restore the previous state.
  bool GetReportErrors() const { return m_bReportErrors != 0; }
  void SetReportErrors(bool on) { m_bReportErrors = on ? 1 : 0; }

  // Whether a result means the line is dead (no answer, not even to the resynchronisation
  // that followed): a batch stops there instead of trying the next file.
  static bool IsLinkLost(std::int32_t result) { return result == LX_NO_CONNECTION; }

  // Asks the palmtop whether `path` exists ("C:\DIR\NAME", or a name in the current
  // folder), case ignored as the palmtop ignores it, by listing its folder. Gives LX_OK (and
  // fills `found`) when it is there, LX_NO_MORE_ENTRIES when it is not (also when its
  // folder or drive does not exist), else the result that kept the palmtop from answering
  // (LX_NO_CONNECTION for a dead line, LX_FIND_NEXT_FAILED, LX_ANSWER_LOST). Shows no
  // message; the palmtop's current drive and folder are the same afterwards.
  std::int32_t LookUp(const char* path, HPDirEntry* found = nullptr);

  // Palmtop commands (need a connection). DeleteFile, MakeDir, RemoveDir and Rename look at
  // the palmtop when their answer was lost and report what is true: 0 when the palmtop
  // carried the request out, LX_ANSWER_LOST when it did not.
  std::int32_t SelectDrive(int drive);       // 1 = A, 3 = C
  std::int32_t GetCurrentDir(char* buffer);  // kHpPathBufferSize bytes; "C:" for the root of C
  std::int32_t ChangeDir(const char* path);
  std::int32_t MakeDir(const char* path);
  std::int32_t RemoveDir(const char* path);
  std::int32_t DeleteFile(const char* name);
  std::int32_t Rename(HPRenameArgs& args);
  std::int32_t FindFirst();                  // lists the current directory
  std::int32_t FindNext(HPDirEntry& entry);  // LX_NO_MORE_ENTRIES ends the listing; never reported
  std::int32_t FindClose();
  std::int32_t GetDiskFree(HPDiskFree& free);
  std::int32_t GetDriveList(char* buffer);  // receives the drive letters, NUL-terminated
  // Transfers. `progress` receives StatusMessage() (0 = no progress messages); a nonzero
  // answer to a block message stops the transfer after that block.
  std::int32_t PutFile(const char* pcName, const char* palmtopName, HWND progress);
  std::int32_t GetFile(const char* palmtopName, const char* pcName, HWND progress);
  std::int32_t PutMemory(HPMemXfer& xfer);
  std::int32_t GetMemory(HPMemXfer& xfer);  // on success the caller owns xfer.memory

  // Accessors.
  HWND Owner() const { return m_hOwner; }
  UINT StatusMessage() const { return m_nStatusMsg; }  // "QV_HP_STATUS_CALLBACK"
  unsigned Port() const { return m_nPort; }
  unsigned Speed() const { return m_nSpeed; }

 private:
  HWND m_hOwner;                      // owner window (the two-pane view)
  UINT m_nStatusMsg;                  // registered "QV_HP_STATUS_CALLBACK"
  std::uint16_t m_bConnected = 0;     // 1 after a successful connect
  std::uint16_t m_nPort = 1;          // 1 = COM1 ... 4 = COM4
  std::uint16_t m_nSpeed = 19200;     // bit/s
  std::uint16_t m_bReportErrors = 1;  // 1 = show a warning for each failed command

  void BeginWait();  // hour-glass on (the platform keeps the previous cursor)
  void EndWait();
  std::int32_t SetLinkPort(unsigned port, unsigned speed);
  // Call with error reporting off.
  std::int32_t Quiet(std::int16_t command, std::uintptr_t argument);
  // After a lost answer: 0 when `path` is there (wanted) or gone (!wanted), else
  // LX_ANSWER_LOST, or the result that kept the palmtop from answering.
  std::int32_t Settle(const char* path, bool wanted);
};

// The program's one adapter (null when there is none).
extern CHPLink* g_pHPLink;

// The adapter's error reporting switched off for the life of a scope (the caller words its
// own messages); the previous state comes back at the end.
class ReportErrorsOff {
 public:
  explicit ReportErrorsOff(CHPLink& link) : link_(link), saved_(link.GetReportErrors()) { link.SetReportErrors(false); }
  ~ReportErrorsOff() { link_.SetReportErrors(saved_); }
  ReportErrorsOff(const ReportErrorsOff&) = delete;
  ReportErrorsOff& operator=(const ReportErrorsOff&) = delete;

 private:
  CHPLink& link_;
  bool saved_;
};

}  // namespace vd
