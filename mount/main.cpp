// vardel-mount: the palmtop drive as a folder of the PC, through FUSE 3.
//
//   vardel-mount [--port N | --device PATH] [--speed N] [--drive C:] [--cache-seconds N] MOUNTPOINT
//
// Runs in the foreground; Ctrl+C or "fusermount3 -u MOUNTPOINT" unmounts.
#define FUSE_USE_VERSION 312
#include <fuse.h>
#include <fuse_lowlevel.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mount/palmtopfs.h"
#include "palmtop/detect.h"
#include "platform/paths.h"
#include "platform/portmap.h"
#include "platform/serial.h"
#include "platform/window.h"

namespace {

using vd::mount::PalmtopFs;

const char kUsage[] =
    "usage: vardel-mount [--port N | --device PATH] [--speed N] [--drive D:] [--cache-seconds N] MOUNTPOINT\n"
    "       vardel-mount --help | --version\n"
    "\n"
    "Shows the palmtop's drive (default C:) as the folder MOUNTPOINT until Ctrl+C or\n"
    "\"fusermount3 -u MOUNTPOINT\". --port N: COM1..COM4 (default 1); --device PATH: this serial\n"
    "device as the port; --speed N: bit/s (default 19200); --cache-seconds N: how long a folder's\n"
    "listing is kept before the palmtop is asked again (default 5).\n";

// main hands its PalmtopFs to fuse_new, and FUSE gives it back here as private_data. The context
// exists only while a request is being handled, so this may be called from the handlers below but
// not from main.
PalmtopFs* Fs() { return static_cast<PalmtopFs*>(fuse_get_context()->private_data); }

int GetAttr(const char* path, struct stat* st, fuse_file_info*) { return Fs()->GetAttr(path, *st); }

// Entries are filled with offset 0, which tells FUSE that the whole folder comes in one call; the
// incoming offset is therefore ignored.
int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  return Fs()->ReadDir(path, [&](const std::string& name, const struct stat& st) {
    fill(buffer, name.c_str(), &st, 0, static_cast<fuse_fill_dir_flags>(0));
  });
}

int MakeDir(const char* path, mode_t) { return Fs()->MakeDir(path); }
int RemoveDir(const char* path) { return Fs()->RemoveDir(path); }
int Unlink(const char* path) { return Fs()->Unlink(path); }

int Rename(const char* from, const char* to, unsigned flags) {
  if (flags & RENAME_EXCHANGE) return -EINVAL;
  // A plain rename may replace its target, so only this flag needs the lookup: a target that is
  // found ends the call before the palmtop's files are touched.
  if (flags & RENAME_NOREPLACE) {
    struct stat st {};
    if (Fs()->GetAttr(to, st) == 0) return -EEXIST;
  }
  return Fs()->Rename(from, to);
}

// FUSE passes `fi` when the file is truncated through an open descriptor; the open handle is then
// used instead of the path. Without it only the path is known.
int Truncate(const char* path, off_t size, fuse_file_info* fi) {
  if (fi) return Fs()->TruncateOpen(fi->fh, size);
  return Fs()->Truncate(path, size);
}

int Open(const char* path, fuse_file_info* fi) {
  // O_RDONLY is 0 and cannot be tested as a bit, so the access mode is masked out and compared.
  // O_WRONLY | O_TRUNC, for example, opens for writing and truncates.
  const int mode = fi->flags & O_ACCMODE;
  return Fs()->Open(path, mode != O_RDONLY, (fi->flags & O_TRUNC) != 0, false, fi->fh);
}

// Opens for writing and truncated whatever access the caller's flags ask for; the mode bits are
// dropped.
int Create(const char* path, mode_t, fuse_file_info* fi) { return Fs()->Open(path, true, true, true, fi->fh); }

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  return Fs()->Read(fi->fh, buffer, size, offset);
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  return Fs()->Write(fi->fh, buffer, size, offset);
}

// FUSE calls this at each close of a descriptor, possibly several times for one open, and passes
// its error to close(). Release comes once, after the last use, and its result reaches nobody, so
// write errors must be returned here.
int Flush(const char*, fuse_file_info* fi) { return Fs()->Flush(fi->fh); }
int Release(const char*, fuse_file_info* fi) { return Fs()->Release(fi->fh); }

int StatFs(const char*, struct statvfs* st) {
  std::uint64_t freeBytes = 0;
  if (const int r = Fs()->StatFs(freeBytes); r != 0) return r;
  *st = {};
  // Only the free space is known, so the total is set equal to it and the drive shows as having
  // nothing used. 1,000,000 free bytes give 1953 blocks of 512; the remaining 64 bytes are
  // dropped.
  st->f_bsize = st->f_frsize = 512;
  st->f_bfree = st->f_bavail = freeBytes / 512;
  st->f_blocks = st->f_bfree;
  st->f_namemax = 12;
  return 0;
}

// The palmtop has no request that sets a file's date: its files keep the time they were
// written, so touching one changes nothing and is no error.
int UTimens(const char* path, const timespec[2], fuse_file_info*) {
  struct stat st {};
  // The lookup still returns an error for a path that cannot be found.
  return Fs()->GetAttr(path, st);
}

// Digits only, since strtoul alone would take signs and leading blanks. Nine digits at most,
// 999999999, keep the value within an int for the casts in main. `out` is left alone on failure.
bool Number(const std::string& text, unsigned long& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::strtoul(text.c_str(), nullptr, 10);
  return true;
}

int UsageError(const std::string& text) {
  std::fprintf(stderr, "vardel-mount: %s\n%s", text.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 1;
  unsigned speed = 19200;
  std::string device, mountpoint;
  vd::mount::MountOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances `i` past the value so that the loop does not read it as an option or mount point. A
    // missing value becomes an empty string, which the checks of each option refuse.
    const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    unsigned long n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("vardel-mount %s\n", VARDEL_VERSION);
      return 0;
    } else if (a == "--port") {
      if (!Number(value(), n) || n < 1 || n > 4) return UsageError("--port takes 1 to 4");
      port = static_cast<int>(n);
    } else if (a == "--device") {
      device = value();
      if (device.empty()) return UsageError("--device takes a device path");
    } else if (a == "--speed") {
      bool known = Number(value(), n);
      bool listed = false;
      // A well-formed number is not enough: it must also be one of kDetectSpeeds.
      for (unsigned s : vd::kDetectSpeeds) listed = listed || s == n;
      if (!known || !listed) return UsageError("--speed takes 1200, 2400, 4800, 9600, 19200, 38400 or 57600");
      speed = static_cast<unsigned>(n);
    } else if (a == "--drive") {
      const std::string d = value();
      // "c" and "C:" both give C, while "C:\" is too long. The casts are needed because isalpha
      // and toupper are undefined for negative char values.
      if (d.size() < 1 || d.size() > 2 || !std::isalpha(static_cast<unsigned char>(d[0])) ||
          (d.size() == 2 && d[1] != ':'))
        return UsageError("--drive takes a drive letter like C:");
      options.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
    } else if (a == "--cache-seconds") {
      if (!Number(value(), n)) return UsageError("--cache-seconds takes a number of seconds");
      options.listingSeconds = static_cast<int>(n);
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else if (mountpoint.empty()) {
      mountpoint = a;
    } else {
      return UsageError("one mount point only");
    }
  }
  if (mountpoint.empty()) return UsageError("no mount point given");
  // With --port 2 this sets VARDEL_COM2, replacing a value already in the environment. It comes
  // before the port's name is looked up and the port opened.
  if (!device.empty()) setenv(("VARDEL_COM" + std::to_string(port)).c_str(), device.c_str(), 1);
  const std::string portName = vd::PortDisplayName(port, vd::IniFilePath());
  {
    // A trial opening, to tell a busy port from one that cannot be opened. The block ends the
    // object's life before the link uses the same port.
    vd::SerialPort serial;
    const vd::SerialOpen opened = serial.Open(port);
    if (opened == vd::SerialOpen::InUse) {
      std::fprintf(stderr, "vardel-mount: %s is in use by another program.\n", portName.c_str());
      return 1;
    }
    if (opened != vd::SerialOpen::Ok) {
      std::fprintf(stderr, "vardel-mount: %s cannot be opened.\n", portName.c_str());
      return 1;
    }
  }

  const vd::HWND owner = vd::CreateWindowHandle(
      [](vd::HWND h, vd::UINT m, vd::WPARAM w, vd::LPARAM l) { return vd::DefWindowProc(h, m, w, l); });
  vd::CHPLink link(owner);
  vd::g_pHPLink = &link;
  link.SetPort(vd::MakePortAndSpeed(static_cast<unsigned>(port), speed));
  // Set before Connect; a failed connection is reported by the IsConnected test below instead.
  link.SetReportErrors(false);
  link.Connect();
  if (!link.IsConnected()) {
    std::fprintf(stderr,
                 "vardel-mount: no palmtop answers on %s at %u bit/s (is the Filer's server running at that "
                 "speed?)\n",
                 portName.c_str(), speed);
    return 1;
  }
  // Made only once the palmtop has answered, so a failed connection leaves no folder behind. From
  // here on nothing returns early, and every outcome reaches RemoveDirTree.
  const std::string cache = vd::MakeStagingDir();
  if (cache.empty()) {
    std::fprintf(stderr, "vardel-mount: cannot make a private cache folder\n");
    return 1;
  }
  int status;
  {
    // The block destroys `fs` before the cache folder is removed and the link disconnected, as it
    // was given both.
    PalmtopFs fs(link, options, cache);
    fuse_operations ops{};
    ops.getattr = GetAttr;
    ops.readdir = ReadDir;
    ops.mkdir = MakeDir;
    ops.rmdir = RemoveDir;
    ops.unlink = Unlink;
    ops.rename = Rename;
    ops.truncate = Truncate;
    ops.open = Open;
    ops.create = Create;
    ops.read = Read;
    ops.write = Write;
    ops.flush = Flush;
    ops.release = Release;
    ops.statfs = StatFs;
    ops.utimens = UTimens;
    // Ctrl+C and SIGTERM unmount, also when the starting shell had them ignored.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::vector<std::string> args = {argv[0], "-o", "fsname=vardel,subtype=vardel"};
    std::vector<char*> fuseArgv;
    // These pointers lead into the strings of `args`, which must not change or go away while FUSE
    // uses them.
    for (std::string& a : args) fuseArgv.push_back(a.data());
    fuse_args fuseArgs = FUSE_ARGS_INIT(static_cast<int>(fuseArgv.size()), fuseArgv.data());
    fuse* f = fuse_new(&fuseArgs, &ops, sizeof ops, &fs);
    if (!f || fuse_mount(f, mountpoint.c_str()) != 0) {
      std::fprintf(stderr, "vardel-mount: cannot mount on %s\n", mountpoint.c_str());
      if (f) fuse_destroy(f);
      status = -1;
    } else {
      fuse_session* session = fuse_get_session(f);
      // libfuse installs its handlers only for signals still at their default action, so this must
      // follow the two resets above.
      fuse_set_signal_handlers(session);
      fuse_loop_config* config = fuse_loop_cfg_create();
      // Handlers may run on several threads at once, all sharing the one `fs` and its link.
      fuse_loop_cfg_set_max_threads(config, 8);
      // 0 after "fusermount3 -u", the signal's number after Ctrl+C or SIGTERM.
      status = fuse_loop_mt(f, config);
      fuse_loop_cfg_destroy(config);
      // The session belongs to `f`, so its handlers go first, then the mount, and `f` last.
      fuse_remove_signal_handlers(session);
      fuse_unmount(f);
      fuse_destroy(f);
    }
  }
  vd::RemoveDirTree(cache);
  if (link.IsConnected()) link.Disconnect();
  vd::g_pHPLink = nullptr;
  // A signal's number counts as a normal end: Ctrl+C gives 2 and exits with 0. Negative values,
  // such as the -1 of a failed mount, exit with 1.
  return status >= 0 ? 0 : 1;
}
