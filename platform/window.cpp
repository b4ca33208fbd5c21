/*
 * Keeps the table of windows and window classes behind 16-bit handles, and delivers messages by
 * calling a window's procedure directly. Creation, by class or by bare procedure, runs through
 * Create, which enters the window in the table before sending its first messages; DestroyWindow
 * removes it after its last. A procedure may destroy windows while it handles a message, so after
 * a send the code goes by handle and not by a kept Window pointer. Focus, capture and update areas
 * are recorded here, and changes to them are passed on through NotifyWindowChanged or the event
 * host.
 */
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/caret.h"
#include "platform/eventhost.h"
#include "platform/handles.h"
#include "platform/queue.h"
#include "platform/scrollbar.h"
#include "platform/winmsg.h"

namespace vd {
namespace {

struct Window {
  WndProc proc;
  HWND parent = 0;
  UINT id = 0;
  UINT style = 0;
  RECT rect{};
  // What DefWindowProc stores and answers; a procedure that handles the text messages itself may
  // keep its text elsewhere.
  std::string text;
  std::string className;
  void* userData = nullptr;
  bool enabled = true;
  // Set once DestroyWindow has begun, so that a second call from within its messages does nothing.
  bool destroying = false;
  bool hasUpdate = false;
  bool eraseUpdate = false;
  // One bounding rectangle for all invalid areas; it has meaning only while hasUpdate is set.
  RECT update{};
};

struct State {
  std::map<HWND, std::unique_ptr<Window>> windows;
  // Held by pointer, so that a WindowClass handed out by FindClass stays in place when the vector
  // grows.
  std::vector<std::unique_ptr<WindowClass>> classes;
  HWND lastHandle = 0;
  HWND focus = 0;
  HWND capture = 0;
};

// Never destroyed: libraries may destroy their windows from static destructors.
State& S() {
  static State* state = new State;
  return *state;
}

// The pointer is good only until the window is destroyed, which any message sent may bring about.
Window* Find(HWND hwnd) {
  if (hwnd == 0) return nullptr;
  auto& windows = S().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

bool SameName(const std::string& a, const char* b) { return detail::EqualsIgnoringAsciiCase(a, b); }

// lParam of WM_SIZE: MAKELONG(width, height).
LPARAM SizeParam(const RECT& r) {
  // An inverted rectangle counts as size 0. A window 100 wide and 50 high gives 50 * 65536 + 100 =
  // 3276900.
  auto width = static_cast<std::uint16_t>(std::max(0, r.right - r.left));
  auto height = static_cast<std::uint16_t>(std::max(0, r.bottom - r.top));
  return static_cast<LPARAM>(MAKELONG(width, height));
}

// Answers 0 when there is no procedure, the parent does not exist, no handle is free, or the
// window does not survive its first messages.
HWND Create(WndProc proc, const WindowParams& params, const std::string& className) {
  if (!proc) return 0;
  if (params.parent != 0 && Find(params.parent) == nullptr) return 0;
  HWND hwnd = detail::NextFreeHandle(S().windows, S().lastHandle);
  if (hwnd == 0) return 0;
  auto window = std::make_unique<Window>();
  window->proc = std::move(proc);
  window->parent = params.parent;
  window->id = params.id;
  window->style = params.style;
  window->rect = params.rect;
  window->text = params.text;
  window->className = className;
  window->userData = params.userData;
  // Must come before WM_CREATE, because SendMessage finds the procedure through this table.
  S().windows.emplace(hwnd, std::move(window));

  // Lives only for the WM_CREATE call, and its strings point into the caller's data; a procedure
  // that wants them later must copy them.
  CREATESTRUCT cs;
  cs.lpCreateParams = params.createParams;
  cs.hwndParent = params.parent;
  cs.id = params.id;
  cs.style = params.style;
  cs.rect = params.rect;
  cs.lpszName = params.text.c_str();
  cs.lpszClass = className.c_str();
  // An answer of -1 refuses the creation. The window is then destroyed in the usual way, so its
  // procedure still gets WM_DESTROY and WM_NCDESTROY.
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  // The first size and place, as Windows sends them after WM_CREATE.
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_SIZE, 0, SizeParam(params.rect));
  if (IsWindow(hwnd)) {
    SendMessage(hwnd, WM_MOVE, 0,
                static_cast<LPARAM>(MAKELONG(static_cast<std::uint16_t>(params.rect.left),
                                             static_cast<std::uint16_t>(params.rect.top))));
  }
  return IsWindow(hwnd) ? hwnd : 0;
}

// Direct children only, in handle order. The result is a copy, so the caller can destroy windows
// while going through it.
std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  for (const auto& [h, w] : S().windows) {
    if (w->parent == parent) children.push_back(h);
  }
  return children;
}

}  // namespace

// The window gets an empty class name. RegisterClass accepts no empty name, so such a window never
// stops a class from being unregistered.
HWND CreateWindowHandle(WndProc proc, const WindowParams& params) {
  return Create(std::move(proc), params, std::string());
}

HWND CreateWindowHandle(WndProc proc, HWND parent, void* userData) {
  WindowParams params;
  params.parent = parent;
  params.userData = userData;
  return Create(std::move(proc), params, std::string());
}

bool RegisterClass(const char* className, WndProc proc, UINT style) {
  if (className == nullptr || *className == '\0' || !proc) return false;
  // Names are compared without regard to ASCII case, so "Edit" and "EDIT" cannot both be
  // registered.
  if (FindClass(className) != nullptr) return false;
  S().classes.push_back(std::make_unique<WindowClass>(WindowClass{className, std::move(proc), style}));
  return true;
}

bool UnregisterClass(const char* className) {
  if (className == nullptr) return false;
  auto& classes = S().classes;
  auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return SameName(c->name, className); });
  if (it == classes.end()) return false;
  // A class stays registered while any window made from it exists.
  for (const auto& [h, w] : S().windows) {
    if (SameName(w->className, className)) return false;
  }
  classes.erase(it);
  return true;
}

// The pointer answered is valid until the class is unregistered.
const WindowClass* FindClass(const char* className) {
  if (className == nullptr) return nullptr;
  for (const auto& c : S().classes) {
    if (SameName(c->name, className)) return c.get();
  }
  return nullptr;
}

HWND CreateWindowByClass(const char* className, HWND parent, const WindowParams& params) {
  const WindowClass* wc = FindClass(className);
  if (wc == nullptr) return 0;
  WindowParams p = params;
  // The parent argument replaces whatever parent `params` names.
  p.parent = parent;
  return Create(wc->proc, p, wc->name);
}

// Order matters to the procedures: a window gets WM_DESTROY while its children still exist, and
// WM_NCDESTROY after they are gone. Its handle works until both have been handled.
bool DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr || w->destroying) return false;
  w->destroying = true;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  // A child may already have gone during an earlier message; the call then just answers false.
  for (HWND child : ChildrenOf(hwnd)) DestroyWindow(child);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  State& s = S();
  // Focus and capture become none without WM_KILLFOCUS or WM_CAPTURECHANGED, as the window has had
  // its last message.
  if (s.focus == hwnd) s.focus = 0;
  if (s.capture == hwnd) s.capture = 0;
  // Whatever is kept under this handle goes before the handle is freed, because the number may
  // later name a new window.
  ForgetWindowMessages(hwnd);
  ForgetWindowCaret(hwnd);
  ForgetWindowScrollBars(hwnd);
  s.windows.erase(hwnd);
  // Sent last, when IsWindow already answers false for the handle.
  NotifyWindowChanged(hwnd, WindowChange::Destroyed);
  return true;
}

bool IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  // A caller cannot tell this 0 from a procedure that answered 0; where that matters, it must ask
  // IsWindow first.
  if (w == nullptr) return 0;
  WndProc proc = w->proc;  // a copy: the procedure may destroy its window
  return proc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->text = text != nullptr ? text : "";
      // SetWindowText takes a nonzero answer as success.
      return 1;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      // A size of 0 must be caught here, since wParam - 1 would wrap round to a huge count.
      if (buffer == nullptr || wParam == 0) return 0;
      // wParam counts the closing zero too: with "Hello" and a size of 4, "Hel" is copied and 3
      // answered.
      std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    default:
      return 0;
  }
}

// The procedure sees the caller's own characters and must copy them to keep them. False also when
// it answers 0 to WM_SETTEXT.
bool SetWindowText(HWND hwnd, const std::string& text) {
  return IsWindow(hwnd) && SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

// Asks by message instead of reading the record, so a window that keeps its own text can answer
// with it.
std::string GetWindowText(HWND hwnd) {
  if (!IsWindow(hwnd)) return std::string();
  LRESULT length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return std::string();
  // One more than the length, for the closing zero that WM_GETTEXT writes.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  LRESULT got = SendMessage(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // The procedure's answer is held to 0..length, so that a negative or too large count cannot
  // spoil the string.
  text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, length)));
  return text;
}

// Answers whether the window was disabled before, not whether the call succeeded. Setting the
// state it already has sends nothing.
bool EnableWindow(HWND hwnd, bool enable) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  bool wasDisabled = !w->enabled;
  if (w->enabled != enable) {
    w->enabled = enable;
    NotifyWindowChanged(hwnd, WindowChange::Enabled);
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr && w->enabled;
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr ? w->parent : 0;
}

UINT GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr ? w->id : 0;
}

// Searches direct children only; if several share the id, the one with the lowest handle is found.
HWND GetDlgItem(HWND parent, UINT id) {
  if (parent == 0) return 0;
  for (const auto& [h, w] : S().windows) {
    if (w->parent == parent && w->id == id) return h;
  }
  return 0;
}

UINT GetWindowStyle(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr ? w->style : 0;
}

std::string GetClassName(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr ? w->className : std::string();
}

void SetWindowUserData(HWND hwnd, void* data) {
  if (Window* w = Find(hwnd)) w->userData = data;
}

void* GetWindowUserData(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr ? w->userData : nullptr;
}

bool MoveWindow(HWND hwnd, const RECT& rect) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  // Worked out before w->rect is overwritten. WM_SIZE goes out only when the width or height
  // differs.
  bool resized = (rect.right - rect.left) != (w->rect.right - w->rect.left) ||
                 (rect.bottom - rect.top) != (w->rect.bottom - w->rect.top);
  w->rect = rect;
  NotifyWindowChanged(hwnd, WindowChange::Geometry);
  if (resized) SendMessage(hwnd, WM_SIZE, 0, SizeParam(rect));
  return true;
}

RECT GetWindowRect(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr ? w->rect : RECT{};
}

// The whole window counts as client area, moved to start at 0,0; an inverted rectangle gives size
// 0.
RECT GetClientRect(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return RECT{};
  return RECT{0, 0, std::max(0, w->rect.right - w->rect.left), std::max(0, w->rect.bottom - w->rect.top)};
}

HWND SetFocus(HWND hwnd) {
  State& s = S();
  HWND old = s.focus;
  if (hwnd != 0 && !IsWindow(hwnd)) return old;
  if (old == hwnd) return old;
  // Recorded before any message goes out, so GetFocus already answers the new window during
  // WM_KILLFOCUS.
  s.focus = hwnd;
  if (old != 0) NotifyWindowChanged(old, WindowChange::Focus);
  if (hwnd != 0) NotifyWindowChanged(hwnd, WindowChange::Focus);
  if (old != 0) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  // The old window may move the focus again, or destroy the new one, while it handles
  // WM_KILLFOCUS. If it passes the focus to a third window, the nested call has told that one, and
  // this window must not get WM_SETFOCUS.
  if (hwnd != 0 && s.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND GetFocus() { return S().focus; }

namespace {

// Moves the capture; the window that loses it gets WM_CAPTURECHANGED
// (lParam = the new owner).
void MoveCapture(HWND to) {
  State& s = S();
  HWND old = s.capture;
  if (old == to) return;
  // Set before the message, so that GetCapture answers the new owner while the old one handles
  // WM_CAPTURECHANGED.
  s.capture = to;
  if (old != 0) NotifyWindowChanged(old, WindowChange::Capture);
  if (to != 0) NotifyWindowChanged(to, WindowChange::Capture);
  if (old != 0) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(to));
}

}  // namespace

HWND SetCapture(HWND hwnd) {
  HWND old = S().capture;
  // A handle that names no window leaves the capture as it is; 0 releases it.
  if (hwnd == 0 || IsWindow(hwnd)) MoveCapture(hwnd);
  return old;
}

void ReleaseCapture() { MoveCapture(0); }

HWND GetCapture() { return S().capture; }

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  RECT r = rect != nullptr ? *rect : GetClientRect(hwnd);
  // An empty rectangle adds nothing to the update area, though the event host below is still told
  // of it.
  if (r.right > r.left && r.bottom > r.top) {
    if (!w->hasUpdate) {
      w->update = r;
      w->hasUpdate = true;
    } else {
      // Grows to the box around both areas: 0,0,10,10 and 20,20,30,30 become 0,0,30,30, including
      // the gap between them.
      w->update = RECT{std::min(w->update.left, r.left), std::min(w->update.top, r.top),
                       std::max(w->update.right, r.right), std::max(w->update.bottom, r.bottom)};
    }
    // Once one call asks for erasing, it stays asked for until ValidateRect.
    w->eraseUpdate = w->eraseUpdate || erase;
  }
  GetEventHost()->InvalidateWindow(hwnd, r, erase);
  return true;
}

// Only reads the update area; it stays pending until ValidateRect clears it. With nothing pending,
// the outputs are set to an empty rectangle and false.
bool GetUpdateRect(HWND hwnd, RECT* rect, bool* erase) {
  Window* w = Find(hwnd);
  if (erase != nullptr) *erase = w != nullptr && w->hasUpdate && w->eraseUpdate;
  if (w == nullptr || !w->hasUpdate) {
    if (rect != nullptr) *rect = RECT{};
    return false;
  }
  if (rect != nullptr) *rect = w->update;
  return true;
}

void ValidateRect(HWND hwnd) {
  if (Window* w = Find(hwnd)) {
    w->hasUpdate = false;
    w->eraseUpdate = false;
    w->update = RECT{};
  }
}

std::size_t WindowCount() { return S().windows.size(); }

}  // namespace vd
