// Reading a side's current directory into its FileList, and the PC side's change of
// directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dospath.h"
#include "view/drive.h"
#include "view/fileentry.h"

namespace vd {

class CHPLink;

// The count and byte total a side's summary label shows (non-directories only).
struct ListSummary {
  long files = 0;
  std::int64_t bytes = 0;
  DriveResult listed;  // a failure: the listing was broken off and the list is not complete
  // String 3, "%1 file(s), %2 Bytes".
  std::string Text() const;
};

// Changes the PC's current drive and directory. A path that starts with a drive letter
// and ":" first makes that drive current; a drive or a backslash at the start changes
// there directly. A relative path that leaves the current directory unreadable is
// undone. 0 on success, -1 on failure.
int ChangePcDir(std::string_view path);

// Fills `list` from the folder of the drive's last ChangeDir under the filter pattern:
// every directory and each file the filter accepts (Drive::List's entries).
ListSummary ReadFileList(Drive& drive, FileList& list, std::string_view filter);

// The message for a listing of `shownPath` that was broken off with `code` (errno on the
// PC, the link's result on the palmtop): what is shown of it is not complete.
std::string ListingFailureText(Side side, std::string_view shownPath, std::int32_t code);

// Fills `list` from PC directory `pcPath` (the "PathPC" setting) under the filter
// pattern: makes it current, lists "*.*" with the attribute mask 0x31 (hidden and system
// entries never appear), keeps every directory and each file the filter accepts, drops
// "." and, in a drive root, "..", and adds a ".." (size -1, time 0) when a directory
// outside the root did not list one.
ListSummary ReadPcFileList(FileList& list, std::string_view pcPath, std::string_view filter);

// Fills `list` from the palmtop's current directory through the adapter: every directory
// and each file the filter accepts, without ".". Times are taken as standard time. When
// the listing cannot be started the list stays empty.
ListSummary ReadPalmtopFileList(CHPLink& link, FileList& list, std::string_view filter);

}  // namespace vd
