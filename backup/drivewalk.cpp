#include "backup/drivewalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "backup/dosname.h"
#include "backup/format.h"

namespace vd {
namespace {

struct Listing {
  std::vector<DriveWalkEntry> files;
  std::vector<DriveWalkEntry> dirs;
};

class Walker {
 public:
  explicit Walker(DriveWalk& out) : out_(out) {}

  // Lists one folder: its files and subdirectories with their palmtop paths.
  bool List(const std::string& host, const std::string& path, Listing& listing) {
    DIR* d = ::opendir(host.c_str());
    if (!d) {
      Refuse(host, std::string("cannot be read: ") + std::strerror(errno));
      return false;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      const std::string_view n = e->d_name;
      if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    std::map<std::string, std::string> taken;  // DOS name -> host name
    for (const auto& name : names) {
      const std::string child = host + "/" + name;
      struct stat st;
      if (::lstat(child.c_str(), &st) != 0) {
        Refuse(child, std::string("cannot be examined: ") + std::strerror(errno));
        continue;
      }
      const bool dir = S_ISDIR(st.st_mode);
      if (!dir && !S_ISREG(st.st_mode)) {
        Refuse(child, S_ISLNK(st.st_mode) ? "symbolic link, not followed" : "not a regular file");
        continue;
      }
      const auto dos = DosNameOf(name);
      if (!dos) {
        Refuse(child, "no DOS 8.3 name in code page 437");
        continue;
      }
      if (auto [it, fresh] = taken.emplace(*dos, name); !fresh) {
        Refuse(child, "same DOS name " + *dos + " as " + it->second);
        continue;
      }
      const std::string palmtop = path + "\\" + *dos;
      if (palmtop.size() > kBackupPathMax) {
        Refuse(child, "palmtop path longer than 127 characters");
        continue;
      }
      if (!dir && static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull) {
        Refuse(child, "4 GiB or larger");
        continue;
      }
      (dir ? listing.dirs : listing.files).push_back({child, palmtop, dir});
    }
    return true;
  }

  // A directory below the root: its record, its files, then its subdirectories. The
  // backup scans the branch of each of the root's directories on its own; that scan
  // lists the directory's own subdirectories in listing order and inserts those it finds
  // deeper right after their parent, which reverses them.
  void Directory(const DriveWalkEntry& dir, bool branchTop) {
    Listing listing;
    if (!List(dir.host, dir.path, listing)) return;
    out_.entries.push_back(dir);
    for (auto& f : listing.files) out_.entries.push_back(std::move(f));
    if (branchTop)
      for (const auto& d : listing.dirs) Directory(d, false);
    else
      for (auto it = listing.dirs.rbegin(); it != listing.dirs.rend(); ++it) Directory(*it, false);
  }

  void Refuse(const std::string& host, const std::string& reason) { out_.refused.push_back(host + ": " + reason); }

 private:
  DriveWalk& out_;
};

}  // namespace

DriveWalk WalkHostFolder(const std::string& hostRoot, char drive) {
  DriveWalk walk;
  Walker walker(walk);
  std::string root = hostRoot;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  Listing listing;
  if (!walker.List(root, std::string(1, drive) + ":", listing)) return walk;
  for (auto& f : listing.files) walk.entries.push_back(std::move(f));
  for (const auto& d : listing.dirs) walker.Directory(d, true);
  return walk;
}

}  // namespace vd
