// The event host: what the front end lends the platform layer. It runs one
// pass of the application's message loop, shows the busy cursor and holds
// the clipboard. The Qt front end installs its own host; the command-line
// tools and the emulator use PlainEventHost; tests use ScriptedEventHost
// (platform/scripted_host.h).
//
// The platform's own message queue and window timers are in
// platform/queue.h; a host's PumpOnce dispatches from that queue (and, for a
// GUI host, from its own event loop). A caller that must wait blocks in the
// host's WaitForDescriptor no longer than TimeUntilNextMessage() and then
// pumps.
//
// A host with an event loop of its own (the Qt front end):
// - PumpOnce processes its own pending events once, without waiting, and
//   dispatches one message of the platform queue (DispatchOneMessage);
// - while its loop runs normally it keeps the platform queue flowing: on
//   QueueChanged it arms a single-shot timer for TimeUntilNextMessage() (none
//   when -1) and, when that fires, dispatches what waits and arms again;
// - it paints a window on UpdateWindow and after InvalidateWindow by calling
//   PaintWindow (platform/paint.h) with a surface of its own, and reflects
//   WindowChanged (enable state, focus, capture, caret, scroll bars) and
//   ShowCursorShape in what it shows;
// - WaitForDescriptor runs its own loop until the descriptor is ready, the
//   time is up or one of its own events was processed, so a waiting caller
//   stays responsive without waking up to pump.
#pragma once

#include <optional>
#include <string>

#include "platform/queue.h"
#include "platform/types.h"

namespace vd {

class Surface;

// What changed about a window, for EventHost::WindowChanged.
enum class WindowChange {
  Enabled,     // EnableWindow changed the state
  Geometry,    // MoveWindow
  Focus,       // the window gained or lost the keyboard focus
  Capture,     // the window took or lost the mouse capture
  Caret,       // the caret (platform/caret.h) of the window changed
  ScrollBars,  // a scroll bar (platform/scrollbar.h) of the window changed
  Destroyed,   // the window is gone
};

// Standard cursor shapes; other numbers are cursor resources of the program.
inline constexpr UINT IDC_ARROW = 32512;
inline constexpr UINT IDC_IBEAM = 32513;
inline constexpr UINT IDC_WAIT = 32514;

class EventHost {
 public:
  virtual ~EventHost() = default;

  // One pass of the application's message loop: fetch, translate and
  // dispatch at most one waiting message. Never blocks.
  virtual void PumpOnce() = 0;

  // Shows the busy (hourglass) cursor, or the normal cursor again.
  virtual void ShowBusyCursor(bool busy) = 0;

  // The clipboard as plain text: bytes in the Windows ANSI character set
  // (code page 1252) with CR LF line ends, without the terminating NUL.
  // SetClipboardText answers false when the clipboard could not be set.
  virtual bool SetClipboardText(const std::string& text) = 0;
  // The clipboard's plain text, or nothing when it holds none.
  virtual std::optional<std::string> GetClipboardText() = 0;

  // Called after a message was posted or a timer set or stopped, so a host
  // with a loop of its own can arm its wake-up for TimeUntilNextMessage().
  virtual void QueueChanged() {}

  // Waits until descriptor `fd` reports one of the poll(2) `events` (fd < 0: no
  // descriptor) or `ms` milliseconds have passed; a host with events of its own
  // may also end the wait when one of those arrived, after processing it. Answers
  // what the descriptor reported (poll's revents), 0 when it did not. Platform
  // messages are not dispatched meanwhile: the caller pumps for them. The
  // default polls the descriptor alone.
  virtual short WaitForDescriptor(int fd, short events, int ms);

  // Whether the host has events of its own (a window system's input) that
  // WaitForDescriptor does not process. Without them a pump pass does nothing
  // while the platform queue is empty, so a caller that waits need not wake up
  // only to pump.
  virtual bool OwnEventsNeedPumping() const { return true; }

  // Called when part of a window needs painting (InvalidateRect).
  virtual void InvalidateWindow(HWND /*hwnd*/, const RECT& /*rect*/, bool /*erase*/) {}

  // Asked to paint the window's update region now (UpdateWindow): a host
  // that draws calls PaintWindow (platform/paint.h) with its surface.
  virtual void UpdateWindow(HWND /*hwnd*/) {}

  // Called after the platform changed the state of a window that a front
  // end shows (its enable state, place, focus, capture, caret, scroll bars).
  virtual void WindowChanged(HWND /*hwnd*/, WindowChange /*what*/) {}

  // Shows the mouse cursor `id` (IDC_* or a cursor resource number). The
  // busy cursor, while shown, stays in front of it.
  virtual void ShowCursorShape(UINT /*id*/) {}

  // A surface that draws straight onto the window's client area outside of
  // painting (GetDC), or nullptr when the host has none; handed back with
  // ReleaseWindowSurface.
  virtual Surface* AcquireWindowSurface(HWND /*hwnd*/) { return nullptr; }
  virtual void ReleaseWindowSurface(HWND /*hwnd*/, Surface* /*surface*/) {}

  // Moves the pixels of `area` (client coordinates) of the window by dx, dy.
  // Answers false when the host cannot; the platform then has the whole area
  // repainted instead of only the uncovered strip.
  virtual bool ScrollWindowPixels(HWND /*hwnd*/, int /*dx*/, int /*dy*/, const RECT& /*area*/) { return false; }
};

// A host without a user interface: a pump pass dispatches one message of the
// platform queue; the busy cursor is only noted; the clipboard is a string
// held in the process.
class PlainEventHost : public EventHost {
 public:
  void PumpOnce() override;
  bool OwnEventsNeedPumping() const override { return false; }
  void ShowBusyCursor(bool busy) override { busy_ = busy; }
  bool SetClipboardText(const std::string& text) override;
  std::optional<std::string> GetClipboardText() override { return clipboard_; }

  bool BusyCursorShown() const { return busy_; }

 private:
  bool busy_ = false;
  std::optional<std::string> clipboard_;
};

// Installs the host for the whole process (nullptr: back to the built-in
// PlainEventHost). The caller keeps ownership.
void SetEventHost(EventHost* host);
// The installed host, never nullptr.
EventHost* GetEventHost();

// One pass of the application's message loop through the installed host.
void PumpMessageLoopOnce();
// Whether a pump pass may find something to do now that a wait in
// WaitForDescriptor would leave undone: the installed host has events of its
// own that need pumping, or a message of the platform queue waits (a timer is
// due). A tick of timer `ignoredTimer` of `ignoredWindow`, which the caller
// discards itself, does not count.
bool PumpPassMayFindWork(HWND ignoredWindow = 0, UINT ignoredTimer = 0);

// Nested busy periods: the busy cursor is shown when the count goes from 0 to
// 1 and hidden when it comes back to 0. EndBusyCursor at 0 does nothing.
void BeginBusyCursor();
void EndBusyCursor();
int BusyCursorCount();

// The busy cursor for the life of a scope.
class BusyCursorScope {
 public:
  BusyCursorScope() { BeginBusyCursor(); }
  ~BusyCursorScope() { EndBusyCursor(); }
  BusyCursorScope(const BusyCursorScope&) = delete;
  BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};

// The mouse cursor shape (IDC_ARROW at first); answers the shape before.
UINT SetCursor(UINT id);
UINT GetCursor();

// Tells the installed host that something about `hwnd` changed.
void NotifyWindowChanged(HWND hwnd, WindowChange what);

// The clipboard through the installed host.
bool SetClipboardText(const std::string& text);
std::optional<std::string> GetClipboardText();

// Installs a host for the life of a scope and restores the previous one.
class ScopedEventHost {
 public:
  explicit ScopedEventHost(EventHost& host) : previous_(GetEventHost()) { SetEventHost(&host); }
  ~ScopedEventHost() { SetEventHost(previous_); }
  ScopedEventHost(const ScopedEventHost&) = delete;
  ScopedEventHost& operator=(const ScopedEventHost&) = delete;

 private:
  EventHost* previous_;
};

}  // namespace vd
