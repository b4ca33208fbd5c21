// The toolbars and status bars of the main window and of the program editor
// as data: one slot per button or gap, one pane per status-bar indicator.
#pragma once

#include <span>

namespace vd::res {

struct ToolbarSlot {
  unsigned command;  // 0 = a gap (separator)
  int image;         // index of the button's image in the toolbar bitmap; -1 for a gap
  unsigned tip;      // string number of the hover hint; 0 for a gap
};

struct StatusPane {
  unsigned id;   // 0 = the message pane; else the indicator (its text and width template
                 // are the string of the same number)
  unsigned tip;  // string number of the hover hint; 0 = none
};

// The main window's toolbar (bitmap 120), 26 slots.
std::span<const ToolbarSlot> MainToolbar();

// The program editor's toolbar (bitmap 159).
std::span<const ToolbarSlot> EditorToolbar();

// The main window's status bar: message pane, CapsLock, NumLock, ScrollLock.
std::span<const StatusPane> MainStatusPanes();

// The program editor's status bar: message, position, size, overwrite, CapsLock, NumLock.
std::span<const StatusPane> EditorStatusPanes();

}  // namespace vd::res
