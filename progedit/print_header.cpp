/*
 * Turns a header or footer pattern into one line of text with one alignment, then places it on the
 * page. An alignment code therefore applies to the whole line, wherever it stands in the pattern.
 * Text is cut to the column count before it is measured, so the placement fits what is drawn.
 */
#include "progedit/print_header.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vd {

namespace {

std::string Strftime(const char* format, const std::tm& t) {
  char buffer[32];
  const std::size_t n = std::strftime(buffer, sizeof buffer, format, &t);
  return std::string(buffer, n);
}

}  // namespace

HeaderLine ExpandHeader(const std::string& pattern, const std::string& fileName, int page, const std::tm& now) {
  HeaderLine out;
  const std::string date = Strftime("%d.%m.%y", now);
  const std::string time = Strftime("%H:%M", now);
  const std::string number = std::to_string(page);
  std::string& line = out.text;
  // Appends ordinary text character by character, as long as there is room.
  auto copy = [&line](std::string_view text) {
    for (char c : text) {
      if (line.size() >= kHeaderLineMax) return false;
      line += c;
    }
    return true;
  };
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '&' || i + 1 == pattern.size()) {
      if (!copy(std::string_view(&pattern[i], 1))) break;
      continue;
    }
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[++i])));
    const std::string* insert = nullptr;
    switch (code) {
      case 'L':
        out.align = LineAlign::kLeft;
        continue;
      case 'C':
        out.align = LineAlign::kCentre;
        continue;
      case 'R':
        out.align = LineAlign::kRight;
        continue;
      case 'F':
        insert = &fileName;
        break;
      case 'P':
        insert = &number;
        break;
      case 'D':
        insert = &date;
        break;
      case 'T':
        insert = &time;
        break;
      default:
        break;
    }
    // The index is already on the second character. With 253 characters in the line only the
    // ampersand still fits, and expansion stops.
    if (insert == nullptr) {  // the ampersand, then that character as ordinary text
      if (!copy(std::string_view(&pattern[i - 1], 2))) break;
      continue;
    }
    // An insert goes in whole or not at all: at 250 characters an 8-character date ends the line
    // at 250.
    if (insert->size() > kHeaderLineMax - line.size()) break;
    line += *insert;
  }
  return out;
}

void DrawHeaderLine(Surface& dc, const HeaderLine& line, const PageGeometry& g, bool header) {
  // A negative column count must become 0 first, as the cast would make it huge.
  const std::string text = line.text.substr(0, static_cast<std::size_t>(std::max(g.columns, 0)));
  const int w = dc.TextWidth(text);
  // With a top margin of 100 and a line height of 20, the header starts at 50 - 10 = 40.
  const int y = header ? g.top / 2 - g.lineHeight / 2 : g.pageHeight - g.bottom / 2 - g.lineHeight / 2;
  int x = g.left;
  if (line.align == LineAlign::kRight) x = g.pageWidth - w - g.right;
  if (line.align == LineAlign::kCentre) x = g.left + (g.pageWidth - g.right - g.left) / 2 - w / 2;
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(x, y, text);
}

}  // namespace vd
