#include "editctl/syntax.h"

namespace vd::quillet {

bool IsAnsiAlnum(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // The letters of the upper half: S, OE, Z with caron, their small forms,
  // Y with diaeresis, the ordinal indicators, micro, and the accented
  // letters from 192 on except the multiplication and division signs.
  switch (c) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
      return true;
    default:
      return c >= 0xC0 && c != 0xD7 && c != 0xF7;
  }
}

int TokenLength(const char* text, int at) {
  const auto* p = reinterpret_cast<const unsigned char*>(text) + at;
  if (p[0] == 0) return 0;
  if (p[0] == '\r' || p[0] == '\t') return 1;
  int n = 1;
  if (IsAnsiAlnum(p[0])) {
    while (p[n] != 0 && (IsAnsiAlnum(p[n]) || p[n] == '$')) ++n;
  } else {
    while (p[n] != 0 && p[n] != '\r' && p[n] != '\t' && !IsAnsiAlnum(p[n])) ++n;
  }
  return n;
}

bool StartsComment(const char* token, int length) {
  const auto first = static_cast<unsigned char>(token[0]);
  if (first == '\'' || first == 180) return true;
  return length == 3 && (token[0] | 0x20) == 'r' && (token[1] | 0x20) == 'e' && (token[2] | 0x20) == 'm';
}

}  // namespace vd::quillet
