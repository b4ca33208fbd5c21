// The link's byte line over a platform serial port, with small receive and transmit
// buffers so that a frame costs a few system calls rather than one per byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/byteline.h"
#include "platform/serial.h"

namespace vd::lx {

// Results of opening and closing the port (the values of the link's internal codes).
enum class PortResult : int { kPortOk = 0, kPortFailed = 6, kPortInUse = 7 };
using enum PortResult;

class SerialLine final : public ByteLine {
 public:
  // Transmit queue size of the link (at least 2080 bytes).
  static constexpr std::size_t kQueueSize = 2080;

  // Opens COM(portIndex + 1) at `speed`: kPortOk, kPortInUse or kPortFailed.
  PortResult Open(int portIndex, unsigned speed);
  // Opens a device path directly (tests and tools).
  PortResult OpenDevice(const std::string& path, unsigned speed);
  // Stops, flushes both queues, lowers DTR and closes: kPortOk or kPortFailed.
  PortResult Close();
  bool IsOpen() const { return port_.IsOpen(); }

  ByteResult ReadByte(std::uint8_t* out) override;
  ByteResult WriteByte(std::uint8_t byte) override;
  int PendingOutput() override;
  void FlushInput() override;
  void FlushOutput() override;
  void Wait(std::uint32_t ms, bool forOutput) override;
  void Sleep(std::uint32_t ms) override;

 private:
  PortResult Configure(unsigned speed);
  bool Push();  // hands buffered output to the port; false when the line failed
  ByteResult TakeError();

  vd::SerialPort port_;
  std::array<std::uint8_t, 512> in_{};
  std::size_t inPos_ = 0, inLen_ = 0;
  std::array<std::uint8_t, kQueueSize> out_{};
  std::size_t outLen_ = 0;
  bool failed_ = false;
  bool mayHaveMore_ = true;  // false after a read that took all there was, until the next wait
};

}  // namespace vd::lx
