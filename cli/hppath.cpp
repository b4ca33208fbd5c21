/*
 * Turns command-line text into the palmtop's absolute OEM path, or explains why that is not
 * possible. ParsePalmtopPath converts the character set first, then takes off the drive and builds
 * the path from the root. A failure comes back as nullopt with `error` filled, and nothing is
 * printed here.
 */
#include "cli/hppath.h"

#include <algorithm>

#include "platform/codepage.h"

namespace vd::cli {

bool IsPalmtopPath(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

std::string NoOemFormMessage(std::string_view utf8Name) {
  return "\"" + std::string(utf8Name) +
         "\": this name has no form in the palmtop's character set (code page 437); "
         "rename it first";
}

std::optional<DosPath> ParsePalmtopPath(std::string_view text, std::string& error) {
  const std::optional<std::string> oem = Utf8ToOem(text);
  if (!oem) {
    error = NoOemFormMessage(text);
    return std::nullopt;
  }
  std::string rest = AsciiUpperCopy(*oem);
  char drive = 'C';
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] < 'A' || rest[0] > 'Z') {
      error = "\"" + std::string(text) + "\": not a drive letter";
      return std::nullopt;
    }
    drive = rest[0];
    rest.erase(0, 2);
  }
  // A ':' anywhere else would make a drive of a folder name.
  if (rest.find(':') != std::string::npos) {
    error = "\"" + std::string(text) + "\": ':' may only follow the drive letter";
    return std::nullopt;
  }
  // "c:docs//a.txt" arrives here as drive C and "DOCS//A.TXT" and leaves as "C:\DOCS\A.TXT".
  // Starting with the root's separator also swallows a leading one in the text.
  std::string full = std::string(1, drive) + ":\\";
  for (char c : rest) {
    if (c == '/') c = '\\';
    if (c == '\\' && full.back() == '\\') continue;  // collapse separators
    full += c;
  }
  // Three characters are a root such as "C:\", which keeps its separator.
  if (full.size() > 3 && full.back() == '\\') full.pop_back();
  if (full.size() > kMaxPalmtopPath) {
    error = "\"" + std::string(text) + "\": the path is too long for the palmtop";
    return std::nullopt;
  }
  return DosPath(std::move(full));
}

}  // namespace vd::cli
