// The editor control's window side: size and font changes, the read-only
// switch, focus and caret, both scroll bars, painting with the partial
// repaint through the shadow copy, the mouse and the 3-D frame.
#pragma once

#include "editctl/edit_state.h"
#include "platform/surface.h"
#include "platform/types.h"

namespace vd::quillet {

class Editor;

inline constexpr UINT kMouseTimerId = 1;
inline constexpr UINT kMouseTimerMs = 100;

// --- size, font, read-only, focus (view.cpp) ---------------------------------
void OnSize(Editor& e, LPARAM lParam);
void OnSetFont(Editor& e, UINT font);
void OnSetReadOnly(Editor& e, bool readOnly);
void OnSetFocus(Editor& e);
void OnKillFocus(Editor& e);
// The insert mode changed: an existing caret is made again with its width.
void RecreateCaret(Editor& e);
// Places the caret at (caret x, caret y) and shows it, or hides it while a
// selection is shown or the mouse selects.
void UpdateCaret(Editor& e);
// Only places the caret; the selection band is brought up to date.
void ShowCaretOrSelection(Editor& e);

// --- scroll bars (scroll.cpp) -----------------------------------------------
void OnVScroll(Editor& e, WPARAM wParam);
void OnHScroll(Editor& e, WPARAM wParam);
// The horizontal bar for a wrap width wider than the window (page format set,
// or a resize): its range and the horizontal scroll minimum.
void SetupHorizontalBar(Editor& e);
// Scrolls horizontally until the caret is inside the window; true when the
// offset changed.
bool ScrollCaretIntoView(Editor& e);
// The vertical range and thumb (the cursor line) and the bar's enable state.
void SyncVerticalBar(Editor& e);
void SyncHorizontalThumb(Editor& e);

// --- painting (paint.cpp) ---------------------------------------------------
void OnPaint(Editor& e);
// One display line at (x0, y), token by token as painting draws it; with a
// hook, the hook takes each text token instead of the surface.
void DrawLine(const Editor& e, Surface& dc, int line, int x0, int y, COLORREF textColour, TextOutHook hook = nullptr);
// Compares what is shown (the shadow copy) with what should be: scrolls the
// window contents when the view moved by less than a window, invalidates the
// changed parts of changed rows, and updates the window.
void RefreshView(Editor& e, bool update = true);
// The sunken frame in the parent window around the control (draw or erase).
void Draw3DFrame(Editor& e);
void Erase3DFrame(Editor& e);

// --- mouse (mouse.cpp) ------------------------------------------------------
void OnLButtonDown(Editor& e, LPARAM lParam);
void OnMouseMove(Editor& e, WPARAM wParam, LPARAM lParam);
void OnLButtonUp(Editor& e);
void OnLButtonDblClk(Editor& e);
void OnMouseTimer(Editor& e);

}  // namespace vd::quillet
