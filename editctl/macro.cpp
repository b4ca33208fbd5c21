// The macro commands of QVEM_DOMACRO: "GOTO line column",
// "TEXTCOLOR red green blue" and "FORWARD word".
#include <cstdlib>
#include <cstring>
#include <string>

#include "editctl/editor.h"

namespace vd::quillet {

namespace {

constexpr std::size_t kWordMax = 31;

// Reads the next word (at most 31 characters kept) and the spaces behind it.
std::string NextWord(const char*& p) {
  std::string word;
  while (*p != '\0' && *p != ' ') {
    // Characters beyond the limit are skipped with their word, so they don't turn up as the next
    // word.
    if (word.size() < kWordMax) word.push_back(*p);
    ++p;
  }
  while (*p == ' ') ++p;
  return word;
}

// A missing number or a word without leading digits gives 0.
long NextNumber(const char*& p) { return std::strtol(NextWord(p).c_str(), nullptr, 10); }

// Only `word` is folded to upper case, so `name` must be given in capitals.
bool SameWord(const std::string& word, const char* name) {
  if (word.size() != std::strlen(name)) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != name[i]) return false;
  }
  return true;
}

}  // namespace

// Stops at the first unknown word and returns false; commands already run keep their effect. A
// leading space yields an empty word and so also fails.
bool Editor::RunMacro(const char* commands) {
  if (commands == nullptr) return false;
  const char* p = commands;
  while (*p != '\0') {
    std::string word = NextWord(p);
    std::int16_t live = s_.paintingLive;
    s_.paintingLive = 0;
    if (SameWord(word, "GOTO")) {
      long line = NextNumber(p);
      long column = NextNumber(p);
      // Clamped before narrowing: 40000 becomes 32767 and -5 becomes 0.
      GoToLineColumn(line < 0 ? 0 : static_cast<int>(std::min(line, 32767L)),
                     column < 0 ? 0 : static_cast<int>(std::min(column, 32767L)));
    } else if (SameWord(word, "TEXTCOLOR")) {
      long red = NextNumber(p), green = NextNumber(p), blue = NextNumber(p);
      // Keeps the low byte of each number, red lowest: 255 128 0 gives 0x0080FF, and 256 counts as
      // 0.
      s_.textColour = static_cast<std::uint32_t>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
      s_.textColourSet = 1;
    } else if (SameWord(word, "FORWARD")) {
      NextWord(p);
      Position before = Cursor();
      MoveRight();
      // A cursor that did not move is at the end of the text, so the motion wraps to the start.
      if (Cursor() == before) TextStart();
    } else {
      s_.paintingLive = live;
      return false;
    }
    s_.paintingLive = live;
    PlaceCaret();
    Repaint();
  }
  return true;
}

}  // namespace vd::quillet
