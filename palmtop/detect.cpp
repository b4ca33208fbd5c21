/*
 * Lists the serial ports that can be opened, and searches given ports for a palmtop that answers a
 * probe.
 */
#include "palmtop/detect.h"

#include "palmtop/hplink.h"
#include "platform/serial.h"

namespace vd {

std::vector<int> AvailablePorts(int first, int last) {
  std::vector<int> ports;
  for (int port = first; port <= last; ++port) {
    SerialPort probe;
    if (probe.Open(port) == SerialOpen::Ok) ports.push_back(port);
  }
  return ports;
}

// The link must be disconnected, since Probe finds nothing while connected. Ports 1 and 3 are
// tried as 1 and 3 at 57600, then 1 at 38400.
std::uint32_t DetectPalmtop(CHPLink& link, const std::vector<int>& ports,
                            const std::function<void(int, unsigned)>& beforeProbe,
                            const std::function<bool()>& stopRequested) {
  for (unsigned speed : kDetectSpeeds) {
    for (int port : ports) {
      if (beforeProbe) beforeProbe(port, speed);
      const std::uint32_t value = MakePortAndSpeed(static_cast<unsigned>(port), speed);
      if (link.Probe(value)) return value;
      if (stopRequested && stopRequested()) return 0;
    }
  }
  return 0;
}

}  // namespace vd
