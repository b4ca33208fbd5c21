// The program's string table: every text the program shows, looked up by its
// string number (the named constants are in resources/ids.h). Texts are UTF-8;
// "%1" and "%2" are replaced by FormatString, printf formats ("%d", "%ld",
// "%4.1f") are left for the caller's own formatting.
#pragma once

#include <string>
#include <string_view>

namespace vd::res {

// The text of string `id`, or an empty view when the table has no such string.
std::string_view LoadString(unsigned id);

// The text of string `id` with every "%1" replaced by `arg1`.
std::string FormatString(unsigned id, std::string_view arg1);

// The text of string `id` with every "%1" replaced by `arg1` and every "%2" by `arg2`.
std::string FormatString(unsigned id, std::string_view arg1, std::string_view arg2);

// Replaces every "%1" in `text` by `arg1` and every "%2" by `arg2`; other
// '%' sequences are kept as they are. Arguments are not scanned again.
std::string FormatText(std::string_view text, std::string_view arg1, std::string_view arg2 = {});

}  // namespace vd::res
