/*
 * Carries out the platform's drawing operations with a QPainter and realises its font requests as
 * QFonts. The drawing methods take colours, pen, brush and modes from CurrentState(); text also
 * goes through Current(), which keeps one realised font until a different request arrives. FontFor
 * and Measure serve both surfaces: QtSurface measures on its paint device, QtScreenSurface without
 * one, keeping a short list of results. Methods that switch the painter's pen, font or composition
 * mode save and restore it, so the clip set by ClipChanged survives them.
 */
#include "ui/platform/qtsurface.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

#include "platform/codepage.h"

namespace vd::ui {
namespace {

QColor ColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QRect RectOf(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The character of ANSI byte `b`.
QString AnsiChar(unsigned char b) {
  const char byte = static_cast<char>(b);
  return QString::fromStdString(vd::AnsiToUtf8(std::string_view(&byte, 1)));
}

// Ascent and descent are rounded separately and the height is their sum, the same sum FontFor
// compares with a requested cell height. Characters below 32 get width 0, so they do not move the
// pen in DoText. The pitch counts as fixed when 'i' and 'W' come out equally wide.
void Measure(const QFont& font, QPaintDevice* device, TEXTMETRIC& m, std::array<int, 256>& widths) {
  const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  m.ascent = static_cast<int>(std::lround(fm.ascent()));
  m.descent = static_cast<int>(std::lround(fm.descent()));
  m.height = m.ascent + m.descent;
  // A font sized in points has no pixel size (Qt reports -1), so its rounded line height stands
  // in. Rounding can make that larger than m.height: 12.4 + 3.4 gives 12 + 3 = 15 against 16,
  // which is why the leading is held at 0 or above.
  const int em = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(fm.height()));
  m.internalLeading = std::max(0, m.height - em);
  m.externalLeading = std::max(0, static_cast<int>(std::lround(fm.leading())));
  m.weight = font.weight();
  m.italic = font.italic();
  int maxWidth = 0;
  for (int c = 0; c < 256; ++c) {
    widths[c] =
        c < 32 ? 0 : static_cast<int>(std::lround(fm.horizontalAdvance(AnsiChar(static_cast<unsigned char>(c)))));
    maxWidth = std::max(maxWidth, widths[c]);
  }
  m.aveCharWidth = widths['x'];
  m.maxCharWidth = maxWidth;
  m.fixedPitch = widths['i'] == widths['W'];
}

}  // namespace

// A negative height is the em size in pixels, a positive one the height of the whole cell, and 0
// leaves the font's own size. An empty face name takes the application font.
QFont QtSurface::FontFor(const LOGFONT& request, QPaintDevice* device) {
  QFont font = request.faceName.empty() ? QGuiApplication::font() : QFont(QString::fromStdString(request.faceName));
  if (request.fixedPitch) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
  }
  font.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight, 100, 900)));
  font.setItalic(request.italic);
  // DoText places each character by its own advance, so pair kerning must not enter the
  // measurements.
  font.setKerning(false);
  if (request.height < 0) {
    font.setPixelSize(-request.height);
  } else if (request.height > 0) {
    // The largest size whose cell height fits the request.
    int size = request.height;
    font.setPixelSize(size);
    // Steps down from the requested height one pixel at a time. For a request of 16, a 16-pixel
    // font with ascent 15 and descent 4 needs 19 and is rejected, then 15 is tried, and so on;
    // size 1 is accepted whatever it measures.
    while (size > 1) {
      const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
      if (std::lround(fm.ascent()) + std::lround(fm.descent()) <= request.height) break;
      font.setPixelSize(--size);
    }
  }
  // Must follow the sizing, since the natural width of 'x' depends on it. The stretch is a
  // percentage: a requested width of 6 against a natural 8 gives 75.
  if (request.width > 0) {
    const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    const double natural = fm.horizontalAdvance(QLatin1Char('x'));
    if (natural > 0) {
      font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * request.width / natural)), 1, 4000));
    }
  }
  return font;
}

QtSurface::QtSurface(QPainter& painter) : painter_(painter) {}

int QtSurface::DpiX() const { return painter_.device()->logicalDpiX(); }
int QtSurface::DpiY() const { return painter_.device()->logicalDpiY(); }

RECT QtSurface::Bounds() const {
  const QPaintDevice* d = painter_.device();
  return RECT{0, 0, d->width(), d->height()};
}

void QtSurface::Realise(const LOGFONT& request, Realised& out) {
  out.request = request;
  out.font = FontFor(request, painter_.device());
  Measure(out.font, painter_.device(), out.metrics, out.widths);
}

void QtSurface::RealizeFont(const LOGFONT& request, TEXTMETRIC& metrics, std::array<int, 256>& widths) {
  if (!realised_ || !(realised_->request == request)) {
    auto r = std::make_unique<Realised>();
    Realise(request, *r);
    realised_ = std::move(r);
  }
  metrics = realised_->metrics;
  widths = realised_->widths;
}

// The reference stays valid until a different request is realised, here or in RealizeFont, because
// that replaces the object behind it.
const QtSurface::Realised& QtSurface::Current() {
  const LOGFONT request = GetFontRequest(CurrentState().font);
  if (!realised_ || !(realised_->request == request)) {
    auto r = std::make_unique<Realised>();
    Realise(request, *r);
    realised_ = std::move(r);
  }
  return *realised_;
}

// `y` is the top of the character cell, while Qt draws from the baseline: y = 10 with an ascent of
// 12 draws at 22. The clip is set before the background fill so that it bounds the fill too, and
// it only narrows the clip already in force.
void QtSurface::DoText(int x, int y, std::string_view text, const RECT* opaqueRect, const RECT* clip) {
  const Realised& font = Current();
  painter_.save();
  if (clip) painter_.setClipRect(RectOf(*clip), Qt::IntersectClip);
  if (opaqueRect) painter_.fillRect(RectOf(*opaqueRect), ColorOf(CurrentState().bkColor));
  painter_.setFont(font.font);
  painter_.setPen(ColorOf(CurrentState().textColor));
  int pen = x;
  const int baseline = y + font.metrics.ascent;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    painter_.drawText(QPoint(pen, baseline), AnsiChar(b));
    pen += font.widths[b];
  }
  painter_.restore();
}

void QtSurface::DoFill(const RECT& rect, COLORREF color) { painter_.fillRect(RectOf(rect), ColorOf(color)); }

// Right and bottom are exclusive, so the last column and row lie at right - 1 and bottom - 1.
void QtSurface::DoFrame(const RECT& rect, COLORREF color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const QColor c = ColorOf(color);
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  painter_.fillRect(rect.left, rect.top, w, 1, c);
  painter_.fillRect(rect.left, rect.bottom - 1, w, 1, c);
  painter_.fillRect(rect.left, rect.top, 1, h, c);
  painter_.fillRect(rect.right - 1, rect.top, 1, h, c);
}

void QtSurface::DoRectangle(const RECT& rect) {
  const BRUSH& brush = CurrentState().brush;
  const PEN& pen = CurrentState().pen;
  if (!brush.hollow) DoFill(rect, brush.color);
  if (pen.none) return;
  // A thick pen grows inwards as nested frames: width 3 on {0,0,10,10} ends with {2,2,8,8}. Frames
  // that have shrunk to nothing are dropped by DoFrame, and width 0 still draws one.
  for (int i = 0; i < std::max(1, pen.width); ++i) {
    DoFrame(RECT{rect.left + i, rect.top + i, rect.right - i, rect.bottom - i}, pen.color);
  }
}

// XOR with white flips every colour bit, so a second call on the same rectangle restores it.
void QtSurface::DoInvert(const RECT& rect) {
  painter_.save();
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_.fillRect(RectOf(rect), Qt::white);
  painter_.restore();
}

void QtSurface::DoFocusRect(const RECT& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // Every other pixel of the frame, inverted: drawing it twice removes it.
  painter_.save();
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (int x = rect.left; x < rect.right; ++x) {
    if ((x + rect.top) % 2 == 0) painter_.fillRect(x, rect.top, 1, 1, Qt::white);
    // Without the second test a frame one pixel high would have its row inverted twice and vanish.
    // The loop below leaves out the corner rows and guards a one-pixel width for the same reason.
    if ((x + rect.bottom - 1) % 2 == 0 && rect.bottom - 1 > rect.top)
      painter_.fillRect(x, rect.bottom - 1, 1, 1, Qt::white);
  }
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    if ((rect.left + y) % 2 == 0) painter_.fillRect(rect.left, y, 1, 1, Qt::white);
    if ((rect.right - 1 + y) % 2 == 0 && rect.right - 1 > rect.left)
      painter_.fillRect(rect.right - 1, y, 1, 1, Qt::white);
  }
  painter_.restore();
}

void QtSurface::DoLine(POINT from, POINT to) {
  const PEN& pen = CurrentState().pen;
  if (pen.none || from == to) return;
  const int width = std::max(1, pen.width);
  const QColor color = ColorOf(pen.color);
  // Straight lines exactly, as pixel runs without the end point.
  if (from.y == to.y) {
    // The start pixel is drawn and the end pixel is not, in either direction: x from 2 to 6 fills
    // 2 to 5, and from 6 to 2 fills 6 down to 3. The width is centred on the line, with the odd
    // pixel of an even width going below.
    const int left = std::min(from.x, to.x + 1), right = std::max(from.x + 1, to.x);
    painter_.fillRect(left, from.y - (width - 1) / 2, right - left, width, color);
    return;
  }
  if (from.x == to.x) {
    const int top = std::min(from.y, to.y + 1), bottom = std::max(from.y + 1, to.y);
    painter_.fillRect(from.x - (width - 1) / 2, top, width, bottom - top, color);
    return;
  }
  // Qt draws the end point as well, so the end is pulled back one step on each axis: (0,0) to
  // (3,3) is drawn to (2,2).
  const int dx = (to.x > from.x) - (to.x < from.x);
  const int dy = (to.y > from.y) - (to.y < from.y);
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  QPen qpen(color);
  qpen.setWidth(width);
  // A cosmetic pen stays one device pixel wide under any painter scaling.
  qpen.setCosmetic(width == 1);
  painter_.setPen(qpen);
  painter_.drawLine(from.x, from.y, to.x - dx, to.y - dy);
  painter_.restore();
}

void QtSurface::DoMonoBitmap(const MonoBitmap& bitmap, int x, int y, const RECT& source) {
  const int w = source.right - source.left, h = source.bottom - source.top;
  if (w <= 0 || h <= 0) return;
  const bool opaque = CurrentState().bkMode == OPAQUE;
  const QRgb ink = ColorOf(CurrentState().textColor).rgba();
  const QRgb paper = ColorOf(CurrentState().bkColor).rgba();
  QImage image(w, h, QImage::Format_ARGB32);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const bool on = bitmap.Ink(source.left + col, source.top + row);
      // Outside OPAQUE mode the paper pixels are fully transparent, so what was drawn beneath
      // shows through; this needs the alpha channel of ARGB32.
      image.setPixel(col, row, on ? ink : (opaque ? paper : qRgba(0, 0, 0, 0)));
    }
  }
  painter_.drawImage(x, y, image);
}

void QtSurface::DoBitmap(const Bitmap& bitmap, int x, int y, const RECT& source) {
  const int w = source.right - source.left, h = source.bottom - source.top;
  if (w <= 0 || h <= 0) return;
  QImage image(w, h, QImage::Format_RGB32);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      // Pixels are stored row by row, bitmap.width to a row: with width 10, source.left 2 and
      // source.top 3 the first one read is 32. `source` must lie within the bitmap.
      const COLORREF c = bitmap.pixels[static_cast<std::size_t>(source.top + row) * bitmap.width + source.left + col];
      image.setPixel(col, row, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  }
  painter_.drawImage(x, y, image);
}

// Replaces the painter's clip rather than intersecting with it, so a wider new clip takes effect.
void QtSurface::ClipChanged() {
  if (CurrentState().hasClip) {
    painter_.setClipRect(RectOf(CurrentState().clip));
  } else {
    painter_.setClipping(false);
  }
}

// ---- Screen surface ----------------------------------------------------------

int QtScreenSurface::DpiX() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 96;
}

int QtScreenSurface::DpiY() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

RECT QtScreenSurface::Bounds() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? RECT{0, 0, screen->size().width(), screen->size().height()} : RECT{0, 0, 1, 1};
}

// Looks for an equal request first and measures only when there is none.
void QtScreenSurface::RealizeFont(const LOGFONT& request, TEXTMETRIC& metrics, std::array<int, 256>& widths) {
  constexpr std::size_t kKept = 32;
  for (const Measured& m : measured_)
    if (m.request == request) {
      metrics = m.metrics;
      widths = m.widths;
      return;
    }
  Measure(QtSurface::FontFor(request, nullptr), nullptr, metrics, widths);
  // Entries stay in order of measuring and a hit does not move them, so the one dropped at the
  // limit is the oldest measured, not the least used.
  if (measured_.size() == kKept) measured_.erase(measured_.begin());
  measured_.push_back({request, metrics, widths});
}

}  // namespace vd::ui
