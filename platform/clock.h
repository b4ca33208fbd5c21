// The millisecond clock (TimerCount): milliseconds since the start of the
// process from a monotonic clock, as a 32-bit value that wraps after about
// 49.7 days. All time-outs and window timers read it.
//
// Tests install a FakeClock with SetClock and move time by hand.
#pragma once

#include <cstdint>

namespace vd {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed start, modulo 2^32.
  virtual std::uint32_t Milliseconds() = 0;
};

// The system's monotonic clock, counted from the first reading in the process.
class SteadyClock final : public Clock {
 public:
  std::uint32_t Milliseconds() override;
};

// A clock that moves only when told to. Every reading first returns the
// current value and then advances it by the auto-advance step (0 by
// default), so a wait loop under test reaches its deadline by itself.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::uint32_t start = 0) : now_(start) {}
  std::uint32_t Milliseconds() override;

  void Set(std::uint32_t ms) { now_ = ms; }
  void Advance(std::uint32_t ms) { now_ += ms; }
  void SetAutoAdvance(std::uint32_t msPerReading) { step_ = msPerReading; }
  // The current value, without counting as a reading and without advancing.
  std::uint32_t Now() const { return now_; }
  // How many times Milliseconds() has been called.
  std::uint64_t Readings() const { return readings_; }

 private:
  std::uint32_t now_;
  std::uint32_t step_ = 0;
  std::uint64_t readings_ = 0;
};

// Milliseconds from the installed clock (the steady clock when none is set).
std::uint32_t TimerCount();

// Installs `clock` for every later reading; nullptr restores the steady
// clock. The caller keeps ownership and must keep it alive while installed.
void SetClock(Clock* clock);
Clock* GetClock();

// Installs a clock for the life of a scope and restores the previous one.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) : previous_(GetClock()) { SetClock(&clock); }
  ~ScopedClock() { SetClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace vd
