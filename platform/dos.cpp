// DOS services on the host file system; see dos.h.
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/drivemap.h"

namespace vd {

namespace {

using Components = std::vector<std::string>;

// The one state shared by all DOS calls. Each drive's directory is a list of components below its
// root, so an empty list means the root itself.
struct DosState {
  DriveMap map;
  char current = 'C';
  std::array<Components, 26> cwd;
};

// Gives 'C' even when no drive is mapped, so the current drive is a letter in every case.
char FirstDrive(const DriveMap& map) {
  std::string letters = map.Letters();
  if (letters.find('C') != std::string::npos || letters.empty()) return 'C';
  return letters.front();
}

// The settings are read once, at the first DOS call; afterwards only SetPcDriveMap replaces the
// map.
DosState& State() {
  static DosState s = [] {
    DosState st;
    st.map = DriveMap::FromSettings();
    st.current = FirstDrive(st.map);
    return st;
  }();
  return s;
}

// Needs an upper-case letter from 'A' to 'Z', because it indexes the 26 entries directly.
Components& CwdOf(char letter) { return State().cwd[static_cast<size_t>(letter - 'A')]; }

// The root must not be empty. A slash is added only where one is missing: "/" with A and B gives
// "/A/B", not "//A/B".
std::string HostPath(const std::string& root, const Components& comps) {
  std::string p = root;
  for (const auto& c : comps) {
    if (p.back() != '/') p.push_back('/');
    p += c;
  }
  return p;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The host spelling of name inside dir: exact first, then ignoring ASCII case (the
// smallest match in byte order); nothing when neither exists.
std::optional<std::string> FindEntry(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = dir == "/" ? "/" + name : dir + "/" + name;
  // lstat does not follow links, so a symbolic link whose target is gone still counts as an
  // existing name.
  if (::lstat(exact.c_str(), &st) == 0) return name;
  std::optional<std::string> best;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string_view n = e->d_name;
      // readdir promises no order, so the smallest match is kept to make the choice repeatable:
      // "readme" finds "README" before "Readme".
      if (EqualsIgnoreAsciiCase(n, name) && (!best || n < *best)) best = std::string(n);
    }
    ::closedir(d);
  }
  return best;
}

struct Resolved {
  char drive;
  Components comps;
  std::string host;
  bool exists;  // the last component names an existing entry (always true for a root)
};

// Turns a DOS path into drive, components and host path. It picks the starting directory, then
// walks the components one by one, replacing each with its host spelling. On failure errno is
// already set, so callers just return.
std::optional<Resolved> Resolve(std::string_view dos) {
  if (dos.find('\0') != std::string_view::npos) {
    errno = EINVAL;
    return std::nullopt;
  }
  DosState& s = State();
  Resolved r{s.current, {}, {}, true};
  if (dos.size() >= 2 && dos[1] == ':') {
    char up = AsciiUpper(dos[0]);
    if (up < 'A' || up > 'Z') {
      errno = ENOENT;
      return std::nullopt;
    }
    r.drive = up;
    dos.remove_prefix(2);
  }
  const std::string root = s.map.Root(r.drive);
  if (root.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  // A leading separator starts at the root; otherwise the walk starts from a copy of that drive's
  // current directory, so "C:FILE.TXT" depends on C: even when another drive is current.
  if (!dos.empty() && IsSeparator(dos.front()))
    dos.remove_prefix(1);
  else
    r.comps = CwdOf(r.drive);
  while (!dos.empty()) {
    size_t end = 0;
    while (end < dos.size() && !IsSeparator(dos[end])) ++end;
    std::string part(dos.substr(0, end));
    // Drops the component and its separator. The last component has no separator, and the minimum
    // keeps the cut within the text: for "A", end + 1 is 2 but only 1 character is left.
    dos.remove_prefix(std::min(dos.size(), end + 1));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to remove, which is what keeps ".." from leading above the
      // drive.
      if (!r.comps.empty()) r.comps.pop_back();
      r.exists = true;
      continue;
    }
    // The search uses the host spellings found so far. Once a component is missing, its folder
    // cannot be read, so the ones after it stay as typed too.
    auto found = FindEntry(HostPath(root, r.comps), part);
    r.exists = found.has_value();
    r.comps.push_back(found ? *found : part);
  }
  r.host = HostPath(root, r.comps);
  return r;
}

std::string DosForm(char drive, const Components& comps) {
  std::string p = std::string(1, drive) + ":\\";
  for (size_t i = 0; i < comps.size(); ++i) {
    if (i) p.push_back('\\');
    p += comps[i];
  }
  return p;
}

bool IsDir(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file counts as writable when the user may write it and it has a write bit at all (so
// a file made read-only with chmod counts as read-only for root too).
bool Writable(int dirFd, const char* path, const struct stat& st) {
  // AT_EACCESS tests the effective user, the one that counts when a file is opened; without it the
  // real user would be tested.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::faccessat(dirFd, path, W_OK, AT_EACCESS) == 0;
}

bool Writable(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && Writable(AT_FDCWD, host.c_str(), st);
}

int Fail(int err) {
  errno = err;
  return -1;
}

// The entry of a listing for a host path, or nothing when it cannot be examined or is
// neither a directory nor a regular file.
std::optional<FindData> Examine(const std::string& host, std::string name) {
  return DosExamineAt(AT_FDCWD, host.c_str(), std::move(name));
}

}  // namespace

std::optional<FindData> DosExamineAt(int dirFd, const char* path, std::string name) {
  struct stat st;
  if (::fstatat(dirFd, path, &st, 0) != 0) return std::nullopt;
  FindData f;
  if (S_ISDIR(st.st_mode)) {
    f.attrib = kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    f.attrib = kAttrArchive | (Writable(dirFd, path, st) ? 0 : kAttrReadOnly);
    f.size = static_cast<uint32_t>(std::min<off_t>(st.st_size, 0x7FFFFFFF));
  } else {
    return std::nullopt;
  }
  DosDateTime dt = ToDosDateTime(st.st_mtime);
  f.date = dt.date;
  f.time = dt.time;
  f.name = std::move(name);
  return f;
}

namespace {

// True when host is the current directory of some drive, or a folder above one.
bool HoldsCurrentDir(const std::string& host) {
  DosState& s = State();
  // Drives are compared by host path, so a folder is also held when another letter's current
  // directory lies inside it.
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::string root = s.map.Root(l);
    if (root.empty()) continue;
    std::string cwd = HostPath(root, CwdOf(l));
    // The character after the prefix must be '/', or "/srv/ab" would count as lying inside
    // "/srv/a".
    if (cwd == host || (cwd.size() > host.size() && cwd.compare(0, host.size(), host) == 0 && cwd[host.size()] == '/'))
      return true;
  }
  return false;
}

}  // namespace

const DriveMap& PcDriveMap() { return State().map; }

void SetPcDriveMap(const DriveMap& map) {
  DosState& s = State();
  s.map = map;
  // The old directories belonged to the old roots, so every drive goes back to its root.
  for (auto& c : s.cwd) c.clear();
  s.current = FirstDrive(map);
}

// Works from the pattern's end to its start with two rows of results instead of backtracking, so
// the cost is at most pattern length times name length, however many '*' there are.
bool DosMatch(std::string_view pattern, std::string_view name) {
  const size_t P = pattern.size(), N = name.size();
  const bool dotless = name.find('.') == std::string_view::npos;
  // next[j]: pattern[i+1..] matches name[j..]; cur[j]: pattern[i..] matches name[j..].
  std::vector<char> next(N + 1, 0), cur(N + 1, 0);
  // An empty rest of the pattern matches only an empty rest of the name.
  next[N] = 1;
  for (size_t i = P; i-- > 0;) {
    const char pc = pattern[i];
    // Runs downwards because '*' reads cur[j + 1] of the same row.
    for (size_t j = N + 1; j-- > 0;) {
      const bool more = j < N;
      bool m;
      if (pc == '*') {
        // '*' either matches nothing here (next[j]) or takes one more character and stays active
        // (cur[j + 1]).
        m = next[j] || (more && cur[j + 1]);
      } else if (pc == '?') {
        // For "A?.TXT" and "A.TXT", '?' meets the '.' at j = 1, takes no character and uses
        // next[1], where ".TXT" matches ".TXT".
        m = (more && name[j] != '.' && next[j + 1]) || ((!more || name[j] == '.') && next[j]);
      } else if (pc == '.') {
        // For "*." and "AB", the '.' matches at j = 2, the end of a name without a dot, and '*'
        // then carries that back to j = 0. "A.B" has a dot, so it fails.
        m = (more && name[j] == '.' && next[j + 1]) || (!more && dotless && next[j]);
      } else {
        m = more && AsciiUpper(name[j]) == AsciiUpper(pc) && next[j + 1];
      }
      cur[j] = m;
    }
    std::swap(cur, next);
  }
  return next[0] != 0;
}

int DosFind::First(std::string_view dosPattern, unsigned attribMask, FindData& out) {
  entries_.clear();
  next_ = 0;
  size_t cut = dosPattern.find_last_of("\\/");
  // Splits off the directory part: "C:\DOS\*.*" gives 7 characters, "C:*.BAS" gives 2 and "*.BAS"
  // gives 0, which resolves to the current directory.
  size_t dirLen = cut != std::string_view::npos ? cut + 1 : (dosPattern.size() >= 2 && dosPattern[1] == ':') ? 2 : 0;
  std::string_view pattern = dosPattern.substr(dirLen);
  auto dir = Resolve(dosPattern.substr(0, dirLen));
  // Whatever made Resolve fail, the caller sees ENOENT. A path ending in a separator has no
  // pattern and fails as well.
  if (!dir || pattern.empty() || !IsDir(dir->host)) return Fail(ENOENT);
  const bool wantDirs = (attribMask & kAttrDirectory) != 0;
  auto add = [&](std::optional<FindData> f) {
    if (!f) return;
    if ((f->attrib & kAttrDirectory) && !wantDirs) return;
    if (!DosMatch(pattern, f->name)) return;
    entries_.push_back(std::move(*f));
  };
  if (!dir->comps.empty()) {
    add(Examine(dir->host, "."));
    add(Examine(dir->host + "/..", ".."));
  }
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir->host.c_str())) {
    // This also drops the host's own "." and "..", which were added above where they belong.
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  // Avoids a doubled slash when the folder is the host's root.
  const std::string base = dir->host == "/" ? "" : dir->host;
  for (auto& n : names) add(Examine(base + "/" + n, n));
  // The whole listing is collected before the first entry is handed out, so later changes in the
  // folder do not disturb Next. An empty listing fails here with ENOENT.
  return Next(out);
}

int DosFind::Next(FindData& out) {
  if (next_ >= entries_.size()) return Fail(ENOENT);
  out = entries_[next_++];
  return 0;
}

std::optional<std::string> DosToHostPath(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r) return std::nullopt;
  return r->host;
}

std::optional<std::string> DosFullPath(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r) return std::nullopt;
  return DosForm(r->drive, r->comps);
}

char DosCurrentDrive() { return State().current; }
int DosGetDrive() { return State().current - 'A' + 1; }

int DosSetDrive(char letter) {
  char up = AsciiUpper(letter);
  std::string root = State().map.Root(up);
  if (root.empty() || !IsDir(root) || ::access(root.c_str(), X_OK) != 0) return Fail(ENOENT);
  State().current = up;
  return 0;
}

std::optional<std::string> DosGetCurDir(char letter) {
  char up = letter == 0 ? State().current : AsciiUpper(letter);
  std::string root = State().map.Root(up);
  if (root.empty() || !IsDir(root)) return std::nullopt;
  Components& cwd = CwdOf(up);
  while (!cwd.empty() && !IsDir(HostPath(root, cwd))) cwd.pop_back();
  return DosForm(up, cwd);
}

int DosChDir(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r) return -1;
  if (!IsDir(r->host) || ::access(r->host.c_str(), X_OK) != 0) return Fail(ENOENT);
  // Stores the host spelling found by Resolve, whatever case was typed.
  CwdOf(r->drive) = r->comps;
  return 0;
}

int DosMkdir(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r) return -1;
  if (r->exists) return Fail(EACCES);
  if (::mkdir(r->host.c_str(), 0777) == 0) return 0;
  // EEXIST can still occur when the name appears between Resolve and mkdir.
  return Fail(errno == EEXIST ? EACCES : errno);
}

int DosRmdir(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r) return -1;
  if (!r->exists) return Fail(ENOENT);
  // The host would let an empty folder go even if it is a DOS current directory, so this has to be
  // tested before rmdir.
  if (r->comps.empty() || HoldsCurrentDir(r->host)) return Fail(EACCES);
  if (::rmdir(r->host.c_str()) == 0) return 0;
  // A plain file under that name is reported as a missing directory.
  return Fail((errno == ENOTEMPTY || errno == EEXIST) ? EACCES : errno == ENOTDIR ? ENOENT : errno);
}

int DosRemove(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r) return -1;
  struct stat st;
  if (!r->exists || ::lstat(r->host.c_str(), &st) != 0) return Fail(ENOENT);
  // On the host, unlink depends on the folder's permissions and not the file's, so the read-only
  // rule must be applied here. A symbolic link is neither case: the link itself is removed and its
  // target stays.
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !Writable(r->host))) return Fail(EACCES);
  if (::unlink(r->host.c_str()) == 0) return 0;
  return -1;
}

int DosRename(std::string_view from, std::string_view to) {
  auto src = Resolve(from);
  if (!src) return -1;
  struct stat s1;
  if (!src->exists || src->comps.empty() || ::lstat(src->host.c_str(), &s1) != 0) return Fail(ENOENT);
  auto dst = Resolve(to);
  if (!dst) return -1;
  if (dst->comps.empty()) return Fail(EACCES);
  std::string target = dst->host;
  if (dst->exists) {
    struct stat s2;
    // Device and inode number together identify an entry, so renaming "a.txt" to "A.TXT" is
    // recognised as a change of case and not as a name already taken.
    bool same = ::lstat(dst->host.c_str(), &s2) == 0 && s1.st_dev == s2.st_dev && s1.st_ino == s2.st_ino;
    if (!same) return Fail(EACCES);
    // The same entry under another case: rename to the spelling given.
    std::string_view given =
        to.substr(to.find_last_of("\\/:") == std::string_view::npos ? 0 : to.find_last_of("\\/:") + 1);
    // Resolve replaced the last component with the existing spelling, so the typed one is put
    // back; otherwise a change of case would do nothing.
    target = target.substr(0, target.find_last_of('/') + 1) + std::string(given);
    if (target == src->host) return 0;
  }
  // RENAME_NOREPLACE makes the test for a taken name and the rename a single step.
  if (::renameat2(AT_FDCWD, src->host.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == EEXIST) return Fail(EACCES);
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // The file system cannot refuse to replace: check, then rename.
  struct stat s3;
  if (::lstat(target.c_str(), &s3) == 0) return Fail(EACCES);
  return ::rename(src->host.c_str(), target.c_str()) == 0 ? 0 : -1;
}

int DosGetDiskFree(char letter, DiskFree& out) {
  std::string root = State().map.Root(letter);
  if (root.empty()) return Fail(ENOENT);
  struct statvfs v;
  if (::statvfs(root.c_str(), &v) != 0) return -1;
  out.totalClusters = v.f_blocks;
  out.availClusters = v.f_bavail;
  out.sectorsPerCluster = 1;
  // f_blocks and f_bavail are counted in units of f_frsize; f_bsize stands in when that is 0.
  out.bytesPerSector = static_cast<uint32_t>(v.f_frsize ? v.f_frsize : v.f_bsize);
  return 0;
}

DosDateTime ToDosDateTime(std::time_t t) {
  std::tm tm{};
  // tm_year counts from 1900, so 80 is 1980 and 207 below is 2107. 0x21 packs month 1 and day 1 of
  // year 0.
  if (::localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) return {0x21, 0};
  if (tm.tm_year > 207)
    return {static_cast<uint16_t>((127 << 9) | (12 << 5) | 31), static_cast<uint16_t>((23 << 11) | (59 << 5) | 29)};
  DosDateTime d;
  // 15 March 2024 gives (44 << 9) | (3 << 5) | 15 = 22639. The time loses odd seconds: 13:45:31 is
  // stored as 13:45:30.
  d.date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  d.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return d;
}

std::time_t FromDosDateTime(uint16_t date, uint16_t time, bool standardTime) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int day = date & 0x1F, month = (date >> 5) & 0x0F, year = (date >> 9) + 1980;
  const int sec2 = time & 0x1F, minute = (time >> 5) & 0x3F, hour = time >> 11;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  std::tm tm{};
  tm.tm_isdst = standardTime ? 0 : -1;
  // Checked beforehand because mktime does not reject such fields but carries them over, turning
  // 31 April into 1 May.
  const bool valid = month >= 1 && month <= 12 && day >= 1 &&
                     day <= kDays[month > 0 ? month - 1 : 0] + (month == 2 && leap ? 1 : 0) && hour <= 23 &&
                     minute <= 59 && sec2 <= 29;
  if (valid) {
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = sec2 * 2;
  } else {
    // Month and time are still zero from the initialisation, which makes this 1 January, 00:00:00.
    tm.tm_year = 80;
    tm.tm_mday = 1;
  }
  return std::mktime(&tm);
}

}  // namespace vd
