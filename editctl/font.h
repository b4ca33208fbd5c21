// Font set-up: the metrics the control takes from a font, measured on the
// screen surface.
#pragma once

#include "editctl/widths.h"
#include "platform/surface.h"

namespace vd::quillet {

// The control's default font: "Courier", character height 13, normal weight,
// fixed pitch. The caller owns the handle.
HFONT CreateDefaultFont();

// Line height (height of "X"), character width (of "W"), space width and the
// 256 widths of `font` on the screen surface.
FontMetrics MeasureFont(HFONT font);
// The same measured on `surface` (a print job's device).
FontMetrics MeasureFontOn(Surface& surface, HFONT font);

}  // namespace vd::quillet
