/*
 * Turns a drive's byte counts into status line figures, with an unknown total counted as 0.
 */
#include "view/pane.h"

namespace vd {

float CapacityMb(const DriveSpace& space) {
  return static_cast<float>(static_cast<double>(space.totalBytes.value_or(0)) / 1048576.0);
}

int PercentFree(const DriveSpace& space) {
  const std::uint64_t total = space.totalBytes.value_or(0);
  // Totals below 100 bytes give 0, as the divisor would be zero.
  return total / 100 ? static_cast<int>(space.freeBytes / (total / 100)) : 0;
}

float FreeKb(const DriveSpace& space) { return static_cast<float>(space.freeBytes) / 1024.0f; }

}  // namespace vd
