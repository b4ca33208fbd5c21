// DOS paths as both sides speak them: "D:\DIR\NAME", "\DIR" or a relative "DIR\NAME",
// with '\' between components. The text is kept as given (host bytes on the PC, OEM on
// the palmtop); nothing here converts a character set.
//
// The root rule: a path with a drive ("D:...") or a leading '\' never goes above its root
// ("D:\" or "\"); a relative path's root is the empty path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class DosPath {
 public:
  DosPath() = default;
  explicit DosPath(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }
  const char* CStr() const { return text_.c_str(); }
  bool Empty() const { return text_.empty(); }

  // The drive letter as written (0 without one) and its number (1 = A, 0 without one).
  char Drive() const { return HasDrive() ? text_[0] : '\0'; }
  int DriveNumber() const;
  bool HasDrive() const { return text_.size() >= 2 && text_[1] == ':'; }
  // "D:\", "D:", "\" or the empty relative root.
  bool IsRoot() const;
  // The drive's root "D:\" (or "\" without a drive).
  DosPath Root() const;
  // True when a backslash follows the drive (or starts the path): the path starts at its
  // drive's root, not at the drive's current folder ("C:\A", "\A"; not "C:A" or "A").
  bool IsAbsolute() const { return RootLength() > (HasDrive() ? 2u : 0u); }

  // The last component; empty for a root.
  std::string Name() const;
  // One level up, never above the root: "C:\A\B" gives "C:\A", "C:\A" and "C:" give "C:\",
  // "\A" gives "\", "A\B" gives "A" and "A" gives "".
  DosPath Parent() const;
  // `name` appended after one backslash ("C:\" + "A" gives "C:\A", "C:" + "A" gives "C:A").
  DosPath Child(std::string_view name) const;
  // The components after the root, in order.
  std::vector<std::string_view> Components() const;

  friend bool operator==(const DosPath&, const DosPath&) = default;

 private:
  std::size_t RootLength() const;  // the length of the root part of the text
  std::string text_;
};

// `dir` and `name` joined by one backslash: DosPath(dir).Child(name) as text.
inline std::string JoinPath(std::string_view dir, std::string_view name) {
  return DosPath(std::string(dir)).Child(name).Text();
}

// The last component of `path` (all of it without a backslash).
std::string LastComponent(std::string_view path);

// True for a valid upper-case 8.3 name: 1-8 characters, optionally '.' and 1-3 more, each
// an ASCII capital, a digit or one of ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool IsDosName(std::string_view name);

}  // namespace vd
