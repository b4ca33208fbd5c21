#include "view/pattern.h"

#include <algorithm>

#include "platform/codepage.h"

namespace vd {

FilterPattern g_FilterPattern;

void CompilePattern(std::string_view text, FilterPattern& out) {
  out.bytes.fill('\0');
  char* p = out.bytes.data();
  const size_t limit = out.bytes.size() - 1;  // room for the terminating zero
  size_t len = 0;
  bool inExtension = false;
  auto fill = [&](size_t upTo) {
    while (len < upTo && len < limit) p[len++] = '*';
  };
  for (size_t k = 0; k < text.size() && len < limit; ++k) {
    const char c = text[k];
    if (c == '*') {
      if (inExtension) {
        fill(12);
        break;
      }
      fill(8);
      std::fill(p + 8, p + limit, '\0');
      p[8] = '.';
      len = 9;
      inExtension = true;
      while (k + 1 < text.size() && text[k + 1] != '.') ++k;  // rest of the name part
      if (k + 1 < text.size()) ++k;                           // and its "."
    } else if (c == '.') {
      if (inExtension) continue;
      if (len == 0) fill(8);
      p[len++] = '.';
      inExtension = true;
    } else if (c == '?') {
      p[len++] = '*';
    } else {
      p[len++] = c;
    }
  }
}

void CompilePattern(std::string_view text) { CompilePattern(text, g_FilterPattern); }

bool MatchPattern(std::string_view fileName, const FilterPattern& pattern) {
  const std::string_view pat = pattern.View();
  size_t p = 0;
  bool hadDot = false;
  size_t partLength = 0;  // characters of the name's current part seen so far
  auto skipToDot = [&] {
    while (p < pat.size() && pat[p] != '.') ++p;
    if (p < pat.size()) ++p;
  };
  for (const char c : fileName) {
    if (c == '.' && !hadDot) {
      if (p >= pat.size() || (pat[p] != '*' && pat[p] != '.')) return false;
      skipToDot();
      hadDot = true;
      partLength = 0;
      continue;
    }
    // Host names may be longer than 8.3: when a part of the name runs past the 8 (or 3)
    // characters of the pattern's part and that part ends in "*" ("*" fills a part to
    // its full width), the "*" takes the rest of the name's part, a further "." of the
    // extension included. An 8.3 name never gets here.
    if (++partLength > (hadDot ? 3u : 8u) && p > 0 && pat[p - 1] == '*' && (p >= pat.size() || pat[p] == '.')) {
      continue;
    }
    if (p >= pat.size() || (pat[p] != '*' && AsciiUpper(pat[p]) != AsciiUpper(c))) return false;
    ++p;
  }
  if (!hadDot) skipToDot();
  return p >= pat.size() || pat[p] == '*';
}

bool MatchPattern(std::string_view fileName) { return MatchPattern(fileName, g_FilterPattern); }

namespace {

bool CheckName(std::string_view text, bool pattern) {
  if (text.empty() || text.size() > 12) return false;
  if (!pattern && text.back() == '.') return false;
  if (std::count(text.begin(), text.end(), '.') > 1) return false;
  const std::string_view forbidden = pattern ? "=,;:/\\+[] " : "=,;:/\\+[]*? ";
  return text.find_first_of(forbidden) == std::string_view::npos;
}

}  // namespace

bool IsValidFileName(std::string_view text) { return CheckName(text, false); }
bool IsValidFilePattern(std::string_view text) { return CheckName(text, true); }

}  // namespace vd
