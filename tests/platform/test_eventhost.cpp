// The event host: pump passes, busy cursor, clipboard, scripted actions.
#include <gtest/gtest.h>

#include "platform/eventhost.h"
#include "platform/scripted_host.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace {

// Drives the message pump, busy cursor and clipboard through the current event host. The first
// case uses the built-in host; the others install a scripted one for their own scope, call the
// ordinary functions and read back what it recorded. Windows are created and destroyed within each
// case.
TEST(EventHost, BuiltInPlainHostDispatchesOneMessagePerPass) {
  EXPECT_NE(nullptr, vd::GetEventHost());
  int seen = 0;
  vd::HWND h = vd::CreateWindowHandle([&](vd::HWND hw, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
    if (m == vd::WM_USER) ++seen;
    return vd::DefWindowProc(hw, m, w, l);
  });
  vd::PostMessage(h, vd::WM_USER, 0, 0);
  vd::PostMessage(h, vd::WM_USER, 0, 0);
  vd::PumpMessageLoopOnce();
  EXPECT_EQ(1, seen);
  vd::PumpMessageLoopOnce();
  vd::PumpMessageLoopOnce();  // nothing left: returns at once
  EXPECT_EQ(2, seen);
  vd::DestroyWindow(h);
}

TEST(EventHost, ScriptedHostRunsActionsOnTheirPassAndRecords) {
  vd::ScriptedEventHost host;
  // Declared after host, so it is destroyed first, while the host still exists.
  vd::ScopedEventHost use(host);
  bool cancel = false;
  int everyPass = 0;
  // Passes count from 1: the action stays pending for two passes and runs on the third.
  host.OnPump(3, [&] { cancel = true; });
  host.OnEveryPump([&] { ++everyPass; });
  vd::HWND h = vd::CreateWindowHandle(vd::DefWindowProc);
  vd::PostMessage(h, vd::WM_USER, 0, 0);

  vd::PumpMessageLoopOnce();
  vd::PumpMessageLoopOnce();
  EXPECT_FALSE(cancel);
  vd::PumpMessageLoopOnce();
  EXPECT_TRUE(cancel);
  EXPECT_EQ(3u, host.Pumps());
  EXPECT_EQ(3, everyPass);
  // Only one message was posted; passes with an empty queue count as pumps but not as dispatches.
  EXPECT_EQ(1u, host.Dispatched());
  vd::DestroyWindow(h);
}

TEST(EventHost, BusyCursorNestsAndShowsOnlyOnOuterChanges) {
  vd::ScriptedEventHost host;
  vd::ScopedEventHost use(host);
  // If this took the count to -1, the first Begin below would only bring it back to 0.
  vd::EndBusyCursor();  // at 0: nothing
  vd::BeginBusyCursor();
  vd::BeginBusyCursor();
  EXPECT_TRUE(host.BusyCursorShown());
  vd::EndBusyCursor();
  EXPECT_TRUE(host.BusyCursorShown());
  vd::EndBusyCursor();
  EXPECT_FALSE(host.BusyCursorShown());
  EXPECT_EQ(0, vd::BusyCursorCount());
  // The count goes 1, 2, 1, 0, but only the steps from 0 to 1 and from 1 to 0 reach the host.
  EXPECT_EQ((std::vector<bool>{true, false}), host.BusyChanges());
}

TEST(EventHost, ClipboardGoesThroughTheInstalledHost) {
  vd::ScriptedEventHost host;
  vd::ScopedEventHost use(host);
  EXPECT_FALSE(vd::GetClipboardText().has_value());
  EXPECT_TRUE(vd::SetClipboardText("\\\r\n+ DOS\r\n"));
  EXPECT_EQ("\\\r\n+ DOS\r\n", vd::GetClipboardText().value());
  host.SetClipboardFails(true);
  EXPECT_FALSE(vd::SetClipboardText("lost"));
  EXPECT_EQ("\\\r\n+ DOS\r\n", vd::GetClipboardText().value());  // unchanged
  // The failed write is recorded too, though the text did not change.
  EXPECT_EQ((std::vector<std::string>{"\\\r\n+ DOS\r\n", "lost"}), host.ClipboardWrites());
}

}  // namespace
