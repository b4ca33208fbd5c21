// Windows and window classes: handles, procedures, creation and destruction,
// text, enable state, focus and the update region.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/queue.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace {

// One call of a window procedure. lParam is kept as a plain number and whatever it points to is
// not copied, so a test that needs the structure behind WM_CREATE must copy it during the call.
struct Seen {
  vd::HWND hwnd;
  vd::UINT message;
  vd::WPARAM wParam;
  vd::LPARAM lParam;
};

// A window procedure that records every message and falls back on the default.
struct Recorder {
  std::vector<Seen> seen;
  // Answer given to WM_CREATE alone: 0 lets the creation go on, -1 makes CreateWindowHandle answer
  // 0.
  vd::LRESULT createAnswer = 0;

  // The returned procedure holds a pointer to this Recorder, so the Recorder must stay in place
  // and outlive every window that uses it. Windows sharing one Recorder write to one list, which
  // makes the order of messages between windows visible.
  vd::WndProc Proc() {
    return [this](vd::HWND h, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
      // Recording comes before the default handling, so a message that the default sends in turn
      // is listed after the one that caused it.
      seen.push_back({h, m, w, l});
      if (m == vd::WM_CREATE) return createAnswer;
      return vd::DefWindowProc(h, m, w, l);
    };
  }
  std::vector<vd::UINT> Messages() const {
    std::vector<vd::UINT> out;
    for (const Seen& s : seen) out.push_back(s.message);
    return out;
  }
};

TEST(Windows, HandlesAreDistinctNonZeroAndNotReusedWhileLive) {
  Recorder r;
  vd::HWND a = vd::CreateWindowHandle(r.Proc());
  vd::HWND b = vd::CreateWindowHandle(r.Proc());
  ASSERT_NE(0, a);
  ASSERT_NE(0, b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(vd::IsWindow(a));
  EXPECT_FALSE(vd::IsWindow(0));
  EXPECT_TRUE(vd::DestroyWindow(a));
  EXPECT_FALSE(vd::IsWindow(a));
  EXPECT_FALSE(vd::DestroyWindow(a));
  vd::HWND c = vd::CreateWindowHandle(r.Proc());
  EXPECT_NE(c, a);  // a handle that just died is not handed out again at once
  EXPECT_NE(c, b);
  vd::DestroyWindow(b);
  vd::DestroyWindow(c);
}

TEST(Windows, HandleNumbersWrapAroundSkippingLiveOnes) {
  // Hand out more than 65535 handles over time while one stays alive: the
  // live one is never given twice, and 0 never comes up.
  Recorder r;
  vd::HWND keeper = vd::CreateWindowHandle(r.Proc());
  ASSERT_NE(0, keeper);
  // There are 65535 non-zero numbers to give, so 70000 rounds must repeat at least 4465 of them.
  // Destroying each window inside the loop keeps the numbers from running out.
  for (int i = 0; i < 70000; ++i) {
    // A bare procedure is used here so that the Recorder does not gather the messages of 70000
    // windows.
    vd::HWND h = vd::CreateWindowHandle([](vd::HWND, vd::UINT, vd::WPARAM, vd::LPARAM) -> vd::LRESULT { return 0; });
    ASSERT_NE(0, h);
    ASSERT_NE(keeper, h);
    vd::DestroyWindow(h);
  }
  EXPECT_TRUE(vd::IsWindow(keeper));
  vd::DestroyWindow(keeper);
}

TEST(Windows, SendMessageCallsTheProcedureAndAnswers) {
  vd::HWND seenHwnd = 0;
  vd::HWND h = vd::CreateWindowHandle([&](vd::HWND hw, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
    if (m == vd::WM_USER + 5) {
      seenHwnd = hw;
      // The factor keeps the two parameters apart: 7 and 3 give 73, while swapped they would give
      // 37.
      return static_cast<vd::LRESULT>(w) * 10 + l;
    }
    return 0;
  });
  EXPECT_EQ(73, vd::SendMessage(h, vd::WM_USER + 5, 7, 3));
  EXPECT_EQ(h, seenHwnd);
  vd::DestroyWindow(h);
  EXPECT_EQ(0, vd::SendMessage(h, vd::WM_USER + 5, 7, 3));  // gone: nothing is called
}

TEST(Windows, CreateSendsCreateWithParametersAndMinusOneRefuses) {
  Recorder r;
  int param = 42;
  vd::CREATESTRUCT got;
  // Wraps the recorder to copy the creation data while WM_CREATE is being handled. Each r.Proc()
  // call makes a new closure, but all of them work on the same r, so recording and createAnswer
  // still apply.
  vd::WndProc proc = [&](vd::HWND h, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
    if (m == vd::WM_CREATE) got = *reinterpret_cast<const vd::CREATESTRUCT*>(l);
    return r.Proc()(h, m, w, l);
  };
  vd::HWND parent = vd::CreateWindowHandle(proc);
  vd::WindowParams params;
  params.parent = parent;
  params.id = 130;
  params.style = 0x55;
  params.text = "Hello";
  params.createParams = &param;
  params.rect = {1, 2, 30, 40};
  // The parent uses the same procedure, so its own creation messages must be dropped before the
  // child's are counted.
  r.seen.clear();
  vd::HWND child = vd::CreateWindowHandle(proc, params);
  ASSERT_NE(0, child);
  // WM_CREATE, then the first size (29 x 38) and place (1, 2).
  ASSERT_EQ(3u, r.seen.size());
  EXPECT_EQ((std::vector<vd::UINT>{vd::WM_CREATE, vd::WM_SIZE, vd::WM_MOVE}), r.Messages());
  // The rectangle holds edges, not a size: 30 - 1 = 29 wide and 40 - 2 = 38 high, with the width
  // in the low word.
  EXPECT_EQ(static_cast<vd::LPARAM>(vd::MAKELONG(29, 38)), r.seen[1].lParam);
  EXPECT_EQ(static_cast<vd::LPARAM>(vd::MAKELONG(1, 2)), r.seen[2].lParam);
  EXPECT_EQ(&param, got.lpCreateParams);
  EXPECT_EQ(parent, got.hwndParent);
  EXPECT_EQ(130u, got.id);
  EXPECT_EQ(0x55u, got.style);
  EXPECT_EQ((vd::RECT{1, 2, 30, 40}), got.rect);
  EXPECT_EQ(parent, vd::GetParent(child));
  EXPECT_EQ(130u, vd::GetDlgCtrlID(child));
  EXPECT_EQ(child, vd::GetDlgItem(parent, 130));
  EXPECT_EQ(0, vd::GetDlgItem(parent, 131));
  EXPECT_EQ("Hello", vd::GetWindowText(child));
  EXPECT_EQ((vd::RECT{0, 0, 29, 38}), vd::GetClientRect(child));

  // The count is taken with parent and child alive. A refused creation must bring it back to this
  // value, so no half-made window may remain.
  std::size_t before = vd::WindowCount();
  r.createAnswer = -1;
  EXPECT_EQ(0, vd::CreateWindowHandle(proc, params));
  EXPECT_EQ(before, vd::WindowCount());

  // An unknown parent or an empty procedure is refused.
  vd::WindowParams orphan;
  // The check relies on no live window having this number.
  orphan.parent = 0xFFFE;
  EXPECT_EQ(0, vd::CreateWindowHandle(proc, orphan));
  EXPECT_EQ(0, vd::CreateWindowHandle(vd::WndProc()));
  // This takes the child along as well. Both procedures refer to locals of this test, so neither
  // window may outlive it.
  vd::DestroyWindow(parent);
}

TEST(Windows, DestroyTakesChildrenTimersAndQueuedMessagesAlong) {
  Recorder r;
  vd::HWND parent = vd::CreateWindowHandle(r.Proc());
  vd::HWND child = vd::CreateWindowHandle(r.Proc(), parent);
  vd::HWND grandchild = vd::CreateWindowHandle(r.Proc(), child);
  vd::HWND other = vd::CreateWindowHandle(r.Proc());
  // One message goes to a window inside the tree and one to a window outside it, so that the queue
  // check at the end can tell selective removal from emptying the queue.
  ASSERT_TRUE(vd::PostMessage(child, vd::WM_USER, 1, 0));
  ASSERT_TRUE(vd::PostMessage(other, vd::WM_USER, 2, 0));
  ASSERT_NE(0u, vd::SetTimer(grandchild, 9, 10));
  // Focus and capture sit on windows below the one being destroyed, so clearing them only for the
  // handle passed to DestroyWindow would not be enough.
  vd::SetFocus(grandchild);
  vd::SetCapture(child);
  // Cleared after the setup, because SetFocus sends messages too and the first entry must be the
  // parent's WM_DESTROY.
  r.seen.clear();

  EXPECT_TRUE(vd::DestroyWindow(parent));
  EXPECT_FALSE(vd::IsWindow(parent));
  EXPECT_FALSE(vd::IsWindow(child));
  EXPECT_FALSE(vd::IsWindow(grandchild));
  EXPECT_TRUE(vd::IsWindow(other));
  EXPECT_EQ(0, vd::GetFocus());
  EXPECT_EQ(0, vd::GetCapture());
  EXPECT_FALSE(vd::KillTimer(grandchild, 9));  // the timer went with its window

  // WM_DESTROY reaches the parent first, WM_NCDESTROY last.
  ASSERT_FALSE(r.seen.empty());
  EXPECT_EQ(parent, r.seen.front().hwnd);
  EXPECT_EQ(vd::WM_DESTROY, r.seen.front().message);
  EXPECT_EQ(parent, r.seen.back().hwnd);
  EXPECT_EQ(vd::WM_NCDESTROY, r.seen.back().message);
  int destroys = 0;
  // Each comparison adds 1 or 0; the sum is 3 when parent, child and grandchild each get the
  // message once.
  for (const Seen& s : r.seen) destroys += s.message == vd::WM_DESTROY;
  EXPECT_EQ(3, destroys);

  // Only the other window's message is still waiting.
  vd::MSG msg;
  // Zero for the window and for both message bounds filters nothing out. PM_REMOVE takes the
  // message away, so the second call shows that the queue is empty.
  ASSERT_TRUE(vd::PeekMessage(msg, 0, 0, 0, vd::PM_REMOVE));
  EXPECT_EQ(other, msg.hwnd);
  EXPECT_FALSE(vd::PeekMessage(msg, 0, 0, 0, vd::PM_REMOVE));
  vd::DestroyWindow(other);
}

TEST(Windows, ChildDestroyingItsSiblingDuringDestructionIsSafe) {
  vd::HWND parent = vd::CreateWindowHandle(vd::DefWindowProc);
  // Captured by reference, because its value is known only once the second child exists, while the
  // procedure is already in use by the first.
  vd::HWND sibling = 0;
  int destroyed = 0;
  auto proc = [&](vd::HWND h, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
    if (m == vd::WM_DESTROY) {
      ++destroyed;
      // The nested call enters this procedure again with h equal to sibling, and the test on h
      // stops it from going deeper. The count must be 2 whichever child the parent reaches first.
      if (h != sibling) vd::DestroyWindow(sibling);
    }
    return vd::DefWindowProc(h, m, w, l);
  };
  vd::HWND first = vd::CreateWindowHandle(proc, parent);
  sibling = vd::CreateWindowHandle(proc, parent);
  std::size_t before = vd::WindowCount();
  EXPECT_TRUE(vd::DestroyWindow(parent));
  EXPECT_EQ(2, destroyed);  // each child once
  EXPECT_FALSE(vd::IsWindow(first));
  EXPECT_FALSE(vd::IsWindow(sibling));
  // Three windows are gone: the parent and its two children.
  EXPECT_EQ(before - 3, vd::WindowCount());
}

TEST(Windows, ProcedureMayDestroyItsOwnWindow) {
  vd::HWND h = vd::CreateWindowHandle([](vd::HWND hw, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
    if (m == vd::WM_USER) {
      // The window is gone before its procedure returns, yet the answer 5 must still reach the
      // sender.
      vd::DestroyWindow(hw);
      return 5;
    }
    return vd::DefWindowProc(hw, m, w, l);
  });
  EXPECT_EQ(5, vd::SendMessage(h, vd::WM_USER, 0, 0));
  EXPECT_FALSE(vd::IsWindow(h));
  // WM_CLOSE's default handling destroys too.
  vd::HWND g = vd::CreateWindowHandle(vd::DefWindowProc);
  vd::SendMessage(g, vd::WM_CLOSE, 0, 0);
  EXPECT_FALSE(vd::IsWindow(g));
}

TEST(Windows, DefaultTextHandlingCopiesWithinTheBuffer) {
  vd::HWND h = vd::CreateWindowHandle(vd::DefWindowProc);
  EXPECT_TRUE(vd::SetWindowText(h, "C:\\DOS\\*.*"));
  EXPECT_EQ(10, vd::SendMessage(h, vd::WM_GETTEXTLENGTH, 0, 0));
  char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  // The size 5 includes the terminator: four characters fill positions 0 to 3, the zero goes to
  // position 4, and the answer counts the characters only.
  EXPECT_EQ(4, vd::SendMessage(h, vd::WM_GETTEXT, 5, reinterpret_cast<vd::LPARAM>(buffer)));
  EXPECT_STREQ("C:\\D", buffer);
  EXPECT_EQ('x', buffer[5]);  // nothing past the given size
  // With size 0 there is no room even for the terminator, so the answer is 0.
  EXPECT_EQ(0, vd::SendMessage(h, vd::WM_GETTEXT, 0, reinterpret_cast<vd::LPARAM>(buffer)));
  EXPECT_EQ("C:\\DOS\\*.*", vd::GetWindowText(h));
  vd::DestroyWindow(h);
  EXPECT_EQ("", vd::GetWindowText(h));
}

TEST(Windows, EnableSendsEnableOnChangeAndAnswersPreviousDisabledState) {
  Recorder r;
  vd::HWND h = vd::CreateWindowHandle(r.Proc());
  r.seen.clear();
  EXPECT_TRUE(vd::IsWindowEnabled(h));
  // The answer describes the state before the call, and true means disabled, the reverse of
  // IsWindowEnabled.
  EXPECT_FALSE(vd::EnableWindow(h, false));  // was enabled
  EXPECT_FALSE(vd::IsWindowEnabled(h));
  EXPECT_TRUE(vd::EnableWindow(h, false));  // was disabled; no change, no message
  EXPECT_TRUE(vd::EnableWindow(h, true));
  EXPECT_TRUE(vd::IsWindowEnabled(h));
  // Three calls give two messages, since the second call changes nothing. wParam carries the new
  // state, 0 and then 1.
  ASSERT_EQ(2u, r.seen.size());
  EXPECT_EQ(vd::WM_ENABLE, r.seen[0].message);
  EXPECT_EQ(0u, r.seen[0].wParam);
  EXPECT_EQ(1u, r.seen[1].wParam);
  vd::DestroyWindow(h);
  EXPECT_FALSE(vd::IsWindowEnabled(h));
}

TEST(Windows, FocusMovesWithKillAndSetFocus) {
  Recorder r;
  vd::HWND a = vd::CreateWindowHandle(r.Proc());
  vd::HWND b = vd::CreateWindowHandle(r.Proc());
  r.seen.clear();
  EXPECT_EQ(0, vd::SetFocus(a));
  EXPECT_EQ(a, vd::SetFocus(b));
  EXPECT_EQ(b, vd::GetFocus());
  EXPECT_EQ(b, vd::SetFocus(b));  // no change, no messages
  // The first call has no window to take the focus from and sends one message, the second sends
  // two, and the last sends none: 1 + 2 + 0 = 3.
  ASSERT_EQ(3u, r.seen.size());
  EXPECT_EQ(vd::WM_SETFOCUS, r.seen[0].message);
  EXPECT_EQ(a, r.seen[0].hwnd);
  EXPECT_EQ(vd::WM_KILLFOCUS, r.seen[1].message);
  EXPECT_EQ(a, r.seen[1].hwnd);
  // wParam names the other side of the change: the window gaining the focus in WM_KILLFOCUS, the
  // one that lost it in WM_SETFOCUS.
  EXPECT_EQ(b, r.seen[1].wParam);
  EXPECT_EQ(vd::WM_SETFOCUS, r.seen[2].message);
  EXPECT_EQ(a, r.seen[2].wParam);
  vd::SetFocus(0);
  EXPECT_EQ(0, vd::GetFocus());
  vd::DestroyWindow(a);
  vd::DestroyWindow(b);
}

TEST(Windows, MoveSendsSizeAndInvalidateKeepsBoundingRectangle) {
  Recorder r;
  vd::HWND h = vd::CreateWindowHandle(r.Proc());
  r.seen.clear();
  EXPECT_TRUE(vd::MoveWindow(h, {10, 10, 110, 60}));
  // The origin shifts from 10 to 20 here and the list still holds one entry, so moving alone
  // records nothing, unlike creation, which sends WM_MOVE.
  EXPECT_TRUE(vd::MoveWindow(h, {20, 20, 120, 70}));  // same size: no WM_SIZE
  ASSERT_EQ(1u, r.seen.size());
  EXPECT_EQ(vd::WM_SIZE, r.seen[0].message);
  EXPECT_EQ(static_cast<vd::LPARAM>(vd::MAKELONG(100, 50)), r.seen[0].lParam);

  vd::RECT u;
  EXPECT_FALSE(vd::GetUpdateRect(h, &u));
  vd::RECT a{5, 5, 10, 10}, b{20, 1, 30, 8};
  vd::InvalidateRect(h, &a, false);
  vd::InvalidateRect(h, &b, false);
  ASSERT_TRUE(vd::GetUpdateRect(h, &u));
  // The smaller left and top and the larger right and bottom are kept: min(5, 20) = 5, min(5, 1) =
  // 1, max(10, 30) = 30, max(10, 8) = 10. The result also covers area that neither call named.
  EXPECT_EQ((vd::RECT{5, 1, 30, 10}), u);
  vd::ValidateRect(h);
  EXPECT_FALSE(vd::GetUpdateRect(h, &u));
  // A null rectangle means the whole client area, in the window's own coordinates: 120 - 20 = 100
  // by 70 - 20 = 50, starting at 0, 0.
  vd::InvalidateRect(h, nullptr, true);
  ASSERT_TRUE(vd::GetUpdateRect(h, &u));
  EXPECT_EQ((vd::RECT{0, 0, 100, 50}), u);
  vd::DestroyWindow(h);
}

TEST(WindowClasses, RegisterFindCreateAndUnregisterByName) {
  int created = 0;
  auto proc = [&](vd::HWND h, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
    if (m == vd::WM_CREATE) {
      ++created;
      // The procedure sees the name as it was registered, although the window below is created
      // with another spelling of it.
      EXPECT_STREQ("VdTest:Class", reinterpret_cast<const vd::CREATESTRUCT*>(l)->lpszClass);
    }
    return vd::DefWindowProc(h, m, w, l);
  };
  EXPECT_EQ(nullptr, vd::FindClass("VdTest:Class"));
  EXPECT_EQ(0, vd::CreateWindowByClass("VdTest:Class", 0));
  ASSERT_TRUE(vd::RegisterClass("VdTest:Class", proc));
  EXPECT_FALSE(vd::RegisterClass("VDTEST:CLASS", proc));  // same name, other case
  EXPECT_FALSE(vd::RegisterClass("", proc));
  EXPECT_FALSE(vd::RegisterClass("VdTest:Empty", vd::WndProc()));
  const vd::WindowClass* wc = vd::FindClass("vdtest:class");
  ASSERT_NE(nullptr, wc);
  EXPECT_EQ("VdTest:Class", wc->name);

  vd::HWND parent = vd::CreateWindowHandle(vd::DefWindowProc);
  vd::WindowParams params;
  // The parent is left out of params; the one passed as an argument is what GetParent reports.
  params.id = 7;
  vd::HWND h = vd::CreateWindowByClass("VDTEST:class", parent, params);
  ASSERT_NE(0, h);
  EXPECT_EQ(1, created);
  EXPECT_EQ(parent, vd::GetParent(h));
  EXPECT_EQ("VdTest:Class", vd::GetClassName(h));
  EXPECT_EQ(h, vd::GetDlgItem(parent, 7));

  EXPECT_FALSE(vd::UnregisterClass("VdTest:Class"));  // a window of it lives
  // Destroying the parent also ends the last window of the class, which must happen before the
  // class can be unregistered. The class should not outlast the test either, since its procedure
  // refers to the local counter.
  vd::DestroyWindow(parent);
  EXPECT_TRUE(vd::UnregisterClass("VdTest:Class"));
  EXPECT_EQ(nullptr, vd::FindClass("VdTest:Class"));
  EXPECT_FALSE(vd::UnregisterClass("VdTest:Class"));
}

}  // namespace
