// The control as a window without a host: it is its own notify target.
#include <gtest/gtest.h>

#include <string>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/wndproc.h"
#include "platform/paint.h"
#include "platform/scripted_host.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::quillet {
namespace {

// Painting a control that has no parent asks nobody about keywords: the
// query would reach its own handler as the colouring setting (turning it
// into a token length and a pointer, and asking for a repaint each time).
TEST(OwnNotifyTarget, PaintingKeepsTheColouringSettings) {
  ScriptedEventHost host;
  ScopedEventHost scope(host);
  WindowParams params;
  params.rect = RECT{0, 0, 400, 140};
  const HWND control = CreateWindowByClass(kEditorClassName, 0, params);
  ASSERT_NE(control, 0);
  SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("PRINT x"));
  SendMessage(control, RegisteredMessage(QVEM_SYNTAXCOLOR), 1, 0xFF0000);
  host.ClearRecords();
  PaintWindow(control, host.Screen());
  const EditState& s = EditorForWindow(control)->State();
  EXPECT_EQ(s.syntaxColouring, 1);
  EXPECT_EQ(s.syntaxColour, 0xFF0000u);
  EXPECT_TRUE(host.Invalidations().empty());
  DestroyWindow(control);
}

// The page keys and the scroll bar work in a window of any height, also in
// one of no lines (of no size, or lower than a line): Page Up
// always moves towards the start and Page Down towards the end of the text,
// by at least one line, and no key or scroll leaves the cursor or the view
// outside the text.
TEST(AnyWindowSize, PagesAndScrollsStayInTheText) {
  ScriptedEventHost host;
  ScopedEventHost scope(host);
  const struct {
    const char* name;
    bool sized;
    int height;
  } windows[] = {{"zero by zero", false, 0}, {"no height", true, 0},  {"half a line", true, 7},
                 {"one line", true, 14},     {"two lines", true, 28}, {"three lines", true, 42}};
  std::string text;
  for (int i = 0; i < 12; ++i) text += std::to_string(i) + "\r\n";
  for (const auto& window : windows) {
    for (WPARAM readOnly : {0, 1}) {
      SCOPED_TRACE(std::string(window.name) + (readOnly != 0 ? ", read-only" : ", editable"));
      WindowParams params;
      if (window.sized) params.rect = RECT{0, 0, 80, window.height};
      const HWND w = CreateWindowByClass(kEditorClassName, 0, params);
      ASSERT_NE(w, 0);
      SendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      SendMessage(w, EM_SETREADONLY, readOnly, 0);
      const EditState& s = EditorForWindow(w)->State();
      const int last = s.lineCount - 1;
      ASSERT_EQ(last, 12);
      auto inText = [&] {
        ASSERT_GE(s.cursorLine, 0);
        ASSERT_LE(s.cursorLine, last);
        ASSERT_GE(s.firstVisibleLine, 0);
        ASSERT_LE(s.firstVisibleLine, s.cursorLine);
      };
      SendMessage(w, WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, static_cast<std::uint16_t>(last)), 0);
      ASSERT_EQ(s.cursorLine, last);
      for (int press = 0; s.cursorLine > 0; ++press) {
        ASSERT_LT(press, 13) << "Page Up stopped at line " << s.cursorLine;
        const int before = s.cursorLine;
        SendMessage(w, WM_KEYDOWN, VK_PRIOR, 1);
        ASSERT_NO_FATAL_FAILURE(inText());
        ASSERT_LT(s.cursorLine, before);
      }
      for (int press = 0; s.cursorLine < last; ++press) {
        ASSERT_LT(press, 13) << "Page Down stopped at line " << s.cursorLine;
        const int before = s.cursorLine;
        SendMessage(w, WM_KEYDOWN, VK_NEXT, 1);
        ASSERT_NO_FATAL_FAILURE(inText());
        ASSERT_GT(s.cursorLine, before);
      }
      for (UINT code : {SB_PAGEUP, SB_LINEUP, SB_PAGEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_PAGEUP, SB_LINEUP}) {
        SendMessage(w, WM_VSCROLL, code, 0);
        ASSERT_NO_FATAL_FAILURE(inText()) << "scroll code " << code;
      }
      for (UINT vk : {VK_UP, VK_DOWN, VK_DOWN, VK_PRIOR, VK_HOME, VK_PRIOR, VK_END, VK_NEXT, VK_DOWN}) {
        SendMessage(w, WM_KEYDOWN, vk, 1);
        ASSERT_NO_FATAL_FAILURE(inText()) << "key " << vk;
      }
      DestroyWindow(w);
    }
  }
}

}  // namespace
}  // namespace vd::quillet
