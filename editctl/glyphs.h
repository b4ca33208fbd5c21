// The library's two glyph bitmaps, "RETURN" (11 x 10, a left-pointing arrow
// with a rising stroke at its right end) and "TABULATOR" (12 x 10, a
// right-pointing arrow): black ink on white, loaded once for the process.
#pragma once

#include "platform/surface.h"

namespace vd::quillet {

const MonoBitmap& ReturnGlyph();
const MonoBitmap& TabulatorGlyph();

}  // namespace vd::quillet
