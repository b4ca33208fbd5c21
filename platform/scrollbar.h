// The standard scroll bars of a window (horizontal and vertical): range,
// thumb position, shown and enabled, as on Windows. Setting a range whose
// ends differ shows the bar, equal ends hide it; the position is kept inside
// the range. The front end draws the bars from GetScrollBar() when told
// (WindowChange::ScrollBars) and sends WM_HSCROLL / WM_VSCROLL.
#pragma once

#include "platform/types.h"

namespace vd {

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

struct ScrollBarState {
  int min = 0;
  int max = 0;
  int pos = 0;
  bool shown = false;
  bool enabled = true;
};

// All answer false (or 0) when `hwnd` is not a window or `bar` is not
// SB_HORZ or SB_VERT. `redraw` is accepted for the callers' sake; the front
// end is told of every change.
bool SetScrollRange(HWND hwnd, int bar, int min, int max, bool redraw);
bool GetScrollRange(HWND hwnd, int bar, int* min, int* max);
// Answers the position before.
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw);
int GetScrollPos(HWND hwnd, int bar);
bool ShowScrollBar(HWND hwnd, int bar, bool show);
bool EnableScrollBar(HWND hwnd, int bar, bool enable);
ScrollBarState GetScrollBar(HWND hwnd, int bar);

// Drops the scroll bars of `hwnd` (DestroyWindow does this).
void ForgetWindowScrollBars(HWND hwnd);

}  // namespace vd
