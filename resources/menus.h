// The menus of the main window (menu 2) and of the program editor (menu 137)
// as data. An item's text carries its "&" mnemonic and, after a tab, the text
// of its accelerator; a command's status-bar prompt is the string with the
// command's number (resources/strings.h).
#pragma once

#include <span>
#include <string_view>

namespace vd::res {

enum MenuFlag : unsigned {
  MF_GRAYED = 0x01,
  MF_CHECKED = 0x02,
  MF_SEPARATOR = 0x04,
  MF_POPUP = 0x08,
};

struct MenuItem {
  std::string_view text;                 // empty for a separator
  unsigned id = 0;                       // command number; 0 for separators and popups
  unsigned flags = 0;                    // MenuFlag bits
  std::span<const MenuItem> children{};  // items of a popup
};

// The top-level popups of the main window's menu bar, in order.
std::span<const MenuItem> MainMenu();

// The top-level popups of the program editor's menu bar, in order.
std::span<const MenuItem> EditorMenu();

// The menu with resource number `id` (2 or 137); empty when unknown.
std::span<const MenuItem> LoadMenu(unsigned id);

// The first item with command `id` anywhere in `menu` (popups searched
// depth-first), or nullptr.
const MenuItem* FindMenuItem(std::span<const MenuItem> menu, unsigned id);

// The text of an item without its accelerator part (before the tab).
std::string_view MenuItemLabel(const MenuItem& item);

// The accelerator part of an item's text (after the tab), or empty.
std::string_view MenuItemShortcut(const MenuItem& item);

}  // namespace vd::res
