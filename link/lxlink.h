// LXLINK, the palmtop link library: its one command entry TALKTOHP, the command codes,
// the argument records and the result codes, shared by the link library and the main program.
//
// Every palmtop operation is one call  TALKTOHP(command, argument).  The argument is
// pointer-sized: either a pointer to one of the records below (cast to uintptr_t) or a
// packed value (TH_CONNECT, TH_PROBE: a window handle; TH_SET_PORT: see PackPortAndSpeed;
// TH_SELECT_DRIVE: the drive number). The low 16 bits of the result are one of the result
// codes below (0 = success); the upper bits are always 0.
//
// Records are packed, fields in the order and widths of the palmtop link's 16-bit origins;
// pointers are plain pointers and window and memory handles are the platform's 16-bit
// handles (vd::HWND, vd::HGLOBAL). Names travel in the OEM (DOS) character set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

#if defined(_WIN32)
#define LXLINK_API __declspec(dllexport)
#else
#define LXLINK_API __attribute__((visibility("default")))
#endif

extern "C" {
// The command entry. `cmd` is one of the TH_* codes; returns a result code (low word).
LXLINK_API std::int32_t TALKTOHP(std::int16_t cmd, std::uintptr_t arg);
// Idle-time housekeeping of the library; this port has nothing to release, so it returns at once.
LXLINK_API void PROCESSDLLIDLE(void);
}

namespace vd {

// Name of the registered progress message the transfers send to their progress window:
// wParam 0, lParam 0 before the first block, then lParam = the byte count of each block.
// A nonzero answer to a block message stops the transfer after that block.
inline constexpr const char kHpStatusCallbackName[] = "QV_HP_STATUS_CALLBACK";

// The link's reply data buffer: the largest reply a request can bring.
inline constexpr std::size_t kHpReplyBufferSize = 2190;
// The buffer a TH_DRIVE_LIST caller gives: the largest reply and its terminating NUL.
inline constexpr std::size_t kHpDriveListBufferSize = kHpReplyBufferSize + 1;

// Command codes of TALKTOHP.
inline constexpr std::int16_t TH_CONNECT = 1;       // low word: caller's window handle
inline constexpr std::int16_t TH_DISCONNECT = 2;    // ignored
inline constexpr std::int16_t TH_SET_PORT = 3;      // PackPortAndSpeed(port 1..4, speed)
inline constexpr std::int16_t TH_SELECT_DRIVE = 6;  // drive number, 1 = A, 3 = C
inline constexpr std::int16_t TH_GET_DIR = 8;       // char buffer of at least 300 bytes
inline constexpr std::int16_t TH_CHANGE_DIR = 9;    // const char* path
inline constexpr std::int16_t TH_REMOVE_DIR = 10;   // const char* path
inline constexpr std::int16_t TH_MAKE_DIR = 11;     // const char* path
inline constexpr std::int16_t TH_FIND_FIRST = 12;   // ignored: lists the current directory
inline constexpr std::int16_t TH_FIND_NEXT = 13;    // HPDirEntry*
inline constexpr std::int16_t TH_FIND_CLOSE = 14;   // ignored; sends nothing
inline constexpr std::int16_t TH_RENAME = 24;       // HPRenameArgs*
inline constexpr std::int16_t TH_DELETE = 25;       // const char* file name
inline constexpr std::int16_t TH_DISK_FREE = 26;    // HPDiskFree*
inline constexpr std::int16_t TH_PROBE = 28;        // low word: caller's window handle
inline constexpr std::int16_t TH_DRIVE_LIST = 29;   // char buffer (receives drive letters + NUL)
inline constexpr std::int16_t TH_PUT_FILE = 48;     // HPFileXfer*: PC file -> palmtop file
inline constexpr std::int16_t TH_GET_FILE = 49;     // HPFileXfer*: palmtop file -> PC file
inline constexpr std::int16_t TH_PUT_MEMORY = 50;   // HPMemXfer*: memory block -> palmtop file
inline constexpr std::int16_t TH_GET_MEMORY = 51;   // HPMemXfer*: palmtop file -> new memory block

// Size of the text buffers of TH_GET_DIR (palmtop paths are at most 299 characters).
inline constexpr std::size_t kHpPathBufferSize = 300;

// Result codes of TALKTOHP (low word of the result).
inline constexpr std::int32_t LX_OK = 0;
inline constexpr std::int32_t LX_NO_PALMTOP = 1;         // TH_PROBE: no palmtop answered
inline constexpr std::int32_t LX_NOT_SUPPORTED = 21;     // unknown command code
inline constexpr std::int32_t LX_NO_CONNECTION = 22;     // no connection / no valid answer
inline constexpr std::int32_t LX_WRONG_REPLY_TYPE = 26;  // answer of another request type
inline constexpr std::int32_t LX_WRONG_SEQUENCE = 27;    // answer with another sequence number
inline constexpr std::int32_t LX_PC_OPEN_FAILED = 28;    // PC source file could not be opened
inline constexpr std::int32_t LX_HP_OPEN_FAILED = 29;    // palmtop file could not be opened or created
inline constexpr std::int32_t LX_HP_WRITE_FAILED = 30;   // palmtop error while writing (drive full)
inline constexpr std::int32_t LX_DELETE_FAILED = 31;
inline constexpr std::int32_t LX_PC_CREATE_FAILED = 32;     // PC destination could not be created
inline constexpr std::int32_t LX_PC_WRITE_FAILED = 32;      // ... or written during TH_GET_FILE
inline constexpr std::int32_t LX_READ_PREPARE_FAILED = 33;  // palmtop refused the read preparation
inline constexpr std::int32_t LX_MEMORY_FAILED = 33;        // block could not be allocated or grown
inline constexpr std::int32_t LX_MAKE_DIR_FAILED = 34;
inline constexpr std::int32_t LX_REMOVE_DIR_FAILED = 35;
inline constexpr std::int32_t LX_FIND_NEXT_FAILED = 36;  // TH_FIND_NEXT: the palmtop refused it
inline constexpr std::int32_t LX_NO_MORE_ENTRIES = 37;   // TH_FIND_NEXT: the palmtop's end of the listing
inline constexpr std::int32_t LX_RENAME_FAILED = 38;
inline constexpr std::int32_t LX_DISK_FREE_FAILED = 39;
inline constexpr std::int32_t LX_DRIVE_LIST_FAILED = 40;
inline constexpr std::int32_t LX_SELECT_DRIVE_FAILED = 41;
inline constexpr std::int32_t LX_CHANGE_DIR_FAILED = 42;
inline constexpr std::int32_t LX_GET_DIR_FAILED = 43;  // TH_GET_DIR or TH_FIND_FIRST
// A request got no valid answer after its retries, but the line answered the
// resynchronisation that followed: the palmtop may or may not have carried the request out.
inline constexpr std::int32_t LX_ANSWER_LOST = 45;

// A request that gets no valid answer after its retries is followed by a resynchronisation;
// when that is not answered either, the command gives LX_NO_CONNECTION (the line is dead),
// else LX_ANSWER_LOST (single requests and find next) or its own failure code (transfers).
// A refusal by the palmtop gives the command's own failure code.

// DOS attribute bits of HPDirEntry::attribute.
inline constexpr std::uint16_t HP_ATTR_READONLY = 0x01;
inline constexpr std::uint16_t HP_ATTR_HIDDEN = 0x02;
inline constexpr std::uint16_t HP_ATTR_SYSTEM = 0x04;
inline constexpr std::uint16_t HP_ATTR_VOLUME = 0x08;
inline constexpr std::uint16_t HP_ATTR_DIRECTORY = 0x10;
inline constexpr std::uint16_t HP_ATTR_ARCHIVE = 0x20;

#pragma pack(push, 1)

// Filled by TH_FIND_NEXT.
struct HPDirEntry {
  std::uint16_t attribute;  // DOS attribute byte, zero-extended
  std::uint16_t time;       // DOS packed time (hours << 11, minutes << 5, seconds / 2)
  std::uint16_t date;       // DOS packed date ((year - 1980) << 9, month << 5, day)
  std::uint32_t size;       // bytes
  char name[14];            // 8.3 name, NUL-terminated, as the palmtop gives it
};

// Filled by TH_DISK_FREE: all 13 bytes zeroed, then the free bytes at offset 8.
struct HPDiskFree {
  std::uint8_t reserved[8];
  std::uint32_t freeBytes;
  std::uint8_t reserved2;
};

// For TH_RENAME. Both names with their terminators must fit in 512 bytes.
struct HPRenameArgs {
  const char* oldName;
  const char* newName;
};

// For TH_PUT_FILE (source = PC file, destination = palmtop file) and TH_GET_FILE
// (source = palmtop file, destination = PC file). progressWindow 0 = no progress messages.
struct HPFileXfer {
  const char* source;
  const char* destination;
  vd::HWND progressWindow;
};

// For TH_PUT_MEMORY (memory and byteCount are inputs) and TH_GET_MEMORY (outputs: the
// library allocates the movable block, the caller frees it).
struct HPMemXfer {
  const char* palmtopName;
  vd::HGLOBAL memory;
  std::uint32_t byteCount;
  vd::HWND progressWindow;
};

#pragma pack(pop)

static_assert(sizeof(HPDirEntry) == 24);
static_assert(sizeof(HPDiskFree) == 13 && offsetof(HPDiskFree, freeBytes) == 8);
static_assert(sizeof(HPRenameArgs) == 2 * sizeof(void*));
static_assert(offsetof(HPFileXfer, progressWindow) == 2 * sizeof(void*));
static_assert(offsetof(HPMemXfer, byteCount) == sizeof(void*) + sizeof(vd::HGLOBAL));

// Argument of TH_SET_PORT: port number 1..4 (COM1..COM4) in the low word, speed in bit/s
// in the high word.
inline constexpr std::uintptr_t PackPortAndSpeed(unsigned port, unsigned speed) {
  return static_cast<std::uintptr_t>((port & 0xFFFFu) | ((speed & 0xFFFFu) << 16));
}

// The result code of a TALKTOHP result.
inline constexpr std::int32_t ResultCode(std::int32_t result) { return result & 0xFFFF; }

}  // namespace vd
