/*
 * Decides when and where a tip for a toolbar or status bar item appears, leaving the display
 * itself to the view. OnMouseMove picks the item, has the view prepare its tip and starts a timer;
 * OnTimer then shows it. Moving to another item hides the old tip first, and Cancel returns
 * everything to the state before the pointer entered.
 */
#include "app/tiptracker.h"

#include <algorithm>

#include "platform/queue.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "resources/ids.h"

namespace vd {

// A tip's position in the vector is the item number OnMouseMove expects, so slots without a tip
// must keep their place.
std::vector<TipItem> ToolbarTips(std::span<const res::ToolbarSlot> slots) {
  std::vector<TipItem> items;
  for (const res::ToolbarSlot& slot : slots) items.push_back({slot.command, slot.tip});
  return items;
}

std::vector<TipItem> StatusBarTips(std::span<const res::StatusPane> panes) {
  std::vector<TipItem> items;
  for (const res::StatusPane& pane : panes) items.push_back({0, pane.tip});
  return items;
}

// A text of 60 x 15 with an xWidth of 7 gives 69 x 22.
TipSizePx TipSize(TipSizePx text, int xWidth) { return {text.cx + xWidth + 2, text.cy + text.cy / 3 + 2}; }

POINT PlaceTip(TipBar bar, const RECT& item, const RECT& barRect, TipSizePx tip, int parentRight, int screenRight) {
  const int limit = std::min(parentRight, screenRight);
  int x = item.left;
  // Shifts the tip left to end at the limit: 80 wide at 580 with a limit of 640 moves to 560.
  if (x + tip.cx > limit) x = limit - tip.cx;
  const int y = bar == TipBar::kStatusBar ? barRect.top - 5 - tip.cy : barRect.bottom + kToolbarTipGap;
  return {x, y};
}

TipTracker::TipTracker(TipBar bar, std::vector<TipItem> items, TipView& view)
    : bar_(bar), items_(std::move(items)), view_(view) {
  timerWindow_ = CreateWindowHandle([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_TIMER && wParam == kTimerId) {
      OnTimer();
      return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  });
}

TipTracker::~TipTracker() {
  if (timerWindow_ != 0 && IsWindow(timerWindow_)) DestroyWindow(timerWindow_);
}

unsigned TipTracker::TipOf(int item) const {
  // 0 stands for no tip and also covers -1 and numbers past the end.
  return item >= 0 && static_cast<size_t>(item) < items_.size() ? items_[static_cast<size_t>(item)].tip : 0;
}

void TipTracker::StartTimer(UINT ms) { timerRunning_ = SetTimer(timerWindow_, kTimerId, ms) != 0; }

void TipTracker::StopTimer() {
  if (timerRunning_) KillTimer(timerWindow_, kTimerId);
  timerRunning_ = false;
}

void TipTracker::Hide() {
  if (!visible_) return;
  view_.HideTip();
  visible_ = false;
  if (bar_ == TipBar::kToolBar) view_.SetStatusLine(res::IDS_IDLE_MESSAGE);
}

void TipTracker::OnMouseMove(int item, bool allowed) {
  if (!allowed) {
    Cancel();
    return;
  }
  if (!tracking_) {  // the pointer enters the bar
    tracking_ = true;
    recentlyShown_ = false;
    current_ = -1;
  } else if (item == current_) {
    // The pending timer is left running, so small movements within an item do not delay its tip.
    return;
  }
  const unsigned tip = TipOf(item);
  // tracking_ and recentlyShown_ survive a gap between items, so the next item can still get
  // kNextDelayMs.
  if (tip == 0) {
    Hide();
    current_ = -1;
    StopTimer();
    return;
  }
  // Chosen before StartTimer changes timerRunning_; a wait still pending means the pointer moved
  // on before a tip appeared, so the first delay applies again.
  const UINT delay = timerRunning_ || !recentlyShown_ ? kFirstDelayMs : kNextDelayMs;
  Hide();
  current_ = item;
  view_.PrepareTip(item, tip);
  StartTimer(delay);
}

void TipTracker::OnMouseLeave() { Cancel(); }

void TipTracker::Cancel() {
  Hide();
  StopTimer();
  current_ = -1;
  tracking_ = false;
  recentlyShown_ = false;
}

void TipTracker::OnTimer() {
  // Window timers repeat, so it is stopped to fire once per start.
  StopTimer();
  // A timer message already queued can still arrive after Cancel; current_ is then -1 and must not
  // index items_.
  if (!tracking_ || current_ < 0) return;
  view_.ShowTip();
  visible_ = true;
  recentlyShown_ = true;
  if (bar_ == TipBar::kToolBar) view_.SetStatusLine(items_[static_cast<size_t>(current_)].command);
}

}  // namespace vd
