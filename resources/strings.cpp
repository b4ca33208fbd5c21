/*
 * Finds a text by binary search in the sorted string table and fills in its numbered placeholders
 * in a single pass.
 */
#include "resources/strings.h"

#include <algorithm>

#include "resources/string_table.h"

namespace vd::res {

std::string_view LoadString(unsigned id) {
  const auto table = StringTable();
  const auto it =
      std::lower_bound(table.begin(), table.end(), id, [](const StringEntry& e, unsigned v) { return e.id < v; });
  // lower_bound stops at the first number not below id, so a gap must be told from a hit: 4 lands
  // on entry 5.
  if (it == table.end() || it->id != id) return {};
  return it->text;
}

std::string FormatText(std::string_view text, std::string_view arg1, std::string_view arg2) {
  std::string out;
  out.reserve(text.size() + arg1.size() + arg2.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' at the very end is copied as it is; "%10" gives arg1 and then "0".
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? arg1 : arg2;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// arg2 defaults to empty, so a "%2" in the text disappears.
std::string FormatString(unsigned id, std::string_view arg1) { return FormatText(LoadString(id), arg1); }

std::string FormatString(unsigned id, std::string_view arg1, std::string_view arg2) {
  return FormatText(LoadString(id), arg1, arg2);
}

}  // namespace vd::res
