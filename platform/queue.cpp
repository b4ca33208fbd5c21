/*
 * Keeps posted messages and window timers in one process-wide state and turns due timers into
 * WM_TIMER messages. No thread or signal drives the timers: peeking, counting and computing the
 * wait time first call CollectDueTimers, which appends the ticks behind what already waits.
 * Posting a message and setting or killing a timer also notify the event host, since they can
 * change how long it may wait. Nothing here locks, so all calls must come from one thread.
 */
#include "platform/queue.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/eventhost.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd {
namespace {

// The pair of hwnd and id identifies a timer; `due` is a TimerCount() value that may wrap around.
struct Timer {
  HWND hwnd;
  UINT id;
  UINT period;
  std::uint32_t due;
};

struct State {
  std::deque<MSG> queue;
  std::vector<Timer> timers;
};

// Never deleted, so the state stays usable while static objects are destroyed at exit.
State& S() {
  static State* state = new State;
  return *state;
}

// Signed distance from `now` to `due`, wrap-around safe.
std::int32_t Until(std::uint32_t due, std::uint32_t now) { return static_cast<std::int32_t>(due - now); }

bool TickWaiting(const State& s, const Timer& t) {
  return std::any_of(s.queue.begin(), s.queue.end(),
                     [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == t.hwnd && m.wParam == t.id; });
}

// Puts a tick of every timer due at `now` at the end of the queue, earliest first.
void CollectDueTimers(std::uint32_t now) {
  State& s = S();
  // The pointers into s.timers hold because the loops below change the queue and the due times but
  // never add or remove a timer.
  std::vector<Timer*> due;
  for (Timer& t : s.timers) {
    if (Until(t.due, now) <= 0) due.push_back(&t);
  }
  std::stable_sort(due.begin(), due.end(),
                   [&](const Timer* a, const Timer* b) { return Until(a->due, now) < Until(b->due, now); });
  for (Timer* t : due) {
    if (!TickWaiting(s, *t)) s.queue.push_back(MSG{t->hwnd, WM_TIMER, t->id, 0, now});
    // Counts from `now`, not from the old due time, so missed periods are skipped: with period
    // 100, due 1000 and now 1350, one tick is queued and the next is due at 1450. This also
    // happens when a tick still waits.
    t->due = now + t->period;
  }
}

bool Matches(const MSG& m, HWND hwnd, UINT min, UINT max) {
  if (hwnd != 0 && m.hwnd != hwnd) return false;
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

void TellHost() { GetEventHost()->QueueChanged(); }

}  // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hwnd)) return false;
  S().queue.push_back(MSG{hwnd, message, wParam, lParam, TimerCount()});
  TellHost();
  return true;
}

bool PeekMessage(MSG& msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  CollectDueTimers(TimerCount());
  auto& queue = S().queue;
  auto it = std::find_if(queue.begin(), queue.end(), [&](const MSG& m) { return Matches(m, hwnd, min, max); });
  if (it == queue.end()) return false;
  msg = *it;
  if (remove & PM_REMOVE) queue.erase(it);
  return true;
}

LRESULT DispatchMessage(const MSG& msg) { return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam); }

// The message is off the queue before its handler runs, so the handler may itself post, peek or
// destroy the window.
bool DispatchOneMessage() {
  MSG msg;
  if (!PeekMessage(msg, 0, 0, 0, PM_REMOVE)) return false;
  DispatchMessage(msg);
  return true;
}

UINT SetTimer(HWND hwnd, UINT id, UINT ms) {
  if (id == 0 || !IsWindow(hwnd)) return 0;
  UINT period = std::clamp<UINT>(ms, 1, 0x7FFFFFFF);  // due times compare as signed distances
  std::uint32_t due = TimerCount() + period;
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  // A restart moves the due time but leaves a tick that already waits in the queue; only KillTimer
  // removes it.
  if (it != timers.end()) {
    it->period = period;
    it->due = due;
  } else {
    timers.push_back(Timer{hwnd, id, period, due});
  }
  TellHost();
  return id;
}

bool KillTimer(HWND hwnd, UINT id) {
  State& s = S();
  auto it =
      std::find_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == s.timers.end()) return false;
  s.timers.erase(it);
  // Without this the window would still get a tick queued before the timer was stopped.
  std::erase_if(s.queue, [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; });
  TellHost();
  return true;
}

int TimeUntilNextMessage() { return TimeUntilNextMessageExcept(0, 0); }

int TimeUntilNextMessageExcept(HWND hwnd, UINT id) {
  std::uint32_t now = TimerCount();
  CollectDueTimers(now);
  State& s = S();
  // With hwnd 0 nothing is left out, which is how TimeUntilNextMessage covers every message and
  // timer.
  auto left_out = [&](HWND h, UINT i) { return hwnd != 0 && h == hwnd && i == id; };
  if (std::any_of(s.queue.begin(), s.queue.end(), [&](const MSG& m) {
        return !(m.message == WM_TIMER && left_out(m.hwnd, static_cast<UINT>(m.wParam)));
      }))
    return 0;
  std::int32_t best = INT32_MAX;
  bool any = false;
  for (const Timer& t : s.timers) {
    if (left_out(t.hwnd, t.id)) continue;
    any = true;
    best = std::min(best, Until(t.due, now));
  }
  // Timers due at 1200 and 1500 with now 1150 give 50. If the left-out timer is the only one
  // running, the answer is -1, as with no timer at all.
  return any ? std::max(0, static_cast<int>(best)) : -1;
}

void ForgetWindowMessages(HWND hwnd) {
  State& s = S();
  std::erase_if(s.queue, [&](const MSG& m) { return m.hwnd == hwnd; });
  // A timer left behind would go on queueing ticks for a window that is gone.
  std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

std::size_t QueuedMessageCount() {
  CollectDueTimers(TimerCount());
  return S().queue.size();
}

}  // namespace vd
