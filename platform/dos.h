// DOS services of the PC side, on the host's file system through the drive map
// (drivemap.h).
//
// Paths are DOS paths: "C:\DIR\FILE.TXT", "C:FILE.TXT" (relative to the current
// directory of C:), "\DIR" (from the root of the current drive) or "FILE.TXT" (relative
// to the current directory of the current drive); '/' separates like '\'. "." and ".."
// work as in DOS and never lead above a drive's root. Each component is looked up in its
// host folder exactly first, then ignoring ASCII case (the first match in byte order
// wins); a component that matches nothing is taken as given, so new names are created as
// typed. Names are the host's own bytes: this layer converts nothing.
//
// The layer keeps its own current drive and a current directory per drive; the process's
// working directory is not used or changed. Initially every drive is at its root and the
// current drive is C: (or the first mapped drive).
//
// Results follow the C library: 0 for success, -1 with errno set for failure, with the
// numbers DOS callers look at: EACCES when mkdir finds the name taken, when rmdir finds
// the directory not empty, in use as a current directory or a drive root, when remove
// meets a directory or a read-only file, and when rename finds the new name taken; ENOENT
// for a missing file, directory or drive.
//
// Listings (DosFind): dot-files count as hidden and are never listed; "." and ".." are
// listed below a drive's root (never in the root itself), as DOS lists them; only
// directories and regular files appear (devices, pipes, sockets and entries that cannot
// be examined are skipped). Attributes: 0x10 for a directory, 0x20 for a file, plus 0x01
// for a file the user cannot write or that has no write permission bit at all. Sizes
// above 2^31 - 1 are given as 2^31 - 1.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

inline constexpr unsigned kAttrReadOnly = 0x01;
inline constexpr unsigned kAttrHidden = 0x02;
inline constexpr unsigned kAttrSystem = 0x04;
inline constexpr unsigned kAttrVolume = 0x08;
inline constexpr unsigned kAttrDirectory = 0x10;
inline constexpr unsigned kAttrArchive = 0x20;

// One directory entry of a listing.
struct FindData {
  uint8_t attrib = 0;
  uint16_t time = 0;  // DOS packed time of the last write
  uint16_t date = 0;  // DOS packed date of the last write
  uint32_t size = 0;
  std::string name;
};

// Find-first / find-next over one directory, with a DOS attribute mask: normal files
// are always found; directories only when the mask has 0x10. Hidden and system entries
// do not exist here, and there is no volume label.
class DosFind {
 public:
  // Lists the entries of the pattern's directory that match its last component
  // ("C:\DOS\*.*", "*.BAS"). 0 with the first entry, or -1 with errno ENOENT when the
  // directory is missing or nothing matches.
  int First(std::string_view dosPattern, unsigned attribMask, FindData& out);
  // 0 with the next entry, or -1 with errno ENOENT after the last one.
  int Next(FindData& out);

 private:
  std::vector<FindData> entries_;
  size_t next_ = 0;
};

// The listing entry for `path` relative to folder descriptor `dirFd` (AT_FDCWD: the
// process's folder), named `name`: nothing when it cannot be examined or is neither a
// directory nor a regular file. Symbolic links are followed.
std::optional<FindData> DosExamineAt(int dirFd, const char* path, std::string name);

// True when the name matches the wildcard pattern as DOS matches them, ignoring ASCII
// case: '*' matches any run of characters, '?' one character other than '.' (or nothing
// at the end of the name or before its '.'), and a '.' of the pattern also matches the
// end of a name without a dot, so "*.*" matches every name, "*." only names without a
// dot, "*.BAS" only names ending in ".BAS" and "A?.TXT" both "A.TXT" and "AB.TXT".
bool DosMatch(std::string_view pattern, std::string_view name);

// The host path a DOS path stands for, or nothing (errno ENOENT) when its drive is not
// mapped, or EINVAL when it holds a NUL byte.
std::optional<std::string> DosToHostPath(std::string_view dosPath);
// The full DOS form of a path ("C:\Dir\File.txt") with the host's spelling of every
// component that exists.
std::optional<std::string> DosFullPath(std::string_view dosPath);

// Current drive: letter 'A'..'Z'; DosGetDrive gives its number (1 = A).
char DosCurrentDrive();
int DosGetDrive();
// Makes a drive current: 0, or -1 (errno ENOENT) when it is not mapped or its folder is
// not an accessible directory ("drive not ready").
int DosSetDrive(char letter);
// The current directory of a drive as a full path ("C:\", "C:\DIR"); letter 0 means the
// current drive. When the directory has gone, the nearest existing folder above it
// becomes current. Nothing when the drive is not mapped or its folder is missing.
std::optional<std::string> DosGetCurDir(char letter = 0);
// Changes the current directory of the path's drive (not the current drive): 0, or -1
// with errno ENOENT when the path is not an existing directory.
int DosChDir(std::string_view dosPath);

int DosMkdir(std::string_view dosPath);
int DosRmdir(std::string_view dosPath);
int DosRemove(std::string_view dosPath);
int DosRename(std::string_view from, std::string_view to);

// Free space of a drive as DOS reports it. Here a "cluster" is one block of the file
// system (sectors per cluster 1, bytes per sector = the block size).
struct DiskFree {
  uint64_t totalClusters = 0;
  uint64_t availClusters = 0;
  uint32_t sectorsPerCluster = 0;
  uint32_t bytesPerSector = 0;
  uint64_t TotalBytes() const { return totalClusters * sectorsPerCluster * bytesPerSector; }
  uint64_t FreeBytes() const { return availClusters * sectorsPerCluster * bytesPerSector; }
};
// 0 and the figures, or -1 (errno ENOENT or the file system's error).
int DosGetDiskFree(char letter, DiskFree& out);

// DOS packed date and time (date: year - 1980 in bits 9-15, month in bits 5-8, day in
// bits 0-4; time: hours in bits 11-15, minutes in bits 5-10, seconds / 2 in bits 0-4).
struct DosDateTime {
  uint16_t date = 0;
  uint16_t time = 0;
};
// Local date and time of t. Times before 1980 give 1 January 1980 00:00:00, times after
// 2107 give 31 December 2107 23:59:58 (the range of the format).
DosDateTime ToDosDateTime(std::time_t t);
// The time value of a local DOS date and time. With standardTime the date is taken as
// standard time (no daylight-saving adjustment), otherwise the library decides as mktime
// does. An invalid date or time (month 0 or above 12, day 0 or past the month's end, hour
// above 23, minute above 59, seconds above 58) gives 1 January 1980 00:00:00.
std::time_t FromDosDateTime(uint16_t date, uint16_t time, bool standardTime = false);

}  // namespace vd
