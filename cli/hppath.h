// Palmtop paths as the command line gives them: UTF-8 text turned into the palmtop's
// OEM form "D:\DIR\NAME".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dospath.h"

namespace vd::cli {

// The longest palmtop path (the link's path buffers hold 299 characters and a NUL).
inline constexpr std::size_t kMaxPalmtopPath = 299;

// Parses `text` into "D:\" for a root, else "D:\DIR\NAME" without a trailing '\': an optional drive ("D:", default C:),
// then the path from the drive's root
// ('/' and '\' both separate; a missing leading separator is supplied). ASCII letters are
// made upper case, as DOS does. On failure `error` tells why: the text has no OEM form,
// names an impossible drive, or is too long.
std::optional<DosPath> ParsePalmtopPath(std::string_view text, std::string& error);

// True for "C:\..." or "c:/...", a palmtop path; anything else names a PC file or folder.
bool IsPalmtopPath(std::string_view text);

// The message for a name that has no form in the palmtop's character set.
std::string NoOemFormMessage(std::string_view utf8Name);

}  // namespace vd::cli
