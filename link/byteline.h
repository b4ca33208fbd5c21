// The byte line under the link: one serial port seen byte by byte, never blocking except
// in Wait. The link's real line is a serial port (serial_line.cpp); tests use a scripted one.
#pragma once

#include <cstdint>

namespace vd::lx {

// Result codes of the byte operations (the link's internal codes).
enum class ByteResult : int {
  kByteOk = 0,
  kByteNone = 1,  // nothing to read / time-out
  kLineFraming = 2,
  kLineOverrun = 3,
  kLineParity = 4,
  kLineQueueFull = 5,  // receive overflow or transmit queue full
  kLineOther = 6,
};
using enum ByteResult;

// The code of a line error as PendingOutput reports it (negated).
constexpr int LineErrorCode(ByteResult r) { return static_cast<int>(r); }

class ByteLine {
 public:
  virtual ~ByteLine() = default;
  // Takes one received byte if one is waiting: kByteOk with *out set, kByteNone, or a line error.
  virtual ByteResult ReadByte(std::uint8_t* out) = 0;
  // Queues one byte for sending: kByteOk, kLineQueueFull when the queue is full, or a line error.
  virtual ByteResult WriteByte(std::uint8_t byte) = 0;
  // Bytes still waiting to be sent, or minus a line error code.
  virtual int PendingOutput() = 0;
  virtual void FlushInput() = 0;
  virtual void FlushOutput() = 0;
  // Sleeps at most `ms` milliseconds, returning early when a byte can be read (or, with
  // `forOutput`, when a byte can be written), or after the front end handled an event of
  // its own (see vd::EventHost::WaitForDescriptor).
  virtual void Wait(std::uint32_t ms, bool forOutput) = 0;
  // Sleeps about `ms` milliseconds whatever arrives meanwhile (the link sleeps so while it
  // knows that more bytes are on their way than have come); a line may return earlier, as
  // after an event of the front end's own.
  virtual void Sleep(std::uint32_t ms) { Wait(ms, false); }
};

}  // namespace vd::lx
