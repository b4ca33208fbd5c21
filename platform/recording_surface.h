// A surface for tests: it draws nothing and records every drawing call as
// an entry, with the colours, font and clipping in effect, so a test compares
// what was drawn.
//
// Readable form of the entries (colours as #RRGGBB, rectangles as
// left,top,right,bottom):
//   text X,Y "TEXT" #FG transparent            text in transparent mode
//   text X,Y "TEXT" #FG on #BG fill L,T,R,B    opaque: the filled rectangle
//   fill L,T,R,B #COLOR                        FillRect
//   frame L,T,R,B #COLOR                       FrameRect
//   rect L,T,R,B pen #COLOR|none brush #COLOR|none
//   invert L,T,R,B
//   focus L,T,R,B
//   line X1,Y1 X2,Y2 #COLOR                    from the current position
//   mono X,Y src L,T,R,B #FG transparent | #FG on #BG
//   bitmap X,Y src L,T,R,B
// Every entry drawn while a clipping rectangle is set ends with
// " clip L,T,R,B"; text clipped by ETO_CLIPPED shows the narrowed rectangle.
//
// Fake fonts (the same on every RecordingSurface, whatever size is asked):
// - the fixed font, for requests with fixedPitch set or the faces "Courier",
//   "Courier New", "Fixedsys" and "Terminal": every one of the 256 codes is
//   8 pixels wide;
// - the proportional font, for everything else (the system font too):
//   space 4; i j l I ! | . , : ; ' 3; f r t 4; digits 7; capitals 8 except
//   M and W 12; m and w 10; every other code 6.
// Both: height 14 = ascent 11 + descent 3, internal leading 2, external
// leading 2 (line pitch 16). The fixed font has average and maximum width 8,
// the proportional one average 6 and maximum 12. Weight and italic are those
// asked for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace vd {

class RecordingSurface : public Surface {
 public:
  struct Entry {
    std::string op;    // "text", "fill", "frame", "rect", "invert", "focus", "line", "mono", "bitmap"
    std::string text;  // text entries
    RECT rect{};       // the area (text: the filled rectangle, or {} when transparent)
    POINT at{};        // text and bitmap position; line start
    POINT to{};        // line end
    RECT source{};     // bitmap part
    COLORREF fg = 0;   // text colour, pen colour, fill colour
    COLORREF bg = 0;   // background colour (opaque text and bitmaps), brush colour
    bool transparent = false;
    LOGFONT font;  // text entries: the font request in effect
    std::optional<RECT> clip;
    std::string line;  // the readable form
  };

  explicit RecordingSurface(RECT bounds = RECT{0, 0, 640, 480}, int dpi = 96) : bounds_(bounds), dpi_(dpi) {}

  int DpiX() const override { return dpi_; }
  int DpiY() const override { return dpi_; }
  RECT Bounds() const override { return bounds_; }

  const std::vector<Entry>& Entries() const { return entries_; }
  // The readable form of every entry, in order.
  std::vector<std::string> Lines() const;
  // The readable lines whose operation is `op`.
  std::vector<std::string> Lines(const std::string& op) const;
  void Clear() { entries_.clear(); }

  // True when `request` gets the fixed fake font.
  static bool IsFixedRequest(const LOGFONT& request);

 protected:
  void RealizeFont(const LOGFONT& request, TEXTMETRIC& metrics, std::array<int, 256>& widths) override;
  void DoText(int x, int y, std::string_view text, const RECT* opaqueRect, const RECT* clip) override;
  void DoFill(const RECT& rect, COLORREF color) override;
  void DoFrame(const RECT& rect, COLORREF color) override;
  void DoRectangle(const RECT& rect) override;
  void DoInvert(const RECT& rect) override;
  void DoFocusRect(const RECT& rect) override;
  void DoLine(POINT from, POINT to) override;
  void DoMonoBitmap(const MonoBitmap& bitmap, int x, int y, const RECT& source) override;
  void DoBitmap(const Bitmap& bitmap, int x, int y, const RECT& source) override;

 private:
  Entry& Add(const std::string& op, std::string line, const RECT* clip = nullptr);

  RECT bounds_;
  int dpi_;
  std::vector<Entry> entries_;
};

}  // namespace vd
