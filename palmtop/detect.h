// Finding the palmtop: which serial ports can be opened, and trying every speed on
// every such port until a palmtop answers a probe.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vd {

class CHPLink;

// The speeds detection tries, in the order it tries them.
inline constexpr std::array<unsigned, 7> kDetectSpeeds = {57600, 38400, 19200, 9600, 4800, 2400, 1200};

// The ports among first..last (1 = COM1) that can be opened now; each is closed again at once.
std::vector<int> AvailablePorts(int first = 1, int last = 4);

// Tries each speed of kDetectSpeeds on each of `ports` in turn (all ports at 57600 first,
// then all at 38400, ...). Before each probe `beforeProbe(port, speed)` runs (to show what
// is being tested and let the user cancel); after each probe that found nothing,
// `stopRequested()` is asked and a true answer ends the search. Either function may be empty.
// Returns the port-and-speed value of the first combination that answered, or 0.
std::uint32_t DetectPalmtop(CHPLink& link, const std::vector<int>& ports,
                            const std::function<void(int port, unsigned speed)>& beforeProbe,
                            const std::function<bool()>& stopRequested);

}  // namespace vd
