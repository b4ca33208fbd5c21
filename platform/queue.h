// The platform's message queue and window timers.
//
// Posted messages wait in one first-in first-out queue. Window timers live in
// a table; whenever the queue is looked at, every timer that is due puts one
// WM_TIMER (wParam = timer id, lParam 0) at the end of the queue, unless a tick
// of that timer is still waiting (ticks do not pile up), and is due again one
// period later. Due times come from TimerCount() (platform/clock.h), so a fake
// clock drives them in tests. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace vd {

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::uint32_t time = 0;  // TimerCount() when posted or when the timer fell due
};

inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;

// Puts a message at the end of the queue. False when `hwnd` is not a window.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Looks for the first waiting message for `hwnd` (0: any window) with a
// number in min..max (both 0: any number). Copies it into `msg` and, with
// PM_REMOVE, takes it off the queue. Never blocks; false when none waits.
bool PeekMessage(MSG& msg, HWND hwnd, UINT min, UINT max, UINT remove);

// Sends the message to its window (0 when the window is gone).
LRESULT DispatchMessage(const MSG& msg);

// Takes the first waiting message off the queue and dispatches it. False
// when none was waiting.
bool DispatchOneMessage();

// Starts (or restarts) timer `id` of `hwnd` with a period of `ms` (at least
// 1, at most 0x7FFFFFFF). Answers `id`, or 0 when `hwnd` is not a window or `id` is 0.
UINT SetTimer(HWND hwnd, UINT id, UINT ms);
// Stops a timer and removes its waiting ticks. False when there was none.
bool KillTimer(HWND hwnd, UINT id);

// Milliseconds until a message will be waiting: 0 when one waits or a timer
// is due, the time to the next timer otherwise, -1 when the queue is empty
// and no timer runs. Fits poll()'s time-out argument.
int TimeUntilNextMessage();
// The same, leaving out timer `id` of `hwnd` and its waiting tick (for a
// caller that discards that timer's ticks itself).
int TimeUntilNextMessageExcept(HWND hwnd, UINT id);

// Drops every waiting message and every timer of `hwnd` (DestroyWindow
// does this for the window it destroys).
void ForgetWindowMessages(HWND hwnd);

// Number of messages waiting now (after due timers are collected).
std::size_t QueuedMessageCount();

}  // namespace vd
