// The short name a FAT file system gives a long name, for PC files sent to the palmtop.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

// True for a name the palmtop holds as it stands: an upper-case 8.3 name (IsDosName) whose
// characters may also be any of code page 437 above ASCII, as DOS names may hold them.
bool IsPalmtopName(std::string_view oem);

// The palmtop (OEM) name for host name `utf8`. A name that has an 8.3 form in capitals keeps
// it ("a.txt" is "A.TXT"). Any other name gets the short name FAT gives it: capitals,
// blanks, leading dots and every dot but the last left out, a character the palmtop cannot
// take replaced by "_", the base cut to 8 and the extension to 3; when `taken` says that
// name is in use (the caller ignores case), a numeric tail "~1", "~2", ... replaces the end
// of the base. Nothing when no name can be made (no base character at all).
std::optional<std::string> PalmtopShortName(std::string_view utf8,
                                            const std::function<bool(const std::string&)>& taken);

}  // namespace vd
