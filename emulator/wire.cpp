/*
 * Runs the emulator's end of the line in one thread: it collects bytes into frames, has each
 * intact request answered, and sends the reply before it looks at the next byte. With a baud rate
 * set, arrival_ carries the simulated line time between receiving and sending, so a reply starts
 * no earlier than its request would have ended. The last request carried out and its reply are
 * kept so that a resent request can be answered from memory.
 */
#include "emulator/wire.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace vd::emu {

namespace {

// The monotonic clock does not jump when the system time is set, so pacing is not disturbed.
double Seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A wait of 1.25 s becomes 1 s and 250000000 ns. nanosleep stores the time left in ts when a
// signal interrupts it, so the loop sleeps only the remainder.
void SleepUntil(double when) {
  const double wait = when - Seconds();
  if (wait <= 0) return;
  timespec ts;
  ts.tv_sec = static_cast<time_t>(wait);
  ts.tv_nsec = static_cast<long>((wait - static_cast<double>(ts.tv_sec)) * 1e9);
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
    } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
      // The descriptor may be non-blocking and its buffer full: wait up to 100 ms for room, then
      // try the rest again.
      pollfd pf{fd, POLLOUT, 0};
      poll(&pf, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int OpenPseudoTerminal(std::string& path, int& keepSlave) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return -1;
  // The other end can be opened only after it has been granted and unlocked.
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    ::close(master);
    return -1;
  }
  const char* name = ptsname(master);
  if (!name) {
    ::close(master);
    return -1;
  }
  // ptsname returns a static buffer that a later call may overwrite, so the name is copied.
  path = name;
  keepSlave = ::open(name, O_RDWR | O_NOCTTY);
  if (keepSlave < 0) {
    ::close(master);
    return -1;
  }
  termios t;
  if (tcgetattr(keepSlave, &t) == 0) {
    // Raw mode turns off echo and character translation; with echo on, reply bytes would come back
    // to the master as if they were requests.
    cfmakeraw(&t);
    tcsetattr(keepSlave, TCSANOW, &t);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(keepSlave, F_SETFD, FD_CLOEXEC);
  return master;
}

int Wire::Run(volatile std::sig_atomic_t& stop) {
  vd::lx::FrameParser parser;
  std::uint8_t buf[4096];
  // Ten bit times per byte: a start bit, eight data bits and a stop bit. At 19200 bit/s that is
  // about 0.52 ms.
  const double byteTime = options_.baud ? 10.0 / options_.baud : 0;
  while (!stop) {
    pollfd p{fd_, POLLIN, 0};
    // The timeout limits to 200 ms the delay in noticing a stop flag that was set just before poll
    // began.
    const int n = poll(&p, 1, 200);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 1;
    if (n == 0) continue;
    // Data is taken before a hang-up is considered, so bytes already received are not lost.
    // Without the pause below, poll would return at once each time and the loop would spin.
    if (!(p.revents & POLLIN)) {
      if (p.revents & (POLLERR | POLLNVAL)) return 1;
      poll(nullptr, 0, 50);  // a hung-up line: wait for it to come back
      continue;
    }
    const ssize_t r = ::read(fd_, buf, sizeof buf);
    if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (r <= 0) {
      poll(nullptr, 0, 50);
      continue;
    }
    const double now = Seconds();
    for (ssize_t i = 0; i < r; ++i) {
      // A burst is spread over line time: 100 bytes read at once at 19200 bit/s end about 52 ms
      // after `now`. Bytes that follow while the line is still busy queue behind arrival_.
      if (byteTime > 0) arrival_ = std::max(arrival_, now) + byteTime;
      if (parser.Feed(buf[i]) == vd::lx::FrameParser::Event::Frame) OnFrame(parser.frame(), parser.raw());
    }
  }
  return 0;
}

void Wire::Log(int number, const vd::lx::RawFrame& frame, const std::vector<std::uint8_t>& raw) {
  if (!options_.log) return;
  // Number 0 marks a damaged frame, which is logged with a dash.
  if (number)
    std::fprintf(options_.log, "%d %u %u ok ", number, frame.type, frame.sequence);
  else
    std::fprintf(options_.log, "- %u %u bad ", frame.type, frame.sequence);
  for (std::uint8_t b : raw) std::fprintf(options_.log, "%02X", b);
  std::fputc('\n', options_.log);
  std::fflush(options_.log);
}

void Wire::OnFrame(const vd::lx::RawFrame& frame, const std::vector<std::uint8_t>& raw) {
  if (!frame.checksumOk) {
    Log(0, frame, raw);  // a damaged request gets no answer
    return;
  }
  // received_ and the plan's own count advance together, once per intact frame, so the numbers in
  // the log are the ones that faults refer to.
  Log(++received_, frame, raw);
  const std::optional<Fault> fault = faults_.Next(frame.type);
  // Returns before the remembered request is touched, so a resend of the dropped request is
  // carried out as a new one.
  if (fault && fault->kind == FaultKind::Drop) return;
  const std::uint32_t forced = fault && fault->kind == FaultKind::Status ? fault->arg : 0;
  const bool resent = lastRequest_ && lastRequest_->type == frame.type && lastRequest_->sequence == frame.sequence &&
                      lastRequest_->fields == frame.fields;
  std::optional<std::vector<std::uint8_t>> fields;
  if (resent && !forced) {
    fields = lastReply_;  // the same reply again: a block is written or read only once
  } else {
    fields = server_.Handle(frame, forced);
    // Forgotten before the result is known, so a request without an answer leaves no older reply
    // behind to be repeated.
    lastRequest_.reset();
    if (!fields) return;
    if (!forced) {
      lastRequest_ = frame;
      // Stored before FaultyReply can alter the fields, so a resend gets the undamaged reply.
      lastReply_ = *fields;
    }
  }
  std::vector<std::uint8_t> reply =
      FaultyReply(fault ? fault->kind : FaultKind::Drop, frame.type, frame.sequence, std::move(*fields));
  if (options_.baud) SleepUntil(arrival_);  // the request has not fully arrived before this
  if (fault && (fault->kind == FaultKind::Silence || fault->kind == FaultKind::Die)) {
    reply.resize(reply.size() / 2);
    Send(reply);
    if (fault->kind == FaultKind::Die) {
      if (options_.log) std::fflush(options_.log);
      // _Exit skips destructors and stdio flushing, hence the flush of the log above.
      std::_Exit(3);
    }
    return;
  }
  Send(reply);
}

void Wire::Send(const std::vector<std::uint8_t>& bytes) {
  if (!options_.baud) {
    WriteAll(fd_, bytes.data(), bytes.size());
    return;
  }
  // Bytes leave no faster than the line carries them: 10 bit times each, in 5 ms slices.
  const double byteTime = 10.0 / options_.baud;
  // 5 ms of line time is baud / 2000 bytes: 9 at 19200 bit/s, and at least 1 at rates below 2000.
  const std::size_t slice = std::max<std::size_t>(1, options_.baud / 2000);
  const double start = Seconds();
  for (std::size_t sent = 0; sent < bytes.size();) {
    const std::size_t n = std::min(slice, bytes.size() - sent);
    WriteAll(fd_, bytes.data() + sent, n);
    sent += n;
    // Each deadline is counted from the start of the reply, so small oversleeps do not add up.
    SleepUntil(start + static_cast<double>(sent) * byteTime);
  }
  arrival_ = std::max(arrival_, Seconds());
}

}  // namespace vd::emu
