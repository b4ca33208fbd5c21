// What a front end shows of a window: caret, scroll bars, capture, cursor
// shape, and the changes the event host is told of.
#include <vector>

#include <gtest/gtest.h>

#include "platform/caret.h"
#include "platform/eventhost.h"
#include "platform/paint.h"
#include "platform/scripted_host.h"
#include "platform/scrollbar.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace {

using Change = vd::ScriptedEventHost::Change;
using vd::WindowChange;

// Gives each test two windows that share one procedure, with a scripted host installed to record
// what it is told. The handles are plain members, so a test may destroy a window or put a new one
// in its place.
class WindowState : public ::testing::Test {
 protected:
  void SetUp() override {
    a = vd::CreateWindowHandle(Proc());
    b = vd::CreateWindowHandle(Proc());
    // Drops whatever creating the two windows reported, so that the tests can compare the whole
    // list of changes with their own actions.
    host.ClearRecords();
  }
  // Runs before the members are destroyed, so the windows go while the host is still installed and
  // captureChanged still exists. For a window the test has already destroyed, DestroyWindow just
  // answers false.
  void TearDown() override {
    vd::DestroyWindow(a);
    vd::DestroyWindow(b);
  }
  vd::WndProc Proc() {
    return [this](vd::HWND h, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
      // lParam names the window taking the capture, or 0 when it is simply released.
      if (m == vd::WM_CAPTURECHANGED) captureChanged.push_back({h, static_cast<vd::HWND>(l)});
      if (m == vd::WM_PAINT) {
        vd::PAINTSTRUCT ps;
        vd::Surface* s = vd::BeginPaint(h, ps);
        // Inverting exactly the rectangle to be painted leaves one line in the recorded drawing,
        // from which a test can read what was painted and under which clip.
        s->InvertRect(ps.rcPaint);
        vd::EndPaint(h, ps);
        return 0;
      }
      return vd::DefWindowProc(h, m, w, l);
    };
  }

  vd::ScriptedEventHost host;
  // Must stay below host: members are built in order and destroyed in reverse, so the host exists
  // before it is installed and is uninstalled before it goes.
  vd::ScopedEventHost useHost{host};
  vd::HWND a = 0;
  vd::HWND b = 0;
  std::vector<std::pair<vd::HWND, vd::HWND>> captureChanged;  // (lost by, taken by)
};

TEST_F(WindowState, CaretIsCreatedHiddenAndHidingIsCumulative) {
  EXPECT_FALSE(vd::ShowCaret(a));  // no caret yet
  ASSERT_TRUE(vd::CreateCaret(a, 2, 16));
  EXPECT_FALSE(vd::GetCaretState().Visible());
  EXPECT_TRUE(vd::ShowCaret(a));
  EXPECT_TRUE(vd::GetCaretState().Visible());
  // A surplus show is not saved up. If it were, the two hides below would be outweighed by one
  // later show, and the caret would be visible where the test expects it hidden.
  EXPECT_TRUE(vd::ShowCaret(0));  // already shown: no effect
  EXPECT_TRUE(vd::HideCaret(a));
  EXPECT_TRUE(vd::HideCaret(a));
  vd::ShowCaret(a);
  EXPECT_FALSE(vd::GetCaretState().Visible());  // hidden twice, shown once
  vd::ShowCaret(a);
  EXPECT_TRUE(vd::GetCaretState().Visible());
  EXPECT_FALSE(vd::HideCaret(b));  // not b's caret
  EXPECT_TRUE(vd::SetCaretPos(24, 32));
  EXPECT_EQ((vd::POINT{24, 32}), vd::GetCaretPos());
  EXPECT_EQ(2, vd::GetCaretState().width);
  EXPECT_EQ(16, vd::GetCaretState().height);

  // A new caret replaces the old one (overwrite mode: one character wide).
  ASSERT_TRUE(vd::CreateCaret(b, 8, 16));
  EXPECT_EQ(b, vd::GetCaretState().owner);
  EXPECT_FALSE(vd::GetCaretState().Visible());
  EXPECT_FALSE(vd::CreateCaret(0xFFFE, 2, 2));
  vd::DestroyWindow(b);  // the caret goes with its window
  EXPECT_EQ(0, vd::GetCaretState().owner);
  EXPECT_FALSE(vd::DestroyCaret());
  EXPECT_FALSE(vd::SetCaretPos(1, 1));
  // Destroyed is allowed beside Caret because the test destroys b itself.
  for (const Change& c : host.Changes())
    EXPECT_TRUE(c.what == WindowChange::Caret || c.what == WindowChange::Destroyed);
  // Needed because the loop above would also pass on an empty list.
  EXPECT_FALSE(host.Changes().empty());
}

TEST_F(WindowState, ScrollBarRangeShowsHidesAndKeepsThePositionInside) {
  EXPECT_FALSE(vd::GetScrollBar(a, vd::SB_VERT).shown);
  ASSERT_TRUE(vd::SetScrollRange(a, vd::SB_VERT, 0, 1, true));  // a single line: 0 to 1
  EXPECT_TRUE(vd::GetScrollBar(a, vd::SB_VERT).shown);
  // The answer is the previous position, 0, and not the stored one, which is 5 cut down to 1.
  EXPECT_EQ(0, vd::SetScrollPos(a, vd::SB_VERT, 5, true));
  EXPECT_EQ(1, vd::GetScrollPos(a, vd::SB_VERT));  // clamped to the range
  vd::SetScrollRange(a, vd::SB_VERT, 0, 99, true);
  vd::SetScrollPos(a, vd::SB_VERT, 42, true);
  vd::SetScrollRange(a, vd::SB_VERT, 0, 10, true);
  EXPECT_EQ(10, vd::GetScrollPos(a, vd::SB_VERT));  // the range shrank under it
  // Starting at -1 makes the checks fail if the call leaves either value unwritten.
  int min = -1, max = -1;
  EXPECT_TRUE(vd::GetScrollRange(a, vd::SB_VERT, &min, &max));
  EXPECT_EQ(0, min);
  EXPECT_EQ(10, max);
  // A horizontal range 0..-minimum, a thumb position set from a negative offset.
  vd::SetScrollRange(a, vd::SB_HORZ, 0, 35, true);
  vd::SetScrollPos(a, vd::SB_HORZ, -3, true);
  EXPECT_EQ(0, vd::GetScrollPos(a, vd::SB_HORZ));
  vd::SetScrollRange(a, vd::SB_HORZ, 0, 0, true);  // equal ends hide the bar
  EXPECT_FALSE(vd::GetScrollBar(a, vd::SB_HORZ).shown);
  EXPECT_TRUE(vd::EnableScrollBar(a, vd::SB_VERT, false));
  EXPECT_FALSE(vd::GetScrollBar(a, vd::SB_VERT).enabled);
  EXPECT_TRUE(vd::ShowScrollBar(a, vd::SB_VERT, false));
  EXPECT_FALSE(vd::GetScrollBar(a, vd::SB_VERT).shown);
  // Bad window or bar.
  EXPECT_FALSE(vd::SetScrollRange(a, 2, 0, 5, true));
  EXPECT_FALSE(vd::SetScrollRange(0xFFFE, vd::SB_VERT, 0, 5, true));
  EXPECT_EQ(0, vd::GetScrollPos(0xFFFE, vd::SB_VERT));
  EXPECT_FALSE(host.Changes().empty());
  // Each entry must name a, so the refused call for the unknown window may not reach the host.
  for (const Change& c : host.Changes()) EXPECT_EQ((Change{a, WindowChange::ScrollBars}), c);
}

TEST_F(WindowState, ScrollBarsOfADestroyedWindowDoNotReachTheNextOne) {
  vd::SetScrollRange(a, vd::SB_VERT, 0, 50, true);
  vd::SetScrollPos(a, vd::SB_VERT, 20, true);
  // Keeps the dead number, because a is given a new window below, which TearDown then destroys.
  vd::HWND old = a;
  vd::DestroyWindow(a);
  EXPECT_EQ(0, vd::GetScrollPos(old, vd::SB_VERT));
  a = vd::CreateWindowHandle(Proc());
  EXPECT_EQ(0, vd::GetScrollPos(a, vd::SB_VERT));
  EXPECT_FALSE(vd::GetScrollBar(a, vd::SB_VERT).shown);
}

TEST_F(WindowState, CaptureMovesWithCaptureChanged) {
  EXPECT_EQ(0, vd::SetCapture(a));
  EXPECT_EQ(a, vd::SetCapture(b));
  vd::ReleaseCapture();
  EXPECT_EQ(0, vd::GetCapture());
  vd::ReleaseCapture();  // nobody holds it: nothing is sent
  // Taking the capture when nobody holds it sends no message, so only the handover and the first
  // release count.
  ASSERT_EQ(2u, captureChanged.size());
  EXPECT_EQ(std::make_pair(a, b), captureChanged[0]);
  EXPECT_EQ(std::make_pair(b, vd::HWND{0}), captureChanged[1]);
  // The host is told once for each window affected: a gains it, then a loses it and b gains it,
  // then b loses it, which makes 1 + 2 + 1 = 4.
  EXPECT_EQ((std::vector<Change>{{a, WindowChange::Capture},
                                 {a, WindowChange::Capture},
                                 {b, WindowChange::Capture},
                                 {b, WindowChange::Capture}}),
            host.Changes());
}

TEST_F(WindowState, HostHearsOfEnableMoveFocusAndDestroy) {
  vd::EnableWindow(a, false);
  vd::EnableWindow(a, false);  // no change: not told
  vd::MoveWindow(a, {0, 0, 10, 10});
  vd::SetFocus(b);
  vd::HWND gone = b;
  // b holds the focus at this point, yet its destruction adds only a Destroyed entry and no second
  // Focus entry.
  vd::DestroyWindow(b);
  EXPECT_EQ((std::vector<Change>{{a, WindowChange::Enabled},
                                 {a, WindowChange::Geometry},
                                 {gone, WindowChange::Focus},
                                 {gone, WindowChange::Destroyed}}),
            host.Changes());
}

TEST_F(WindowState, CursorShapeIsToldOnChangeOnly) {
  // SetCursor answers the previous shape, so this relies on the arrow being set at the start. The
  // third call puts the arrow back, and of the three calls only two are changes.
  EXPECT_EQ(vd::IDC_ARROW, vd::SetCursor(303));
  EXPECT_EQ(303u, vd::SetCursor(303));
  EXPECT_EQ(303u, vd::SetCursor(vd::IDC_ARROW));
  EXPECT_EQ(vd::IDC_ARROW, vd::GetCursor());
  EXPECT_EQ((std::vector<vd::UINT>{303, vd::IDC_ARROW}), host.CursorShapes());
}

TEST_F(WindowState, UpdateWindowPaintsOnlyWhatWasInvalidated) {
  vd::MoveWindow(a, {0, 0, 100, 48});
  host.ClearRecords();
  // True says that the window exists, not that anything was painted.
  EXPECT_TRUE(vd::UpdateWindow(a));  // nothing to paint
  EXPECT_TRUE(host.Updates().empty());
  vd::RECT row{0, 16, 100, 32};
  vd::InvalidateRect(a, &row, true);
  EXPECT_TRUE(vd::UpdateWindow(a));
  EXPECT_EQ((std::vector<vd::HWND>{a}), host.Updates());
  ASSERT_EQ(1u, host.Invalidations().size());
  EXPECT_EQ(row, host.Invalidations()[0].rect);
  EXPECT_TRUE(host.Invalidations()[0].erase);
  EXPECT_EQ((std::vector<std::string>{"invert 0,16,100,32 clip 0,16,100,32"}), host.Screen().Lines());
  EXPECT_TRUE(vd::UpdateWindow(a));  // painted already
  EXPECT_EQ(1u, host.Updates().size());
  EXPECT_FALSE(vd::UpdateWindow(0xFFFE));
}

TEST_F(WindowState, GetDCDrawsOnTheHostSurfaceAndReleaseRestoresItsState) {
  vd::Surface* dc = vd::GetDC(a);
  ASSERT_EQ(&host.Screen(), dc);
  dc->SetTextColor(vd::RGB(128, 128, 128));
  // Set before the fill, so the recorded line carries this clip.
  dc->IntersectClipRect({0, 0, 5, 5});
  dc->FillRect({0, 0, 1, 1}, vd::RGB(1, 1, 1));
  vd::ReleaseDC(a, dc);
  // Without the restore, the next drawing on the shared host surface would inherit the grey text
  // and the 5 by 5 clip. Lines already recorded stay.
  EXPECT_EQ(vd::RGB(0, 0, 0), host.Screen().GetTextColor());
  EXPECT_FALSE(host.Screen().HasClip());
  EXPECT_EQ((std::vector<std::string>{"fill 0,0,1,1 #010101 clip 0,0,5,5"}), host.Screen().Lines());
  EXPECT_EQ(nullptr, vd::GetDC(0xFFFE));
}

TEST(WindowSurface, WithoutAHostSurfaceGetDCDrawsNowhere) {
  vd::PlainEventHost plain;
  // A plain TEST is used so that this host, and not the fixture's scripted one, is in place while
  // the window lives.
  vd::ScopedEventHost use(plain);
  vd::HWND h = vd::CreateWindowHandle(vd::DefWindowProc);
  vd::Surface* dc = vd::GetDC(h);
  EXPECT_EQ(&vd::ScreenSurface(), dc);
  vd::ReleaseDC(h, dc);
  vd::DestroyWindow(h);
}

TEST_F(WindowState, ScrollWindowInvalidatesTheUncoveredStripOnly) {
  vd::MoveWindow(a, {0, 0, 100, 64});
  struct Case {
    int dx, dy;
    bool hostScrolls;
    vd::RECT invalid;
  } cases[] = {
      {0, -16, true, {0, 48, 100, 64}},  // one line up: the bottom row
      {0, 16, true, {0, 0, 100, 16}},    // one line down: the top row
      {-40, 0, true, {60, 0, 100, 64}},  // contents 40 pixels to the left
      {0, -16, false, {0, 0, 100, 64}},  // the host cannot move pixels
      {0, 64, true, {0, 0, 100, 64}},    // further than the area: all of it
  };
  for (const Case& c : cases) {
    // Folds both distances into one number for the failure text: (-40, 0) shows as -40000 and (0,
    // 16) as 16. The two cases with (0, -16) both show as -16.
    SCOPED_TRACE(c.dx * 1000 + c.dy);
    // Update rectangles are joined, so a leftover would spoil the next case: the bottom row of the
    // first and the top row of the second would together give the whole area.
    vd::ValidateRect(a);
    host.ClearRecords();
    host.SetCanScroll(c.hostScrolls);
    EXPECT_TRUE(vd::ScrollWindow(a, c.dx, c.dy, nullptr));
    vd::RECT u;
    ASSERT_TRUE(vd::GetUpdateRect(a, &u));
    EXPECT_EQ(c.invalid, u);
    // A shift of 64 equals the height of the area, so no pixels remain to be moved and the host is
    // not asked to scroll.
    EXPECT_EQ(c.hostScrolls && c.dy != 64 ? 1u : 0u, host.Scrolls().size());
  }
  vd::ValidateRect(a);
  vd::ScrollWindow(a, 0, 0, nullptr);
  // Scrolling by nothing must leave the update region empty; the null pointer asks only whether
  // there is one.
  EXPECT_FALSE(vd::GetUpdateRect(a, nullptr));
  EXPECT_FALSE(vd::ScrollWindow(0xFFFE, 0, 1, nullptr));
}

}  // namespace
