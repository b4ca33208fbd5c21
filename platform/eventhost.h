// The event host: what the front end lends the platform layer. It runs one
// pass of the application's message loop, shows the busy cursor and holds
// the clipboard. The Qt front end installs its own host; the command-line
// tools and the emulator use PlainEventHost; tests use ScriptedEventHost
// (platform/scripted_host.h).
//
// The platform's own message queue and window timers are in
// platform/queue.h; a host's PumpOnce dispatches from that queue (and, for a
// GUI host, from its own event loop). A caller that must wait blocks in
// poll() no longer than TimeUntilNextMessage() and then pumps.
#pragma once

#include <optional>
#include <string>

#include "platform/queue.h"
#include "platform/types.h"

namespace vd {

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

    // Called when part of a window needs painting (InvalidateRect).
    virtual void InvalidateWindow(HWND /*hwnd*/, const RECT& /*rect*/, bool /*erase*/) {}
};

// A host without a user interface: a pump pass dispatches one message of the
// platform queue; the busy cursor is only noted; the clipboard is a string
// held in the process.
class PlainEventHost : public EventHost {
public:
    void PumpOnce() override;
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

// Nested busy periods: the busy cursor is shown when the count goes from 0 to
// 1 and hidden when it comes back to 0. EndBusyCursor at 0 does nothing.
void BeginBusyCursor();
void EndBusyCursor();
int BusyCursorCount();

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
