// The key map of WM_KEYDOWN: Delete, Insert, shift selection and the cursor
// motions of the arrow, page, Home and End keys.
#pragma once

#include "platform/types.h"

namespace vd::quillet {

class Editor;

// Handles WM_KEYDOWN and WM_KEYUP for `vk`.
void HandleKey(Editor& e, UINT message, UINT vk);

// Whether Shift or Ctrl is held, as seen from the key messages the controls
// received (the front end sends their key downs and ups like any key).
bool KeyHeld(UINT vk);

}  // namespace vd::quillet
