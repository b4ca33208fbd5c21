#include "cli/hppath.h"

#include <algorithm>

#include "platform/codepage.h"

namespace vd::cli {

PalmtopPath PalmtopPath::ParentPath() const {
  PalmtopPath parent = *this;
  if (!IsRoot()) parent.full.erase(std::max<std::size_t>(full.rfind('\\'), 3));
  return parent;
}

std::string PalmtopPath::Name() const { return IsRoot() ? std::string() : full.substr(full.rfind('\\') + 1); }

PalmtopPath PalmtopPath::Child(std::string_view oemName) const {
  PalmtopPath child = *this;
  if (!IsRoot()) child.full += '\\';
  child.full += AsciiUpperCopy(oemName);
  return child;
}

std::string NoOemFormMessage(std::string_view utf8Name) {
  return "\"" + std::string(utf8Name) +
         "\": this name has no form in the palmtop's character set (code page 437); "
         "rename it first";
}

std::optional<PalmtopPath> ParsePalmtopPath(std::string_view text, std::string& error) {
  const std::optional<std::string> oem = Utf8ToOem(text);
  if (!oem) {
    error = NoOemFormMessage(text);
    return std::nullopt;
  }
  std::string rest = AsciiUpperCopy(*oem);
  PalmtopPath path;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] < 'A' || rest[0] > 'Z') {
      error = "\"" + std::string(text) + "\": not a drive letter";
      return std::nullopt;
    }
    path.drive = rest[0];
    rest.erase(0, 2);
  }
  path.full = std::string(1, path.drive) + ":\\";
  for (char c : rest) {
    if (c == '/') c = '\\';
    if (c == '\\' && path.full.back() == '\\') continue;  // collapse separators
    path.full += c;
  }
  if (path.full.size() > 3 && path.full.back() == '\\') path.full.pop_back();
  if (path.full.size() > kMaxPalmtopPath) {
    error = "\"" + std::string(text) + "\": the path is too long for the palmtop";
    return std::nullopt;
  }
  return path;
}

}  // namespace vd::cli
