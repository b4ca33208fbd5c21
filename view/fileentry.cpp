/*
 * Turns directory entries from DOS words or time values into FileEntry records, puts them in order
 * and renders them as text. Both constructors settle the time first and then split the name at its
 * first dot, so sorting and display work on the two parts separately. SortFileList exchanges
 * entries as CompareEntries tells it, and FormatEntryLine takes its date text from
 * FormatEntryTime. Times pass through mktime and localtime_r, so the results depend on the
 * process's time zone.
 */
#include "view/fileentry.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/codepage.h"
#include "platform/dos.h"

namespace vd {

// "A.TAR.GZ" gives "A" and "TAR.GZ"; ".." gives an empty name and the extension ".". The view must
// not point into either output string, because name is overwritten before extension is cut.
void SplitFileName(std::string_view fileName, std::string& name, std::string& extension) {
  const size_t dot = fileName.find('.');
  if (dot == std::string_view::npos) {
    name.assign(fileName);
    extension.clear();
  } else {
    name.assign(fileName.substr(0, dot));
    extension.assign(fileName.substr(dot + 1));
  }
}

namespace {

// The time of an entry from its DOS words. Only the date is checked: converted at
// midnight it must come back as the same day, else the entry gets 1 January 1980
// 00:00:00. The time fields are then taken as they stand; one out of range carries over
// into the next minute, hour or day as mktime does.
std::time_t EntryTime(std::uint16_t date, std::uint16_t time, bool standardTime) {
  std::tm tm{};
  // The year field counts from 1980 and tm_year from 1900, hence 80. Date word 0x2821 gives 20 +
  // 80 = 100, month 1 - 1 = 0 and day 1: 1 January 2000.
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_isdst = standardTime ? 0 : -1;
  // mktime normalises the fields it is given, so the check runs on a copy: 30 February comes back
  // as a day in March and no longer matches tm.
  std::tm midnight = tm;
  if (std::mktime(&midnight) == -1 || midnight.tm_mday != tm.tm_mday || midnight.tm_mon != tm.tm_mon ||
      midnight.tm_year != tm.tm_year) {
    return FromDosDateTime(0, 0, standardTime);  // date 0 is impossible: the fallback
  }
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  // Seconds are stored in steps of two: 29 means 58, while 31 gives 62 and carries into the next
  // minute.
  tm.tm_sec = 2 * (time & 0x1F);
  return std::mktime(&tm);
}

}  // namespace

FileEntry::FileEntry(std::string_view fileName, std::uint16_t dosDate, std::uint16_t dosTime, std::int32_t entrySize,
                     std::int16_t attr, bool standardTime)
    : time(EntryTime(dosDate, dosTime, standardTime)), size(entrySize), attribute(attr) {
  SplitFileName(fileName, name, extension);
}

FileEntry::FileEntry(std::string_view fileName, std::time_t t, std::int32_t entrySize, std::int16_t attr)
    : time(t < 0 ? 0 : t), size(entrySize), attribute(attr) {
  SplitFileName(fileName, name, extension);
}

namespace {

// Case-insensitive comparison (ASCII letters fold to upper case, other bytes compare
// as unsigned values).
int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // When one text is the start of the other, the shorter comes first: "AB" before "ABC".
  return a.size() < b.size() ? -1 : 1;
}

// Compares instead of subtracting, since a difference could overflow or lose bits in the int
// result.
template <typename T>
int CompareValues(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareEntries(const FileEntry& a, const FileEntry& b, int order) {
  if (a.IsDirectory() != b.IsDirectory()) return a.IsDirectory() ? -1 : 1;
  // This is decided before the order is looked at, so directories are sorted by name under every
  // order. Extensions are ignored: "SRC.1" and "SRC.2" compare equal.
  if (a.IsDirectory()) return CompareText(a.name, b.name);
  int r = 0;
  switch (order) {
    case kSortName:
      r = CompareText(a.name, b.name);
      return r != 0 ? r : CompareText(a.extension, b.extension);
    case kSortType:
      r = CompareText(a.extension, b.extension);
      return r != 0 ? r : CompareText(a.name, b.name);
    case kSortSize:
      r = CompareValues(a.size, b.size);
      return r != 0 ? r : CompareText(a.name, b.name);
    case kSortDate:
      r = CompareValues(a.time, b.time);
      return r != 0 ? r : CompareText(a.name, b.name);
    default:
      return 0;
  }
}

void SortFileList(FileList& list, int order) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(list.size());
  // Five entries use gaps 2 and 1; an empty list or a single entry starts at gap 0 and is left
  // alone. The indexes are signed because j drops below zero to end the inner loop. The sort is
  // not stable: with gap 2, keys B, B', A, C become A, B', B, C.
  for (std::ptrdiff_t gap = n / 2; gap > 0; gap /= 2) {
    for (std::ptrdiff_t i = gap; i < n; ++i) {
      for (std::ptrdiff_t j = i - gap; j >= 0 && CompareEntries(list[j], list[j + gap], order) >= 1; j -= gap) {
        std::swap(list[j], list[j + gap]);
      }
    }
  }
}

std::string EntryFileName(const FileEntry& entry) {
  if (entry.extension.empty()) return entry.name;
  return entry.name + "." + entry.extension;
}

std::string FormatEntryTime(std::time_t time, std::int16_t localTime, std::string_view dateFormat) {
  std::tm tm{};
  if (localtime_r(&time, &tm) == nullptr) return {};
  if (localTime == 0 && tm.tm_isdst > 0) {
    // Shown as standard time: take the daylight-saving hour off again.
    const std::time_t standard = time - 3600;
    if (localtime_r(&standard, &tm) == nullptr) return {};
  }
  const std::string format(dateFormat);
  char buffer[128];
  // strftime returns 0 when the text does not fit the buffer, and the result is then an empty
  // string.
  const size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &tm);
  return std::string(buffer, n);
}

std::string FormatEntryLine(const FileEntry& entry, std::string_view dateFormat) {
  std::string line = entry.name;
  // Longer names are not cut, so they push the later columns to the right.
  if (line.size() < 8) line.append(8 - line.size(), ' ');
  if (!entry.extension.empty()) {
    line += entry.IsReadOnly() ? '*' : '.';
    line += entry.extension;
    if (entry.extension.size() < 3) line.append(3 - entry.extension.size(), ' ');
  } else {
    line += entry.IsReadOnly() ? '*' : ' ';
    line += "   ";
  }
  line += ' ';
  if (entry.IsDirectory()) {
    line += "<DIR>     ";
  } else {
    char size[32];
    // Nine digits and a blank take the same 10 characters as the directory mark. With a name of up
    // to 8 and an extension of up to 3, the date therefore starts after 8 + 1 + 3 + 1 + 10 = 23
    // characters.
    std::snprintf(size, sizeof size, "%9ld ", static_cast<long>(entry.size < 0 ? 0 : entry.size));
    line += size;
  }
  if (entry.size >= 0) line += FormatEntryTime(entry.time, entry.localTime, dateFormat);
  return line;
}

}  // namespace vd
