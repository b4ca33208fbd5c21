// The tool tips' timing and placement: a TipTracker over the main window's tables, with
// the fake clock and the platform's window timers, recording what it asks of its bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tiptracker.h"
#include "platform/clock.h"
#include "platform/queue.h"
#include "resources/ids.h"
#include "resources/toolbar.h"

namespace vd {
namespace {

// Records the tracker's requests as short lines.
struct RecordingView : TipView {
  void PrepareTip(int item, unsigned tip) override {
    log.push_back("prepare " + std::to_string(item) + " " + std::to_string(tip));
  }
  void ShowTip() override { log.push_back("show"); }
  void HideTip() override { log.push_back("hide"); }
  void SetStatusLine(unsigned id) override { log.push_back("status " + std::to_string(id)); }
  // Taking the log also empties it, so each check covers just the requests made since the previous
  // one.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

// The order of the members matters: the tracker is built last, with the clock installed and the
// view alive, and is destroyed first, before either of them goes.
struct Fixture {
  explicit Fixture(TipBar bar, std::vector<TipItem> items) : tracker(bar, std::move(items), view) {}
  // Time moves in steps of 1 ms and the queue is emptied after each, so a timer is handled in the
  // very millisecond it falls due and one started by a handler counts from there.
  void Run(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; ++t) {
      clock.Advance(1);
      while (DispatchOneMessage()) {
      }
    }
  }
  FakeClock clock{100};
  ScopedClock scoped{clock};
  RecordingView view;
  TipTracker tracker;
};

using Lines = std::vector<std::string>;

TEST(TipTables, TheMainToolbarAndStatusBar) {
  const std::vector<TipItem> bar = ToolbarTips(res::MainToolbar());
  // Separators take up an entry too, so an index in this table is the position on the bar that
  // OnMouseMove receives.
  ASSERT_EQ(bar.size(), 26u);
  EXPECT_EQ(bar[0], (TipItem{res::ID_VIEW_FILE, res::IDS_TIP_VIEW}));
  EXPECT_EQ(bar[2], TipItem{});  // a separator: no command, no tip
  EXPECT_EQ(bar[25], (TipItem{res::ID_CONNECT_TOGGLE, res::IDS_TIP_HP_CONNECTION}));
  const std::vector<TipItem> status = StatusBarTips(res::MainStatusPanes());
  // The panes with a tip have command 0, which is why the tracker shows their tips without
  // touching the status line.
  const std::vector<TipItem> want = {{0, 0}, {0, res::IDS_CAPSLOCK}, {0, res::IDS_NUMLOCK}, {0, res::IDS_SCROLLLOCK}};
  EXPECT_EQ(status, want);
  const std::vector<TipItem> editor = ToolbarTips(res::EditorToolbar());
  ASSERT_EQ(editor.size(), 9u);
  EXPECT_EQ(editor[0], (TipItem{res::ID_EDITOR_NEW, res::IDS_TIP_NEW}));
  EXPECT_EQ(editor[8], (TipItem{res::ID_EDITOR_PRINT, res::IDS_TIP_PRINT}));
}

TEST(TipPlacement, SizeAndEdges) {
  // In both cases the width is the text's plus the second argument plus 2, and the height is the
  // text's plus 6: 40 + 8 + 2 = 50 and 12 + 6 = 18.
  EXPECT_EQ(TipSize({40, 12}, 8), (TipSizePx{50, 18}));
  EXPECT_EQ(TipSize({40, 13}, 7), (TipSizePx{49, 19}));
  // The height is taken from the bar, not from the item: below its bottom edge, 56, for a toolbar,
  // and above its top for a status bar, 30 - 5 - 18 = 7. Sideways the tip starts at the item's
  // left and moves back if it would cross the nearer of the two right edges: 530 + 50 passes 560,
  // so it starts at 510.
  const RECT bar{0, 30, 560, 56};
  const struct {
    TipBar kind;
    RECT item;
    int parentRight, screenRight;
    POINT want;
  } cases[] = {
      {TipBar::kToolBar, {100, 32, 123, 54}, 560, 1024, {100, 56 + kToolbarTipGap}},
      {TipBar::kToolBar, {530, 32, 553, 54}, 560, 1024, {510, 56 + kToolbarTipGap}},  // parent's edge
      {TipBar::kToolBar, {530, 32, 553, 54}, 900, 540, {490, 56 + kToolbarTipGap}},   // screen's edge
      {TipBar::kStatusBar, {400, 32, 450, 54}, 560, 1024, {400, 30 - 5 - 18}},
      {TipBar::kStatusBar, {520, 32, 560, 54}, 560, 1024, {510, 30 - 5 - 18}},
  };
  for (const auto& c : cases) {
    const POINT p = PlaceTip(c.kind, c.item, bar, {50, 18}, c.parentRight, c.screenRight);
    EXPECT_EQ(p, c.want) << c.item.left << " " << c.parentRight << " " << c.screenRight;
  }
}

TEST(TipTracker, FirstDelayThenHundredMillisecondsFromButtonToButton) {
  Fixture f(TipBar::kToolBar, ToolbarTips(res::MainToolbar()));
  f.tracker.OnMouseMove(0);
  // The tip is prepared at the move itself; only showing it waits for the timer.
  EXPECT_EQ(f.view.Take(), (Lines{"prepare 0 92"}));
  f.Run(999);
  EXPECT_TRUE(f.view.Take().empty());
  f.Run(1);
  EXPECT_EQ(f.view.Take(), (Lines{"show", "status 32775"}));  // the command's prompt
  EXPECT_TRUE(f.tracker.TipVisible());
  f.tracker.OnMouseMove(0);  // resting on the same button changes nothing
  f.tracker.OnMouseMove(1);
  // The old tip and its prompt are cleared before the next tip is prepared, so the view never has
  // to deal with two at once.
  EXPECT_EQ(f.view.Take(), (Lines{"hide", "status 57345", "prepare 1 93"}));
  f.Run(99);
  EXPECT_TRUE(f.view.Take().empty());
  f.Run(1);
  EXPECT_EQ(f.view.Take(), (Lines{"show", "status 32776"}));
  // A separator hides the tip and forgets the button; the next button still takes 100 ms.
  f.tracker.OnMouseMove(2);
  EXPECT_EQ(f.view.Take(), (Lines{"hide", "status 57345"}));
  EXPECT_EQ(f.tracker.CurrentItem(), -1);
  f.Run(2000);
  EXPECT_TRUE(f.view.Take().empty());
  f.tracker.OnMouseMove(3);
  f.Run(100);
  EXPECT_EQ(f.view.Take(), (Lines{"prepare 3 94", "show", "status 32778"}));
  // Leaving the bar and coming back waits 1000 ms again.
  f.tracker.OnMouseLeave();
  EXPECT_EQ(f.view.Take(), (Lines{"hide", "status 57345"}));
  f.tracker.OnMouseMove(5);
  f.Run(999);
  EXPECT_EQ(f.view.Take(), (Lines{"prepare 5 95"}));
  f.Run(1);
  EXPECT_EQ(f.view.Take(), (Lines{"show", "status 32777"}));
}

// The short delay is earned by a tip that has shown, not by time on the bar. The moves span 600 +
// 999 ms without a tip, since the second move starts a full 1000 ms afresh. Nothing was visible,
// so no "hide" is logged either.
TEST(TipTracker, MovingOnBeforeATipShowedRestartsTheFirstDelay) {
  Fixture f(TipBar::kToolBar, ToolbarTips(res::MainToolbar()));
  f.tracker.OnMouseMove(0);
  f.Run(600);
  f.tracker.OnMouseMove(1);
  f.Run(999);
  EXPECT_EQ(f.view.Take(), (Lines{"prepare 0 92", "prepare 1 93"}));
  f.Run(1);
  EXPECT_EQ(f.view.Take(), (Lines{"show", "status 32776"}));
}

TEST(TipTracker, PressesCancelModeAndAnInactiveWindowEndTheVisit) {
  Fixture f(TipBar::kToolBar, ToolbarTips(res::MainToolbar()));
  f.tracker.OnMouseMove(0);
  f.Run(1000);
  f.view.Take();
  f.tracker.Cancel();
  EXPECT_EQ(f.view.Take(), (Lines{"hide", "status 57345"}));
  EXPECT_FALSE(f.tracker.Tracking());
  f.tracker.OnMouseMove(1);  // a new visit: 1000 ms again
  f.Run(999);
  EXPECT_EQ(f.view.Take(), (Lines{"prepare 1 93"}));
  // The prepared tip was never shown, so cancelling logs nothing, and the 5000 ms that follow
  // would reveal a timer left running.
  f.tracker.Cancel();  // before the tip showed: the timer stops
  f.Run(5000);
  EXPECT_TRUE(f.view.Take().empty());
  // While the window is not active (or the mouse is captured elsewhere) no tip starts.
  f.tracker.OnMouseMove(0, false);
  f.Run(5000);
  EXPECT_TRUE(f.view.Take().empty());
  EXPECT_FALSE(f.tracker.Tracking());
}

TEST(TipTracker, TheStatusBarHasNoPromptAndTheMessagePaneNoTip) {
  Fixture f(TipBar::kStatusBar, StatusBarTips(res::MainStatusPanes()));
  f.tracker.OnMouseMove(0);
  f.Run(3000);
  EXPECT_TRUE(f.view.Take().empty());
  // Resting on the message pane showed no tip, so this pane still has the first delay of 1000 ms;
  // the move to pane 3 then needs only 100 ms.
  f.tracker.OnMouseMove(2);
  f.Run(1000);
  EXPECT_EQ(f.view.Take(), (Lines{"prepare 2 110", "show"}));
  f.tracker.OnMouseMove(3);
  f.Run(100);
  EXPECT_EQ(f.view.Take(), (Lines{"hide", "prepare 3 111", "show"}));
  f.tracker.OnMouseMove(0);
  // Only "hide" is expected: these tips set no prompt, so there is none to put back.
  EXPECT_EQ(f.view.Take(), (Lines{"hide"}));
}

}  // namespace
}  // namespace vd
