/*
 * Serves file-system calls on mount paths by asking the palmtop over one serial link. A call turns
 * its path into an upper-case OEM path, takes mutex_ and finds the file in the cached listing of
 * its parent folder. Open files are local descriptors: Read and Write touch nothing else, and
 * Flush sends a dirty file back whole. Calls that change the palmtop drop the parent's listing
 * before the request goes out, so the next lookup asks again whatever the answer was. Methods
 * ending in Locked need mutex_ held by the caller.
 */
#include "mount/palmtopfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/codepage.h"
#include "platform/dospath.h"
#include "platform/fd.h"

namespace vd::mount {

namespace {

std::string Upper(std::string_view s) { return AsciiUpperCopy(std::string(s)); }

std::string ParentOf(const std::string& p) { return DosPath(p).Parent().Text(); }

// Keeps the raw link code beside the error kind, because ErrnoLocked must still tell
// LX_ANSWER_LOST from a plain refusal.
DriveResult FromLink(std::int32_t r) {
  if (r == LX_OK) return {};
  return {CHPLink::IsLinkLost(r) ? DriveError::kNoConnection : DriveError::kFailed, r};
}

}  // namespace

PalmtopFs::PalmtopFs(CHPLink& link, const MountOptions& options, std::string cacheDir)
    : link_(link), drive_(link), options_(options), cacheDir_(std::move(cacheDir)) {}

// OpenFile does not close its descriptor itself, so handles that were never released are closed
// here.
PalmtopFs::~PalmtopFs() {
  for (auto& [handle, f] : open_)
    if (f->fd >= 0) ::close(f->fd);
}

// The name is converted to OEM before it is upper-cased, and runs of slashes collapse into one.
// With drive C, "/docs//a.txt" becomes "C:\DOCS\A.TXT". The result is also the key of listings_
// and fetched_, so every spelling of a path must end in the same text.
std::optional<std::string> PalmtopFs::PalmtopPath(const std::string& path) const {
  const std::optional<std::string> oem = Utf8ToOem(path);
  if (!oem) return std::nullopt;
  std::string out = std::string(1, options_.drive) + ":\\";
  for (char c : Upper(*oem)) {
    if (c == '/') c = '\\';
    if (c == '\\' && out.back() == '\\') continue;
    out += c;
  }
  // A trailing backslash goes, but the root keeps its own: "/DOCS/" gives "C:\DOCS", while "/"
  // stays "C:\" with its 3 characters.
  if (out.size() > 3 && out.back() == '\\') out.pop_back();
  return out;
}

// Writes `out` only on success. A path without an OEM form and a last name that DOS cannot hold
// both give -EINVAL.
int PalmtopFs::NewPalmtopPath(const std::string& path, std::string& out) const {
  const std::optional<std::string> p = PalmtopPath(path);
  // Never shortened: a name the palmtop cannot hold as it stands is refused.
  if (!p || !IsDosName(DosPath(*p).Name())) return -EINVAL;
  out = *p;
  return 0;
}

// Costs nothing while lost_ is clear. A dead line is noticed by a request that fails, and
// ErrnoLocked then sets the flag for the next caller.
bool PalmtopFs::ReadyLocked() {
  if (!lost_) return true;
  // The port is opened again: the device may have gone and come back.
  link_.Disconnect();
  link_.Connect();
  // A failed attempt leaves lost_ set, so the next request tries again.
  lost_ = !link_.IsConnected();
  return !lost_;
}

// `refused` is the positive errno for a palmtop that answered but said no; callers pick it to suit
// their request.
int PalmtopFs::ErrnoLocked(const DriveResult& r, int refused) {
  if (r.Ok()) return 0;
  if (r.error == DriveError::kNoConnection || r.code == LX_ANSWER_LOST) {
    // A lost answer alone does not force a new connection. The listings go in both cases, since
    // nobody knows what the palmtop still carried out.
    lost_ = r.error == DriveError::kNoConnection;
    listings_.clear();
    return -EIO;
  }
  return -refused;
}

// `out` points into listings_ and holds only until that folder is dropped or listed again, or
// ErrnoLocked clears the map. With listingSeconds 5, a listing fetched at second 100 is served up
// to 104 and asked again at 105.
int PalmtopFs::ListLocked(const std::string& dir, const Listing*& out) {
  const auto it = listings_.find(dir);
  if (it != listings_.end() && std::time(nullptr) - it->second.fetched < options_.listingSeconds) {
    out = &it->second;
    return 0;
  }
  if (!ReadyLocked()) return -EIO;
  // List takes no path, so the drive and folder are made current first. They stay current
  // afterwards, which RemoveDir has to undo.
  DriveResult r = FromLink(link_.SelectDrive(DosPath(dir).DriveNumber()));
  if (r.Ok()) r = drive_.ChangeDir(dir);
  // A refused drive or folder counts as missing, while a listing that fails later is an I/O error.
  if (!r.Ok()) return ErrnoLocked(r, ENOENT);
  Listing listing;
  r = drive_.List(listing.entries);
  if (!r.Ok()) return ErrnoLocked(r, EIO);
  // Stamped after the transfer, so a slow line does not use up the listing's lifetime.
  listing.fetched = std::time(nullptr);
  Listing& stored = listings_[dir] = std::move(listing);
  out = &stored;
  return 0;
}

// Looks in the parent's listing instead of asking for the single file. The root is in no listing,
// so GetAttr answers for it before coming here. `out` is written only when the entry is found.
int PalmtopFs::FindLocked(const std::string& p, FileEntry& out) {
  const Listing* listing = nullptr;
  if (const int r = ListLocked(ParentOf(p), listing); r != 0) return r;
  const std::string name = DosPath(p).Name();
  for (const FileEntry& e : listing->entries) {
    // `name` is upper case already because `p` came from PalmtopPath; only the palmtop's side
    // needs folding.
    if (Upper(EntryFileName(e)) == name) {
      out = e;
      return 0;
    }
  }
  return -ENOENT;
}

// `dir` must be spelled as PalmtopPath or ParentOf gives it, since the map compares the exact
// text.
void PalmtopFs::DropListing(const std::string& dir) { listings_.erase(dir); }

// The palmtop keeps one time and no owner, so that time fills all three fields and the files
// belong to the user running the mount.
void PalmtopFs::StatOf(const FileEntry& e, struct stat& st) const {
  st = {};
  st.st_uid = ::getuid();
  st.st_gid = ::getgid();
  st.st_mtime = st.st_atime = st.st_ctime = e.time;
  st.st_nlink = 1;
  if (e.IsDirectory()) {
    st.st_mode = S_IFDIR | 0755;
    st.st_nlink = 2;
  } else {
    st.st_mode = S_IFREG | (e.IsReadOnly() ? 0444 : 0644);
    // A negative size from the entry is shown as 0.
    st.st_size = e.size < 0 ? 0 : e.size;
  }
}

int PalmtopFs::GetAttr(const std::string& path, struct stat& st) {
  const std::optional<std::string> p = PalmtopPath(path);
  if (!p) return -ENOENT;
  std::lock_guard lock(mutex_);
  // The root has no entry of its own, so its attributes are made up, without using the link.
  if (DosPath(*p).IsRoot()) {
    StatOf(FileEntry("", std::time_t{0}, 0, 0x10), st);
    return 0;
  }
  // A file being written is what its cache file holds until it is sent.
  for (const auto& [handle, f] : open_) {
    struct stat cached {};
    if (f->palmtopPath == *p && f->dirty && ::fstat(f->fd, &cached) == 0) {
      StatOf(FileEntry(DosPath(*p).Name(), cached.st_mtime, static_cast<std::int32_t>(cached.st_size), 0x20), st);
      return 0;
    }
  }
  FileEntry e;
  if (const int r = FindLocked(*p, e); r != 0) {
    // A file just created and not yet sent.
    for (const auto& [handle, f] : open_) {
      struct stat cached {};
      if (f->palmtopPath == *p && ::fstat(f->fd, &cached) == 0) {
        StatOf(FileEntry(DosPath(*p).Name(), cached.st_mtime, static_cast<std::int32_t>(cached.st_size), 0x20), st);
        return 0;
      }
    }
    return r;
  }
  StatOf(e, st);
  return 0;
}

// `add` runs while mutex_ is held and must not call back into this object, or it would wait for
// itself.
int PalmtopFs::ReadDir(const std::string& path,
                       const std::function<void(const std::string&, const struct stat&)>& add) {
  const std::optional<std::string> p = PalmtopPath(path);
  if (!p) return -ENOENT;
  std::lock_guard lock(mutex_);
  const Listing* listing = nullptr;
  if (const int r = ListLocked(*p, listing); r != 0) return r;
  struct stat st {};
  StatOf(FileEntry("", std::time_t{0}, 0, 0x10), st);
  add(".", st);
  add("..", st);
  for (const FileEntry& e : listing->entries) {
    const std::string name = EntryFileName(e);
    // Both names were added above; the palmtop's own entries for them would show up twice.
    if (name == "." || name == "..") continue;
    StatOf(e, st);
    add(OemToUtf8(name), st);
  }
  return 0;
}

int PalmtopFs::MakeDir(const std::string& path) {
  std::string p;
  if (const int r = NewPalmtopPath(path, p); r != 0) return r;
  std::lock_guard lock(mutex_);
  if (!ReadyLocked()) return -EIO;
  FileEntry e;
  // Only a name that is surely there stops the request. After any other result the palmtop's own
  // answer decides.
  if (FindLocked(p, e) == 0) return -EEXIST;
  DropListing(ParentOf(p));
  return ErrnoLocked(drive_.MakeDir(p), EACCES);
}

int PalmtopFs::RemoveDir(const std::string& path) {
  const std::optional<std::string> p = PalmtopPath(path);
  if (!p) return -ENOENT;
  std::lock_guard lock(mutex_);
  FileEntry e;
  if (const int r = FindLocked(*p, e); r != 0) return r;
  if (!e.IsDirectory()) return -ENOTDIR;
  const Listing* inside = nullptr;
  // Besides showing whether the folder is empty, a fresh listing makes it the palmtop's current
  // folder, hence the ChangeDir below.
  if (const int r = ListLocked(*p, inside); r != 0) return r;
  for (const FileEntry& i : inside->entries)
    if (EntryFileName(i) != "." && EntryFileName(i) != "..") return -ENOTEMPTY;
  // The palmtop cannot remove its current folder.
  drive_.ChangeDir(ParentOf(*p));
  DropListing(*p);
  DropListing(ParentOf(*p));
  return ErrnoLocked(drive_.RemoveDir(*p), EACCES);
}

int PalmtopFs::Unlink(const std::string& path) {
  const std::optional<std::string> p = PalmtopPath(path);
  if (!p) return -ENOENT;
  std::lock_guard lock(mutex_);
  FileEntry e;
  if (const int r = FindLocked(*p, e); r != 0) return r;
  if (e.IsDirectory()) return -EISDIR;
  // Refused here from the listing, without asking the palmtop.
  if (e.IsReadOnly()) return -EACCES;
  DropListing(ParentOf(*p));
  // A later file of the same name must not be served from this copy.
  ForgetLocked(*p);
  return ErrnoLocked(drive_.Delete(*p), EACCES);
}

int PalmtopFs::Rename(const std::string& from, const std::string& to) {
  const std::optional<std::string> a = PalmtopPath(from);
  std::string b;
  if (!a) return -ENOENT;
  if (const int r = NewPalmtopPath(to, b); r != 0) return r;
  std::lock_guard lock(mutex_);
  FileEntry source, target;
  if (const int r = FindLocked(*a, source); r != 0) return r;
  // -ENOENT is the usual case, a free target name. Other failures end the rename before anything
  // has changed.
  const int there = FindLocked(b, target);
  if (there != 0 && there != -ENOENT) return there;
  DropListing(ParentOf(*a));
  DropListing(ParentOf(b));
  ForgetLocked(*a);
  ForgetLocked(b);
  // Names differing only in case give the same palmtop path: "/a.txt" to "/A.TXT" is "C:\A.TXT"
  // twice. Without the second test the delete would remove the source itself.
  if (there == 0 && *a != b) {
    // A rename over an existing file replaces it, as on a PC; the new contents are complete
    // under the old name, so nothing is lost if the rename then fails.
    if (target.IsDirectory() || source.IsDirectory()) return -EEXIST;
    if (const int r = ErrnoLocked(drive_.Delete(b), EACCES); r != 0) return r;
  }
  return ErrnoLocked(drive_.Rename(*a, b), EACCES);
}

int PalmtopFs::StatFs(std::uint64_t& freeBytes) {
  std::lock_guard lock(mutex_);
  if (!ReadyLocked()) return -EIO;
  DriveSpace space;
  if (const int r = ErrnoLocked(drive_.FreeSpace(options_.drive, space), EIO); r != 0) return r;
  freeBytes = space.freeBytes;
  return 0;
}

// Existing contents are fetched unless the file is to be emptied; new and emptied files begin as
// an empty cache file. `handle` is set only on success.
int PalmtopFs::Open(const std::string& path, bool write, bool truncate, bool create, std::uint64_t& handle) {
  std::string p;
  if (create) {
    if (const int r = NewPalmtopPath(path, p); r != 0) return r;
  } else if (const std::optional<std::string> found = PalmtopPath(path)) {
    p = *found;
  } else {
    return -ENOENT;
  }
  auto f = std::make_shared<OpenFile>();
  f->palmtopPath = p;
  std::lock_guard lock(mutex_);
  // One counter names both these files and the fetched ones, so they cannot collide in cacheDir_.
  f->cacheFile = cacheDir_ + "/" + std::to_string(nextCache_++);
  FileEntry e;
  const int found = FindLocked(p, e);
  // A missing file passes only with `create`; a lost link or a missing folder on the way ends the
  // call.
  if (found != 0 && !(create && found == -ENOENT)) return found;
  if (found == 0 && e.IsDirectory()) return -EISDIR;
  if (found == 0 && write && e.IsReadOnly()) return -EACCES;
  if (found == 0 && !truncate) {
    // Fetched once into the private cache; reads are served from there, and a writer works
    // on a copy of its own.
    const std::string* fetched = nullptr;
    if (const int r = FetchLocked(p, e, fetched); r != 0) return r;
    if (!write) {
      f->fd = ::open(fetched->c_str(), O_RDONLY | O_CLOEXEC);
      if (f->fd < 0) return -errno;
    } else if (const int r = CopyLocked(*fetched, *f); r != 0) {
      return r;
    }
  } else {
    // Opened for reading too, because Read works on a writer's handle and the send reads the
    // contents back.
    f->fd = ::open(f->cacheFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (f->fd < 0) return -errno;
    ::unlink(f->cacheFile.c_str());  // the descriptor keeps it; nothing stays behind
  }
  // A new or emptied file is sent on close even when nothing is written into it.
  f->dirty = found != 0 || (truncate && write);
  handle = nextHandle_++;
  open_[handle] = f;
  return 0;
}

// `out` points into fetched_ and holds until ForgetLocked drops the path. The check is only as
// fresh as the listing `e` came from.
int PalmtopFs::FetchLocked(const std::string& p, const FileEntry& e, const std::string*& out) {
  auto it = fetched_.find(p);
  if (it != fetched_.end() && (it->second.size != e.size || it->second.time != e.time)) {
    ForgetLocked(p);  // changed on the palmtop since
    it = fetched_.end();
  }
  if (it == fetched_.end()) {
    const std::string file = cacheDir_ + "/" + std::to_string(nextCache_++);
    if (const int r = ErrnoLocked(drive_.ReadFile(p, file, 0), EIO); r != 0) return r;
    // Recorded with the palmtop's size and time, not the local file's, because later listings are
    // compared with them. A failed fetch records nothing, so the next open tries again.
    it = fetched_.emplace(p, Fetched{file, e.size, e.time}).first;
  }
  out = &it->second.file;
  return 0;
}

int PalmtopFs::CopyLocked(const std::string& from, OpenFile& f) {
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  f.fd = ::open(f.cacheFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (!in || f.fd < 0) return -errno;
  ::unlink(f.cacheFile.c_str());
  char block[65536];
  // A count of 0 ends the copy; a negative count or an incomplete write gives -EIO.
  for (long n; (n = ReadFull(in.Get(), block, sizeof block)) != 0;)
    if (n < 0 || !WriteFull(f.fd, block, static_cast<std::size_t>(n))) return -EIO;
  return 0;
}

void PalmtopFs::ForgetLocked(const std::string& p) {
  const auto it = fetched_.find(p);
  if (it == fetched_.end()) return;
  ::unlink(it->second.file.c_str());  // readers still open keep their copy
  fetched_.erase(it);
}

// The lock covers the lookup only, and the shared pointer keeps the OpenFile object afterwards.
// Release closes the descriptor, so the handle must stay open until the read returns.
int PalmtopFs::Read(std::uint64_t handle, char* buffer, std::size_t size, off_t offset) {
  std::shared_ptr<OpenFile> f;
  {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(handle);
    if (it == open_.end()) return -EBADF;
    f = it->second;
  }
  const ssize_t n = ::pread(f->fd, buffer, size, offset);
  return n < 0 ? -errno : static_cast<int>(n);
}

// Changes the local file only. Holding the lock keeps a write from falling into the middle of a
// send.
int PalmtopFs::Write(std::uint64_t handle, const char* buffer, std::size_t size, off_t offset) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(handle);
  if (it == open_.end()) return -EBADF;
  const ssize_t n = ::pwrite(it->second->fd, buffer, size, offset);
  if (n < 0) return -errno;
  it->second->dirty = true;
  return static_cast<int>(n);
}

int PalmtopFs::TruncateOpen(std::uint64_t handle, off_t size) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(handle);
  if (it == open_.end()) return -EBADF;
  if (::ftruncate(it->second->fd, size) != 0) return -errno;
  it->second->dirty = true;
  return 0;
}

// Runs the whole cycle of open, cut, send and close. Cutting a 5000-byte file to 100 fetches 5000
// bytes and sends 100; cutting to 0 fetches nothing. The handle is released after a failure as
// well.
int PalmtopFs::Truncate(const std::string& path, off_t size) {
  std::uint64_t handle = 0;
  if (const int r = Open(path, true, size == 0, false, handle); r != 0) return r;
  int r = TruncateOpen(handle, size);
  if (r == 0) r = Flush(handle);
  Release(handle);
  return r;
}

int PalmtopFs::SendLocked(OpenFile& f) {
  if (!ReadyLocked()) return -EIO;
  // The descriptor's file has no name; the send reads it through /proc.
  const std::string source = "/proc/self/fd/" + std::to_string(f.fd);
  DropListing(ParentOf(f.palmtopPath));
  ForgetLocked(f.palmtopPath);
  const int r = ErrnoLocked(drive_.WriteFile(source, f.palmtopPath, 0), EIO);
  // Stays dirty after a failure, so another Flush sends the file again.
  if (r == 0) f.dirty = false;
  return r;
}

// A clean file is not sent, so several flushes of one handle, as FUSE may make, cost one transfer.
int PalmtopFs::Flush(std::uint64_t handle) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(handle);
  if (it == open_.end()) return -EBADF;
  if (!it->second->dirty) return 0;
  return SendLocked(*it->second);
}

// Sends nothing: changes that Flush did not deliver go away with the descriptor.
int PalmtopFs::Release(std::uint64_t handle) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(handle);
  if (it == open_.end()) return -EBADF;
  ::close(it->second->fd);
  open_.erase(it);
  return 0;
}

}  // namespace vd::mount
