// The serial port; see serial.h.
#include "platform/serial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/paths.h"
#include "platform/portmap.h"

namespace vd {

namespace {

struct SpeedCode {
  unsigned rate;
  speed_t code;
};

// Keep the rates ascending: Nearest() takes the first of two equally distant ones. 28800 lies 9600
// from both 19200 and 38400, and gets 19200.
constexpr SpeedCode kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

const SpeedCode* Nearest(unsigned requested) {
  const SpeedCode* best = nullptr;
  unsigned bestDistance = UINT_MAX;
  for (const auto& s : kSpeeds) {
    // Subtracts the smaller from the larger, since an unsigned difference would otherwise wrap.
    unsigned d = s.rate > requested ? s.rate - requested : requested - s.rate;
    if (d < bestDistance) best = &s, bestDistance = d;  // strict: ties keep the lower
  }
  return best;
}

// "/dev/ttyUSB0" -> "ttyUSB0", "/dev/pts/3" -> "pts_3" (symbolic links resolved first).
std::string LockName(const std::string& path) {
  char real[PATH_MAX];
  // Resolving links gives a link and its target the same lock name. When realpath() fails, the
  // path is used as given.
  std::string p = ::realpath(path.c_str(), real) != nullptr ? real : path;
  if (p.rfind("/dev/", 0) == 0) p = p.substr(5);
  for (char& c : p)
    if (c == '/') c = '_';
  return p;
}

// Signal 0 only tests for existence, and EPERM means the process exists under another user. Zero
// and negative numbers are excluded because kill() would address process groups.
bool ProcessRuns(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// The pid in a lock file (HDB UUCP form: ten columns and a line feed; a binary int is
// read too), 0 when unreadable.
pid_t LockHolder(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "r");
  if (f == nullptr) return 0;
  char buf[32] = {};
  // Reads one byte less than the zeroed buffer holds, so strtol() finds a terminator.
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  // Four bytes of text such as "1234" start with a digit and are still parsed as decimal.
  if (n == sizeof(int) && (buf[0] < '0' || buf[0] > '9') && buf[0] != ' ') {
    int binary;
    std::memcpy(&binary, buf, sizeof binary);
    return binary;
  }
  return static_cast<pid_t>(std::strtol(buf, nullptr, 10));
}

// Only Held makes OpenDevice() refuse the port; with Unavailable it goes on under the flock alone.
enum class LockResult { Taken, Held, Unavailable };

// Takes /var/lock/LCK..<name> for this process.
LockResult TakeLockFile(const std::string& device, std::string& lockFile) {
  const std::string file = "/var/lock/LCK.." + LockName(device);
  // The second attempt follows the removal of a stale file. O_EXCL makes creation atomic, so if
  // another process gets in between, its file is found and its holder checked.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      char text[16];
      int len = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
      bool ok = ::write(fd, text, static_cast<size_t>(len)) == len;
      ::close(fd);
      if (!ok) {
        ::unlink(file.c_str());
        return LockResult::Unavailable;
      }
      lockFile = file;
      return LockResult::Taken;
    }
    if (errno != EEXIST) return LockResult::Unavailable;
    pid_t holder = LockHolder(file);
    if (ProcessRuns(holder)) return LockResult::Held;
    ::unlink(file.c_str());  // left by a process that ended
  }
  return LockResult::Unavailable;
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

// The member initialisers have already set fd_ to -1, so the Close() in the assignment does
// nothing here.
SerialPort::SerialPort(SerialPort&& other) noexcept { *this = std::move(other); }

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
  if (this != &other) {
    Close();
    // With -1 left in the source, its destructor returns early from Close() and cannot remove the
    // lock file or close the descriptor that now belong here.
    fd_ = std::exchange(other.fd_, -1);
    device_ = std::move(other.device_);
    lockFile_ = std::move(other.lockFile_);
    other.lockFile_.clear();
    speed_ = std::exchange(other.speed_, 0);
    errors_ = std::exchange(other.errors_, 0);
    counters_ = other.counters_;
    noCounters_ = other.noCounters_;
  }
  return *this;
}

SerialOpen SerialPort::Open(int port) { return Open(port, IniFilePath()); }

SerialOpen SerialPort::Open(int port, const std::string& iniFile) {
  Close();
  std::string path = PortDevicePath(port, iniFile);
  if (path.empty()) return SerialOpen::NotFound;
  return OpenDevice(path);
}

SerialOpen SerialPort::OpenDevice(const std::string& path) {
  Close();
  // O_NOCTTY keeps the port from becoming our controlling terminal, O_NONBLOCK avoids waiting for
  // a carrier and makes later I/O return at once, and O_CLOEXEC keeps the descriptor, and the
  // flock with it, out of programs we start.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EBUSY) return SerialOpen::InUse;
    if (errno == ENOENT || errno == ENXIO || errno == ENODEV) return SerialOpen::NotFound;
    return SerialOpen::Failed;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    return SerialOpen::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is saved first because close() may change it.
    bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? SerialOpen::InUse : SerialOpen::Failed;
  }
  std::string lockFile;
  if (TakeLockFile(path, lockFile) == LockResult::Held) {
    ::close(fd);
    return SerialOpen::InUse;
  }
  ::ioctl(fd, TIOCEXCL);  // refuses later openers (except root)
  // From here the object owns the descriptor and lock file, so a later failure needs only Close();
  // the earlier exits close fd themselves.
  fd_ = fd;
  device_ = path;
  lockFile_ = lockFile;
  errors_ = 0;
  if (!Configure(9600)) {
    Close();
    return SerialOpen::Failed;
  }
  RaiseDtr();  // no modem lines on a pseudo-terminal: harmless
  RaiseRts();
  noCounters_ = false;
  // Takes the driver's running totals as the baseline, so TakeLineErrors() does not report errors
  // from before the opening.
  ReadCounters(counters_);
  return SerialOpen::Ok;
}

bool SerialPort::Configure(unsigned bitsPerSecond) {
  const SpeedCode* s = Nearest(bitsPerSecond);
  if (fd_ < 0 || bitsPerSecond == 0 || s == nullptr) return false;
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return false;
  ::cfmakeraw(&t);
  // cfmakeraw() leaves the stop bits, CRTSCTS, IXOFF, IXANY and INPCK as it found them, so they
  // are cleared here and below.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem status lines, so a missing carrier does not count as a hang-up.
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::cfsetispeed(&t, s->code) != 0 || ::cfsetospeed(&t, s->code) != 0) return false;
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) return false;
  // tcsetattr() succeeds if it could make any of the changes, so the speed is read back before it
  // is believed.
  termios back{};
  if (::tcgetattr(fd_, &back) != 0 || ::cfgetospeed(&back) != s->code) return false;
  speed_ = s->rate;
  return true;
}

bool SerialPort::SetSpeed(unsigned bitsPerSecond) { return Configure(bitsPerSecond); }

unsigned SerialPort::SupportedSpeed(unsigned requested) { return requested == 0 ? 0 : Nearest(requested)->rate; }

bool SerialPort::Close() {
  if (fd_ < 0) return true;
  ::ioctl(fd_, TIOCNXCL);
  // The lock file goes while the flock is still held. Otherwise a new opener could get the flock,
  // find our running process in the file and answer InUse.
  if (!lockFile_.empty()) ::unlink(lockFile_.c_str());
  lockFile_.clear();
  bool ok = ::close(fd_) == 0;  // also releases the flock
  // errors_ is kept, so flags gathered before closing can still be taken until the next successful
  // opening.
  fd_ = -1;
  speed_ = 0;
  return ok;
}

long SerialPort::Read(void* buf, size_t n) {
  if (fd_ < 0) return -1;
  ssize_t r;
  do r = ::read(fd_, buf, n);
  while (r < 0 && errno == EINTR);
  // Waiting bytes are returned before the line is checked, so data received ahead of a hang-up is
  // not lost.
  if (r > 0) return r;
  if (r < 0 && errno != EAGAIN) {
    errors_ |= kCeLineGone;
    return -1;
  }
  // With VMIN 0 an empty queue and a hang-up can both read as 0; poll() tells them apart.
  if (LineGone()) return -1;
  return 0;
}

long SerialPort::Write(const void* buf, size_t n) {
  if (fd_ < 0) return -1;
  ssize_t r;
  do r = ::write(fd_, buf, n);
  while (r < 0 && errno == EINTR);
  // The count may be below n; the caller must send the rest again.
  if (r >= 0) return r;
  if (errno == EAGAIN) {
    errors_ |= kCeTxFull;
    return 0;
  }
  errors_ |= kCeLineGone;
  return -1;
}

bool SerialPort::FlushReceive() { return fd_ >= 0 && ::tcflush(fd_, TCIFLUSH) == 0; }
bool SerialPort::FlushTransmit() { return fd_ >= 0 && ::tcflush(fd_, TCOFLUSH) == 0; }

int SerialPort::ReceiveQueueLength() const {
  int n = 0;
  return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
}

int SerialPort::TransmitQueueLength() const {
  int n = 0;
  return fd_ >= 0 && ::ioctl(fd_, TIOCOUTQ, &n) == 0 ? n : -1;
}

bool SerialPort::ReadCounters(Counters& c) {
  serial_icounter_struct ic{};
  if (fd_ < 0 || noCounters_) return false;
  if (::ioctl(fd_, TIOCGICOUNT, &ic) != 0) {
    // A device without the counters (a pseudo-terminal, a USB adapter) is not asked again.
    noCounters_ = errno == ENOTTY || errno == EINVAL || errno == ENOTSUP;
    return false;
  }
  c = Counters{ic.frame, ic.overrun, ic.parity, ic.brk, ic.buf_overrun};
  return true;
}

unsigned SerialPort::TakeLineErrors() {
  Counters now;
  if (ReadCounters(now)) {
    // The counters are running totals, so any difference means new errors: framing going from 3 to
    // 5 sets kCeFrame once. The new totals then become the baseline.
    if (now.frame != counters_.frame) errors_ |= kCeFrame;
    if (now.overrun != counters_.overrun) errors_ |= kCeOverrun;
    if (now.parity != counters_.parity) errors_ |= kCeRxParity;
    if (now.brk != counters_.brk) errors_ |= kCeBreak;
    if (now.bufOverrun != counters_.bufOverrun) errors_ |= kCeRxOver;
    counters_ = now;
  }
  return std::exchange(errors_, 0u);
}

bool SerialPort::LineGone() {
  if (fd_ < 0) return true;
  pollfd p{fd_, POLLIN | POLLOUT, 0};
  // A failed poll(), for example one interrupted by a signal, says nothing about the line and
  // counts as not gone.
  if (::poll(&p, 1, 0) < 0) return false;
  // poll() reports these three conditions whether or not they were asked for.
  if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) return false;
  errors_ |= kCeLineGone;
  return true;
}

// TIOCMBIS and TIOCMBIC change only the bits given, so moving DTR leaves RTS alone.
bool SerialPort::SetModemBit(int bit, bool on) { return fd_ >= 0 && ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0; }

bool SerialPort::RaiseDtr() { return SetModemBit(TIOCM_DTR, true); }
bool SerialPort::LowerDtr() { return SetModemBit(TIOCM_DTR, false); }
bool SerialPort::RaiseRts() { return SetModemBit(TIOCM_RTS, true); }

}  // namespace vd
