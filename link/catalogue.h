// The Filer requests: type numbers, the shape of each request's body fields and of the
// palmtop's reply. Shared by the link (which sends requests and reads replies) and the
// emulator (which reads requests and sends replies).
#pragma once

#include <cstdint>

namespace vd::lx {

enum RequestType : std::uint8_t {
  kCloseFile = 1,
  kCreateFile = 3,
  kDeleteFile = 4,
  kGetDir = 6,
  kFindNext = 9,
  kMakeDir = 10,
  kOpenFile = 11,
  kReadBlock = 12,
  kRename = 13,
  kRemoveDir = 14,
  kChangeDir = 16,
  kSelectDrive = 17,
  kFindFirst = 18,
  kDiskFree = 20,
  kWriteBlock = 21,
  kPrepareRead = 22,
  kDriveList = 27,
  kGreeting = 64,
  kFarewell = 65,
};

// Body fields of a request.
enum class RequestShape {
  None,        // no fields
  ZeroByte,    // one zero byte (close file)
  String,      // string field
  TwoStrings,  // two string fields (rename)
  Drive,       // drive field
  Count,       // count field (read block)
  CountData,   // count field, then that many bytes (write block)
};

// Body fields of a reply.
enum class ReplyShape {
  Unknown,           // the type has no reply layout
  StatusZeroTail,    // status, 2 zero bytes
  StatusValue,       // status, 16-bit value
  StatusData,        // status, data field
  StatusDataStatus,  // status, data field, 4 more status bytes
  FindNext,          // status, data field (entry), more flag, 3 zero bytes
  DiskFree,          // status, data field (unused), 32-bit free-byte count
  ZeroTail,          // 2 zero bytes, no status (greeting, farewell)
};

// Whether `type` is a request of the catalogue.
bool IsRequestType(std::uint8_t type);
RequestShape RequestShapeOf(std::uint8_t type);
ReplyShape ReplyShapeOf(std::uint8_t type);

// Layout of the directory entry carried in a find-next reply's data field.
inline constexpr unsigned kEntrySize = 23;  // attribute 1, time 2, date 2, size 4, name 14
inline constexpr unsigned kEntryNameSize = 14;

}  // namespace vd::lx
