// Painting a window: the front end (or a test) hands a surface to
// PaintWindow, which sends WM_PAINT; the window procedure calls BeginPaint to
// get that surface and the area to repaint, draws, and calls EndPaint.
#pragma once

#include "platform/surface.h"
#include "platform/types.h"

namespace vd {

struct PAINTSTRUCT {
  Surface* surface = nullptr;  // where to draw; nullptr outside PaintWindow
  RECT rcPaint{};              // the area to repaint
  bool fErase = false;         // the area was invalidated with erase (or is the whole window)
};

// Sends WM_PAINT to `hwnd` with `surface` as its painting surface, clipped
// to the update rectangle (the whole client area when nothing was
// invalidated), and marks the window as painted. False when `hwnd` is not a
// window.
bool PaintWindow(HWND hwnd, Surface& surface);

// Inside WM_PAINT: the painting surface (saved, then clipped to the area to
// repaint) and the area, and the window is validated. Outside PaintWindow the
// surface is ScreenSurface(), so nothing reaches a screen.
Surface* BeginPaint(HWND hwnd, PAINTSTRUCT& ps);
// Restores the surface's state saved by BeginPaint.
void EndPaint(HWND hwnd, const PAINTSTRUCT& ps);

// A surface drawing straight onto the window outside of WM_PAINT (the
// event host's; ScreenSurface() when it has none, so nothing reaches a screen
// then). Its state is saved; ReleaseDC restores it and hands it back.
Surface* GetDC(HWND hwnd);
void ReleaseDC(HWND hwnd, Surface* surface);

// Scrolls the contents of `area` (nullptr: the client area) by dx, dy: the
// host moves the pixels and the uncovered strip is invalidated; a host that
// cannot move pixels gets the whole area invalidated. False when `hwnd` is
// not a window.
bool ScrollWindow(HWND hwnd, int dx, int dy, const RECT* area);

// Asks the event host to paint the window now when part of it needs painting
// (a host without a screen leaves it for later). False when `hwnd` is not a
// window.
bool UpdateWindow(HWND hwnd);

}  // namespace vd
