/*
 * Builds fixed-pitch metrics and measures text in pixels, RunWidth passing its x through
 * CharAdvance because a tab's width depends on where it starts.
 */
#include "editctl/widths.h"

#include "editctl/edit_state.h"

namespace vd::quillet {

FontMetrics FixedPitchMetrics(std::int16_t width, std::int16_t height) {
  FontMetrics m;
  m.lineHeight = height;
  m.charWidth = width;
  m.spaceWidth = width;
  m.widths.fill(static_cast<std::uint8_t>(width));
  return m;
}

FontMetrics DefaultFontMetrics() { return FixedPitchMetrics(8, 13); }

int TabAdvance(const EditState& s, int x) {
  // The first stop beyond x wins, so stops must ascend.
  for (int stop : s.tabStops) {
    if (stop > x) return stop;
  }
  return x + s.spaceWidth;
}

int RunWidth(const EditState& s, const char* text, int count) {
  int x = 0;
  for (int i = 0; i < count && text[i] != '\0'; ++i) x = CharAdvance(s, x, static_cast<unsigned char>(text[i]));
  return x;
}

}  // namespace vd::quillet
