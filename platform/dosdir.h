// A PC folder opened for a walk over a drive: it is read once, its subfolders are opened
// relative to it (no path is looked up again), and an entry is examined only when the
// listing's type does not tell enough or the caller needs its date and size.
//
// The listing follows DosFind's rules: names in byte order, dot-files hidden, "." and ".."
// never listed, only folders and regular files (a symbolic link counts as what it points
// to; pipes, sockets and devices are skipped).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/fd.h"

namespace vd {

struct DosDirEntry {
  std::string name;  // the host's spelling
  bool directory = false;
};

class DosDir {
 public:
  // The folder a DOS path names, when it exists and may be entered.
  static std::optional<DosDir> Open(std::string_view dosPath);
  // Subfolder `name` (as listed), when it may be entered.
  std::optional<DosDir> OpenChild(const std::string& name) const;

  // The folder's entries, read from the folder on each call.
  std::vector<DosDirEntry> List() const;
  // The listing entry of `name` in this folder (date, size, attributes), or nothing when
  // it is gone or neither a folder nor a regular file.
  std::optional<FindData> Examine(const std::string& name) const;
  // The packed DOS date and time of the folder's own last write.
  DosDateTime Time() const { return time_; }

 private:
  // Takes an open folder descriptor; nothing when it may not be entered.
  static std::optional<DosDir> FromFd(UniqueFd fd);

  UniqueFd fd_;
  DosDateTime time_{};
};

}  // namespace vd
