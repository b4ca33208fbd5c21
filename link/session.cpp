/*
 * Keeps the link state between TALKTOHP calls and turns a command number with one untyped argument
 * into exchanges with the palmtop. A call enters through Dispatch, which runs Command and, when a
 * request fails on an open connection, resynchronises and may replace the result code. Connecting
 * must come before any file command, while the port and speed are merely stored until the next
 * opening. Drive letter and current directory are remembered here because a resynchronisation
 * makes the palmtop lose them.
 */
#include "link/session.h"

#include <cstring>

#include "link/catalogue.h"
#include "link/linkhost.h"
#include "link/requests.h"

namespace vd::lx {

Session& Session::Instance() {
  static Session session;
  return session;
}

// ---- connection ----------------------------------------------------------------------------

namespace {
bool AcceptedSpeed(std::uint32_t speed) {
  for (std::uint32_t s : {57600u, 38400u, 19200u, 9600u, 4800u, 2400u, 1200u})
    if (s == speed) return true;
  return false;
}
}  // namespace

// Returns null with the port closed on every failure. TH_SET_PORT stores its values unchecked, so
// this is where a bad port index or speed is turned away, before the device is touched.
std::unique_ptr<LinkConnection> Session::Open(std::uint32_t pumpInterval, std::uint32_t replyTimeout) {
  if (portIndex_ < 0 || portIndex_ > 3 || !AcceptedSpeed(speed_)) return nullptr;
  auto c = std::make_unique<LinkConnection>();
  c->portIndex = portIndex_;
  c->speed = speed_;
  if (line_.Open(portIndex_, speed_) != kPortOk) return nullptr;
  transport_.Attach(&line_, speed_);
  transport_.settings().pumpInterval = pumpInterval;
  transport_.ResetPump();
  StartLinkTimer(transport_.linkWindow());
  transport_.settings().retryCount = 2;
  transport_.settings().replyTimeout = replyTimeout;
  // The port opening proves nothing about the other end; only an answered greeting does. A failed
  // one undoes the timer, the port and the attachment together.
  if (transport_.Exchange(*c, kGreeting, {}, 0) != kExchangeOk) {
    ClosePort();
    return nullptr;
  }
  return c;
}

// The timer is stopped through the link window, so callers clear that window only after this has
// run.
void Session::ClosePort() {
  StopLinkTimer(transport_.linkWindow());
  line_.Close();
  transport_.Detach();
}

// The second farewell's outcome is ignored: closing goes ahead whether or not the palmtop heard
// it.
void Session::Farewell(LinkConnection& c) {
  c.sequence = 0;
  if (transport_.Exchange(c, kFarewell, {}, 0) != kExchangeOk) transport_.Exchange(c, kFarewell, {}, 0);
}

int Session::Connect() {
  lineDead_ = false;
  connection_ = Open(30, 3000);
  return connection_ ? LX_OK : LX_NO_CONNECTION;
}

int Session::Probe() {
  std::unique_ptr<LinkConnection> c = Open(100, 2000);
  if (!c) return LX_NO_PALMTOP;
  Farewell(*c);
  ClosePort();
  return LX_OK;
}

void Session::Disconnect() {
  if (!connection_) return;
  // A line found dead gets no farewell (it would only wait out two more time-outs).
  if (!lineDead_) Farewell(*connection_);
  ClosePort();
  connection_.reset();
}

// ---- commands ------------------------------------------------------------------------------

int Session::DiskFree(HPDiskFree* out) {
  // Zeroed first, so a caller that ignores the failure code still reads 0 free bytes when no
  // request succeeds.
  std::memset(out, 0, sizeof *out);
  Requests r(transport_, *connection_);
  bool repeated = false;
  // At most two requests are sent. If the first fails and the resynchronisation is answered, the
  // request is repeated; a second failure ends the loop even if the line answers again.
  for (;;) {
    std::uint32_t freeBytes = 0;
    if (r.DiskFree(freeBytes) == LX_OK) {
      out->freeBytes = freeBytes;
      break;
    }
    if (transport_.Resync(*connection_) != kExchangeOk) {
      lineDead_ = true;  // not even the greetings are answered
      return LX_DISK_FREE_FAILED;
    }
    if (repeated) return LX_DISK_FREE_FAILED;
    repeated = true;
  }
  // The resynchronisation reset the palmtop's working state: select and enter again.
  if (repeated && (r.SelectDrive(driveLetter_) != LX_OK || r.ChangeDir(currentDir_) != LX_OK))
    return LX_DISK_FREE_FAILED;
  return LX_OK;
}

// The meaning of `arg` depends on `cmd`: a window handle in the low 16 bits, packed numbers, or a
// pointer to text or a structure. `window` and `text` are just two readings of it, valid only in
// the cases that use them.
int Session::Command(std::int16_t cmd, std::uintptr_t arg) {
  const auto window = static_cast<vd::HWND>(arg & 0xFFFF);
  const auto text = reinterpret_cast<const char*>(arg);
  switch (cmd) {
    case TH_CONNECT: {
      transport_.SetLinkWindow(window);
      const int rc = Connect();
      if (rc != LX_OK) transport_.SetLinkWindow(0);
      return rc;
    }
    case TH_DISCONNECT:
      Disconnect();
      transport_.SetLinkWindow(0);
      return LX_OK;
    case TH_SET_PORT:
      // The low word is the port counted from 1, the high word the speed: 0x4B000002 gives index 1
      // and 19200 bit/s. A low word of 0 becomes -1, which Open refuses.
      portIndex_ = static_cast<std::int16_t>((arg & 0xFFFF) - 1);
      speed_ = static_cast<std::uint32_t>((arg >> 16) & 0xFFFF);
      return LX_OK;
    case TH_FIND_CLOSE:
      return LX_OK;
    case TH_PROBE: {
      transport_.SetLinkWindow(window);
      const int rc = Probe();
      transport_.SetLinkWindow(0);
      return rc;
    }
    default:
      break;
  }
  // Every other known command needs an open connection and its argument.
  int failure = 0;
  // Picks the code for a null argument and rejects unknown commands ahead of the connection check,
  // so those give LX_NOT_SUPPORTED even when nothing is connected.
  switch (cmd) {
    case TH_SELECT_DRIVE:
      failure = LX_SELECT_DRIVE_FAILED;
      break;
    case TH_GET_DIR:
      failure = LX_GET_DIR_FAILED;
      break;
    case TH_CHANGE_DIR:
      failure = LX_CHANGE_DIR_FAILED;
      break;
    case TH_REMOVE_DIR:
      failure = LX_REMOVE_DIR_FAILED;
      break;
    case TH_MAKE_DIR:
      failure = LX_MAKE_DIR_FAILED;
      break;
    case TH_FIND_FIRST:
      failure = LX_GET_DIR_FAILED;
      break;
    case TH_FIND_NEXT:
      failure = LX_FIND_NEXT_FAILED;
      break;
    case TH_RENAME:
      failure = LX_RENAME_FAILED;
      break;
    case TH_DELETE:
      failure = LX_DELETE_FAILED;
      break;
    case TH_DISK_FREE:
      failure = LX_DISK_FREE_FAILED;
      break;
    case TH_DRIVE_LIST:
      failure = LX_DRIVE_LIST_FAILED;
      break;
    case TH_PUT_FILE:
    case TH_GET_FILE:
    case TH_PUT_MEMORY:
    case TH_GET_MEMORY:
      failure = LX_NO_CONNECTION;
      break;
    default:
      return LX_NOT_SUPPORTED;
  }
  if (!connection_) return LX_NO_CONNECTION;
  if (cmd != TH_SELECT_DRIVE && cmd != TH_FIND_FIRST && arg == 0) return failure;

  Requests r(transport_, *connection_);
  switch (cmd) {
    case TH_SELECT_DRIVE: {
      // Drives count from 1: 3 gives 0x43, 'C'.
      const char letter = static_cast<char>(0x40 + (arg & 0xFF));
      const int rc = r.SelectDrive(letter);
      // State changes only after the palmtop accepts, so DiskFree can later restore a drive and
      // directory that really were in effect.
      if (rc == LX_OK) {
        driveLetter_ = letter;
        currentDir_ = std::string{letter} + ":\\";
      }
      return rc;
    }
    case TH_GET_DIR: {
      char* buffer = reinterpret_cast<char*>(arg);
      const int rc = r.GetDir(driveLetter_, buffer);
      if (rc == LX_OK) currentDir_ = buffer;
      return rc;
    }
    case TH_CHANGE_DIR: {
      const int rc = r.ChangeDir(text);
      if (rc == LX_OK) currentDir_.assign(text, std::min<std::size_t>(std::strlen(text), kHpPathBufferSize - 1));
      return rc;
    }
    case TH_REMOVE_DIR:
      return r.RemoveDir(text);
    case TH_MAKE_DIR:
      return r.MakeDir(text);
    case TH_FIND_FIRST: {
      // The caller's argument is not used; the listing covers the remembered directory. "C:\"
      // gives "C:\*.*" and "C:\DOS" gives "C:\DOS\*.*".
      std::string pattern = currentDir_;
      if (pattern.empty() || pattern.back() != '\\') pattern += '\\';
      pattern += "*.*";
      pattern_ = pattern.substr(0, kHpPathBufferSize - 1);
      return r.FindFirst(pattern_);
    }
    case TH_FIND_NEXT:
      return r.FindNext(reinterpret_cast<HPDirEntry*>(arg));
    case TH_RENAME: {
      const auto* a = reinterpret_cast<const HPRenameArgs*>(arg);
      if (!a->oldName || !a->newName) return LX_RENAME_FAILED;
      // Both names with their terminators fit in 512 bytes, or nothing is sent.
      if (std::strlen(a->oldName) + std::strlen(a->newName) + 2 > 512) return LX_RENAME_FAILED;
      return r.Rename(a->oldName, a->newName);
    }
    case TH_DELETE:
      return r.Delete(text);
    case TH_DISK_FREE:
      return DiskFree(reinterpret_cast<HPDiskFree*>(arg));
    case TH_DRIVE_LIST:
      return r.DriveList(reinterpret_cast<char*>(arg));
    case TH_PUT_FILE:
    case TH_GET_FILE: {
      const auto* x = reinterpret_cast<const HPFileXfer*>(arg);
      // Source and destination swap sides with the direction: a put reads a PC path, a get reads a
      // palmtop name.
      if (!x->source || !x->destination) return cmd == TH_PUT_FILE ? LX_PC_OPEN_FAILED : LX_HP_OPEN_FAILED;
      return cmd == TH_PUT_FILE ? r.PutFile(x->source, x->destination, x->progressWindow)
                                : r.GetFile(x->source, x->destination, x->progressWindow);
    }
    case TH_PUT_MEMORY:
    case TH_GET_MEMORY: {
      auto* x = reinterpret_cast<HPMemXfer*>(arg);
      if (!x->palmtopName) return LX_HP_OPEN_FAILED;
      return cmd == TH_PUT_MEMORY ? r.PutMemory(*x) : r.GetMemory(*x);
    }
  }
  return LX_NOT_SUPPORTED;
}

std::int32_t Session::Dispatch(std::int16_t cmd, std::uintptr_t arg) {
  // Without this, a command that fails before sending anything would be judged by an earlier
  // command's missing reply.
  transport_.ForgetLastExchange();
  int rc = Command(cmd, arg);
  if (rc == LX_OK) lineDead_ = false;
  // The end of a listing is a proper answer, and DiskFree has already done its own
  // resynchronisation, so neither triggers another.
  if (rc != LX_OK && connection_ && rc != LX_NOT_SUPPORTED && rc != LX_NO_CONNECTION && rc != LX_NO_MORE_ENTRIES &&
      rc != LX_DISK_FREE_FAILED) {
    // A request without a valid answer: the resynchronisation tells a dead line from an
    // answer that was lost (the palmtop may have carried the request out).
    const bool unanswered = transport_.lastExchange() == kNoReply;
    const bool answers = transport_.Resync(*connection_) == kExchangeOk;
    const bool transfer = cmd == TH_PUT_FILE || cmd == TH_GET_FILE || cmd == TH_PUT_MEMORY || cmd == TH_GET_MEMORY;
    // Both signs are needed: a refused request followed by a failed resynchronisation keeps its
    // own code. The connection object stays until Disconnect, which then skips the farewell.
    lineDead_ = unanswered && !answers;
    if (lineDead_)
      rc = LX_NO_CONNECTION;
    else if (unanswered && !transfer)
      rc = LX_ANSWER_LOST;
  }
  return rc & 0xFFFF;
}

}  // namespace vd::lx

// ---- exports -------------------------------------------------------------------------------

extern "C" LXLINK_API std::int32_t TALKTOHP(std::int16_t cmd, std::uintptr_t arg) {
  return vd::lx::Session::Instance().Dispatch(cmd, arg);
}

extern "C" LXLINK_API void PROCESSDLLIDLE(void) {
  // This port keeps no temporary window objects: nothing to release.
}

namespace {
// The progress message is registered when the library is loaded.
[[maybe_unused]] const unsigned gStatusMessage = vd::lx::StatusMessage();
}  // namespace
