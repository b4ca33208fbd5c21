/*
 * Carries out the drive operations through DOS services on the PC and link requests on the
 * palmtop, and folds both kinds of failure into DriveResult. On either side List is a visitor run
 * by ListEach, which reads the folder set by the last ChangeDir. Copies that end in a host file go
 * through ReplaceHostFile, which hands a temporary file to the copying step and renames it
 * afterwards. Copies to the palmtop go through SafeSend instead.
 */
#include "view/drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "link/lxlink.h"
#include "palmtop/hplink.h"
#include "palmtop/safesend.h"
#include "platform/dos.h"
#include "platform/fd.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "view/filelist.h"

namespace vd {

namespace {

// Reads errno, so it must directly follow the failed call, before anything else can change it.
// Removing a folder that still has entries gives ENOTEMPTY, hence kDenied with that code; an errno
// not named here stays kFailed.
DriveResult FromErrno(int result) {
  if (result == 0) return {};
  const int code = errno;
  DriveError error = DriveError::kFailed;
  if (code == ENOENT || code == ENOTDIR) error = DriveError::kNotFound;
  if (code == EACCES || code == EPERM || code == ENOTEMPTY || code == EBUSY) error = DriveError::kDenied;
  return {error, code};
}

DriveResult FromLink(std::int32_t result) {
  if (result == LX_OK) return {};
  return {result == LX_NO_CONNECTION ? DriveError::kNoConnection : DriveError::kFailed, result};
}

// Fills host file `hostFile` through `fill(temporary)`: a new file beside it, renamed over
// it only when `fill` succeeded; otherwise the temporary file goes and the old one stays.
// The new file keeps the old one's permission bits (and group where allowed); a symbolic
// link is written through to its target.
// A read-only file (no write bit, or no write permission) and a directory are never
// replaced, as DOS refuses to write them.
DriveResult ReplaceHostFile(const std::string& hostFile, const std::function<DriveResult(const std::string&)>& fill) {
  // The rename below needs write permission on the folder only and would replace a read-only file,
  // so the file itself is checked first. The mode bits are tested besides access() because
  // access() grants root writing even when no write bit is set. A missing file fails stat and
  // passes.
  struct stat st {};
  if (::stat(hostFile.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                                             ::access(hostFile.c_str(), W_OK) != 0))
    return {DriveError::kDenied, EACCES};
  const std::optional<HostReplacement> replacement = MakeHostReplacement(hostFile);
  if (!replacement) return {DriveError::kFailed, errno};
  const std::string& temporary = replacement->temporary;
  DriveResult result = fill(temporary);
  // The result takes errno here, before the unlink below can overwrite it.
  if (result.Ok() && ::rename(temporary.c_str(), replacement->target.c_str()) != 0)
    result = {DriveError::kFailed, errno};
  if (!result.Ok()) ::unlink(temporary.c_str());
  return result;
}

// Copies host file `from` into the existing file `to` block by block with progress
// messages; stopped copies fail with ECANCELED.
DriveResult CopyHostFile(const std::string& from, const std::string& to, HWND progress) {
  // The source is opened first, so a missing one fails before the destination is truncated.
  // UniqueFd has taken the descriptor, so the -1 given to FromErrno only says "failed, look at
  // errno".
  const UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return FromErrno(-1);
  UniqueFd out(::open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (!out) return FromErrno(-1);
  const UINT message = RegisterWindowMessage(kHpStatusCallbackName);
  if (progress != 0) SendMessage(progress, message, 0, 0);
  char block[4096];
  for (;;) {
    const long n = ReadFull(in.Get(), block, sizeof block);
    if (n < 0 || !WriteFull(out.Get(), block, static_cast<size_t>(std::max(n, 0L)))) return FromErrno(-1);
    if (n == 0) break;
    // The answer is checked after the block is written, so even a stop on the last block makes the
    // copy fail.
    if (progress != 0 && SendMessage(progress, message, 0, n) != 0) return {DriveError::kFailed, ECANCELED};
    // A short block is taken as the end of the file: 10000 bytes go as 4096, 4096 and 1808 with no
    // further read. A file of 8192 bytes needs a third read, which returns 0 and ends the loop
    // above.
    if (n < static_cast<long>(sizeof block)) break;
  }
  // Closed by hand because a write error may show up only at close, and the destructor could not
  // report it.
  if (!out.Close()) return FromErrno(-1);
  return {};
}

}  // namespace

// ---- PC ----

DriveResult PcDrive::ChangeDir(const std::string& dir) {
  // Stored before the change is tried and kept when it fails, so ListEach then searches the
  // refused folder, not the one before it.
  dir_ = dir;
  return ChangePcDir(dir) == 0 ? DriveResult{} : DriveResult{DriveError::kNotFound, ENOENT};
}

std::optional<std::string> PcDrive::CurrentDir() const { return DosGetCurDir(); }

DriveResult PcDrive::ListEach(const EntryVisitor& visit) {
  DosFind find;
  FindData data;
  int r = find.First(JoinPath(dir_, "*.*"), 0x31, data);
  // Only First decides the result; a nonzero answer from Next is simply the end of the listing.
  const DriveResult result = r == 0 ? DriveResult{} : DriveResult{DriveError::kNotFound, ENOENT};
  for (; r == 0; r = find.Next(data)) {
    if (data.name == ".") continue;
    // The entry's name is a view that holds only during the call, as Next refills `data`; a
    // visitor that keeps the name must copy it.
    if (!visit({data.name, data.date, data.time, data.size, data.attrib})) break;
  }
  return result;
}

DriveResult PcDrive::List(FileList& out, const FileFilter& keep) {
  const bool root = DosPath(dir_).IsRoot();
  bool parentSeen = false;
  const DriveResult result = ListEach([&](const ListedEntry& e) {
    std::int32_t size = static_cast<std::int32_t>(e.size);
    if (e.name == "..") {
      parentSeen = true;
      size = -1;
      if (root) return true;
    } else if (!e.IsDirectory() && keep && !keep(e.name)) {
      return true;
    }
    out.emplace_back(e.name, e.date, e.time, size, static_cast<std::int16_t>(e.attribute));
    return true;
  });
  // Also runs when the listing failed, so a folder below the root that cannot be read still offers
  // the way up.
  if (!parentSeen && !root) out.emplace_back("..", std::time_t{0}, -1, std::int16_t{0x10});
  return result;
}

DriveResult PcDrive::MakeDir(const std::string& path) { return FromErrno(DosMkdir(path)); }
DriveResult PcDrive::RemoveDir(const std::string& path) { return FromErrno(DosRmdir(path)); }
DriveResult PcDrive::Delete(const std::string& path) { return FromErrno(DosRemove(path)); }
DriveResult PcDrive::Rename(const std::string& from, const std::string& to) { return FromErrno(DosRename(from, to)); }

DriveResult PcDrive::FreeSpace(char letter, DriveSpace& out) {
  DiskFree free{};
  const DriveResult result = FromErrno(DosGetDiskFree(letter, free));
  // On failure `out` keeps its old contents.
  if (result.Ok()) out = {free.FreeBytes(), free.TotalBytes()};
  return result;
}

// `Stopped` goes unused on the PC: CopyHostFile learns of a stop from the answer to its progress
// message and returns ECANCELED.
DriveResult PcDrive::ReadFile(const std::string& path, const std::string& hostFile, HWND progress, const Stopped&) {
  const std::optional<std::string> source = DosToHostPath(path);
  if (!source) return {DriveError::kNotFound, ENOENT};
  return ReplaceHostFile(hostFile,
                         [&](const std::string& temporary) { return CopyHostFile(*source, temporary, progress); });
}

DriveResult PcDrive::WriteFile(const std::string& hostFile, const std::string& path, HWND progress, const Stopped&) {
  const std::optional<std::string> target = DosToHostPath(path);
  if (!target) return {DriveError::kNotFound, ENOENT};
  return ReplaceHostFile(*target,
                         [&](const std::string& temporary) { return CopyHostFile(hostFile, temporary, progress); });
}

// ---- palmtop ----

DriveResult PalmtopDrive::ChangeDir(const std::string& dir) { return FromLink(link_.ChangeDir(dir.c_str())); }

DriveResult PalmtopDrive::ListEach(const EntryVisitor& visit) {
  const DriveResult started = FromLink(link_.FindFirst());
  if (!started.Ok()) return started;
  HPDirEntry entry{};
  std::int32_t r;
  while ((r = link_.FindNext(entry)) == LX_OK) {
    // The length is bounded by the field, so a name that fills it without a terminating zero is
    // still read correctly.
    const std::string_view name(entry.name, strnlen(entry.name, sizeof entry.name));
    if (name == ".") continue;
    if (!visit({name, entry.date, entry.time, entry.size, entry.attribute})) break;
  }
  // Closes the search after a break or an error as well; a failed FindFirst returned earlier and
  // is not closed.
  link_.FindClose();
  // A listing its visitor ended is complete as far as it was wanted.
  return r == LX_NO_MORE_ENTRIES || r == LX_OK ? DriveResult{} : FromLink(r);
}

DriveResult PalmtopDrive::List(FileList& out, const FileFilter& keep) {
  return ListEach([&](const ListedEntry& e) {
    if (!e.IsDirectory() && keep && !keep(e.name)) return true;
    // The last argument takes the palmtop's times as standard time.
    out.emplace_back(e.name, e.date, e.time, static_cast<std::int32_t>(e.size), static_cast<std::int16_t>(e.attribute),
                     true);
    return true;
  });
}

DriveResult PalmtopDrive::MakeDir(const std::string& path) { return FromLink(link_.MakeDir(path.c_str())); }
DriveResult PalmtopDrive::RemoveDir(const std::string& path) { return FromLink(link_.RemoveDir(path.c_str())); }
DriveResult PalmtopDrive::Delete(const std::string& path) { return FromLink(link_.DeleteFile(path.c_str())); }

DriveResult PalmtopDrive::Rename(const std::string& from, const std::string& to) {
  // Holds bare pointers into `from` and `to`, which outlive the request.
  HPRenameArgs names{from.c_str(), to.c_str()};
  return FromLink(link_.Rename(names));
}

DriveResult PalmtopDrive::FreeSpace(char letter, DriveSpace& out) {
  // GetDiskFree takes no drive letter, so the drive is selected first, and it stays selected
  // afterwards.
  DriveResult result = FromLink(link_.SelectDrive(DosPath(std::string(1, letter) + ":").DriveNumber()));
  HPDiskFree free{};
  if (result.Ok()) result = FromLink(link_.GetDiskFree(free));
  if (result.Ok()) out = {free.freeBytes, std::nullopt};
  return result;
}

DriveResult PalmtopDrive::ReadFile(const std::string& path, const std::string& hostFile, HWND progress,
                                   const Stopped& stopped) {
  // Tells apart who failed. Empty means the transfer never began, Ok means it worked but the
  // rename failed, and otherwise the link's own code stands. A read-only `hostFile` leaves it
  // empty, so the caller gets kDenied with LX_PC_CREATE_FAILED in place of EACCES.
  std::optional<DriveResult> transfer;
  DriveResult result = ReplaceHostFile(hostFile, [&](const std::string& temporary) {
    transfer = FromLink(link_.GetFile(path.c_str(), temporary.c_str(), progress));
    // A stopped transfer ends early with success: the part received is not the file.
    if (transfer->Ok() && stopped && stopped()) transfer = DriveResult{DriveError::kFailed, LX_OK};
    return *transfer;
  });
  // The PC file failed around a transfer that did not: its kind stays, in the palmtop's codes.
  if (!result.Ok() && (!transfer || transfer->Ok())) result.code = LX_PC_CREATE_FAILED;
  return result;
}

DriveResult PalmtopDrive::WriteFile(const std::string& hostFile, const std::string& path, HWND progress,
                                    const Stopped& stopped) {
  const SafeSendResult sent = SafeSend(
      link_, hostFile, path, progress, stopped ? stopped : [] { return false; });
  if (sent.step == SafeSendResult::Step::Done) return {};
  // kFailed with the code LX_OK marks a stopped copy, as in ReadFile.
  if (sent.step == SafeSendResult::Step::Cancelled) return {DriveError::kFailed, LX_OK};
  // A send can fail at a step whose link result is LX_OK; passed on as it is, FromLink would
  // report success.
  return FromLink(sent.result == LX_OK ? LX_HP_WRITE_FAILED : sent.result);
}

}  // namespace vd
