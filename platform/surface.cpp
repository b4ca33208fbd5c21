/*
 * Holds a surface's drawing state and turns the public drawing calls into the Do* primitives that
 * a derived class supplies. All text goes through Text, which settles the clip and the background
 * rectangle before DoText sees them, and bitmaps go through SourceRect, which cuts the source to
 * the bitmap. Font handles live in one process-wide table; each surface measures the request
 * behind its selected handle only when metrics or widths are asked for, in Realize. Save and
 * Restore copy the whole state.
 */
#include "platform/surface.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "platform/handles.h"
#include "platform/recording_surface.h"

namespace vd {
namespace {

struct FontTable {
  std::map<HFONT, LOGFONT> fonts;
  HFONT last = 0;
  std::uint32_t generation = 0;  // counts deletions: a handle may then name another font
};

// Allocated once and never freed, so static destructors may still create, select or delete fonts.
FontTable& Fonts() {
  static FontTable* table = new FontTable;
  return *table;
}

LOGFONT SystemFont() {
  LOGFONT request;
  request.faceName = "System";
  request.weight = 700;
  return request;
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Not owned: whoever installs a surface must keep it alive until another, or nullptr, takes its
// place.
Surface* g_screen = nullptr;

}  // namespace

HFONT CreateFontIndirect(const LOGFONT& request) {
  FontTable& t = Fonts();
  HFONT h = detail::NextFreeHandle(t.fonts, t.last);
  if (h == 0) return 0;
  t.fonts.emplace(h, request);
  return h;
}

bool DeleteFont(HFONT font) {
  FontTable& t = Fonts();
  if (t.fonts.erase(font) == 0) return false;
  // Surfaces are not told of a deletion; each one sees the changed count at its next Realize.
  // Without it, a surface would keep the old metrics when the same handle number is given to a new
  // font.
  ++t.generation;
  return true;
}

LOGFONT GetFontRequest(HFONT font) {
  auto& fonts = Fonts().fonts;
  auto it = fonts.find(font);
  return it != fonts.end() ? it->second : SystemFont();
}

bool IsFont(HFONT font) { return Fonts().fonts.count(font) != 0; }

// The longest row sets the width, and shorter rows end in non-ink. Rows "x" and "xxx" give a 3 x 2
// pattern with entries 0, 3, 4 and 5 set.
MonoBitmap MonoBitmap::FromRows(const std::vector<std::string>& rows, char inkChar) {
  MonoBitmap b;
  b.height = static_cast<int>(rows.size());
  for (const std::string& row : rows) b.width = std::max(b.width, static_cast<int>(row.size()));
  b.ink.assign(static_cast<std::size_t>(b.width) * b.height, false);
  for (int y = 0; y < b.height; ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      b.ink[static_cast<std::size_t>(y) * b.width + x] = row[static_cast<std::size_t>(x)] == inkChar;
    }
  }
  return b;
}

Surface::Surface() = default;

// A handle that names no font selects 0. Nothing is measured here; that waits for Realize.
HFONT Surface::SelectFont(HFONT font) {
  HFONT old = state_.font;
  state_.font = IsFont(font) ? font : 0;
  return old;
}

// Brings metrics_ and widths_ up to date with the selected font. Whatever reads either must call
// this first.
void Surface::Realize() {
  // Cheap check first: the same handle while no font was deleted.
  if (realized_ && state_.font == realizedFont_ && Fonts().generation == realizedGeneration_) return;
  LOGFONT request = GetFontRequest(state_.font);
  realizedFont_ = state_.font;
  realizedGeneration_ = Fonts().generation;
  // Another handle with an equal request, or the deletion of an unrelated font, needs no new
  // measuring. The handle and count are already noted above, so the next call returns at the first
  // check.
  if (realized_ && request == realizedSpec_) return;
  // Cleared first, so that a value RealizeFont leaves unset does not linger from the previous
  // font.
  metrics_ = TEXTMETRIC{};
  widths_.fill(0);
  RealizeFont(request, metrics_, widths_);
  realizedSpec_ = request;
  realized_ = true;
}

const TEXTMETRIC& Surface::GetTextMetrics() {
  Realize();
  return metrics_;
}

const std::array<int, 256>& Surface::GetCharWidths() {
  Realize();
  return widths_;
}

int Surface::TextWidth(std::string_view text) {
  const auto& widths = GetCharWidths();
  int sum = 0;
  // Through unsigned char, because codes from 128 up would be negative indexes where char is
  // signed.
  for (char c : text) sum += widths[static_cast<unsigned char>(c)];
  return sum;
}

COLORREF Surface::SetTextColor(COLORREF color) { return std::exchange(state_.textColor, color); }
COLORREF Surface::SetBkColor(COLORREF color) { return std::exchange(state_.bkColor, color); }

int Surface::SetBkMode(int mode) {
  // Any other value is ignored, and the mode in effect is answered.
  if (mode != TRANSPARENT && mode != OPAQUE) return state_.bkMode;
  return std::exchange(state_.bkMode, mode);
}

void Surface::TextOut(int x, int y, std::string_view text) { Text(x, y, text, 0, nullptr); }

void Surface::ExtTextOut(int x, int y, UINT options, const RECT& rect, std::string_view text) {
  Text(x, y, text, options, &rect);
}

void Surface::Text(int x, int y, std::string_view text, UINT options, const RECT* rect) {
  std::optional<RECT> clip;
  if (rect != nullptr && (options & ETO_CLIPPED)) clip = *rect;
  // The surface's clip always applies; ETO_CLIPPED can only narrow it.
  if (state_.hasClip) clip = clip ? Intersect(*clip, state_.clip) : state_.clip;
  std::optional<RECT> fill;
  // ETO_OPAQUE fills the caller's rectangle even in TRANSPARENT mode, and then replaces the text
  // cell as the area filled.
  if (rect != nullptr && (options & ETO_OPAQUE)) {
    fill = *rect;
  } else if (state_.bkMode == OPAQUE) {
    // Text at (10, 5) that is 30 wide in a font 16 high fills 10,5 to 40,21.
    fill = RECT{x, y, x + TextWidth(text), y + GetTextMetrics().height};
  }
  if (fill && clip) fill = Intersect(*fill, *clip);
  // Both pointers lead to locals, so DoText must not keep them. A fill wholly outside the clip
  // arrives as an empty rectangle, not as nullptr.
  DoText(x, y, text, fill ? &*fill : nullptr, clip ? &*clip : nullptr);
}

int Surface::DrawText(std::string_view text, const RECT& rect, UINT flags) {
  int width = TextWidth(text);
  int height = GetTextMetrics().height;
  int x = rect.left;
  if (flags & DT_CENTER) {
    // In a rectangle from 10 to 110, text 40 wide starts at 10 + (100 - 40) / 2 = 40. Text 120
    // wide starts at 0, left of the rectangle. DT_CENTER wins when DT_RIGHT is set too.
    x = rect.left + (rect.right - rect.left - width) / 2;
  } else if (flags & DT_RIGHT) {
    x = rect.right - width;
  }
  int y = rect.top;
  // DT_VCENTER has no effect without DT_SINGLELINE.
  if ((flags & DT_VCENTER) && (flags & DT_SINGLELINE)) y = rect.top + (rect.bottom - rect.top - height) / 2;
  if (flags & DT_NOCLIP) {
    TextOut(x, y, text);
  } else {
    ExtTextOut(x, y, ETO_CLIPPED, rect, text);
  }
  return height;
}

PEN Surface::SelectPen(const PEN& pen) { return std::exchange(state_.pen, pen); }
BRUSH Surface::SelectBrush(const BRUSH& brush) { return std::exchange(state_.brush, brush); }

void Surface::FillRect(const RECT& rect, COLORREF color) { DoFill(rect, color); }
void Surface::FrameRect(const RECT& rect, COLORREF color) { DoFrame(rect, color); }
void Surface::Rectangle(const RECT& rect) { DoRectangle(rect); }
void Surface::InvertRect(const RECT& rect) { DoInvert(rect); }
void Surface::DrawFocusRect(const RECT& rect) { DoFocusRect(rect); }

POINT Surface::MoveTo(int x, int y) { return std::exchange(state_.position, POINT{x, y}); }

void Surface::LineTo(int x, int y) {
  POINT from = state_.position;
  // The position moves even when the pen draws nothing, so that the next line starts from the
  // right point.
  state_.position = POINT{x, y};
  if (!state_.pen.none) DoLine(from, state_.position);
}

// Cuts the wanted part to the bitmap; a negative w or h means up to its edge. For a bitmap 16
// wide, srcX 12 and w 8 give 12..16. As left is the lower bound for right, a part wholly outside
// comes out empty, and the callers then draw nothing.
RECT Surface::SourceRect(int bw, int bh, int srcX, int srcY, int w, int h) const {
  int left = std::clamp(srcX, 0, bw);
  int top = std::clamp(srcY, 0, bh);
  int right = w < 0 ? bw : std::clamp(srcX + w, left, bw);
  int bottom = h < 0 ? bh : std::clamp(srcY + h, top, bh);
  return RECT{left, top, right, bottom};
}

void Surface::DrawMonoBitmap(const MonoBitmap& bitmap, int x, int y, int srcX, int srcY, int w, int h) {
  RECT source = SourceRect(bitmap.width, bitmap.height, srcX, srcY, w, h);
  if (source.right > source.left && source.bottom > source.top) DoMonoBitmap(bitmap, x, y, source);
}

void Surface::DrawBitmap(const Bitmap& bitmap, int x, int y, int srcX, int srcY, int w, int h) {
  RECT source = SourceRect(bitmap.width, bitmap.height, srcX, srcY, w, h);
  if (source.right > source.left && source.bottom > source.top) DoBitmap(bitmap, x, y, source);
}

void Surface::IntersectClipRect(const RECT& rect) {
  // The clip can only shrink here. If the two do not meet it becomes empty but stays in force,
  // which is not the same as no clip.
  state_.clip = state_.hasClip ? Intersect(state_.clip, rect) : rect;
  state_.hasClip = true;
  ClipChanged();
}

void Surface::SelectClipRect(const RECT* rect) {
  state_.hasClip = rect != nullptr;
  state_.clip = rect != nullptr ? *rect : RECT{};
  ClipChanged();
}

// The level answered is the depth of the stack, so the first Save answers 1.
int Surface::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool Surface::Restore(int level) {
  if (saved_.empty()) return false;
  // A negative level counts back from the newest: with 3 states saved, -1 gives 3 and -2 gives 2.
  // Level 0 is refused below.
  int target = level < 0 ? static_cast<int>(saved_.size()) + 1 + level : level;
  if (target < 1 || target > static_cast<int>(saved_.size())) return false;
  // Compared before state_ is overwritten, so that ClipChanged is called only for a real change.
  bool clipChanged = saved_[static_cast<std::size_t>(target - 1)].hasClip != state_.hasClip ||
                     saved_[static_cast<std::size_t>(target - 1)].clip != state_.clip;
  state_ = saved_[static_cast<std::size_t>(target - 1)];
  // Drops the restored state and every later one, so their levels cannot be used again until Save
  // hands them out anew.
  saved_.resize(static_cast<std::size_t>(target - 1));
  if (clipChanged) ClipChanged();
  return true;
}

Surface& ScreenSurface() {
  static RecordingSurface* builtIn = new RecordingSurface;  // never destroyed
  return g_screen != nullptr ? *g_screen : *builtIn;
}

void SetScreenSurface(Surface* surface) { g_screen = surface; }

}  // namespace vd
