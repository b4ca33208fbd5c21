// Find: forward from the cursor, line by line, wrapping from the end of the
// text to its start; a match never spans display lines.
#include <cstring>

#include "editctl/editor.h"

namespace vd::quillet {

namespace {

// Upper and lower case of the Windows ANSI character set (code page 1252).
unsigned char AnsiUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
  if (c == 0xFF) return 0x9F;
  return c;
}

unsigned char AnsiLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

// The first match in `text` from `column` on, or -1.
int FindInLine(const char* text, int column, const unsigned char* pattern, int n, bool ignoreCase) {
  int length = static_cast<int>(std::strlen(text));
  unsigned char up = AnsiUpper(pattern[0]), low = AnsiLower(pattern[0]);
  for (int p = column; p + n <= length; ++p) {
    unsigned char c = static_cast<unsigned char>(text[p]);
    if (c != up && c != low) continue;
    int k = 0;
    while (k < n) {
      unsigned char a = static_cast<unsigned char>(text[p + k]);
      unsigned char b = pattern[k];
      if (ignoreCase ? AnsiUpper(a) != AnsiUpper(b) : a != b) break;
      ++k;
    }
    if (k == n) return p;
  }
  return -1;
}

}  // namespace

int Editor::Find(const char* pattern, bool ignoreCase) {
  ClearSelection();
  if (pattern == nullptr) return 0;
  std::size_t n = std::strlen(pattern);
  if (n == 0 || n > kPatternMax) return 0;
  const auto* pat = reinterpret_cast<const unsigned char*>(pattern);
  const int start = s_.cursorLine;
  const int last = s_.lineCount - 1;
  int line = start;
  int column = s_.cursorColumn;
  for (;;) {
    int p = FindInLine(Text(line), column, pat, static_cast<int>(n), ignoreCase);
    if (p >= 0) {
      SetCursor({line, p});
      StartSelection();
      s_.selEndColumn = static_cast<std::int16_t>(p + static_cast<int>(n));
      s_.selectionOn = 1;
      s_.cursorColumn = static_cast<std::int16_t>(p + 1);
      PlaceCaret();
      Repaint();
      // A match in the top row still answers "found".
      return s_.caretY > 0 ? s_.caretY : 1;
    }
    if (start == last) return 0;
    line = line == last ? 0 : line + 1;
    column = 0;
    if (line == start) return 0;
  }
}

}  // namespace vd::quillet
