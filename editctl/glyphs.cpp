#include "editctl/glyphs.h"

namespace vd::quillet {

// Rows from the top; x is a black pixel (ink), o a white one.
const MonoBitmap& ReturnGlyph() {
  static const MonoBitmap glyph = MonoBitmap::FromRows({
      "ooooooooooo",
      "oooooooooox",
      "oooooooooox",
      "ooooxxoooox",
      "oooxxxoooox",
      "ooxxxxxxxxx",
      "oooxxxooooo",
      "ooooxxooooo",
      "ooooooooooo",
      "ooooooooooo",
  });
  return glyph;
}

const MonoBitmap& TabulatorGlyph() {
  static const MonoBitmap glyph = MonoBitmap::FromRows({
      "oooooooooooo",
      "oooooooooooo",
      "oooooooooooo",
      "ooooooxxoooo",
      "ooooooxxxxoo",
      "oxxxxxxxxxxo",
      "ooooooxxxxoo",
      "ooooooxxoooo",
      "oooooooooooo",
      "oooooooooooo",
  });
  return glyph;
}

}  // namespace vd::quillet
