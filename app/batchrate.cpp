/*
 * Turns reports of moved bytes into a smoothed rate, a time estimate and one line of text. Start
 * comes first, because it seeds the sample that Rate indexes; BeginFile and Moved then update the
 * counters, and the queries derive their answers from those and the clock at each call. Times are
 * 32-bit milliseconds compared by unsigned subtraction, so a wrap of the counter between two
 * readings does no harm.
 */
#include "app/batchrate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

void BatchRate::Start(std::uint32_t files, std::optional<std::uint64_t> bytes) {
  files_ = files;
  index_ = 0;
  notBegun_ = bytes;
  currentSize_ = currentMoved_ = moved_ = 0;
  startMs_ = lastMoveMs_ = TimerCount();
  // The zero sample keeps the deque from being empty and lets the first block count in full.
  samples_.assign(1, Sample{startMs_, 0});
}

void BatchRate::BeginFile(std::uint32_t index, std::uint64_t size) {
  // A retry must not take the file's size off notBegun_ a second time.
  if (index != index_) {
    index_ = index;
    currentSize_ = size;
    // Clamped, since sizes adding up to more than the announced total would wrap below zero.
    if (notBegun_) *notBegun_ -= std::min(*notBegun_, size);
  }
  currentMoved_ = 0;
}

void BatchRate::Moved(std::uint64_t bytes) {
  // An empty report must not push back the stall time.
  if (bytes == 0) return;
  const std::uint32_t now = TimerCount();
  moved_ += bytes;
  currentMoved_ += bytes;
  lastMoveMs_ = now;
  samples_.push_back(Sample{now, moved_});
  Prune(now);
}

// Keeps one sample at or before the window's start, and those after it.
void BatchRate::Prune(std::uint32_t now) {
  while (samples_.size() > 1 && now - samples_[1].ms >= kWindowMs) samples_.pop_front();
}

bool BatchRate::Stalled() const { return TimerCount() - lastMoveMs_ >= kStallMs; }

std::optional<double> BatchRate::Rate() const {
  const std::uint32_t now = TimerCount();
  if (now - startMs_ < kFirstMs || Stalled()) return std::nullopt;
  // The oldest sample still inside the window, or the last one before it.
  std::size_t base = 0;
  while (base + 1 < samples_.size() && now - samples_[base + 1].ms >= kWindowMs) ++base;
  // The span can exceed the window: with samples at 0, 3000 and 6000 ms and now 8500, the base is
  // 3000 and the span 5500.
  const std::uint32_t span = now - samples_[base].ms;
  const std::uint64_t bytes = moved_ - samples_[base].bytes;
  // Never returning a zero rate keeps the division in SecondsLeft valid.
  if (span == 0 || bytes == 0) return std::nullopt;
  return static_cast<double>(bytes) * 1000.0 / span;
}

std::optional<std::uint64_t> BatchRate::SecondsLeft() const {
  const std::optional<double> rate = Rate();
  if (!rate || !notBegun_) return std::nullopt;
  // A file that delivers more than its stated size leaves 0, not a wrapped difference.
  const std::uint64_t left = *notBegun_ + (currentSize_ - std::min(currentSize_, currentMoved_));
  return static_cast<std::uint64_t>(std::ceil(static_cast<double>(left) / *rate));
}

std::string BatchRate::Text() const {
  if (index_ == 0) return {};
  std::string text = res::FormatString(res::IDS_FILES_DONE, std::to_string(index_), std::to_string(files_));
  if (Stalled()) return text + ", stalled";
  if (const std::optional<double> rate = Rate()) {
    text += ", " + FormatRate(*rate);
    if (const std::optional<std::uint64_t> left = SecondsLeft()) text += ", " + FormatTimeLeft(*left) + " left";
  }
  return text;
}

std::string FormatTimeLeft(std::uint64_t seconds) {
  char buffer[48];
  if (seconds < 3600)
    std::snprintf(buffer, sizeof buffer, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  else
    std::snprintf(buffer, sizeof buffer, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
  return buffer;
}

// 5734 bytes per second is 55.996 tenths, rounded to 56 and printed as "5.6 KB/s".
std::string FormatRate(double bytesPerSecond) {
  // In whole tenths, so that the locale's decimal sign plays no part.
  const auto tenths = static_cast<unsigned long long>(std::llround(bytesPerSecond * 10.0 / 1024.0));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " KB/s";
}

}  // namespace vd
