#include "platform/shortname.h"

#include "platform/codepage.h"
#include "platform/dospath.h"

namespace vd {

namespace {

// The OEM byte a host character becomes in a short name: a capital, or '_' for a character
// the palmtop cannot take.
char ShortNameByte(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
  // Latin-1 small letters (but the sharp s and the division sign) have their capitals 0x20 below.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
    if (const auto capital = OemByteOf(cp - 0x20)) return static_cast<char>(*capital);
  }
  if (cp < 0x80) {
    const char c = static_cast<char>(cp);
    return IsDosName(std::string(1, c)) ? c : '_';
  }
  const std::optional<unsigned char> oem = OemByteOf(cp);
  return oem ? static_cast<char>(*oem) : '_';
}

}  // namespace

bool IsPalmtopName(std::string_view oem) {
  std::string plain(oem);
  for (char& c : plain)
    if (static_cast<unsigned char>(c) >= 0x80) c = 'X';
  return IsDosName(plain);
}

std::optional<std::string> PalmtopShortName(std::string_view utf8,
                                            const std::function<bool(const std::string&)>& taken) {
  if (const std::optional<std::string> oem = Utf8ToOem(utf8)) {
    const std::string upper = AsciiUpperCopy(*oem);
    if (IsPalmtopName(upper)) return upper;
  }
  // The extension starts after the last dot that has something before it.
  std::size_t start = 0;
  while (start < utf8.size() && (utf8[start] == '.' || utf8[start] == ' ')) ++start;
  const std::size_t lastDot = utf8.rfind('.');
  const std::size_t extStart = lastDot != std::string_view::npos && lastDot >= start ? lastDot : utf8.size();
  std::string base, ext;
  for (std::size_t pos = start; pos < utf8.size();) {
    const bool inExt = pos > extStart;
    const std::size_t at = pos;
    const std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    if (pos == at) ++pos;  // never stall on a bad byte
    if (at == extStart || (cp && (*cp == ' ' || *cp == '.'))) continue;
    std::string& part = inExt ? ext : base;
    if (part.size() < (inExt ? 3u : 8u)) part += cp ? ShortNameByte(*cp) : '_';
  }
  if (base.empty()) return std::nullopt;
  const auto join = [&ext](const std::string& b) { return ext.empty() ? b : b + "." + ext; };
  std::string name = join(base);
  for (unsigned n = 1; taken && taken(name) && n < 1000000; ++n) {
    const std::string tail = "~" + std::to_string(n);
    name = join(base.substr(0, 8 - tail.size()) + tail);
  }
  return name;
}

}  // namespace vd
