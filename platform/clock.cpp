/*
 * Serves TimerCount from the clock installed with SetClock, or from a process-wide steady clock
 * that is created on first use when none is installed.
 */
#include "platform/clock.h"

#include <chrono>

namespace vd {
namespace {

SteadyClock& Steady() {
  static SteadyClock* clock = new SteadyClock;  // never destroyed
  return *clock;
}

Clock* g_clock = nullptr;

}  // namespace

std::uint32_t SteadyClock::Milliseconds() {
  using namespace std::chrono;
  // Set by the first call, so readings start at about 0.
  static const steady_clock::time_point start = steady_clock::now();
  auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
  // Keeps the low 32 bits: 4294967297 ms reads as 1.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

std::uint32_t FakeClock::Milliseconds() {
  ++readings_;
  std::uint32_t value = now_;
  now_ += step_;
  return value;
}

std::uint32_t TimerCount() { return (g_clock != nullptr ? *g_clock : Steady()).Milliseconds(); }

void SetClock(Clock* clock) { g_clock = clock; }

Clock* GetClock() { return g_clock != nullptr ? g_clock : &Steady(); }

}  // namespace vd
