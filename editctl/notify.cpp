// Notifications to the notify target, repaint requests and the beep.
#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/view.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {
unsigned g_beeps = 0;
// Counter and handler are shared by all editors in the process; with a null handler, beeps are
// only counted.
void (*g_beepHandler)() = nullptr;
}  // namespace

unsigned BeepCount() { return g_beeps; }
void SetBeepHandler(void (*handler)()) { g_beepHandler = handler; }

void Editor::Beep() {
  ++g_beeps;
  if (g_beepHandler != nullptr) g_beepHandler();
}

// The control id travels in wParam, the window in the low word of lParam and the code in the high
// word. SendMessage returns only after the target has handled it.
void Editor::SendCommand(UINT code) {
  if (s_.notifyTarget == 0) return;
  SendMessage(s_.notifyTarget, WM_COMMAND, s_.controlId,
              static_cast<LPARAM>(MAKELONG(s_.window, static_cast<std::uint16_t>(code))));
}

void Editor::SendRegistered(int index, WPARAM wParam, LPARAM lParam) {
  if (s_.notifyTarget == 0) return;
  SendMessage(s_.notifyTarget, RegisteredMessage(index), wParam, lParam);
}

void Editor::NotifyCharCount() {
  if (s_.notifyCharCount != 0) SendRegistered(QVEN_CHARCOUNT, 0, s_.charCount);
}

void Editor::Repaint() {
  if (s_.window != 0 && s_.paintingLive != 0) InvalidateRect(s_.window, nullptr, true);
}

// Passing false makes RefreshView invalidate without painting, so the target gets EN_UPDATE before
// the new text is drawn and EN_CHANGE after UpdateWindow.
void Editor::NotifyChange() {
  // Only what changed is repainted (the shadow copy), between the two.
  RefreshView(*this, false);
  SendCommand(EN_UPDATE);
  if (s_.window != 0 && s_.paintingLive != 0) UpdateWindow(s_.window);
  SendCommand(EN_CHANGE);
}

}  // namespace vd::quillet
