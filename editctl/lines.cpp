// The line table: one contiguous array of LineEntry, growing by 1000 entries
// when an insertion would fill it, and one small block per display line.
#include <cstdlib>
#include <cstring>

#include "editctl/editor.h"
#include "platform/winmsg.h"

namespace vd::quillet {

namespace {

// Makes `entry` hold exactly LineCapacity(length) bytes, keeping `total` (the
// capacities of all lines) up to date; false without memory.
bool Resize(LineEntry& entry, std::size_t length, std::int64_t& total) {
  // The capacity, not the text length, decides whether memory moves, so small edits within the
  // same capacity step keep their block.
  std::uint16_t want = LineCapacity(length);
  if (entry.text != nullptr && entry.capacity == want) return true;
  char* text = static_cast<char*>(std::realloc(entry.text, want));
  // A failed realloc leaves the old block valid, and entry and total are still untouched here.
  if (text == nullptr) return false;
  // Only the difference counts: going from 32 to 48 bytes adds 16, while a new entry adds its
  // whole capacity.
  total += want - (entry.text != nullptr ? entry.capacity : 0);
  entry.text = text;
  entry.capacity = want;
  return true;
}

}  // namespace

int Editor::Length(int line) const { return static_cast<int>(std::strlen(s_.lines[line].text)); }

bool Editor::EndsHard(int line) const {
  int n = Length(line);
  return n > 0 && s_.lines[line].text[n - 1] == '\r';
}

bool Editor::InsertLine(int at, std::string_view text, std::uint8_t flags) {
  if (s_.lineCount >= kMaxLines) {
    SendCommand(EN_MAXTEXT);
    return false;
  }
  // Growing one entry early keeps a spare slot behind the last line: with capacity 1000, the
  // insertion that finds 999 lines enlarges the table first.
  if (s_.lineCount + 1 >= s_.lineCapacity) {
    std::int32_t grown = s_.lineCapacity + kLineTableStep;
    auto* table = static_cast<LineEntry*>(std::realloc(s_.lines, sizeof(LineEntry) * grown));
    if (table == nullptr) {
      SendCommand(EN_ERRSPACE);
      return false;
    }
    // realloc leaves the added part uninitialised, so just the new entries are zeroed.
    std::memset(static_cast<void*>(table + s_.lineCapacity), 0, sizeof(LineEntry) * kLineTableStep);
    s_.lines = table;
    s_.lineCapacity = grown;
  }
  LineEntry entry;
  // The text block is obtained before any entry shifts, so a failure here leaves the existing
  // lines in place.
  if (!Resize(entry, text.size(), s_.capacityTotal)) {
    SendCommand(EN_ERRSPACE);
    return false;
  }
  std::memcpy(entry.text, text.data(), text.size());
  entry.text[text.size()] = '\0';
  entry.flags = flags;
  std::memmove(static_cast<void*>(s_.lines + at + 1), s_.lines + at, sizeof(LineEntry) * (s_.lineCount - at));
  s_.lines[at] = entry;
  ++s_.lineCount;
  return true;
}

void Editor::RemoveLine(int at) {
  s_.capacityTotal -= s_.lines[at].capacity;
  std::free(s_.lines[at].text);
  std::memmove(static_cast<void*>(s_.lines + at), s_.lines + at + 1, sizeof(LineEntry) * (s_.lineCount - at - 1));
  --s_.lineCount;
  // After the shift this slot still holds the last line's pointer; clearing it leaves each block
  // with one owner.
  s_.lines[s_.lineCount] = LineEntry{};
}

bool Editor::SetLineText(int line, std::string_view text) {
  LineEntry& entry = s_.lines[line];
  // The text may point into the line itself: copy it out first when it does.
  std::string copy(text);
  if (!Resize(entry, copy.size(), s_.capacityTotal)) {
    SendCommand(EN_ERRSPACE);
    return false;
  }
  std::memcpy(entry.text, copy.data(), copy.size());
  entry.text[copy.size()] = '\0';
  return true;
}

bool Editor::AppendToLine(int line, const char* text, int count) {
  LineEntry& entry = s_.lines[line];
  const std::size_t n = std::strlen(entry.text);
  // Resize may move the block, so `text` must not point into this same line.
  if (!Resize(entry, n + static_cast<std::size_t>(count), s_.capacityTotal)) {
    SendCommand(EN_ERRSPACE);
    return false;
  }
  std::memcpy(entry.text + n, text, static_cast<std::size_t>(count));
  entry.text[n + static_cast<std::size_t>(count)] = '\0';
  return true;
}

bool Editor::DropLineStart(int line, int count) {
  LineEntry& entry = s_.lines[line];
  const std::size_t n = std::strlen(entry.text);
  // Shifts before shrinking, since the smaller block could cut off the tail; the extra byte is the
  // terminator. `count` must not exceed the line's length.
  std::memmove(entry.text, entry.text + count, n - static_cast<std::size_t>(count) + 1);
  if (!Resize(entry, n - static_cast<std::size_t>(count), s_.capacityTotal)) {
    SendCommand(EN_ERRSPACE);
    return false;
  }
  return true;
}

// Inserts the tail first, so a failed insertion leaves the line whole. Splitting "hello world" at
// column 6 gives "hello " and "world". The line is looked up again afterwards because the table
// may have moved.
bool Editor::SplitLine(int line, int column, std::uint8_t newFlags) {
  std::string rest(s_.lines[line].text + column);
  if (!InsertLine(line + 1, rest, newFlags)) return false;
  return SetLineText(line, std::string_view(s_.lines[line].text, column));
}

void Editor::FreeLines() {
  for (int i = 0; i < s_.lineCount; ++i) std::free(s_.lines[i].text);
  std::free(s_.lines);
  // A null table with zero counts is a valid start: the next InsertLine allocates it anew.
  s_.lines = nullptr;
  s_.lineCount = 0;
  s_.lineCapacity = 0;
  s_.capacityTotal = 0;
}

}  // namespace vd::quillet
