// The control as a window without a host: it is its own notify target.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vd::quillet
