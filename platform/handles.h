// Small helpers shared by the platform's tables: name comparison without
// regard to ASCII case, and handing out 16-bit handles.
#pragma once

#include <cstdint>
#include <string_view>

namespace vd::detail {

// True when `a` and `b` are equal, ignoring the case of ASCII letters (as
// Windows compares class and message names).
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The next handle after `last` (1..0xFFFF, wrapping) that `table` does not
// hold, and notes it in `last`; 0 when all 65535 are taken. `table` is any
// map-like container keyed by the handle.
template <typename Table>
std::uint16_t NextFreeHandle(const Table& table, std::uint16_t& last) {
  if (table.size() >= 0xFFFF) return 0;
  std::uint16_t h = last;
  do {
    h = static_cast<std::uint16_t>(h == 0xFFFF ? 1 : h + 1);
  } while (table.count(h) != 0);
  last = h;
  return h;
}

}  // namespace vd::detail
