// An event host for tests. Each pump pass is counted, runs the actions
// scripted for that pass (for example "press Cancel" on the 5th pass, or
// "advance the fake clock" on every pass) and then dispatches one message of
// the platform queue, as PlainEventHost does. Busy-cursor changes and
// clipboard writes are recorded.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/eventhost.h"

namespace vd {

class ScriptedEventHost : public EventHost {
public:
    using Action = std::function<void()>;

    void PumpOnce() override;
    void ShowBusyCursor(bool busy) override;
    bool SetClipboardText(const std::string& text) override;
    std::optional<std::string> GetClipboardText() override { return clipboard_; }

    // Runs `action` on pump pass `n` (counted from 1), before the dispatch.
    void OnPump(unsigned n, Action action);
    // Runs `action` on every pump pass, before the scripted ones.
    void OnEveryPump(Action action) { every_ = std::move(action); }
    // Makes the next clipboard writes fail (SetClipboardText answers false).
    void SetClipboardFails(bool fails) { clipboardFails_ = fails; }
    // Puts text on the clipboard as another program would (not recorded).
    void PutClipboard(std::optional<std::string> text) { clipboard_ = std::move(text); }

    unsigned Pumps() const { return pumps_; }
    // Number of messages the pump passes dispatched.
    unsigned Dispatched() const { return dispatched_; }
    bool BusyCursorShown() const { return busy_; }
    // Every change of the busy cursor, in order (true = shown).
    const std::vector<bool>& BusyChanges() const { return busyChanges_; }
    // Every text handed to SetClipboardText, in order.
    const std::vector<std::string>& ClipboardWrites() const { return clipboardWrites_; }

private:
    unsigned pumps_ = 0;
    unsigned dispatched_ = 0;
    bool busy_ = false;
    bool clipboardFails_ = false;
    std::vector<bool> busyChanges_;
    std::vector<std::string> clipboardWrites_;
    std::optional<std::string> clipboard_;
    std::multimap<unsigned, Action> actions_;
    Action every_;
};

}  // namespace vd
