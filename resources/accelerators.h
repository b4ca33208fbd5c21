// The accelerator tables of the main window (table 2) and of the program
// editor (table 137) as data. Keys are Windows virtual-key codes (see
// platform/winmsg.h); letters are their upper-case character codes.
#pragma once

#include <span>

namespace vd::res {

// Modifier bits of an accelerator.
enum AccelModifier : unsigned {
  ACCEL_SHIFT = 0x04,
  ACCEL_CONTROL = 0x08,
  ACCEL_ALT = 0x10,
};

// Keys of the numeric keypad used by the tables.
inline constexpr unsigned kKeyNumpadMultiply = 0x6A;
inline constexpr unsigned kKeyNumpadAdd = 0x6B;
inline constexpr unsigned kKeyNumpadSubtract = 0x6D;

struct Accelerator {
  unsigned key;        // virtual-key code
  unsigned modifiers;  // AccelModifier bits
  unsigned command;
};

// Table 2 of the main window.
std::span<const Accelerator> MainAccelerators();

// Table 137 of the program editor.
std::span<const Accelerator> EditorAccelerators();

// The table with resource number `id` (2 or 137); empty when unknown.
std::span<const Accelerator> LoadAccelerators(unsigned id);

}  // namespace vd::res
