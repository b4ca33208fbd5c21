/*
 * Serves DOS file calls from host folders. Resolve turns a path's text into a drive and upper-case
 * components, and HostPath finds the host's spelling of each component before a POSIX or stdio
 * call does the work. Calls share the current drive with one directory per drive, the listing that
 * FindFirst fills for FindNext, and the one open file that Create or Open sets up for Read, Write
 * and Close.
 */
#include "emulator/dosfs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/dospath.h"
#include "platform/shortname.h"

namespace vd::emu {

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Puts a letter in place of each wildcard and lets the plain name check judge the result: *.TXT is
// tested as X.TXT.
bool IsWildName(std::string_view name) {
  std::string plain(name);
  std::replace(plain.begin(), plain.end(), '*', 'X');
  std::replace(plain.begin(), plain.end(), '?', 'X');
  if (plain == "X.X" || plain == "X") return true;
  // "*" may stand for up to 8 characters: check with each run shortened to one character.
  return IsPalmtopName(plain);
}

// A path as DOS reads it: '/' stands for '\' between components.
DosPath DosPathOf(std::string_view text) {
  std::string path(text);
  std::replace(path.begin(), path.end(), '/', '\\');
  return DosPath(std::move(path));
}

struct HostEntry {
  std::string hostName;
  DosEntry dos;
};

// stat follows symbolic links, so a link shows as the file or folder it points to.
bool Stat(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

DosEntry EntryFor(const std::string& name, const struct stat& st) {
  DosEntry e;
  e.name = name;
  const bool dir = S_ISDIR(st.st_mode);
  e.attribute = dir ? 0x10 : 0x20;
  // A file whose owner may not write it gets bit 0x01 as well: 0x20 becomes 0x21.
  if (!dir && !(st.st_mode & S_IWUSR)) e.attribute |= 0x01;
  // Files beyond 2147483647 bytes are shown with that size, and folders with 0.
  e.size = dir ? 0 : static_cast<std::uint32_t>(std::min<long long>(st.st_size, 0x7FFFFFFF));
  const vd::DosDateTime dt = vd::ToDosDateTime(st.st_mtime);
  e.date = dt.date;
  e.time = dt.time;
  return e;
}

// The visible entries of a host folder, sorted by their DOS names.
std::vector<HostEntry> ListHost(const std::string& folder) {
  std::vector<HostEntry> out;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return out;
  while (dirent* de = ::readdir(d)) {
    // Host names are UTF-8; the palmtop sees their code page 437 form, when they have one.
    const std::optional<std::string> oem = Utf8ToOem(de->d_name);
    if (!oem) continue;
    const std::string upper = Upper(*oem);
    if (!IsPalmtopName(upper)) continue;
    struct stat st;
    if (!Stat(folder + "/" + de->d_name, st) || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) continue;
    out.push_back({de->d_name, EntryFor(upper, st)});
  }
  ::closedir(d);
  // readdir gives no fixed order. The host name decides between entries with the same DOS name,
  // README.TXT before Readme.txt, which keeps FindHost's choice stable.
  std::sort(out.begin(), out.end(), [](const HostEntry& a, const HostEntry& b) {
    return a.dos.name != b.dos.name ? a.dos.name < b.dos.name : a.hostName < b.hostName;
  });
  return out;
}

// The host spelling of DOS name `part` in `folder` (exact spelling first), or "".
std::string FindHost(const std::string& folder, const std::string& part) {
  std::string found;
  for (const HostEntry& e : ListHost(folder)) {
    if (e.hostName == part) return part;
    if (e.dos.name == part && found.empty()) found = e.hostName;
  }
  return found;
}

}  // namespace

DosFs::DosFs(std::map<char, DriveConfig> drives) : drives_(std::move(drives)) {
  for (const auto& [letter, cfg] : drives_) current_[letter] = {};
  drive_ = drives_.count('C') ? 'C' : (drives_.empty() ? 0 : drives_.begin()->first);
}

DosFs::~DosFs() { Close(); }

std::string DosFs::DriveLetters() const {
  std::string out;
  for (const auto& [letter, cfg] : drives_) out += letter;
  return out;
}

// Works on the text alone and asks nothing of the host, so a missing folder is noticed later. With
// C:\_DAT current, C:FILE gives _DAT and FILE, and C:\A\..\B gives B.
std::optional<DosFs::Resolved> DosFs::Resolve(std::string_view text, int& error) const {
  const DosPath path = DosPathOf(text);
  Resolved r;
  r.drive = path.HasDrive() ? Upper(std::string(1, path.Drive()))[0] : drive_;
  if (!drives_.count(r.drive)) {
    error = kDosInvalidDrive;
    return std::nullopt;
  }
  if (!path.IsAbsolute()) r.parts = current_.at(r.drive);
  for (const std::string_view component : path.Components()) {
    const std::string part = Upper(component);
    if (part == ".") continue;
    if (part == "..") {
      if (!r.parts.empty()) r.parts.pop_back();
      continue;
    }
    if (!IsPalmtopName(part)) {
      error = kDosInvalidName;
      return std::nullopt;
    }
    r.parts.push_back(part);
  }
  return r;
}

// A component with no host entry gets its DOS name in UTF-8, which is the name MakeDir, Create or
// Rename then gives it.
std::string DosFs::HostPath(const Resolved& r) const {
  std::string path = drives_.at(r.drive).folder;
  for (const std::string& part : r.parts) {
    const std::string host = FindHost(path, part);
    path += "/" + (host.empty() ? OemToUtf8(part) : host);
  }
  return path;
}

// Reports failure through error and leaves it untouched on success, so callers start it at 0 and
// test it afterwards. The root counts as its own parent.
std::string DosFs::HostParent(const Resolved& r, int& error) const {
  Resolved parent = r;
  if (!parent.parts.empty()) parent.parts.pop_back();
  const std::string host = HostPath(parent);
  struct stat st;
  if (!Stat(host, st) || !S_ISDIR(st.st_mode)) {
    error = kDosPathNotFound;
    return {};
  }
  return host;
}

bool DosFs::IsCurrentDir(const Resolved& r) const {
  const std::vector<std::string>& cur = current_.at(r.drive);
  // The current directory, or a folder above it.
  return r.parts.size() <= cur.size() && std::equal(r.parts.begin(), r.parts.end(), cur.begin());
}

bool DosFs::IsOpen(const std::string& host) const { return file_ && host == openHost_; }

int DosFs::SelectDrive(char letter) {
  letter = Upper(std::string(1, letter))[0];
  if (!drives_.count(letter)) return kDosInvalidDrive;
  drive_ = letter;
  return 0;
}

int DosFs::ChangeDir(std::string_view path) {
  int error = 0;
  const auto r = Resolve(path, error);
  if (!r) return error == kDosInvalidName ? kDosPathNotFound : error;
  struct stat st;
  if (!Stat(HostPath(*r), st) || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  current_[r->drive] = r->parts;
  return 0;
}

int DosFs::GetDir(char letter, std::string& out) const {
  letter = letter ? Upper(std::string(1, letter))[0] : drive_;
  if (!drives_.count(letter)) return kDosInvalidDrive;
  DosPath dir(std::string{letter} + ":\\");
  for (const std::string& part : current_.at(letter)) dir = dir.Child(part);
  out = dir.Text();
  return 0;
}

int DosFs::FreeBytes(std::uint32_t& out) const {
  if (!drives_.count(drive_)) return kDosInvalidDrive;
  out = drives_.at(drive_).freeBytes;
  return 0;
}

int DosFs::MakeDir(std::string_view path) {
  int error = 0;
  const auto r = Resolve(path, error);
  if (!r) return error;
  if (r->parts.empty()) return kDosAccessDenied;
  const std::string parent = HostParent(*r, error);
  if (error) return error;
  struct stat st;
  const std::string host = HostPath(*r);
  if (Stat(host, st)) return kDosAccessDenied;
  return ::mkdir(host.c_str(), 0777) == 0 ? 0 : kDosAccessDenied;
}

int DosFs::RemoveDir(std::string_view path) {
  int error = 0;
  const auto r = Resolve(path, error);
  if (!r) return error == kDosInvalidName ? kDosPathNotFound : error;
  const std::string host = HostPath(*r);
  struct stat st;
  if (!Stat(host, st) || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  // The host knows nothing of the palmtop's current directory, so removing it or a folder above it
  // is refused here.
  if (r->parts.empty() || IsCurrentDir(*r)) return kDosAccessDenied;
  // Removed only when empty (for DOS eyes and for the host alike).
  return ::rmdir(host.c_str()) == 0 ? 0 : kDosAccessDenied;
}

int DosFs::Delete(std::string_view path) {
  int error = 0;
  const auto r = Resolve(path, error);
  if (!r) return error == kDosInvalidName ? kDosFileNotFound : error;
  // Checked first so that a missing folder gives code 3 and a missing file in an existing folder
  // code 2.
  HostParent(*r, error);
  if (error) return error;
  const std::string host = HostPath(*r);
  struct stat st;
  if (!Stat(host, st)) return kDosFileNotFound;
  // On the host, unlink goes by the rights of the folder and takes open files too, so a read-only
  // or open file has to be refused here.
  if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) || IsOpen(host)) return kDosAccessDenied;
  return ::unlink(host.c_str()) == 0 ? 0 : kDosAccessDenied;
}

int DosFs::Rename(std::string_view from, std::string_view to) {
  int error = 0;
  const auto a = Resolve(from, error);
  if (!a) return error == kDosInvalidName ? kDosFileNotFound : error;
  const auto b = Resolve(to, error);
  if (!b) return error;
  if (a->drive != b->drive) return 17;  // not the same device
  if (a->parts.empty() || b->parts.empty()) return kDosAccessDenied;
  const std::string src = HostPath(*a);
  struct stat st;
  if (!Stat(src, st)) return kDosFileNotFound;
  if (IsOpen(src)) return kDosAccessDenied;
  HostParent(*b, error);
  if (error) return error;
  const std::string dst = HostPath(*b);
  // rename would silently replace an existing file. A change of case alone is refused too, since
  // both names resolve to the same entry.
  if (Stat(dst, st)) return kDosAccessDenied;
  return ::rename(src.c_str(), dst.c_str()) == 0 ? 0 : kDosAccessDenied;
}

// Collects the matches at once, so later changes on the host do not disturb the FindNext calls
// that follow. The old listing goes first, so after a failed search FindNext reports no more
// files.
int DosFs::FindFirst(std::string_view pattern) {
  listing_.clear();
  listPos_ = 0;
  const DosPath full = DosPathOf(pattern);
  // The folder is what stands before the pattern's last component ("C:", "\\A\\" or "").
  const std::string name = full.Name();
  const std::string wild = Upper(name);
  const std::string dir = full.Text().substr(0, full.Text().size() - name.size());
  if (wild.empty() || !IsWildName(wild)) return kDosInvalidName;
  int error = 0;
  const auto r = Resolve(dir, error);
  if (!r) return error == kDosInvalidName ? kDosPathNotFound : error;
  const std::string host = HostPath(*r);
  struct stat st;
  if (!Stat(host, st) || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  // A root has no dot entries. Elsewhere both carry the date of the listed folder itself.
  if (!r->parts.empty()) {
    for (const char* dot : {".", ".."}) {
      DosEntry e = EntryFor(dot, st);
      if (vd::DosMatch(wild, dot)) listing_.push_back(e);
    }
  }
  for (HostEntry& e : ListHost(host))
    if (vd::DosMatch(wild, e.dos.name)) listing_.push_back(std::move(e.dos));
  return 0;
}

int DosFs::FindNext(DosEntry& out) {
  if (listPos_ >= listing_.size()) return kDosNoMoreFiles;
  out = listing_[listPos_++];
  return 0;
}

int DosFs::Create(std::string_view path) {
  // The previous file is closed even when the new path is then refused.
  Close();
  int error = 0;
  const auto r = Resolve(path, error);
  if (!r) return error;
  if (r->parts.empty()) return kDosAccessDenied;
  HostParent(*r, error);
  if (error) return error;
  const std::string host = HostPath(*r);
  struct stat st;
  if (Stat(host, st) && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))) return kDosAccessDenied;
  file_ = std::fopen(host.c_str(), "wb");
  openHost_ = host;
  writing_ = true;
  return file_ ? 0 : kDosAccessDenied;
}

int DosFs::Open(std::string_view path) {
  Close();
  int error = 0;
  const auto r = Resolve(path, error);
  if (!r) return error == kDosInvalidName ? kDosFileNotFound : error;
  HostParent(*r, error);
  if (error) return error;
  const std::string host = HostPath(*r);
  struct stat st;
  if (!Stat(host, st) || r->parts.empty()) return kDosFileNotFound;
  if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
  file_ = std::fopen(host.c_str(), "rb");
  openHost_ = host;
  writing_ = false;
  return file_ ? 0 : kDosAccessDenied;
}

int DosFs::Read(std::size_t wanted, std::vector<std::uint8_t>& out) {
  if (!file_ || writing_) return kDosInvalidHandle;
  out.resize(wanted);
  // Cut back to the bytes really read. At the end of the file that is an empty buffer with result
  // 0, not an error.
  out.resize(std::fread(out.data(), 1, wanted, file_));
  return std::ferror(file_) ? kDosAccessDenied : 0;
}

int DosFs::Write(const std::uint8_t* data, std::size_t n) {
  if (!file_ || !writing_) return kDosInvalidHandle;
  return std::fwrite(data, 1, n, file_) == n ? 0 : 29;  // write fault
}

int DosFs::Close() {
  if (!file_) return kDosInvalidHandle;
  // fclose writes out what is still buffered, so a failed write may show up only here. The stream
  // is gone even then, which is why file_ is cleared in either case.
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  openHost_.clear();
  return ok ? 0 : 29;
}

}  // namespace vd::emu
