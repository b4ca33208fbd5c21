#include "platform/dosdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vd {

namespace {

// Whether the user may search (enter) a folder with these owner and mode bits, by the
// system's permission rule (the superuser needs one execute bit).
bool Searchable(const struct stat& st) {
  static const uid_t uid = ::geteuid();
  if (uid == 0) return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
  if (st.st_uid == uid) return (st.st_mode & S_IXUSR) != 0;
  bool inGroup = st.st_gid == ::getegid();
  if (!inGroup) {
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    inGroup = std::find(groups, groups + std::max(n, 0), st.st_gid) != groups + std::max(n, 0);
  }
  return (st.st_mode & (inGroup ? S_IXGRP : S_IXOTH)) != 0;
}

}  // namespace

std::optional<DosDir> DosDir::FromFd(UniqueFd fd) {
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISDIR(st.st_mode) || !Searchable(st)) return std::nullopt;
  DosDir dir;
  dir.fd_ = std::move(fd);
  dir.time_ = ToDosDateTime(st.st_mtime);
  return dir;
}

std::optional<DosDir> DosDir::Open(std::string_view dosPath) {
  const std::optional<std::string> host = DosToHostPath(dosPath);
  if (!host) return std::nullopt;
  return FromFd(UniqueFd(::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
}

std::optional<DosDir> DosDir::OpenChild(const std::string& name) const {
  return FromFd(UniqueFd(::openat(fd_.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
}

namespace {

// Adds one entry read from folder `dirFd` as the listing shows it.
void AddEntry(int dirFd, const char* name, unsigned char type, std::vector<DosDirEntry>& entries) {
  if (name[0] == '.') return;
  switch (type) {
    case DT_DIR:
      entries.push_back({name, true});
      break;
    case DT_REG:
      entries.push_back({name, false});
      break;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat st {};
      if (::fstatat(dirFd, name, &st, 0) != 0) break;
      if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) entries.push_back({name, S_ISDIR(st.st_mode)});
      break;
    }
    default:
      break;  // pipes, sockets, devices
  }
}

}  // namespace

std::vector<DosDirEntry> DosDir::List() const {
  std::vector<DosDirEntry> entries;
#if defined(__linux__)
  // The descriptor is read directly, so it stays open for the children and no stream is
  // set up for a single pass.
  alignas(8) char buffer[32768];
  if (::lseek(fd_.Get(), 0, SEEK_SET) != 0) return entries;
  for (;;) {
    const long n = ::getdents64(fd_.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(buffer + at);
      AddEntry(fd_.Get(), e->d_name, e->d_type, entries);
      at += e->d_reclen;
    }
  }
#else
  DIR* stream = ::fdopendir(::dup(fd_.Get()));
  if (stream == nullptr) return entries;
  while (const dirent* e = ::readdir(stream)) AddEntry(fd_.Get(), e->d_name, e->d_type, entries);
  ::closedir(stream);
#endif
  std::sort(entries.begin(), entries.end(), [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
  return entries;
}

std::optional<FindData> DosDir::Examine(const std::string& name) const {
  return DosExamineAt(fd_.Get(), name.c_str(), name);
}

}  // namespace vd
