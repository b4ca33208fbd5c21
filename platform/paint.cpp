#include "platform/paint.h"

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
    if (p != nullptr && p->surface == ps.surface && p->saveLevel > 0) {
        p->surface->Restore(p->saveLevel);
        p->saveLevel = 0;
    }
}

bool UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return false;
    if (GetUpdateRect(hwnd, nullptr)) GetEventHost()->UpdateWindow(hwnd);
    return true;
}

}  // namespace vd
