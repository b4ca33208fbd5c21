/*
 * Keeps the one caret shared by all windows as plain state and draws nothing itself. Changes to it
 * are announced to the owning window through NotifyWindowChanged, after the state is updated, so a
 * reader of GetCaretState sees the new values.
 */
#include "platform/caret.h"

#include "platform/eventhost.h"
#include "platform/window.h"

namespace vd {
namespace {

CaretState g_caret;

void Changed(HWND hwnd) { NotifyWindowChanged(hwnd, WindowChange::Caret); }

// A zero handle stands for whichever window owns the caret.
bool Owns(HWND hwnd) { return g_caret.owner != 0 && (hwnd == 0 || hwnd == g_caret.owner); }

}  // namespace

bool CreateCaret(HWND hwnd, int width, int height) {
  if (!IsWindow(hwnd)) return false;
  HWND old = g_caret.owner;
  // Hide count 1 means a new caret stays invisible until ShowCaret.
  g_caret = CaretState{hwnd, width, height, POINT{}, 1};
  if (old != 0 && old != hwnd) Changed(old);
  Changed(hwnd);
  return true;
}

bool DestroyCaret() {
  if (g_caret.owner == 0) return false;
  HWND old = g_caret.owner;
  g_caret = CaretState{};
  Changed(old);
  return true;
}

bool SetCaretPos(int x, int y) {
  if (g_caret.owner == 0) return false;
  g_caret.position = POINT{x, y};
  Changed(g_caret.owner);
  return true;
}

POINT GetCaretPos() { return g_caret.position; }

bool ShowCaret(HWND hwnd) {
  if (!Owns(hwnd)) return false;
  // Hides nest: after two HideCaret calls the second ShowCaret reveals it. The count stops at 0,
  // so extra shows are not saved up.
  if (g_caret.hideCount > 0 && --g_caret.hideCount == 0) Changed(g_caret.owner);
  return true;
}

bool HideCaret(HWND hwnd) {
  if (!Owns(hwnd)) return false;
  if (g_caret.hideCount++ == 0) Changed(g_caret.owner);
  return true;
}

CaretState GetCaretState() { return g_caret; }

void ForgetWindowCaret(HWND hwnd) {
  // Drops the state without notifying the window, unlike DestroyCaret.
  if (hwnd != 0 && g_caret.owner == hwnd) g_caret = CaretState{};
}

}  // namespace vd
