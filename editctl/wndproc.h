// The editor control as a window: class "QUILLET:ED", registered when the
// library is loaded, with the window procedure MEMOWNDPROC.
#pragma once

#include "platform/types.h"

namespace vd::quillet {

class Editor;

inline constexpr const char* kEditorClassName = "QUILLET:ED";

LRESULT EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The editor behind a control window (nullptr for other windows).
Editor* EditorForWindow(HWND hwnd);

}  // namespace vd::quillet

extern "C" vd::LRESULT MEMOWNDPROC(vd::HWND hwnd, vd::UINT message, vd::WPARAM wParam, vd::LPARAM lParam);
