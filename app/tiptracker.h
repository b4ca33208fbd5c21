// The tool tips of the toolbars and status bars (main window and program editor): which
// button or pane has its tip up, when the tip shows, its size and its place.
//
// The bar tells the tracker where the pointer is; the tracker runs the timer and tells
// the bar (a TipView) to prepare, show and hide its tip window. The first tip of a visit
// to the bar shows after 1000 ms; moving on to another button after a tip was shown
// takes 100 ms; a separator or a button without a tip hides the tip; leaving the bar, a
// press, cancel mode or an activation change hides it and ends the visit. While a
// toolbar's tip shows, the main window's status line shows the button command's prompt,
// and "Press F1 for Help." again once the tip hides.
#pragma once

#include <span>
#include <vector>

#include "platform/types.h"
#include "resources/toolbar.h"

namespace vd {

// One button, separator or pane of a bar: its command (0: none) and its tip string
// (0: no tip).
struct TipItem {
  unsigned command = 0;
  unsigned tip = 0;
  friend bool operator==(const TipItem&, const TipItem&) = default;
};
// The tip tables of a toolbar (one item per slot, gaps included) and of a status bar
// (one per pane, the message pane included).
std::vector<TipItem> ToolbarTips(std::span<const res::ToolbarSlot> slots);
std::vector<TipItem> StatusBarTips(std::span<const res::StatusPane> panes);

enum class TipBar { kToolBar, kStatusBar };

// A width and height in pixels.
struct TipSizePx {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TipSizePx&, const TipSizePx&) = default;
};

// The tip's size for a text of `text` pixels in the tip font, where "X" is `xWidth` wide:
// text width + xWidth + 2 by text height + text height / 3 + 2.
TipSizePx TipSize(TipSizePx text, int xWidth);

// Pixels between a toolbar's bottom edge and its tip's top.
inline constexpr int kToolbarTipGap = 2;
// Where the tip's top-left corner goes (screen coordinates): its left at the item's
// left, moved left so that it ends at the parent window's right edge or the screen's,
// whichever is further left, when it would pass it; a status bar's tip ends 5 pixels
// above the bar's top edge, a toolbar's tip starts just below the toolbar.
POINT PlaceTip(TipBar bar, const RECT& item, const RECT& barRect, TipSizePx tip, int parentRight, int screenRight);

// What a bar does for its tracker.
class TipView {
 public:
  virtual ~TipView() = default;
  // Loads tip string `tip` into the tip window and sizes and places it for item `item`,
  // without showing it.
  virtual void PrepareTip(int item, unsigned tip) = 0;
  // Shows the tip window without activating it, or hides it.
  virtual void ShowTip() = 0;
  virtual void HideTip() = 0;
  // Sets the main window's status line to string `id` (toolbars only).
  virtual void SetStatusLine(unsigned id) = 0;
};

class TipTracker {
 public:
  static constexpr UINT kTimerId = 1;
  static constexpr UINT kFirstDelayMs = 1000;
  static constexpr UINT kNextDelayMs = 100;

  TipTracker(TipBar bar, std::vector<TipItem> items, TipView& view);
  ~TipTracker();
  TipTracker(const TipTracker&) = delete;
  TipTracker& operator=(const TipTracker&) = delete;

  // The pointer is over the bar, over item `item` (-1: over no item). `allowed` is false
  // while the bar's window is not the active window or another window has captured the
  // mouse: then no tip works and the visit ends.
  void OnMouseMove(int item, bool allowed = true);
  // The pointer left the bar.
  void OnMouseLeave();
  // Cancel mode, an activation change, a key or mouse press: hides the tip and ends the
  // visit.
  void Cancel();

  bool Tracking() const { return tracking_; }
  int CurrentItem() const { return current_; }
  bool TimerRunning() const { return timerRunning_; }
  bool TipVisible() const { return visible_; }
  bool RecentlyShown() const { return recentlyShown_; }
  const std::vector<TipItem>& Items() const { return items_; }

 private:
  unsigned TipOf(int item) const;
  void StartTimer(UINT ms);
  void StopTimer();
  void Hide();
  void OnTimer();

  TipBar bar_;
  std::vector<TipItem> items_;
  TipView& view_;
  HWND timerWindow_ = 0;
  int current_ = -1;
  bool tracking_ = false;
  bool timerRunning_ = false;
  bool visible_ = false;
  bool recentlyShown_ = false;
};

}  // namespace vd
