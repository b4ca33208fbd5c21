/*
 * Decides whether a host name can stand unchanged, apart from capitals, as a DOS 8.3 name; a name
 * that does not fit is refused, never shortened.
 */
#include "backup/dosname.h"

#include <array>

#include "platform/codepage.h"

namespace vd {

bool IsDosDeviceName(std::string_view name) {
  // Only the part before the first dot counts, so "com1.txt" is tested as "COM1".
  const std::string base = AsciiUpperCopy(name.substr(0, name.find('.')));
  static constexpr std::array<std::string_view, 5> kFixed = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (auto d : kFixed)
    if (base == d) return true;
  // The length test keeps "COM10" an ordinary name, and the digit range does the same for "COM0".
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

std::optional<std::string> DosNameOf(std::string_view hostName) {
  auto oem = Utf8ToOem(hostName);
  if (!oem) return std::nullopt;
  std::string name = AsciiUpperCopy(*oem);
  const std::size_t dot = name.find('.');
  const std::size_t baseLen = dot == std::string::npos ? name.size() : dot;
  if (baseLen == 0 || baseLen > 8) return std::nullopt;
  if (dot != std::string::npos) {
    // A trailing dot gives length 0, so "README." is refused while "README" passes.
    const std::size_t extLen = name.size() - dot - 1;
    if (extLen == 0 || extLen > 3 || name.find('.', dot + 1) != std::string::npos) return std::nullopt;
  }
  static constexpr std::string_view kForbidden = " \"*+,/:;<=>?[\\]|";
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (i == dot) continue;
    if (c < 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos) return std::nullopt;
  }
  if (IsDosDeviceName(name)) return std::nullopt;
  return name;
}

}  // namespace vd
