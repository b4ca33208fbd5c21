// Locations of the program's files and atomic file replacement; see paths.h.
#include "platform/paths.h"

#include <fcntl.h>
#include <ftw.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vd {

namespace {

// An environment variable usable as a folder: set, non-empty and absolute.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  // An empty value fails this test too, since its first character is the terminating null.
  if (v == nullptr || v[0] != '/') return {};
  return v;
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".", so the
// result can always be used as a folder.
std::string ParentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // A write may take fewer bytes than offered, so the loop drops what was taken and offers the
    // rest. A call interrupted by a signal before writing anything is simply repeated.
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string HomeDir() {
  if (auto h = AbsoluteEnv("HOME"); !h.empty()) return h;
  // The password database is asked only when HOME is unset, empty or relative.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "/";
}

std::string ConfigDir() {
  if (auto d = AbsoluteEnv("VARDEL_CONFIG_DIR"); !d.empty()) return d;
  if (auto x = AbsoluteEnv("XDG_CONFIG_HOME"); !x.empty()) return x + "/vardel";
  return HomeDir() + "/.config/vardel";
}

std::string IniFilePath() { return ConfigDir() + "/VARDEL.INI"; }

std::string CacheDir() {
  if (auto x = AbsoluteEnv("XDG_CACHE_HOME"); !x.empty()) return x + "/vardel";
  return HomeDir() + "/.cache/vardel";
}

std::string TempBaseDir() {
  for (const char* name : {"TEMP", "TMP"})
    if (auto d = AbsoluteEnv(name); !d.empty()) return d;
  return "/tmp";
}

std::string MakeStagingDir() {
  std::string templ = TempBaseDir() + "/vardel-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) return {};
  return buf.data();  // mkdtemp makes it with mode 0700
}

bool RemoveDirTree(const std::string& path) {
  // Returning 0 keeps the walk going after a failed removal. FTW_DEPTH visits a folder's contents
  // before the folder, which must be empty to be removed, and FTW_PHYS stops the walk from
  // entering the targets of links.
  auto removeOne = [](const char* p, const struct stat*, int, FTW*) {
    ::remove(p);  // go on with the rest; the check below tells
    return 0;
  };
  ::nftw(path.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
  struct stat st;
  // Success is judged by the path being gone, not by the walk's result, so a path that never
  // existed also counts as removed.
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool MakeDirs(const std::string& path, unsigned mode) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = ParentOf(path);
  // Recurses up to the nearest existing ancestor, then makes folders on the way back: for "/a/b/c"
  // with only "/a" present, "/a/b" comes first. The comparison ends the recursion at "/" and ".",
  // which are their own parents.
  if (parent != path && !MakeDirs(parent, mode)) return false;
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return true;
  // Another process may have made the folder since the check above, which is as good as making it
  // here, provided it is a folder.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

AtomicWriteResult WriteFileAtomicChecked(const std::string& path, std::string_view data, unsigned newMode) {
  std::string target = path;
  char resolved[PATH_MAX];
  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  // The link is resolved first because rename would otherwise replace the link itself and leave
  // its target unchanged.
  if (exists && ::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  std::string dir = ParentOf(target);
  std::string name = target.substr(target.find_last_of('/') + 1);
  // The temporary file lies beside the target because rename cannot move a file across file
  // systems.
  std::string templ = dir + "/." + name + ".XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) return AtomicWriteResult::kCannotCreate;
  // mkstemp creates the file with mode 0600, so the wanted mode is set explicitly; fchmod is not
  // reduced by the umask.
  mode_t mode = exists ? (st.st_mode & 07777) : static_cast<mode_t>(newMode);
  if (::fchmod(fd, mode) != 0) {
    ::close(fd);
    ::unlink(buf.data());
    return AtomicWriteResult::kCannotCreate;
  }
  // The data is flushed before the rename, so that the new name does not come to stand for
  // contents still unwritten after a crash.
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  // close stands first in the expression so that it runs even after a failed write; its own error
  // counts as a failure too.
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(buf.data(), target.c_str()) == 0) return AtomicWriteResult::kDone;
  ::unlink(buf.data());
  return AtomicWriteResult::kWriteFailed;
}

std::optional<HostReplacement> MakeHostReplacement(const std::string& path) {
  HostReplacement out{{}, path};
  char resolved[PATH_MAX];
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (::realpath(path.c_str(), resolved) != nullptr) {
      out.target = resolved;
    } else {
      // A link to a file still to be made: its target, relative to the link's folder.
      const ssize_t n = ::readlink(path.c_str(), resolved, sizeof resolved - 1);
      // readlink adds no terminating null, so the string is built from the returned length. A link
      // "/home/u/a" holding "b/c" gives "/home/u/b/c".
      if (n > 0) {
        const std::string link(resolved, static_cast<std::size_t>(n));
        out.target = link[0] == '/' ? link : ParentOf(path) + "/" + link;
      }
    }
  }
  out.temporary = ParentOf(out.target) + "/.vardel-get-XXXXXX";
  // mkstemp writes the chosen name into the string itself, so the caller receives the real path.
  const int fd = ::mkstemp(out.temporary.data());
  if (fd < 0) return std::nullopt;
  // The group is set before the mode because changing it can clear the set-ID bits. An owner of -1
  // leaves the owner alone, and the mask 05777 drops the set-group-ID bit 02000.
  if (::stat(out.target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // Keeping the group works where the user belongs to it; otherwise the file keeps ours
    // (and no set-group-ID bit).
    const bool groupKept = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
    ::fchmod(fd, st.st_mode & (groupKept ? 07777 : 05777));
  } else {
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives the
    // new file mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  ::close(fd);
  return out;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, unsigned newMode) {
  return WriteFileAtomicChecked(path, data, newMode) == AtomicWriteResult::kDone;
}

}  // namespace vd
