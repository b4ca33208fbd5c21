// BatchRate: what the main window's status line shows while a copy, move, backup or
// restore runs: "12 of 40 file(s), 5.6 KB/s, 1:20 left".
//
// The run tells it the files and bytes to do, each file as it begins and each block as it
// is moved; the millisecond clock (TimerCount) gives the time. The rate is taken over the
// last five seconds, so it follows a line that speeds up or slows down; it is shown once
// the run has gone on for two seconds and bytes were moved in that window. A run that
// has moved nothing for five seconds shows "stalled" instead of the rate. The time left
// is the bytes still to do (the files not begun, the rest of the current one) at that
// rate, rounded up to whole seconds, as m:ss or h:mm:ss; it is shown only when the
// batch's bytes are known. 1 KB = 1024 bytes; the rate has one decimal.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace vd {

class BatchRate {
 public:
  static constexpr std::uint32_t kWindowMs = 5000;  // the rate is taken over this span
  static constexpr std::uint32_t kFirstMs = 2000;   // nothing is shown before this
  static constexpr std::uint32_t kStallMs = 5000;   // no bytes for this long: stalled

  // A new batch of `files` files; `bytes` of them in all, when known.
  void Start(std::uint32_t files, std::optional<std::uint64_t> bytes);
  // File `index` (from 1) of `size` bytes begins; the same index again is a retry of it.
  // What was not moved of the file before it was skipped, so it is no longer to do.
  void BeginFile(std::uint32_t index, std::uint64_t size);
  // `bytes` more were moved.
  void Moved(std::uint64_t bytes);

  // Bytes per second over the window; nothing before enough is known or while stalled.
  std::optional<double> Rate() const;
  bool Stalled() const;
  // Whole seconds until the batch is done at the current rate.
  std::optional<std::uint64_t> SecondsLeft() const;
  // The status-line text; empty before the first file.
  std::string Text() const;

 private:
  struct Sample {
    std::uint32_t ms;
    std::uint64_t bytes;  // moved since the start
  };
  void Prune(std::uint32_t now);

  std::uint32_t files_ = 0;
  std::uint32_t index_ = 0;  // the current file; 0 before the first
  std::optional<std::uint64_t> notBegun_;
  std::uint64_t currentSize_ = 0, currentMoved_ = 0;
  std::uint64_t moved_ = 0;
  std::uint32_t startMs_ = 0, lastMoveMs_ = 0;
  std::deque<Sample> samples_;
};

// "m:ss" below an hour, "h:mm:ss" from an hour on.
std::string FormatTimeLeft(std::uint64_t seconds);
// Bytes per second in KB/s (1024 bytes) with one decimal: "5.6 KB/s".
std::string FormatRate(double bytesPerSecond);

}  // namespace vd
