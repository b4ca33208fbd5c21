// Character widths of the editor's current font and the pixel rule every
// measure of the control uses: the sum of the characters' widths, except that
// a tab advances to the next tab stop.
#pragma once

#include <array>
#include <cstdint>

#include "editctl/edit_state.h"

namespace vd::quillet {

// What the control takes from a font: the height of "X", the width of "W"
// (the unit of columns), the width of a space (the unit of tab stops) and a
// width for each of the 256 character codes.
struct FontMetrics {
  std::int16_t lineHeight = 13;
  std::int16_t charWidth = 8;
  std::int16_t spaceWidth = 8;
  std::array<std::uint8_t, 256> widths{};
};

// Metrics of a fixed-pitch font where every character is `width` pixels wide.
FontMetrics FixedPitchMetrics(std::int16_t width, std::int16_t height);

// The control's default font (a fixed-pitch "Courier" of height 13) until a
// drawing surface lends the real one.
FontMetrics DefaultFontMetrics();

// The x reached after character `c` drawn at x. A tab goes to the first tab
// stop right of x, or one space width on when x is past the eighth stop.
// (Inline: every measure of the re-wrap goes through it.)
int TabAdvance(const EditState& s, int x);
inline int CharAdvance(const EditState& s, int x, unsigned char c) {
  return c != '\t' ? x + s.charWidths[c] : TabAdvance(s, x);
}

// Width of the first `count` characters of `text` starting at x = 0.
int RunWidth(const EditState& s, const char* text, int count);

}  // namespace vd::quillet
