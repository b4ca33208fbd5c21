/*
 * Gives window code a surface to draw on, both inside WM_PAINT and outside it. PaintWindow pushes
 * an entry on a stack and sends the message; BeginPaint and EndPaint find that entry by window
 * handle, so the surface needs no passing through the message. GetDC and ReleaseDC keep a separate
 * list of borrowed surfaces, and both pairs save the drawing state first and restore it last.
 * Scrolling invalidates what the host could not move.
 */
#include "platform/paint.h"

#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/eventhost.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd {
namespace {

struct Painting {
  HWND hwnd;
  Surface* surface;
  RECT area;
  bool erase;
  int saveLevel = 0;
};

// Paints in progress, innermost last (a window procedure may paint another
// window from inside its own WM_PAINT).
std::vector<Painting>& Stack() {
  static std::vector<Painting> stack;
  return stack;
}

// Searches from the innermost paint outward, so a window painted again inside its own paint gets
// the newest entry.
Painting* Current(HWND hwnd) {
  auto& stack = Stack();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (it->hwnd == hwnd) return &*it;
  }
  return nullptr;
}

}  // namespace

bool PaintWindow(HWND hwnd, Surface& surface) {
  if (!IsWindow(hwnd)) return false;
  RECT area;
  bool erase = true;
  if (!GetUpdateRect(hwnd, &area, &erase)) {
    area = GetClientRect(hwnd);
    erase = true;
  }
  Stack().push_back(Painting{hwnd, &surface, area, erase});
  SendMessage(hwnd, WM_PAINT, 0, 0);
  Stack().pop_back();
  // Validates even when the window procedure never called BeginPaint; otherwise the painted area
  // would stay pending.
  ValidateRect(hwnd);
  return true;
}

Surface* BeginPaint(HWND hwnd, PAINTSTRUCT& ps) {
  Painting* p = Current(hwnd);
  if (p == nullptr) {
    ps.surface = &ScreenSurface();
    ps.rcPaint = GetClientRect(hwnd);
    ps.fErase = false;
    ValidateRect(hwnd);
    return ps.surface;
  }
  // Saved before clipping, so that restoring this level also takes the clip away.
  p->saveLevel = p->surface->Save();
  p->surface->IntersectClipRect(p->area);
  ps.surface = p->surface;
  ps.rcPaint = p->area;
  ps.fErase = p->erase;
  ValidateRect(hwnd);
  return ps.surface;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT& ps) {
  Painting* p = Current(hwnd);
  // A level of 0 means that nothing is saved for this paint, so a second EndPaint does nothing.
  if (p != nullptr && p->surface == ps.surface && p->saveLevel > 0) {
    p->surface->Restore(p->saveLevel);
    p->saveLevel = 0;
  }
}

namespace {

struct Borrowed {
  HWND hwnd;
  Surface* surface;
  bool fromHost;
  int saveLevel;
};

std::vector<Borrowed>& BorrowedSurfaces() {
  static auto* list = new std::vector<Borrowed>;
  return *list;
}

}  // namespace

Surface* GetDC(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  Surface* surface = GetEventHost()->AcquireWindowSurface(hwnd);
  bool fromHost = surface != nullptr;
  if (!fromHost) surface = &ScreenSurface();
  BorrowedSurfaces().push_back(Borrowed{hwnd, surface, fromHost, surface->Save()});
  return surface;
}

void ReleaseDC(HWND hwnd, Surface* surface) {
  auto& list = BorrowedSurfaces();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->hwnd != hwnd || it->surface != surface) continue;
    Borrowed b = *it;
    // The base() of a reverse iterator lies one element after it, so stepping on once first gives
    // the forward iterator of this very entry. The entry was copied above because erasing destroys
    // it.
    list.erase(std::next(it).base());
    b.surface->Restore(b.saveLevel);
    if (b.fromHost) GetEventHost()->ReleaseWindowSurface(hwnd, b.surface);
    return;
  }
}

bool ScrollWindow(HWND hwnd, int dx, int dy, const RECT* area) {
  if (!IsWindow(hwnd)) return false;
  RECT r = area != nullptr ? *area : GetClientRect(hwnd);
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  // The host is asked to move pixels only if some stay inside the area: at width 100, a dx of 100
  // would push everything out, so the whole area is invalidated instead.
  bool moved = (dx != 0 || dy != 0) && std::abs(dx) < width && std::abs(dy) < height &&
               GetEventHost()->ScrollWindowPixels(hwnd, dx, dy, r);
  if (!moved) {
    if (dx != 0 || dy != 0) InvalidateRect(hwnd, &r, true);
    return true;
  }
  // The strips the moved pixels left behind.
  if (dy > 0) {
    // With top 0 and bottom 200, a dy of 10 uncovers rows 0 to 10, and a dy of -10 uncovers rows
    // 190 to 200. A diagonal scroll invalidates a horizontal and a vertical strip, which overlap
    // in one corner.
    RECT strip{r.left, r.top, r.right, r.top + dy};
    InvalidateRect(hwnd, &strip, true);
  } else if (dy < 0) {
    RECT strip{r.left, r.bottom + dy, r.right, r.bottom};
    InvalidateRect(hwnd, &strip, true);
  }
  if (dx > 0) {
    RECT strip{r.left, r.top, r.left + dx, r.bottom};
    InvalidateRect(hwnd, &strip, true);
  } else if (dx < 0) {
    RECT strip{r.right + dx, r.top, r.right, r.bottom};
    InvalidateRect(hwnd, &strip, true);
  }
  return true;
}

bool UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  if (GetUpdateRect(hwnd, nullptr)) GetEventHost()->UpdateWindow(hwnd);
  return true;
}

}  // namespace vd
