/*
 * Takes DOS path text apart and joins it, judging by the characters alone and never asking a disk.
 * RootLength finds where the root ends. IsRoot, Name, Parent and Components measure from there, so
 * they agree on what may not be cut off.
 */
#include "platform/dospath.h"

#include <algorithm>

namespace vd {

// The length is 3 for "C:\A", 2 for "C:A", 1 for "\A" and 0 for "A".
std::size_t DosPath::RootLength() const {
  std::size_t n = HasDrive() ? 2 : 0;
  if (n < text_.size() && text_[n] == '\\') ++n;
  return n;
}

int DosPath::DriveNumber() const {
  if (!HasDrive()) return 0;
  const char c = text_[0];
  return (c >= 'a' && c <= 'z' ? c - 'a' : c - 'A') + 1;
}

bool DosPath::IsRoot() const { return RootLength() == text_.size(); }

DosPath DosPath::Root() const { return DosPath(text_.substr(0, HasDrive() ? 2 : 0) + "\\"); }

std::string DosPath::Name() const { return IsRoot() ? std::string() : LastComponent(text_.substr(RootLength())); }

DosPath DosPath::Parent() const {
  const std::size_t root = RootLength();
  const bool absolute = HasDrive() || root > 0;
  const std::size_t slash = text_.rfind('\\');
  // In "C:\A" the last backslash belongs to the 3-character root; cutting there would leave "C:".
  if (slash == std::string::npos || slash < root) return absolute ? Root() : DosPath();
  if (slash + 1 == root) return Root();
  return DosPath(text_.substr(0, slash));
}

DosPath DosPath::Child(std::string_view name) const {
  std::string full = text_;
  // No backslash goes after an empty path or a bare drive, as it would make a relative path
  // absolute.
  if (!full.empty() && full.back() != '\\' && full.back() != '/' && full.back() != ':') full += '\\';
  full += name;
  return DosPath(std::move(full));
}

std::vector<std::string_view> DosPath::Components() const {
  std::vector<std::string_view> parts;
  std::string_view rest = std::string_view(text_).substr(RootLength());
  while (!rest.empty()) {
    const std::size_t slash = rest.find('\\');
    // Doubled or trailing backslashes give empty pieces, which are skipped. The views point into
    // text_ and are valid only while it is unchanged.
    if (slash != 0) parts.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return parts;
}

std::string LastComponent(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {

constexpr std::string_view kSpecial = "!#$%&'()-@^_`{}~";

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kSpecial.find(c) != std::string_view::npos;
}

}  // namespace

bool IsDosName(std::string_view name) {
  // The first dot splits, so "A.B.C" has the extension "B.C" and fails on its dot.
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), IsNameChar) && std::all_of(ext.begin(), ext.end(), IsNameChar);
}

}  // namespace vd
