/*
 * Supplies the default font and turns a font into the metrics used for layout, by selecting it
 * into a surface, reading heights and widths, and putting the earlier font back.
 */
#include "editctl/font.h"

#include <algorithm>

namespace vd::quillet {

HFONT CreateDefaultFont() {
  LOGFONT request;
  request.faceName = "Courier";
  request.height = -13;
  request.weight = 400;
  request.fixedPitch = true;
  return CreateFontIndirect(request);
}

FontMetrics MeasureFont(HFONT font) { return MeasureFontOn(ScreenSurface(), font); }

FontMetrics MeasureFontOn(Surface& surface, HFONT font) {
  HFONT previous = surface.SelectFont(font);
  FontMetrics m;
  m.lineHeight = static_cast<std::int16_t>(surface.GetTextMetrics().height);
  m.charWidth = static_cast<std::int16_t>(surface.TextWidth("W"));
  m.spaceWidth = static_cast<std::int16_t>(surface.TextWidth(" "));
  const auto& widths = surface.GetCharWidths();
  // Widths are stored in one byte each, so a width of 300 becomes 255 and a negative one 0.
  for (int c = 0; c < 256; ++c) m.widths[c] = static_cast<std::uint8_t>(std::clamp(widths[c], 0, 255));
  surface.SelectFont(previous);
  return m;
}

}  // namespace vd::quillet
