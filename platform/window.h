// Windows: 16-bit handles mapped to objects with a window procedure, window
// classes registered and created by name, synchronous messages, parents,
// enable state, focus, capture and the update region.
//
// Everything here runs on the user-interface thread; there is no locking.
// Handles are 1..0xFFFF, never reused while the window lives (a new handle is
// the next free number after the last one handed out), and 0 means none.
// Window class names compare without regard to ASCII case, as on Windows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/types.h"

namespace vd {

// A window procedure. A plain function pointer with this signature converts.
using WndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// What WM_CREATE carries in lParam (a pointer to this record).
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HWND hwndParent = 0;
  UINT id = 0;
  UINT style = 0;
  RECT rect{};
  const char* lpszName = "";
  const char* lpszClass = "";
};

// Optional settings of a new window.
struct WindowParams {
  HWND parent = 0;               // must name a window when nonzero
  UINT id = 0;                   // control identifier (GetDlgCtrlID)
  UINT style = 0;                // style bits, kept for the window procedure
  RECT rect{};                   // position in the parent, right/bottom exclusive
  std::string text;              // initial window text
  void* createParams = nullptr;  // CREATESTRUCT::lpCreateParams
  void* userData = nullptr;      // GetWindowUserData
};

// A registered window class.
struct WindowClass {
  std::string name;
  WndProc proc;
  UINT style = 0;
};

// Creates a window with procedure `proc`. The procedure receives WM_CREATE
// (lParam = CREATESTRUCT*) before this returns; an answer of -1 destroys the
// window again and gives 0. Otherwise WM_SIZE (lParam = MAKELONG(width,
// height) of params.rect) and WM_MOVE (lParam = MAKELONG(left, top)) follow. Also 0 when `proc` is empty, the parent is
// not a window or every handle is taken.
HWND CreateWindowHandle(WndProc proc, const WindowParams& params = {});
HWND CreateWindowHandle(WndProc proc, HWND parent, void* userData = nullptr);

// Registers class `className`; false when the name is empty, the procedure
// is empty or the class already exists.
bool RegisterClass(const char* className, WndProc proc, UINT style = 0);
// Removes a class; false when it does not exist or windows of it still live.
bool UnregisterClass(const char* className);
// The class named `className`, or nullptr. Valid until the class is removed.
const WindowClass* FindClass(const char* className);
// Creates a window of a registered class (0 when the class is unknown).
HWND CreateWindowByClass(const char* className, HWND parent, const WindowParams& params = {});

// Destroys a window and its children: WM_DESTROY to the window, then its
// children are destroyed, then WM_NCDESTROY. Its timers and posted messages
// go with it, and focus and capture are released when it held them. False when
// `hwnd` is not a window.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

// Calls the window procedure at once and returns its answer; 0 when `hwnd`
// is not a window. The window may be destroyed by its own procedure.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Default handling: WM_SETTEXT (lParam = const char*) stores the window text
// and answers 1; WM_GETTEXT copies at most wParam - 1 bytes and a NUL into
// lParam (char*) and answers the count copied; WM_GETTEXTLENGTH answers the
// text length; WM_CLOSE destroys the window; anything else answers 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Window text through WM_SETTEXT / WM_GETTEXTLENGTH and WM_GETTEXT.
bool SetWindowText(HWND hwnd, const std::string& text);
std::string GetWindowText(HWND hwnd);

// Enables or disables input to a window; sends WM_ENABLE (wParam = new
// state) when the state changes. Answers whether the window was disabled
// before, as Windows does.
bool EnableWindow(HWND hwnd, bool enable);
// True for a window that is enabled; false for a disabled one and for 0.
bool IsWindowEnabled(HWND hwnd);

HWND GetParent(HWND hwnd);
UINT GetDlgCtrlID(HWND hwnd);
// The first child of `parent` with identifier `id`, or 0.
HWND GetDlgItem(HWND parent, UINT id);
UINT GetWindowStyle(HWND hwnd);
// The class name of a window made by CreateWindowByClass (else "").
std::string GetClassName(HWND hwnd);

// Per-window data for the window's owner (nullptr when unset or no window).
void SetWindowUserData(HWND hwnd, void* data);
void* GetWindowUserData(HWND hwnd);

// Moves and sizes a window; sends WM_SIZE (wParam 0, lParam = MAKELONG(width,
// height)) when the size changed.
bool MoveWindow(HWND hwnd, const RECT& rect);
RECT GetWindowRect(HWND hwnd);  // in the parent's coordinates
RECT GetClientRect(HWND hwnd);  // {0, 0, width, height}

// Keyboard focus: WM_KILLFOCUS (wParam = new) to the window losing it, then
// WM_SETFOCUS (wParam = old) to the one gaining it. Answers the previous
// focus window. 0 removes the focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Mouse capture (the front end sends mouse messages to this window). The
// window losing the capture gets WM_CAPTURECHANGED (lParam = the new owner).
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();

// The event host (platform/eventhost.h) is told of every change of enable
// state, place, focus and capture, and of the window's end.

// Adds `rect` (nullptr: the whole client area) to the window's update
// region, kept as one bounding rectangle, and tells the event host.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
// The update rectangle, and whether any part of it was invalidated with
// `erase`; false when nothing needs painting.
bool GetUpdateRect(HWND hwnd, RECT* rect, bool* erase = nullptr);
// Marks the window as painted.
void ValidateRect(HWND hwnd);

// Number of live windows (for tests that check nothing was left behind).
std::size_t WindowCount();

}  // namespace vd
