/*
 * Changes the PC's current directory and fills a side's file list through the Drive interface.
 * ReadPcFileList and ReadPalmtopFileList each set up a drive for the one call and pass it to
 * ReadFileList, which compiles the filter, has the drive list through it and then adds up the
 * totals. A listing failure travels back in the summary's listed field, and ListingFailureText
 * puts such a code into words.
 */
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
  // The change itself can succeed and still leave a directory that cannot be read back; only then
  // is the earlier one restored, provided it was known.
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
  // An entry with a negative size still counts as a file but must not lower the byte total.
  if (entry.size >= 0) summary.bytes += entry.size;
}

}  // namespace

std::string ListingFailureText(Side side, std::string_view shownPath, std::int32_t code) {
  const std::string why = side == Side::Palmtop ? ResultInWords(code) : std::string(std::strerror(code));
  return "The listing of " + std::string(shownPath) + " was broken off (" + why + "); what is shown is not complete.";
}

ListSummary ReadFileList(Drive& drive, FileList& list, std::string_view filter) {
  list.clear();
  FilterPattern pattern;
  CompilePattern(filter, pattern);
  ListSummary summary;
  // The callback refers to the local pattern, so it may be used only while this function runs.
  summary.listed = drive.List(list, [&pattern](std::string_view name) { return MatchPattern(name, pattern); });
  for (const FileEntry& entry : list) Count(entry, summary);
  return summary;
}

ListSummary ReadPcFileList(FileList& list, std::string_view pcPath, std::string_view filter) {
  PcDrive drive;
  drive.ChangeDir(std::string(pcPath));
  return ReadFileList(drive, list, filter);
}

ListSummary ReadPalmtopFileList(CHPLink& link, FileList& list, std::string_view filter) {
  PalmtopDrive drive(link);
  return ReadFileList(drive, list, filter);
}

}  // namespace vd
