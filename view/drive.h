// Drive: one side's file system as the view and the file operations use it. PcDrive is the
// platform's DOS services through the drive map; PalmtopDrive is the palmtop through the
// adapter. Paths are DOS paths in the side's own bytes (host bytes on the PC, OEM on the
// palmtop).
//
// Listing: a drive lists the folder of its last ChangeDir, every entry but "." in the
// entry format both sides share (FileEntry). A failed call gives the side's own code
// (errno on the PC, the link's LX_* result on the palmtop) and a mapped kind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "view/fileentry.h"
#include "view/treecache.h"

namespace vd {

class CHPLink;

enum class DriveError {
  kNone,
  kNotFound,      // no such file or folder (the PC tells this apart)
  kDenied,        // exists but may not be changed: read-only, not empty, in use
  kNoConnection,  // the palmtop does not answer
  kFailed,        // any other failure
};

struct DriveResult {
  DriveError error = DriveError::kNone;
  std::int32_t code = 0;  // 0, or errno (PC) / LX_* (palmtop)
  bool Ok() const { return error == DriveError::kNone; }
};

// One entry as a drive lists it: the name as listed and the DOS fields.
struct ListedEntry {
  std::string_view name;
  std::uint16_t date = 0;  // DOS packed date and time of the last write
  std::uint16_t time = 0;
  std::uint32_t size = 0;
  std::uint16_t attribute = 0;  // DOS attribute bits
  bool IsDirectory() const { return (attribute & 0x10) != 0; }
};

struct DriveSpace {
  std::uint64_t freeBytes = 0;
  std::optional<std::uint64_t> totalBytes;  // the palmtop tells only the free bytes
};

class Drive {
 public:
  virtual ~Drive() = default;
  virtual Side GetSide() const = 0;

  virtual DriveResult ChangeDir(const std::string& dir) = 0;
  // The current folder as the drive knows it without asking anyone (the PC's, in its
  // normal form); nothing where it would take a request (the palmtop).
  virtual std::optional<std::string> CurrentDir() const { return std::nullopt; }
  // Hands each entry of the folder of the last ChangeDir but "." to `visit`, in listing
  // order, until `visit` answers false (the rest of the folder is then not read).
  using EntryVisitor = std::function<bool(const ListedEntry& entry)>;
  virtual DriveResult ListEach(const EntryVisitor& visit) = 0;
  // Decides by its name as listed whether a file (not a directory) is kept.
  using FileFilter = std::function<bool(std::string_view name)>;
  // The entries of the folder of the last ChangeDir (appended to `out`); with a filter only
  // the files it keeps.
  virtual DriveResult List(FileList& out, const FileFilter& keep = {}) = 0;
  virtual DriveResult MakeDir(const std::string& path) = 0;
  virtual DriveResult RemoveDir(const std::string& path) = 0;
  virtual DriveResult Delete(const std::string& path) = 0;
  virtual DriveResult Rename(const std::string& from, const std::string& to) = 0;
  // The free space of drive `letter`.
  virtual DriveResult FreeSpace(char letter, DriveSpace& out) = 0;
  // Tells after a copy whether its progress window stopped it.
  using Stopped = std::function<bool()>;
  // Copies the drive's file `path` into the host file `hostFile`, or the host file into the
  // drive's file `path`. `progress` receives the status message ("QV_HP_STATUS_CALLBACK"):
  // lParam 0 first, then each block's byte count; a nonzero answer stops the copy, and
  // `stopped` must then say so. The copy goes to a temporary file beside the destination
  // that takes its name only when complete: a failed or stopped copy (kFailed, ECANCELED
  // on the PC) leaves the old file as it was. A read-only destination or a directory of that
  // name is refused (kDenied) on the PC side.
  virtual DriveResult ReadFile(const std::string& path, const std::string& hostFile, HWND progress,
                               const Stopped& stopped = {}) = 0;
  virtual DriveResult WriteFile(const std::string& hostFile, const std::string& path, HWND progress,
                                const Stopped& stopped = {}) = 0;
};

class PcDrive : public Drive {
 public:
  Side GetSide() const override { return Side::Pc; }
  DriveResult ChangeDir(const std::string& dir) override;
  std::optional<std::string> CurrentDir() const override;
  DriveResult ListEach(const EntryVisitor& visit) override;
  // Lists the folder by name, so a folder that could not be made current lists nothing
  // rather than the previous one: hidden and system entries never appear, "." is dropped
  // and so is ".." in a drive root; below the root a ".." (size -1, time 0) is added when
  // the folder did not list one.
  DriveResult List(FileList& out, const FileFilter& keep = {}) override;
  DriveResult MakeDir(const std::string& path) override;
  DriveResult RemoveDir(const std::string& path) override;
  DriveResult Delete(const std::string& path) override;
  DriveResult Rename(const std::string& from, const std::string& to) override;
  DriveResult FreeSpace(char letter, DriveSpace& out) override;
  DriveResult ReadFile(const std::string& path, const std::string& hostFile, HWND progress,
                       const Stopped& stopped = {}) override;
  DriveResult WriteFile(const std::string& hostFile, const std::string& path, HWND progress,
                        const Stopped& stopped = {}) override;

 private:
  std::string dir_;  // the folder of the last ChangeDir
};

class PalmtopDrive : public Drive {
 public:
  explicit PalmtopDrive(CHPLink& link) : link_(link) {}
  Side GetSide() const override { return Side::Palmtop; }
  // Changes the palmtop's current folder (a drive in the path does not select that drive).
  DriveResult ChangeDir(const std::string& dir) override;
  DriveResult ListEach(const EntryVisitor& visit) override;
  // Lists the palmtop's current folder (times taken as standard time).
  DriveResult List(FileList& out, const FileFilter& keep = {}) override;
  DriveResult MakeDir(const std::string& path) override;
  DriveResult RemoveDir(const std::string& path) override;
  DriveResult Delete(const std::string& path) override;
  DriveResult Rename(const std::string& from, const std::string& to) override;
  DriveResult FreeSpace(char letter, DriveSpace& out) override;
  DriveResult ReadFile(const std::string& path, const std::string& hostFile, HWND progress,
                       const Stopped& stopped = {}) override;
  DriveResult WriteFile(const std::string& hostFile, const std::string& path, HWND progress,
                        const Stopped& stopped = {}) override;

 private:
  CHPLink& link_;
};

}  // namespace vd
