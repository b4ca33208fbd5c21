/*
 * Closes owned descriptors and repeats reads and writes that came up short or were interrupted by
 * a signal.
 */
#include "platform/fd.h"

#include <unistd.h>

#include <cerrno>

namespace vd {

bool UniqueFd::Close() {
  if (fd_ < 0) return true;
  // Forgotten before close, even if that fails, so this object never closes a number the system
  // may have handed out again.
  const int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0;
}

long ReadFull(int fd, void* buffer, std::size_t n) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, bytes + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<long>(got);
}

bool WriteFull(int fd, const void* buffer, std::size_t n) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  while (n > 0) {
    const ssize_t w = ::write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, or the loop could repeat forever.
    if (w <= 0) return false;
    bytes += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace vd
