#include "link/serial_line.h"

#include <poll.h>

#include <cstring>

#include "link/transport.h"
#include "platform/eventhost.h"

namespace vd::lx {

namespace {
PortResult OpenResult(vd::SerialOpen r) {
  return r == vd::SerialOpen::Ok ? kPortOk : r == vd::SerialOpen::InUse ? kPortInUse : kPortFailed;
}
}  // namespace

PortResult SerialLine::Configure(unsigned speed) {
  inPos_ = inLen_ = outLen_ = 0;
  mayHaveMore_ = true;
  failed_ = false;
  if (!port_.SetSpeed(speed)) {
    port_.Close();
    return kPortFailed;
  }
  // DTR and RTS up; a pseudo-terminal has no modem lines, which is harmless.
  port_.RaiseDtr();
  port_.RaiseRts();
  port_.TakeLineErrors();
  return kPortOk;
}

PortResult SerialLine::Open(int portIndex, unsigned speed) {
  const PortResult rc = OpenResult(port_.Open(portIndex + 1));
  return rc == kPortOk ? Configure(speed) : rc;
}

PortResult SerialLine::OpenDevice(const std::string& path, unsigned speed) {
  const PortResult rc = OpenResult(port_.OpenDevice(path));
  return rc == kPortOk ? Configure(speed) : rc;
}

PortResult SerialLine::Close() {
  if (!port_.IsOpen()) return kPortOk;
  FlushInput();
  FlushOutput();
  FlushInput();
  port_.LowerDtr();
  return port_.Close() ? kPortOk : kPortFailed;
}

// Line errors in their order of precedence.
ByteResult SerialLine::TakeError() {
  const unsigned e = port_.TakeLineErrors() & ~(vd::kCeLineGone | vd::kCeTxFull);
  if (!e) return kByteOk;
  if (e & vd::kCeFrame) return kLineFraming;
  if (e & vd::kCeOverrun) return kLineOverrun;
  if (e & vd::kCeRxOver) return kLineQueueFull;
  if (e & vd::kCeRxParity) return kLineParity;
  return kLineOther;
}

ByteResult SerialLine::ReadByte(std::uint8_t* out) {
  if (inPos_ == inLen_) {
    // A read that did not fill the buffer took all there was: the next one waits for Wait.
    if (failed_ || !port_.IsOpen() || !mayHaveMore_) return kByteNone;
    const long n = port_.Read(in_.data(), in_.size());
    mayHaveMore_ = n == static_cast<long>(in_.size());
    if (n <= 0) {
      // A vanished line simply stays silent: the reader's time-out handles it.
      if (n < 0) failed_ = true;
      return kByteNone;
    }
    inPos_ = 0;
    inLen_ = static_cast<std::size_t>(n);
    if (const ByteResult err = TakeError(); err != kByteOk) return err;
  }
  *out = in_[inPos_++];
  return kByteOk;
}

bool SerialLine::Push() {
  if (outLen_ == 0) return true;
  const long n = port_.Write(out_.data(), outLen_);
  if (n < 0) {
    failed_ = true;
    outLen_ = 0;
    return false;
  }
  if (n > 0) {
    std::memmove(out_.data(), out_.data() + n, outLen_ - static_cast<std::size_t>(n));
    outLen_ -= static_cast<std::size_t>(n);
  }
  return true;
}

ByteResult SerialLine::WriteByte(std::uint8_t byte) {
  if (failed_ || !port_.IsOpen()) return kLineOther;
  if (outLen_ == out_.size()) {
    if (!Push()) return kLineOther;
    if (outLen_ == out_.size()) return kLineQueueFull;
  }
  out_[outLen_++] = byte;
  return kByteOk;
}

int SerialLine::PendingOutput() {
  if (failed_ || !port_.IsOpen() || !Push()) return -LineErrorCode(kLineOther);
  const int queued = port_.TransmitQueueLength();
  return static_cast<int>(outLen_) + (queued > 0 ? queued : 0);
}

void SerialLine::FlushInput() {
  inPos_ = inLen_ = 0;
  mayHaveMore_ = true;
  if (port_.IsOpen()) port_.FlushReceive();
}

void SerialLine::FlushOutput() {
  outLen_ = 0;
  if (port_.IsOpen()) port_.FlushTransmit();
}

void SerialLine::Wait(std::uint32_t ms, bool forOutput) {
  mayHaveMore_ = true;
  if (!forOutput && inPos_ < inLen_) return;
  if (forOutput) Push();
  // The event host waits: a front end keeps handling its own events meanwhile.
  vd::EventHost* host = vd::GetEventHost();
  const int timeout = static_cast<int>(ms);
  if (failed_ || port_.Fd() < 0) {
    host->WaitForDescriptor(-1, 0, timeout);
    return;
  }
  const short wanted = forOutput ? POLLOUT : POLLIN;
  const short reported = host->WaitForDescriptor(port_.Fd(), wanted, timeout);
  // A hung-up line reports at once and keeps reporting: sleep the time instead of spinning.
  if (reported && !(reported & wanted)) host->WaitForDescriptor(-1, 0, timeout);
}

void SerialLine::Sleep(std::uint32_t ms) {
  mayHaveMore_ = true;
  vd::GetEventHost()->WaitForDescriptor(-1, 0, static_cast<int>(ms));
}

}  // namespace vd::lx
