#include "link/requests.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/catalogue.h"
#include "link/linkhost.h"
#include "platform/fd.h"

namespace vd::lx {

std::uint32_t BlockSize(std::uint32_t speed) { return std::min<std::uint32_t>(speed / 1200 * 128, 2048); }

LinkResult Requests::Exchange(std::uint8_t type, const FieldWriter& f, std::size_t dataLength) {
  return t_.Exchange(c_, type, f.bytes(), dataLength);
}

// ---- single requests -----------------------------------------------------------------------

int Requests::SelectDrive(char letter) {
  return Exchanged(kSelectDrive, FieldWriter().Drive(letter)) ? LX_OK : LX_SELECT_DRIVE_FAILED;
}

int Requests::ChangeDir(std::string_view path) {
  return Exchanged(kChangeDir, FieldWriter().String(path), path.size()) ? LX_OK : LX_CHANGE_DIR_FAILED;
}

int Requests::GetDir(char letter, char* buffer) {
  if (!Exchanged(kGetDir, FieldWriter().Drive(letter))) return LX_GET_DIR_FAILED;
  // The caller's buffer holds a 299-character path and its terminator; nothing goes past it.
  const std::size_t n = std::min(c_.DataLength(), kHpPathBufferSize - 1);
  std::memcpy(buffer, c_.data.data(), n);
  buffer[n] = '\0';
  return LX_OK;
}

int Requests::FindFirst(std::string_view pattern) {
  return Exchanged(kFindFirst, FieldWriter().String(pattern), pattern.size()) ? LX_OK : LX_GET_DIR_FAILED;
}

int Requests::FindNext(HPDirEntry* entry) {
  // Only the palmtop's own end answer ends the listing; any other failure is an error.
  const LinkResult rc = Exchange(kFindNext);
  if (rc == kEndOfListing) return LX_NO_MORE_ENTRIES;
  if (rc != kExchangeOk) return LX_FIND_NEXT_FAILED;
  // The entry as the palmtop sends it; a short data field leaves zeros.
  std::uint8_t e[kEntrySize] = {};
  std::memcpy(e, c_.data.data(), std::min<std::size_t>(c_.DataLength(), kEntrySize));
  FieldReader r({e, kEntrySize});
  std::uint8_t attribute = 0;
  std::uint16_t time = 0, date = 0;
  std::uint32_t size = 0;
  r.U8(attribute);
  r.U16(time);
  r.U16(date);
  r.U32(size);
  c_.lastAttribute = attribute;
  c_.lastTimeDate = time | (static_cast<std::uint32_t>(date) << 16);
  c_.lastSize = size;
  std::memcpy(c_.lastName, e + 9, kEntryNameSize);
  c_.lastName[kEntryNameSize - 1] = '\0';
  if (entry) {
    entry->attribute = attribute;
    entry->time = time;
    entry->date = date;
    entry->size = size;
    std::memcpy(entry->name, c_.lastName, sizeof entry->name);
  }
  return LX_OK;
}

int Requests::MakeDir(std::string_view path) {
  return Exchanged(kMakeDir, FieldWriter().String(path), path.size()) ? LX_OK : LX_MAKE_DIR_FAILED;
}

int Requests::RemoveDir(std::string_view path) {
  return Exchanged(kRemoveDir, FieldWriter().String(path), path.size()) ? LX_OK : LX_REMOVE_DIR_FAILED;
}

int Requests::Delete(std::string_view name) {
  return Exchanged(kDeleteFile, FieldWriter().String(name), name.size()) ? LX_OK : LX_DELETE_FAILED;
}

int Requests::Rename(std::string_view oldName, std::string_view newName) {
  return Exchanged(kRename, FieldWriter().String(oldName).String(newName), std::max(oldName.size(), newName.size()))
             ? LX_OK
             : LX_RENAME_FAILED;
}

int Requests::DiskFree(std::uint32_t& freeBytes) {
  if (!Exchanged(kDiskFree)) return LX_DISK_FREE_FAILED;
  FieldReader r({c_.data.data(), 4});
  r.U32(freeBytes);
  return LX_OK;
}

int Requests::DriveList(char* buffer) {
  if (!Exchanged(kDriveList)) return LX_DRIVE_LIST_FAILED;
  std::memcpy(buffer, c_.data.data(), c_.DataLength());
  return LX_OK;
}

// ---- transfers -----------------------------------------------------------------------------

namespace {

// Sends the progress message for one block; true when the window asks to stop.
bool Progress(vd::HWND window, std::uint32_t bytes) { return SendStatus(window, bytes) != 0; }

}  // namespace

LinkResult Requests::CloseFile() {
  // A close that the palmtop refuses is tried once more before the file is given up (one
  // that got no answer was sent twice already).
  const LinkResult rc = Exchange(kCloseFile, FieldWriter().U8(0));
  return rc == kExchangeOk || rc == kNoReply ? rc : Exchange(kCloseFile, FieldWriter().U8(0));
}

int Requests::Create(const char* palmtopName) {
  const LinkResult rc = Exchange(kCreateFile, FieldWriter().String(palmtopName), std::strlen(palmtopName));
  if (rc == kExchangeOk) return LX_OK;
  if (rc != kNoReply) return LX_HP_OPEN_FAILED;
  // The answer may be lost after the palmtop created and opened the file: a close keeps the
  // file from staying open (a refused close means none was open).
  Exchange(kCloseFile, FieldWriter().U8(0));
  return LX_ANSWER_LOST;
}

int Requests::CloseAfterPut(LinkResult writeOutcome, bool pcReadFailed) {
  const LinkResult closed = CloseFile();
  if (pcReadFailed) return LX_PC_OPEN_FAILED;
  const LinkResult failed = writeOutcome != kExchangeOk ? writeOutcome : closed;
  if (failed == kExchangeOk) return LX_OK;
  // A refused write or close: the palmtop file is not complete.
  if (failed == kPalmtopError) return LX_HP_WRITE_FAILED;
  if (failed == kWrongType || failed == kWrongSequence) return ResultCode(failed);
  // No valid answer: the dispatch tells a dead line from a lost answer.
  return LX_ANSWER_LOST;
}

int Requests::PutFile(const char* pcName, const char* palmtopName, vd::HWND progress) {
  const vd::UniqueFd fd(::open(pcName, O_RDONLY | O_CLOEXEC));
  if (!fd) return LX_PC_OPEN_FAILED;
  if (const int rc = Create(palmtopName); rc != LX_OK) return rc;
  Progress(progress, 0);
  const std::uint32_t b = BlockSize(c_.speed);
  LinkResult outcome = kExchangeOk;
  bool pcReadFailed = false;
  std::uint8_t block[kMaxRequestData];
  for (;;) {
    const long n = vd::ReadFull(fd.Get(), block, b);
    // A PC file that cannot be read to its end is not reported as copied.
    if (n < 0) pcReadFailed = true;
    if (n <= 0) break;
    const auto len = static_cast<std::size_t>(n);
    const LinkResult rc =
        Exchange(kWriteBlock, FieldWriter().Count(static_cast<std::uint16_t>(len)).Bytes({block, len}), len);
    if (rc != kExchangeOk) {
      outcome = rc;
      break;
    }
    if (Progress(progress, static_cast<std::uint32_t>(len))) break;
    if (len < b) break;
  }
  return CloseAfterPut(outcome, pcReadFailed);
}

int Requests::PutMemory(HPMemXfer& x) {
  const std::size_t total = x.byteCount;
  // Never read past the caller's block, whatever byte count it gives.
  if (total > MemoryBlockSize(x.memory)) return LX_PC_OPEN_FAILED;
  if (const int rc = Create(x.palmtopName); rc != LX_OK) return rc;
  const std::uint8_t* mem = total ? LockBlock(x.memory) : nullptr;
  Progress(x.progressWindow, 0);
  const std::uint32_t b = BlockSize(c_.speed);
  LinkResult outcome = kExchangeOk;
  for (std::size_t pos = 0;;) {
    const std::size_t n = std::min<std::size_t>(b, total - pos);
    if (n == 0) break;
    const LinkResult rc =
        Exchange(kWriteBlock, FieldWriter().Count(static_cast<std::uint16_t>(n)).Bytes({mem + pos, n}), n);
    if (rc != kExchangeOk) {
      outcome = rc;
      break;
    }
    pos += n;
    if (Progress(x.progressWindow, static_cast<std::uint32_t>(n))) break;
    if (n != b) break;
  }
  if (mem) UnlockBlock(x.memory);
  return CloseAfterPut(outcome, false);
}

LinkResult Requests::ReadBlock(std::uint32_t wanted) {
  c_.replyValue = static_cast<std::int16_t>(wanted);
  return Exchange(kReadBlock, FieldWriter().Count(static_cast<std::uint16_t>(wanted)));
}

int Requests::ReadFailure(LinkResult outcome) {
  // A refused read is the palmtop's answer; a missing one may be a dead line (the dispatch
  // tells which after its resynchronisation).
  if (outcome == kNoReply) return LX_ANSWER_LOST;
  return outcome == kPalmtopError ? LX_READ_PREPARE_FAILED : ResultCode(outcome);
}

int Requests::GetFile(const char* palmtopName, const char* pcName, vd::HWND progress) {
  if (!Exchanged(kOpenFile, FieldWriter().String(palmtopName), std::strlen(palmtopName))) return LX_HP_OPEN_FAILED;
  if (!Exchanged(kPrepareRead)) return LX_READ_PREPARE_FAILED;
  vd::UniqueFd fd(::open(pcName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd) {
    Exchanged(kCloseFile, FieldWriter().U8(0));
    return LX_PC_CREATE_FAILED;
  }
  Progress(progress, 0);
  const std::uint32_t b = BlockSize(c_.speed);
  bool writeFailed = false;
  for (;;) {
    if (const LinkResult rc = ReadBlock(b); rc != kExchangeOk) return ReadFailure(rc);  // the palmtop file stays open
    const std::size_t n = c_.DataLength();
    if (!vd::WriteFull(fd.Get(), c_.data.data(), n)) {
      writeFailed = true;
      break;
    }
    if (Progress(progress, static_cast<std::uint32_t>(n))) break;
    if (n != b) break;
  }
  if (!fd.Close()) writeFailed = true;
  // A PC file that could not be written ends the transfer; the palmtop file is closed.
  const LinkResult closed = CloseFile();
  if (writeFailed) return LX_PC_WRITE_FAILED;
  return closed == kExchangeOk ? LX_OK : closed == kNoReply ? LX_ANSWER_LOST : LX_READ_PREPARE_FAILED;
}

int Requests::GetMemory(HPMemXfer& x) {
  x.byteCount = 0;
  if (!Exchanged(kOpenFile, FieldWriter().String(x.palmtopName), std::strlen(x.palmtopName))) return LX_HP_OPEN_FAILED;
  if (!Exchanged(kPrepareRead)) return LX_READ_PREPARE_FAILED;
  const std::uint32_t b = BlockSize(c_.speed);
  x.memory = AllocBlock(8 * b);
  if (!x.memory) {
    Exchanged(kCloseFile, FieldWriter().U8(0));
    return LX_MEMORY_FAILED;
  }
  Progress(x.progressWindow, 0);
  std::size_t total = 0;
  auto fail = [&](int code) {
    FreeBlock(x.memory);
    x.memory = 0;
    x.byteCount = 0;
    return code;
  };
  // Grows the block (it may move) to at least `need` bytes, in steps of 8 x B.
  auto room = [&](std::size_t need) {
    std::size_t size = MemoryBlockSize(x.memory);
    if (need <= size) return true;
    while (size < need) size += 8 * b;
    const vd::HGLOBAL grown = GrowBlock(x.memory, size);
    if (grown) x.memory = grown;
    return grown != 0;
  };
  for (;;) {
    if (const LinkResult rc = ReadBlock(b); rc != kExchangeOk) return fail(ReadFailure(rc));
    const std::size_t n = c_.DataLength();
    // A palmtop that sends more than asked still never writes past the block.
    if (!room(total + n)) {
      Exchanged(kCloseFile, FieldWriter().U8(0));
      return fail(LX_MEMORY_FAILED);
    }
    std::uint8_t* mem = LockBlock(x.memory);
    std::memcpy(mem + total, c_.data.data(), n);
    UnlockBlock(x.memory);
    total += n;
    if (Progress(x.progressWindow, static_cast<std::uint32_t>(n))) break;
    if (n != b) break;
    if (total == MemoryBlockSize(x.memory) && !room(total + 1)) {
      Exchanged(kCloseFile, FieldWriter().U8(0));
      return fail(LX_MEMORY_FAILED);
    }
  }
  x.byteCount = static_cast<std::uint32_t>(total);
  if (const LinkResult closed = CloseFile(); closed != kExchangeOk)
    return fail(closed == kNoReply ? LX_ANSWER_LOST : LX_READ_PREPARE_FAILED);
  return LX_OK;
}

}  // namespace vd::lx
