// vardel-palmtop: the palmtop's Filer server, emulated, serving host folders as palmtop drives.
//
//   vardel-palmtop [--pty | --device PATH --speed N] [--baud N] [--drive D=FOLDER]...
//                  [--free D=BYTES]... [--fault FAULT]... [--log FILE] FOLDER
//
// FOLDER is drive C:. With --pty the path of the new pseudo-terminal is the first line of
// standard output. --baud N paces the bytes as a line of N bit/s would. Faults: see faults.h.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "emulator/dosfs.h"
#include "emulator/faults.h"
#include "emulator/filer.h"
#include "emulator/wire.h"
#include "platform/serial.h"

namespace {

// Set by the signal handler and polled by Wire::Run. A volatile sig_atomic_t is a type that a
// handler may portably write.
volatile std::sig_atomic_t gStop = 0;

// Only sets the flag; closing the line and the log is left to main, since little else may be
// called from a handler.
void OnSignal(int) { gStop = 1; }

constexpr const char* kUsage =
    "usage: vardel-palmtop [--pty | --device PATH --speed N] [--baud N] [--drive D=FOLDER]...\n"
    "                      [--free D=BYTES]... [--fault FAULT]... [--log FILE] FOLDER\n"
    "       vardel-palmtop --help | --version\n";

// Returns 2 so that main can pass it on as the exit status; failures to open the log or the line
// give 1.
int Usage(const char* why) {
  std::fprintf(stderr, "vardel-palmtop: %s\n%s", why, kUsage);
  return 2;
}

// --help: what the emulator does and its options, on standard output.
int Help() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "Serves host folders as the drives of an HP 200LX palmtop whose Filer runs in server mode.\n"
      "FOLDER is drive C:.\n"
      "  --pty             make a pseudo-terminal; its path is the first line of standard output\n"
      "  --device PATH     serve on a serial device instead, at --speed N bit/s (default 19200)\n"
      "  --baud N          pace the bytes as a line of N bit/s would\n"
      "  --drive D=FOLDER  another drive\n"
      "  --free D=BYTES    the free space a drive reports (default 1048576)\n"
      "  --fault FAULT     a fault to inject: N:KIND, tT:KIND or tT#K:KIND (request number, type,\n"
      "                    K-th of a type); kinds drop, badcrc, noise, syn4, lateseq, status,\n"
      "                    silence, die, wrongtype, tail16\n"
      "  --log FILE        write every request's bytes to FILE\n",
      stdout);
  return 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The test of *s rejects empty text, *end rejects trailing characters, and errno, cleared
// beforehand, shows a number too large for unsigned long. `out` is written even on failure.
bool ParseNumber(const char* s, unsigned long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoul(s, &end, 10);
  return *s && !*end && errno == 0;
}

// "D=VALUE" with a drive letter; the letter is returned in capitals.
bool ParseDriveOption(const std::string& text, char& letter, std::string& value) {
  // The shortest accepted text has three characters, so the value is never empty: "d=/tmp" gives
  // 'D' and "/tmp", while "D=" fails.
  if (text.size() < 3 || text[1] != '=') return false;
  // toupper needs a value in the range of unsigned char, so a negative char must be cast first.
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  value = text.substr(2);
  return letter >= 'A' && letter <= 'Z';
}

}  // namespace

// Reads all options, checks them together, opens the log and then the line, and serves until a
// signal or a line failure. The result of Wire::Run becomes the exit status.
int main(int argc, char** argv) {
  bool pty = false;
  std::string device, logPath, folderC;
  unsigned long speed = 19200, baud = 0;
  std::map<char, vd::emu::DriveConfig> drives;
  std::map<char, std::uint32_t> freeBytes;
  vd::emu::FaultPlan faults;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and advances i past it, so it must be called once per option. It
    // gives null when the option is the last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    char letter = 0;
    std::string text;
    unsigned long n = 0;
    if (a == "--help" || a == "-h") {
      return Help();
    } else if (a == "--version") {
      std::puts("vardel-palmtop " VARDEL_VERSION);
      return 0;
    } else if (a == "--pty") {
      pty = true;
    } else if (a == "--device") {
      if (!(v = value())) return Usage("--device needs a path");
      device = v;
    } else if (a == "--speed" || a == "--baud") {
      if (!(v = value()) || !ParseNumber(v, n) || n == 0) return Usage("--speed and --baud need a rate in bit/s");
      (a == "--speed" ? speed : baud) = n;
    } else if (a == "--drive") {
      if (!(v = value()) || !ParseDriveOption(v, letter, text) || !IsFolder(text))
        return Usage("--drive needs D=FOLDER with an existing folder");
      // Giving the same letter again replaces its folder. A folder given here for C is replaced
      // below by the positional one.
      drives[letter].folder = text;
    } else if (a == "--free") {
      if (!(v = value()) || !ParseDriveOption(v, letter, text) || !ParseNumber(text.c_str(), n) || n > 0xFFFFFFFFul)
        return Usage("--free needs D=BYTES");
      // Kept apart from the drives until parsing is over, so --free may come before or after the
      // --drive it belongs to.
      freeBytes[letter] = static_cast<std::uint32_t>(n);
    } else if (a == "--fault") {
      std::optional<vd::emu::Fault> f;
      if (!(v = value()) || !(f = vd::emu::ParseFault(v)))
        return Usage("--fault needs WHICH:KIND (see the documentation)");
      faults.Add(*f);
    } else if (a == "--log") {
      if (!(v = value())) return Usage("--log needs a file");
      logPath = v;
    } else if (!a.empty() && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else if (folderC.empty()) {
      folderC = a;
    } else {
      return Usage("only one folder is drive C:");
    }
  }
  if (folderC.empty() || !IsFolder(folderC)) return Usage("the folder for drive C: is missing or not a folder");
  // The two sides are equal both when neither choice was made (false == false) and when both were
  // (true == true), so one test catches both mistakes.
  if (pty == !device.empty()) return Usage("give either --pty or --device PATH");
  drives['C'].folder = folderC;
  // Runs over the drives that have a folder, so free space given for another letter has no effect.
  for (auto& [d, cfg] : drives) cfg.freeBytes = freeBytes.count(d) ? freeBytes[d] : 1048576;

  std::FILE* log = nullptr;
  // Opening with "w" empties an existing log.
  if (!logPath.empty() && !(log = std::fopen(logPath.c_str(), "w"))) {
    std::fprintf(stderr, "vardel-palmtop: cannot write %s: %s\n", logPath.c_str(), std::strerror(errno));
    return 1;
  }

  // Handlers first: a client may stop us as soon as it has read the line's path.
  struct sigaction sa {};
  // With no flags set the handler stays installed after the first signal, and a poll that is
  // waiting returns with EINTR, so the loop sees the flag at once.
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // Writing to a closed line then returns an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);

  int fd = -1, keepSlave = -1;
  // Declared outside the branch so that the device stays open while Wire uses its descriptor.
  vd::SerialPort port;
  if (pty) {
    std::string path;
    fd = vd::emu::OpenPseudoTerminal(path, keepSlave);
    if (fd < 0) {
      std::fprintf(stderr, "vardel-palmtop: cannot create a pseudo-terminal: %s\n", std::strerror(errno));
      return 1;
    }
    std::printf("%s\n", path.c_str());
    // Standard output is buffered when it is a pipe, so without the flush a client waiting for the
    // path would not receive it.
    std::fflush(stdout);
  } else {
    if (port.OpenDevice(device) != vd::SerialOpen::Ok || !port.SetSpeed(static_cast<unsigned>(speed))) {
      std::fprintf(stderr, "vardel-palmtop: cannot open %s at %lu bit/s\n", device.c_str(), speed);
      return 1;
    }
    // The descriptor still belongs to `port`, which is why only the pseudo-terminal's descriptors
    // are closed at the end.
    fd = port.Fd();
  }

  // The server keeps a reference to fs, and the wire keeps references to the server and the fault
  // plan, so these objects must outlive the wire.
  vd::emu::DosFs fs(drives);
  vd::emu::FilerServer server(fs);
  vd::emu::Wire wire(fd, server, faults, {static_cast<std::uint32_t>(baud), log});
  const int rc = wire.Run(gStop);
  if (pty) {
    ::close(fd);
    ::close(keepSlave);
  }
  if (log) std::fclose(log);
  return rc;
}
