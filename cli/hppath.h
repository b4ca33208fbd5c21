// Palmtop paths as the command line gives them: UTF-8 text turned into the palmtop's
// OEM form "D:\DIR\NAME".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vd::cli {

// The longest palmtop path (the link's path buffers hold 299 characters and a NUL).
inline constexpr std::size_t kMaxPalmtopPath = 299;

struct PalmtopPath {
  char drive = 'C';  // upper-case letter
  std::string full;  // OEM, "C:\" for a root, else "C:\DIR\NAME" without a trailing '\'

  bool IsRoot() const { return full.size() == 3; }
  int DriveNumber() const { return drive - 'A' + 1; }  // 1 = A
  PalmtopPath ParentPath() const;                      // "C:\DIR" or "C:\"; a root is its own parent
  std::string Name() const;                            // last component, empty for a root
  PalmtopPath Child(std::string_view oemName) const;
};

// Parses `text`: an optional drive ("D:", default C:), then the path from the drive's root
// ('/' and '\' both separate; a missing leading separator is supplied). ASCII letters are
// made upper case, as DOS does. On failure `error` tells why: the text has no OEM form,
// names an impossible drive, or is too long.
std::optional<PalmtopPath> ParsePalmtopPath(std::string_view text, std::string& error);

// The message for a name that has no form in the palmtop's character set.
std::string NoOemFormMessage(std::string_view utf8Name);

}  // namespace vd::cli
