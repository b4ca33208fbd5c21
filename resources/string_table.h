// The string table as data: one entry per string number, sorted by number.
#pragma once

#include <span>
#include <string_view>

namespace vd::res {

struct StringEntry {
  unsigned id;
  std::string_view text;
};

// Every string of the program, sorted by ascending number, numbers unique.
std::span<const StringEntry> StringTable();

}  // namespace vd::res
