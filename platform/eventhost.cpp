/*
 * Passes cursor, clipboard and message pump calls on to the installed event host, or to a built-in
 * one when none is set. The host is looked up on each call, so a new one takes effect at once. The
 * busy count and cursor shape live here, not in the host, and outlast a change of host.
 */
#include "platform/eventhost.h"

#include <poll.h>

#include "platform/queue.h"

namespace vd {
namespace {

PlainEventHost& BuiltIn() {
  static PlainEventHost* host = new PlainEventHost;  // never destroyed: usable from static destructors
  return *host;
}

EventHost* g_host = nullptr;
int g_busy = 0;
UINT g_cursor = IDC_ARROW;

}  // namespace

short EventHost::WaitForDescriptor(int fd, short events, int ms) {
  if (fd < 0) {
    // With no descriptors, poll serves as a plain sleep.
    poll(nullptr, 0, ms);
    return 0;
  }
  pollfd p{fd, events, 0};
  // A timeout and a failed poll, such as one ended by a signal, both answer 0.
  return poll(&p, 1, ms) > 0 ? p.revents : 0;
}

void PlainEventHost::PumpOnce() { DispatchOneMessage(); }

bool PlainEventHost::SetClipboardText(const std::string& text) {
  clipboard_ = text;
  return true;
}

void SetEventHost(EventHost* host) { g_host = host; }

EventHost* GetEventHost() { return g_host != nullptr ? g_host : &BuiltIn(); }

void PumpMessageLoopOnce() { GetEventHost()->PumpOnce(); }

bool PumpPassMayFindWork(HWND ignoredWindow, UINT ignoredTimer) {
  return GetEventHost()->OwnEventsNeedPumping() || TimeUntilNextMessageExcept(ignoredWindow, ignoredTimer) == 0;
}

void BeginBusyCursor() {
  if (++g_busy == 1) GetEventHost()->ShowBusyCursor(true);
}

void EndBusyCursor() {
  // Below 0, the next BeginBusyCursor would reach 0 instead of 1 and show nothing.
  if (g_busy <= 0) return;
  if (--g_busy == 0) GetEventHost()->ShowBusyCursor(false);
}

int BusyCursorCount() { return g_busy; }

UINT SetCursor(UINT id) {
  UINT old = g_cursor;
  g_cursor = id;
  if (old != id) GetEventHost()->ShowCursorShape(id);
  return old;
}

UINT GetCursor() { return g_cursor; }

void NotifyWindowChanged(HWND hwnd, WindowChange what) { GetEventHost()->WindowChanged(hwnd, what); }

bool SetClipboardText(const std::string& text) { return GetEventHost()->SetClipboardText(text); }

std::optional<std::string> GetClipboardText() { return GetEventHost()->GetClipboardText(); }

}  // namespace vd
