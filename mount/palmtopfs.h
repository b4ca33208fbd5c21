// The palmtop drive as a folder of the PC: the file system behind vardel-mount, in plain C++
// (FUSE only calls it). Paths are the mount's ("/DOCS/A.TXT", UTF-8); results are 0 or a
// negative errno, as FUSE wants them.
//
// One serial line serves every request: one mutex keeps the link to one request at a time,
// and FUSE's threads wait for it. Listings are cached per folder and dropped after a change
// there or after `listingSeconds`. A file is read from a private cache file, fetched once;
// a file opened for writing is collected in a cache file and sent on flush through the safe
// send (temporary name, then rename), so a failed send leaves the old palmtop file and the
// closing program gets the error. A lost palmtop gives EIO; the next request tries to connect
// again, so the mount recovers when the palmtop answers.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "palmtop/hplink.h"
#include "view/drive.h"

namespace vd::mount {

struct MountOptions {
  char drive = 'C';
  int listingSeconds = 5;  // a cached listing is asked again after this time
};

class PalmtopFs {
 public:
  PalmtopFs(CHPLink& link, const MountOptions& options, std::string cacheDir);
  ~PalmtopFs();

  int GetAttr(const std::string& path, struct stat& st);
  // Calls `add` with each name of the folder and its attributes ("." and ".." first).
  int ReadDir(const std::string& path, const std::function<void(const std::string&, const struct stat&)>& add);
  int MakeDir(const std::string& path);
  int RemoveDir(const std::string& path);
  int Unlink(const std::string& path);
  int Rename(const std::string& from, const std::string& to);
  int Truncate(const std::string& path, off_t size);
  int StatFs(std::uint64_t& freeBytes);

  // Opens a file; `handle` names it in the calls below. `create` makes a new file, `truncate`
  // starts it empty, `write` allows writes.
  int Open(const std::string& path, bool write, bool truncate, bool create, std::uint64_t& handle);
  int Read(std::uint64_t handle, char* buffer, std::size_t size, off_t offset);
  int Write(std::uint64_t handle, const char* buffer, std::size_t size, off_t offset);
  int TruncateOpen(std::uint64_t handle, off_t size);
  // Sends a changed file to the palmtop; the result is the closing program's.
  int Flush(std::uint64_t handle);
  int Release(std::uint64_t handle);

 private:
  struct Listing {
    FileList entries;
    std::time_t fetched = 0;
  };
  struct OpenFile {
    std::string palmtopPath;  // OEM "C:\DIR\NAME"
    int fd = -1;              // the cache file
    std::string cacheFile;
    bool dirty = false;
  };

  // The palmtop path of a mount path, or nothing (the name has no code page 437 form).
  std::optional<std::string> PalmtopPath(const std::string& path) const;
  // Like PalmtopPath, for a name that is to be made: EINVAL unless every name is 8.3.
  int NewPalmtopPath(const std::string& path, std::string& out) const;
  // The cached listing of palmtop folder `dir` (held under mutex_).
  int ListLocked(const std::string& dir, const Listing*& out);
  // The entry of palmtop path `p`: 0, -ENOENT or the failure.
  int FindLocked(const std::string& p, FileEntry& out);
  void DropListing(const std::string& dir);
  // Connects again after a lost link; false when the palmtop does not answer.
  bool ReadyLocked();
  // The errno for a link result (lost link: EIO, and the next request connects again).
  int ErrnoLocked(const DriveResult& r, int refused);
  int SendLocked(OpenFile& f);
  // The cache file of palmtop file `p` (entry `e`), fetched now unless it was fetched before
  // and the palmtop's size and time are still the same.
  int FetchLocked(const std::string& p, const FileEntry& e, const std::string*& out);
  // Fills `f`'s own cache file with a copy of `from`.
  int CopyLocked(const std::string& from, OpenFile& f);
  // Forgets the fetched copy of `p` (it changed).
  void ForgetLocked(const std::string& p);
  void StatOf(const FileEntry& e, struct stat& st) const;

  CHPLink& link_;
  PalmtopDrive drive_;
  MountOptions options_;
  std::string cacheDir_;
  std::mutex mutex_;  // the link, the listings and the open files
  bool lost_ = false;
  std::map<std::string, Listing> listings_;  // by OEM folder path
  std::map<std::uint64_t, std::shared_ptr<OpenFile>> open_;
  struct Fetched {
    std::string file;
    std::int32_t size = 0;
    std::time_t time = 0;
  };
  std::map<std::string, Fetched> fetched_;  // palmtop files fetched for reading, by OEM path
  std::uint64_t nextHandle_ = 1;
  unsigned nextCache_ = 0;
};

}  // namespace vd::mount
