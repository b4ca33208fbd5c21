#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/surface.h"
#include "ui/platform/qtsurface.h"

namespace vd::ui {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A white 40 x 30 image with a QtSurface drawing on it.
class QtSurfaceTest : public ::testing::Test {
 protected:
  QtSurfaceTest() : image(40, 30, QImage::Format_RGB32) {
    image.fill(Qt::white);
    painter.begin(&image);
    surface = std::make_unique<QtSurface>(painter);
  }
  QImage& Done() {
    surface.reset();
    painter.end();
    return image;
  }
  int Count(QRgb color, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == color;
    return n;
  }

  QImage image;
  QPainter painter;
  std::unique_ptr<QtSurface> surface;
};

// Right and bottom edges are excluded, and the clipping rectangle holds.
TEST_F(QtSurfaceTest, FillsFramesAndClips) {
  EXPECT_EQ(surface->Bounds(), (RECT{0, 0, 40, 30}));
  surface->FillRect(RECT{2, 3, 6, 5}, kRed);
  surface->FrameRect(RECT{10, 10, 15, 14}, kBlue);
  surface->IntersectClipRect(RECT{20, 0, 25, 30});
  surface->FillRect(RECT{0, 20, 40, 22}, kRed);
  Done();
  EXPECT_EQ(Count(Rgb(kRed), QRect(0, 0, 40, 10)), 4 * 2);
  EXPECT_EQ(image.pixel(5, 4), Rgb(kRed));
  EXPECT_EQ(image.pixel(6, 4), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 5), qRgb(255, 255, 255));
  EXPECT_EQ(Count(Rgb(kBlue), QRect(0, 0, 40, 20)), 2 * 5 + 2 * 2);
  EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));  // inside of the frame
  EXPECT_EQ(Count(Rgb(kRed), QRect(0, 20, 40, 2)), 5 * 2);
  EXPECT_EQ(image.pixel(19, 20), qRgb(255, 255, 255));
}

// Inverting twice gives the picture back; so does a focus frame drawn twice.
TEST_F(QtSurfaceTest, InvertAndFocusFrameUndoThemselves) {
  surface->FillRect(RECT{0, 0, 10, 10}, RGB(0, 128, 255));
  surface->InvertRect(RECT{5, 5, 15, 15});
  const QRgb inverted = QImage(image).pixel(6, 6);
  surface->InvertRect(RECT{5, 5, 15, 15});
  surface->DrawFocusRect(RECT{20, 5, 30, 15});
  const QImage withFocus = image.copy();
  surface->DrawFocusRect(RECT{20, 5, 30, 15});
  Done();
  EXPECT_EQ(inverted, qRgb(255, 127, 0));
  EXPECT_EQ(image.pixel(6, 6), qRgb(0, 128, 255));
  EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));
  int changed = 0;
  for (int x = 20; x < 30; ++x) changed += withFocus.pixel(x, 5) != qRgb(255, 255, 255);
  EXPECT_EQ(changed, 5);  // every other pixel
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(image.pixel(x, y), x < 10 && y < 10 ? qRgb(0, 128, 255) : qRgb(255, 255, 255));
}

TEST_F(QtSurfaceTest, LinesStopBeforeTheirEndPoint) {
  surface->SelectPen(PEN{kBlue, 1, false});
  surface->MoveTo(2, 2);
  surface->LineTo(8, 2);
  surface->LineTo(8, 6);
  surface->MoveTo(20, 10);
  surface->LineTo(15, 10);  // leftwards: x 20 down to 16
  Done();
  EXPECT_EQ(Count(Rgb(kBlue), QRect(0, 2, 40, 1)), 7);  // x 2..7 and the second line's start
  EXPECT_EQ(image.pixel(9, 2), qRgb(255, 255, 255));
  EXPECT_EQ(Count(Rgb(kBlue), QRect(0, 10, 40, 1)), 5);
  EXPECT_EQ(image.pixel(15, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(20, 10), Rgb(kBlue));
  EXPECT_EQ(Count(Rgb(kBlue), QRect(8, 0, 1, 30)), 4);  // y 2..5
  EXPECT_EQ(image.pixel(8, 6), qRgb(255, 255, 255));
}

// Ink in the text colour; the rest in the background colour when opaque, untouched when transparent.
TEST_F(QtSurfaceTest, MonoBitmapsFollowTheBackgroundMode) {
  const MonoBitmap glyph = MonoBitmap::FromRows({"x.", ".x"});
  surface->SetTextColor(kRed);
  surface->SetBkColor(kBlue);
  surface->DrawMonoBitmap(glyph, 0, 0);
  surface->SetBkMode(TRANSPARENT);
  surface->DrawMonoBitmap(glyph, 10, 0);
  Bitmap colour{2, 1, {kBlue, kRed}};
  surface->DrawBitmap(colour, 20, 0, 1, 0);
  Done();
  EXPECT_EQ(image.pixel(0, 0), Rgb(kRed));
  EXPECT_EQ(image.pixel(1, 0), Rgb(kBlue));
  EXPECT_EQ(image.pixel(1, 1), Rgb(kRed));
  EXPECT_EQ(image.pixel(10, 0), Rgb(kRed));
  EXPECT_EQ(image.pixel(11, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(20, 0), Rgb(kRed));  // the source starts at column 1
  EXPECT_EQ(image.pixel(21, 0), qRgb(255, 255, 255));
}

// A fixed-pitch request gives equal advances; the text drawn stays inside the
// width the surface reports, and opaque text fills its cell.
TEST_F(QtSurfaceTest, TextMatchesItsMetrics) {
  LOGFONT request;
  request.faceName = "Courier New";
  request.height = 16;
  request.fixedPitch = true;
  const HFONT font = CreateFontIndirect(request);
  surface->SelectFont(font);
  const TEXTMETRIC tm = surface->GetTextMetrics();  // a copy: the surface goes before the checks
  EXPECT_LE(tm.height, 16);
  EXPECT_GE(tm.height, 12);
  EXPECT_TRUE(tm.fixedPitch);
  const auto& widths = surface->GetCharWidths();
  EXPECT_GT(widths['W'], 0);
  EXPECT_EQ(widths['W'], widths['i']);
  EXPECT_EQ(widths[0xC9], widths['E']);  // an ANSI letter
  const int w = surface->TextWidth("AB\xC9");
  EXPECT_EQ(w, 3 * widths['A']);
  surface->SetTextColor(RGB(0, 0, 0));
  surface->SetBkColor(kBlue);
  surface->TextOut(1, 1, "AB\xC9");
  Done();
  EXPECT_EQ(image.pixel(1, 1 + tm.height - 1), Rgb(kBlue));  // the cell's corner
  EXPECT_EQ(image.pixel(1 + w, 1), qRgb(255, 255, 255));     // right of the cell
  int ink = 0;
  for (int y = 1; y < 1 + tm.height; ++y)
    for (int x = 1; x < 1 + w; ++x) ink += qGray(image.pixel(x, y)) < 60;
  EXPECT_GT(ink, 10);
  DeleteFont(font);
}

TEST(QtScreenSurface, MeasuresLikeThePainterSurface) {
  QtScreenSurface screen;
  EXPECT_GT(screen.DpiX(), 0);
  LOGFONT request;
  request.faceName = "Courier New";
  request.height = 14;
  request.width = 7;
  request.fixedPitch = true;
  const HFONT font = CreateFontIndirect(request);
  screen.SelectFont(font);
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  {
    QtSurface onImage(painter);
    onImage.SelectFont(font);
    EXPECT_EQ(onImage.GetTextMetrics().height, screen.GetTextMetrics().height);
    EXPECT_EQ(onImage.TextWidth("FILENAME.TXT"), screen.TextWidth("FILENAME.TXT"));
  }
  EXPECT_NEAR(screen.GetCharWidths()['M'], 7, 1);  // the width asked for
  // Fonts taken in turn keep their own measures (the screen keeps what it measured).
  LOGFONT big = request;
  big.height = 28;
  big.width = 14;
  const HFONT other = CreateFontIndirect(big);
  for (int round = 0; round < 2; ++round) {
    screen.SelectFont(other);
    EXPECT_NEAR(screen.GetCharWidths()['M'], 14, 1) << round;
    EXPECT_GT(screen.GetTextMetrics().height, 20) << round;
    screen.SelectFont(font);
    EXPECT_NEAR(screen.GetCharWidths()['M'], 7, 1) << round;
    EXPECT_LT(screen.GetTextMetrics().height, 20) << round;
  }
  DeleteFont(other);
  DeleteFont(font);
}

}  // namespace
}  // namespace vd::ui
