// An event host for tests. Each pump pass is counted, runs the actions
// scripted for that pass (for example "press Cancel" on the 5th pass, or
// "advance the fake clock" on every pass) and then dispatches one message of
// the platform queue, as PlainEventHost does. Busy-cursor changes, cursor
// shapes, clipboard writes, invalidated areas and window changes are
// recorded; UpdateWindow paints the window at once on the host's own
// RecordingSurface (Screen()), so a test sees what a window drew.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/eventhost.h"
#include "platform/recording_surface.h"

namespace vd {

class ScriptedEventHost : public EventHost {
 public:
  using Action = std::function<void()>;

  void PumpOnce() override;
  void ShowBusyCursor(bool busy) override;
  bool SetClipboardText(const std::string& text) override;
  std::optional<std::string> GetClipboardText() override { return clipboard_; }
  void InvalidateWindow(HWND hwnd, const RECT& rect, bool erase) override;
  void UpdateWindow(HWND hwnd) override;
  void WindowChanged(HWND hwnd, WindowChange what) override;
  void ShowCursorShape(UINT id) override { cursorShapes_.push_back(id); }
  // GetDC draws on Screen(); pixels can be scrolled (recorded in Scrolls()).
  Surface* AcquireWindowSurface(HWND) override { return &screen_; }
  bool ScrollWindowPixels(HWND hwnd, int dx, int dy, const RECT& area) override;

  struct Invalidation {
    HWND hwnd;
    RECT rect;
    bool erase;
  };
  struct Scroll {
    HWND hwnd;
    int dx;
    int dy;
    RECT area;
  };
  struct Change {
    HWND hwnd;
    WindowChange what;
    friend bool operator==(const Change&, const Change&) = default;
  };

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
  const std::vector<Invalidation>& Invalidations() const { return invalidations_; }
  const std::vector<Change>& Changes() const { return changes_; }
  const std::vector<UINT>& CursorShapes() const { return cursorShapes_; }
  const std::vector<Scroll>& Scrolls() const { return scrolls_; }
  // Makes ScrollWindowPixels refuse, as a host that cannot move pixels.
  void SetCanScroll(bool can) { canScroll_ = can; }
  // Windows painted by UpdateWindow, in order.
  const std::vector<HWND>& Updates() const { return updates_; }
  // The surface UpdateWindow paints on.
  RecordingSurface& Screen() { return screen_; }
  // Forgets everything recorded (not the script, not the clipboard).
  void ClearRecords();

 private:
  unsigned pumps_ = 0;
  unsigned dispatched_ = 0;
  bool busy_ = false;
  bool clipboardFails_ = false;
  std::vector<bool> busyChanges_;
  std::vector<std::string> clipboardWrites_;
  std::vector<Invalidation> invalidations_;
  std::vector<Change> changes_;
  std::vector<UINT> cursorShapes_;
  std::vector<Scroll> scrolls_;
  bool canScroll_ = true;
  std::vector<HWND> updates_;
  RecordingSurface screen_;
  std::optional<std::string> clipboard_;
  std::multimap<unsigned, Action> actions_;
  Action every_;
};

}  // namespace vd
