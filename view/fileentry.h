// One directory entry of a side's file list, the list itself, its sort orders and
// the fixed-width line an entry is shown as.
//
// Names are kept in the character set the drive delivered them in (OEM for the
// palmtop, the host's bytes for the PC); conversion for display is the caller's.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

struct FileEntry {
  std::string name;            // the part before the first "." (all of it when there is none)
  std::string extension;       // the part after the first "."; empty without a "."
  std::time_t time = 0;        // last write
  std::int32_t size = 0;       // bytes; -1 for the PC side's ".." (no date shown)
  std::int16_t attribute = 0;  // DOS attribute bits
  std::int16_t localTime = 1;  // 0: the date is shown without daylight-saving adjustment

  FileEntry() = default;
  // From a DOS date and time word. An impossible date gives 1 January 1980 00:00:00;
  // the time word is not checked (fields out of range carry over, as mktime does).
  // With standardTime the date is taken as standard time (palmtop entries).
  FileEntry(std::string_view fileName, std::uint16_t dosDate, std::uint16_t dosTime, std::int32_t size,
            std::int16_t attribute, bool standardTime = false);
  // From a time value; a negative one becomes 0.
  FileEntry(std::string_view fileName, std::time_t time, std::int32_t size, std::int16_t attribute);

  bool IsDirectory() const { return (attribute & 0x10) != 0; }
  bool IsReadOnly() const { return (attribute & 0x01) != 0; }
};

// A side's file list, in display order: list-box line i is entry i.
using FileList = std::vector<FileEntry>;

// Sort order of a side (settings "SortOrderPC", "SortOrderOG").
enum SortOrder : std::int16_t {
  kSortNone = 0,
  kSortName = 1,
  kSortType = 2,
  kSortSize = 3,
  kSortDate = 4,
};

// Splits a file name at its first ".".
void SplitFileName(std::string_view fileName, std::string& name, std::string& extension);

// Compares entry a (earlier position) with b under `order`: below 0, 0 or above 0.
// Directories come before files; two directories compare by name part; files by the
// order (any unknown order: equal). Texts compare ignoring ASCII case.
int CompareEntries(const FileEntry& a, const FileEntry& b, int order);

// Sorts in place with the Shell sort of gaps n/2, n/4, ..., 1; equal entries are never
// exchanged, so with order 0 only directories move ahead of files.
void SortFileList(FileList& list, int order);

// The name, then "." and the extension when the extension is not empty.
std::string EntryFileName(const FileEntry& entry);

// The display line: name padded to 8, "*" (read-only) or "." and the extension padded to
// 3 (a blank or "*" and three blanks without extension), a blank, "<DIR>     " or the
// size as "%9ld ", then the time in `dateFormat` (strftime) unless the size is negative.
std::string FormatEntryLine(const FileEntry& entry, std::string_view dateFormat);

// The time formatted with a strftime format in local time; with localTime 0 without
// daylight-saving adjustment.
std::string FormatEntryTime(std::time_t time, std::int16_t localTime, std::string_view dateFormat);

}  // namespace vd
