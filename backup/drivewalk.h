// The entries of a backup made from a host folder seen as a palmtop drive, in the order
// the backup visits directories: the root's files first; then, for each of the root's
// subdirectories in listing order, that directory and its branch as the drive scan
// lists the branch, depth first, each directory with its directory record followed by
// its files. Within a branch the directory's own subdirectories come in listing order,
// deeper ones in the reverse of it (the scan inserts each one found right after its
// parent). Listings are in byte order of the host names, as the PC side lists them.
//
// Host names become OEM 8.3 names in capitals (backup/dosname.h). A name without that
// form, two names that give the same DOS name, a path longer than 127 bytes, a symbolic
// link or special file, or a folder that cannot be read is refused and listed; a refused
// directory is left out with everything below it. Nothing is renamed or shortened.
#pragma once

#include <string>
#include <vector>

namespace vd {

struct DriveWalkEntry {
  std::string host;  // host path
  std::string path;  // palmtop path (OEM): "C:\DIR\FILE.TXT"
  bool directory = false;
};

struct DriveWalk {
  std::vector<DriveWalkEntry> entries;
  std::vector<std::string> refused;  // "host path: reason", UTF-8
};

// Walks `hostRoot` as drive `drive` ('A' to 'Z'). An unreadable root gives no entries
// and one refusal.
DriveWalk WalkHostFolder(const std::string& hostRoot, char drive);

}  // namespace vd
