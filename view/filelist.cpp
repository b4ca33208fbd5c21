#include "view/filelist.h"

#include <cstring>

#include "palmtop/hplink.h"
#include "platform/dos.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/pattern.h"

namespace vd {

std::string ListSummary::Text() const {
  return res::FormatString(res::IDS_FILES_BYTES, std::to_string(files), std::to_string(bytes));
}

int ChangePcDir(std::string_view path) {
  const bool hasDrive =
      path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (hasDrive && DosSetDrive(path[0]) != 0) return -1;
  if (hasDrive || (!path.empty() && (path[0] == '\\' || path[0] == '/'))) {
    if (hasDrive && path.size() == 2) return 0;  // "C:" names the drive's current directory
    return DosChDir(path) == 0 ? 0 : -1;
  }
  // The current directory is read as DOS reads it, from what the layer holds (no
  // look-up on the disk): before the change to return to it, after it as the check.
  const std::optional<std::string> before = DosFullPath("");
  if (DosChDir(path) != 0) return -1;
  if (!DosFullPath("")) {
    if (before) DosChDir(*before);
    return -1;
  }
  return 0;
}

namespace {

void Count(const FileEntry& entry, ListSummary& summary) {
  if (entry.IsDirectory()) return;
  ++summary.files;
  if (entry.size >= 0) summary.bytes += entry.size;
}

}  // namespace

ListSummary ReadPcFileList(FileList& list, std::string_view pcPath, std::string_view filter) {
  ChangePcDir(pcPath);
  list.clear();
  FilterPattern pattern;
  CompilePattern(filter, pattern);
  const bool root = pcPath.size() == 3;
  bool parentSeen = false;
  ListSummary summary;
  DosFind find;
  FindData data;
  // The listing names the directory itself, so a directory that could not be made
  // current lists nothing rather than the previous one.
  for (int r = find.First(JoinPath(pcPath, "*.*"), 0x31, data); r == 0; r = find.Next(data)) {
    if (data.name == ".") continue;
    const bool directory = (data.attrib & kAttrDirectory) != 0;
    std::int32_t size = static_cast<std::int32_t>(data.size);
    if (data.name == "..") {
      parentSeen = true;
      size = -1;
      if (root) continue;
    } else if (!directory && !MatchPattern(data.name, pattern)) {
      continue;
    }
    list.emplace_back(data.name, data.date, data.time, size, static_cast<std::int16_t>(data.attrib));
    Count(list.back(), summary);
  }
  if (!parentSeen && !root) list.emplace_back("..", std::time_t{0}, -1, std::int16_t{0x10});
  return summary;
}

ListSummary ReadPalmtopFileList(CHPLink& link, FileList& list, std::string_view filter) {
  list.clear();
  FilterPattern pattern;
  CompilePattern(filter, pattern);
  ListSummary summary;
  if (link.FindFirst() != LX_OK) return summary;
  HPDirEntry entry{};
  while (link.FindNext(entry) == LX_OK) {
    const std::string_view name(entry.name, strnlen(entry.name, sizeof entry.name));
    const bool directory = (entry.attribute & HP_ATTR_DIRECTORY) != 0;
    if (!directory && !MatchPattern(name, pattern)) continue;
    if (name == ".") continue;
    list.emplace_back(name, entry.date, entry.time, static_cast<std::int32_t>(entry.size),
                      static_cast<std::int16_t>(entry.attribute), true);
    if (!directory) {
      ++summary.files;
      summary.bytes += list.back().size;
    }
  }
  link.FindClose();
  return summary;
}

}  // namespace vd
