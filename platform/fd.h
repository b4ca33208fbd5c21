// A file descriptor owner and read/write helpers that carry on after a signal and after
// short counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace vd {

// Owns one descriptor (-1: none) and closes it when it goes out of scope.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  explicit operator bool() const { return Valid(); }
  // Closes the descriptor now; false when close() reported an error (a write that did not
  // reach the file). Closing nothing succeeds.
  bool Close();

 private:
  int fd_;
};

// Reads up to `n` bytes, stopping early only at the end of the file: the count read, or -1
// on an error.
long ReadFull(int fd, void* buffer, std::size_t n);
// Writes all `n` bytes; false on an error.
bool WriteFull(int fd, const void* buffer, std::size_t n);

}  // namespace vd
