// The basic types of the platform layer: window and memory handles, message
// parameters, points and rectangles.
//
// Window and memory handles are 16 bits wide because the link's records carry
// 16-bit window handles. 0 always means "none".
#pragma once

#include <cstdint>

namespace vd {

using HWND = std::uint16_t;     // window handle, 0 = none
using HGLOBAL = std::uint16_t;  // movable global memory handle, 0 = none
using UINT = std::uint32_t;     // message number
using WPARAM = std::uintptr_t;  // first message parameter
using LPARAM = std::intptr_t;   // second message parameter (wide enough for a pointer)
using LRESULT = std::intptr_t;  // result of a window procedure

struct POINT {
  int x = 0;
  int y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

// A rectangle; right and bottom are exclusive, as on Windows.
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

// The low and high 16-bit words of a 32-bit value, and the reverse.
constexpr std::uint16_t LOWORD(std::uintptr_t v) { return static_cast<std::uint16_t>(v & 0xFFFFu); }
constexpr std::uint16_t HIWORD(std::uintptr_t v) { return static_cast<std::uint16_t>((v >> 16) & 0xFFFFu); }
constexpr std::uint32_t MAKELONG(std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

}  // namespace vd
