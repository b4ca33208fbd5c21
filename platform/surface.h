// The drawing surface: what the core draws on (GDI's device context).
//
// A Surface carries the drawing state of a device context: the selected font,
// text and background colours, background mode (opaque or transparent), pen,
// brush, clipping rectangle and current position, with Save/Restore. Drawing
// calls take their colours and font from that state. Coordinates are device
// pixels; rectangles exclude their right and bottom edges, lines exclude their
// end point, as on Windows. Text is in the Windows ANSI character set
// (code page 1252), one byte per character, drawn from its top-left corner.
//
// Implementations supply the drawing primitives (the protected Do* calls) and
// the metrics of a font. The Qt front end implements it with QPainter for the
// screen and the printer; tests use RecordingSurface (recording_surface.h).
//
// Fonts are process-wide handles (so a font can travel in WM_SETFONT or to a
// print job) describing a request; every surface realises a request in its own
// way and answers its metrics.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace vd {

// A colour: red in the low byte, then green, then blue, as COLORREF.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned GetRValue(COLORREF c) { return c & 0xFFu; }
constexpr unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFFu; }
constexpr unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFFu; }

// A font request.
struct LOGFONT {
  std::string faceName;  // "" asks for the surface's default face
  int height = 0;        // > 0: cell height; < 0: character height (cell - internal leading); 0: default
  int width = 0;         // average character width; 0: matching the height
  int weight = 400;      // 400 normal, 700 bold
  bool italic = false;
  bool fixedPitch = false;  // every character as wide as the others
  friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

// The metrics of a realised font, in pixels.
struct TEXTMETRIC {
  int height = 0;  // ascent + descent (includes the internal leading)
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;  // extra space between lines (height + this = line pitch)
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = 400;
  bool italic = false;
  bool fixedPitch = false;
};

// A font handle; 0 is the system font (the surface's default font).
using HFONT = std::uint16_t;

// Creates a font handle for `request` (0 when every handle is taken).
HFONT CreateFontIndirect(const LOGFONT& request);
// Deletes a font handle; false when it names no font. Surfaces that still have
// it selected fall back to the system font.
bool DeleteFont(HFONT font);
// The request behind a handle; the system font's for 0 and for unknown handles.
LOGFONT GetFontRequest(HFONT font);
bool IsFont(HFONT font);

// Pen and brush: solid colours, or none.
struct PEN {
  COLORREF color = RGB(0, 0, 0);
  int width = 1;
  bool none = false;  // draws nothing
  friend bool operator==(const PEN&, const PEN&) = default;
};
struct BRUSH {
  COLORREF color = RGB(255, 255, 255);
  bool hollow = false;  // fills nothing
  friend bool operator==(const BRUSH&, const BRUSH&) = default;
};

// A monochrome bit pattern. Ink pixels are drawn in the text colour; the
// others in the background colour when the background mode is OPAQUE, and not
// at all when it is TRANSPARENT (as a monochrome bitmap copied onto a colour
// device: clear bits take the text colour, set bits the background colour).
struct MonoBitmap {
  int width = 0;
  int height = 0;
  std::vector<bool> ink;  // row by row from the top, width * height entries
  bool Ink(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x]; }
  // From rows of text: 'x' (or '#') is ink, anything else is not.
  static MonoBitmap FromRows(const std::vector<std::string>& rows, char inkChar = 'x');
};

// A colour image.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // row by row from the top
};

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// ExtTextOut options.
inline constexpr UINT ETO_OPAQUE = 0x0002;   // fill the rectangle with the background colour first
inline constexpr UINT ETO_CLIPPED = 0x0004;  // clip the text to the rectangle

// DrawText flags.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_NOPREFIX = 0x0800;

class Surface {
 public:
  Surface();
  virtual ~Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Device.
  virtual int DpiX() const = 0;  // logical pixels per inch
  virtual int DpiY() const = 0;
  virtual RECT Bounds() const = 0;  // the drawable area

  // Fonts. SelectFont answers the font selected before.
  HFONT SelectFont(HFONT font);
  HFONT CurrentFont() const { return state_.font; }
  const TEXTMETRIC& GetTextMetrics();
  // Width of every character code 0..255 in the current font.
  const std::array<int, 256>& GetCharWidths();
  // Sum of the characters' widths in the current font.
  int TextWidth(std::string_view text);

  // Text state. Each setter answers the value before.
  COLORREF SetTextColor(COLORREF color);
  COLORREF SetBkColor(COLORREF color);
  int SetBkMode(int mode);  // TRANSPARENT or OPAQUE
  COLORREF GetTextColor() const { return state_.textColor; }
  COLORREF GetBkColor() const { return state_.bkColor; }
  int GetBkMode() const { return state_.bkMode; }

  // Text at (x, y), its top-left corner; with OPAQUE the text's cell is
  // filled with the background colour.
  void TextOut(int x, int y, std::string_view text);
  // Text at (x, y) with ETO_OPAQUE / ETO_CLIPPED against `rect`.
  void ExtTextOut(int x, int y, UINT options, const RECT& rect, std::string_view text);
  // One line of text placed in `rect` by DT_LEFT / DT_CENTER / DT_RIGHT and
  // DT_VCENTER, clipped to it unless DT_NOCLIP (ampersands are never
  // special). Answers the text height.
  int DrawText(std::string_view text, const RECT& rect, UINT flags);

  // Pens and brushes. Each answers the one before.
  PEN SelectPen(const PEN& pen);
  BRUSH SelectBrush(const BRUSH& brush);
  const PEN& CurrentPen() const { return state_.pen; }
  const BRUSH& CurrentBrush() const { return state_.brush; }

  // Areas.
  void FillRect(const RECT& rect, COLORREF color);
  // A one-pixel frame inside `rect`.
  void FrameRect(const RECT& rect, COLORREF color);
  // Outline with the pen, inside filled with the brush.
  void Rectangle(const RECT& rect);
  // Inverts every pixel of `rect` (destination invert).
  void InvertRect(const RECT& rect);
  // The dotted focus frame; drawing it twice removes it.
  void DrawFocusRect(const RECT& rect);

  // Lines with the pen, from the current position.
  POINT MoveTo(int x, int y);
  void LineTo(int x, int y);
  POINT CurrentPosition() const { return state_.position; }

  // Bitmaps: the part of `bitmap` at (srcX, srcY) of size w x h (-1: to the
  // bitmap's edge), drawn with its top-left corner at (x, y).
  void DrawMonoBitmap(const MonoBitmap& bitmap, int x, int y, int srcX = 0, int srcY = 0, int w = -1, int h = -1);
  void DrawBitmap(const Bitmap& bitmap, int x, int y, int srcX = 0, int srcY = 0, int w = -1, int h = -1);

  // Clipping: drawing is limited to the clipping rectangle (none at first).
  void IntersectClipRect(const RECT& rect);
  void SelectClipRect(const RECT* rect);  // nullptr removes the clipping
  bool HasClip() const { return state_.hasClip; }
  RECT GetClipBox() const { return state_.hasClip ? state_.clip : Bounds(); }

  // Saves the drawing state; Restore(level) goes back to the state saved by
  // the call that answered `level` (-1: the last one). False when there is
  // no such level.
  int Save();
  bool Restore(int level = -1);

 protected:
  struct State {
    HFONT font = 0;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    PEN pen;
    BRUSH brush;
    bool hasClip = false;
    RECT clip{};
    POINT position{};
  };
  const State& CurrentState() const { return state_; }

  // The metrics and character widths of `request` on this device.
  virtual void RealizeFont(const LOGFONT& request, TEXTMETRIC& metrics, std::array<int, 256>& widths) = 0;

  // Primitives; the state in effect is CurrentState(). `clip` is the
  // rectangle text must stay in (the clipping rectangle, narrowed by
  // ETO_CLIPPED), or nullptr.
  virtual void DoText(int x, int y, std::string_view text, const RECT* opaqueRect, const RECT* clip) = 0;
  virtual void DoFill(const RECT& rect, COLORREF color) = 0;
  virtual void DoFrame(const RECT& rect, COLORREF color) = 0;
  virtual void DoRectangle(const RECT& rect) = 0;
  virtual void DoInvert(const RECT& rect) = 0;
  virtual void DoFocusRect(const RECT& rect) = 0;
  virtual void DoLine(POINT from, POINT to) = 0;
  virtual void DoMonoBitmap(const MonoBitmap& bitmap, int x, int y, const RECT& source) = 0;
  virtual void DoBitmap(const Bitmap& bitmap, int x, int y, const RECT& source) = 0;
  // The clipping rectangle changed (CurrentState().hasClip / clip).
  virtual void ClipChanged() {}

 private:
  void Realize();
  // Text with ETO_* options against `rect` (nullptr: TextOut).
  void Text(int x, int y, std::string_view text, UINT options, const RECT* rect);
  RECT SourceRect(int bw, int bh, int srcX, int srcY, int w, int h) const;

  State state_;
  std::vector<State> saved_;
  bool realized_ = false;
  HFONT realizedFont_ = 0;
  std::uint32_t realizedGeneration_ = 0;
  LOGFONT realizedSpec_;
  TEXTMETRIC metrics_;
  std::array<int, 256> widths_{};
};

// The surface that measures text for the screen outside of painting (font
// set-up of a control, the width of a label). The front end installs one;
// until then it is a RecordingSurface with its fake fonts.
Surface& ScreenSurface();
void SetScreenSurface(Surface* surface);  // nullptr: back to the built-in one

}  // namespace vd
