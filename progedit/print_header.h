// Header and footer lines of a printed page: the codes &L &C &R (alignment,
// the last one wins), &F (file name), &P (page number), &D (date
// "dd.mm.yy"), &T (time "hh:mm"); an ampersand before anything else is kept
// with that character. A line holds at most 254 characters; an inserted text
// that does not fit ends the line there.
#pragma once

#include <ctime>
#include <string>

#include "platform/surface.h"

namespace vd {

enum class LineAlign { kLeft, kCentre, kRight };

struct HeaderLine {
  std::string text;
  LineAlign align = LineAlign::kLeft;
  friend bool operator==(const HeaderLine&, const HeaderLine&) = default;
};

inline constexpr std::size_t kHeaderLineMax = 254;

// Expands `pattern` for page `page`; `now` gives the date and the time.
HeaderLine ExpandHeader(const std::string& pattern, const std::string& fileName, int page, const std::tm& now);

// The page geometry in device units.
struct PageGeometry {
  int pageWidth = 0, pageHeight = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
  int charWidth = 1, lineHeight = 1;
  int columns = 0, lines = 0;
};

// Draws `line` (at most `columns` characters, measured with the selected
// font) centred in the top margin (`header`) or in the bottom margin.
void DrawHeaderLine(Surface& dc, const HeaderLine& line, const PageGeometry& g, bool header);

}  // namespace vd
