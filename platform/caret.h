// The caret: one blinking text cursor for the whole program, owned by one
// window at a time, as on Windows. It is created hidden; HideCaret is
// cumulative (each needs a ShowCaret before the caret shows again); ShowCaret
// on a shown caret changes nothing. The front end draws it from
// GetCaretState() when told (WindowChange::Caret).
#pragma once

#include "platform/types.h"

namespace vd {

struct CaretState {
  HWND owner = 0;  // 0: there is no caret
  int width = 0;
  int height = 0;
  POINT position{};  // client coordinates of the owner
  int hideCount = 1;
  bool Visible() const { return owner != 0 && hideCount == 0; }
};

// Gives `hwnd` a new caret of that size (replacing any other), hidden.
bool CreateCaret(HWND hwnd, int width, int height);
// Removes the caret; false when there is none.
bool DestroyCaret();
// Moves the caret; false when there is none.
bool SetCaretPos(int x, int y);
POINT GetCaretPos();
// Show and hide the caret of `hwnd` (0: whichever window owns it); false when
// that window has no caret.
bool ShowCaret(HWND hwnd);
bool HideCaret(HWND hwnd);
CaretState GetCaretState();

// Removes the caret when `hwnd` owns it (DestroyWindow does this).
void ForgetWindowCaret(HWND hwnd);

}  // namespace vd
