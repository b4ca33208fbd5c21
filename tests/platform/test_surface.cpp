// The drawing surface's state and arithmetic, seen through the recording surface.
#include <gtest/gtest.h>

#include "platform/paint.h"
#include "platform/recording_surface.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace {

using Lines = std::vector<std::string>;

// Turns a face name, pitch flag and height into a font handle by way of CreateFontIndirect. The
// handle belongs to no surface: tests select it into a RecordingSurface and release it themselves
// with DeleteFont.
vd::HFONT MakeFont(const char* face, bool fixed = false, int height = -13) {
  vd::LOGFONT request;
  request.faceName = face;
  request.height = height;
  request.fixedPitch = fixed;
  return vd::CreateFontIndirect(request);
}

// A font comes out fixed either because its face name is known as such, in any case of letters
// ("courier"), or because the request asks for it, as Arial does here.
TEST(Surface, FakeFontsMetricsAndWidths) {
  struct Case {
    const char* face;
    bool fixedRequest;
    bool fixed;
  } cases[] = {
      {"Courier New", false, true}, {"courier", false, true}, {"Fixedsys", false, true},
      {"Terminal", false, true},    {"Arial", true, true},    {"MS Sans Serif", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    vd::RecordingSurface s;
    vd::HFONT font = MakeFont(c.face, c.fixedRequest);
    s.SelectFont(font);
    const vd::TEXTMETRIC& m = s.GetTextMetrics();
    EXPECT_EQ(c.fixed, m.fixedPitch);
    EXPECT_EQ(14, m.height);
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_EQ(2, m.internalLeading);
    EXPECT_EQ(2, m.externalLeading);
    EXPECT_EQ(c.fixed ? 8 : 12, m.maxCharWidth);
    EXPECT_EQ(c.fixed ? 8 : 6, m.aveCharWidth);
    EXPECT_EQ(c.fixed ? 8 : 12, s.GetCharWidths()['W']);
    // Fixed pitch gives 5 x 8 = 40. Proportional gives 12 for M and 3 for each of the four narrow
    // letters, 24 in all.
    EXPECT_EQ(c.fixed ? 40 : 24, s.TextWidth("Milli"));
    EXPECT_EQ(c.fixed ? 8 : 4, s.GetCharWidths()[' ']);
    vd::DeleteFont(font);
  }
}

// Each row pins one width class: 3 for "il.", 4 for "frt" and the space, 7 for digits, 8 for
// ordinary capitals, 12 for M and W, 10 for m and w, and 6 for the rest, bytes above ASCII
// included. The last row mixes them and comes to 64.
TEST(Surface, ProportionalWidthTable) {
  vd::RecordingSurface s;  // the system font is the proportional fake font
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},
      {" ", 4},
      {"il.", 9},
      {"frt", 12},
      {"0129", 28},
      {"AZ", 16},
      {"MW", 24},
      {"mw", 20},
      {"a~", 12},
      {"\xE9\xFF", 12},
      {"Hello, World", 8 + 6 + 3 + 3 + 6 + 3 + 4 + 12 + 6 + 4 + 3 + 6},
  };
  for (const Case& c : cases) EXPECT_EQ(c.width, s.TextWidth(c.text)) << c.text;
}

TEST(Surface, TextRecordsColoursModeAndOpaqueCell) {
  vd::RecordingSurface s;
  vd::HFONT courier = MakeFont("Courier New");
  s.SelectFont(courier);
  s.SetTextColor(vd::RGB(0, 0, 128));
  // The setters return the former value, so this also checks that a new surface starts opaque; the
  // SetBkColor check below does the same for a white background.
  EXPECT_EQ(vd::OPAQUE, s.SetBkMode(vd::TRANSPARENT));
  s.TextOut(21, 1, "DOS");
  s.SetBkMode(vd::OPAQUE);
  EXPECT_EQ(vd::RGB(255, 255, 255), s.SetBkColor(vd::RGB(0, 0, 128)));
  s.SetTextColor(vd::RGB(255, 255, 255));
  // In opaque mode the text's cell is filled too: three characters of 8 from x = 21 end at 45, and
  // a height of 14 from y = 18 ends at 32.
  s.TextOut(21, 18, "SUB");
  EXPECT_EQ((Lines{"text 21,1 \"DOS\" #000080 transparent", "text 21,18 \"SUB\" #FFFFFF on #000080 fill 21,18,45,32"}),
            s.Lines());
  // The recorded line does not show the font, so it is checked through the entry, which keeps the
  // font request.
  EXPECT_EQ("Courier New", s.Entries()[0].font.faceName);
  EXPECT_EQ(-13, s.Entries()[0].font.height);
  EXPECT_EQ(vd::OPAQUE, s.SetBkMode(99));  // a bad mode changes nothing
  EXPECT_EQ(vd::OPAQUE, s.GetBkMode());
  vd::DeleteFont(courier);
}

TEST(Surface, ExtTextOutAndDrawTextPlaceAndClip) {
  vd::RecordingSurface s;
  s.SetBkMode(vd::TRANSPARENT);
  vd::RECT line{0, 0, 100, 20};
  s.ExtTextOut(2, 3, vd::ETO_CLIPPED, line, "A&B");
  // ETO_OPAQUE fills the whole given rectangle, not just the text's cell, and does so although the
  // background mode is transparent.
  s.ExtTextOut(2, 3, vd::ETO_OPAQUE, line, "x");
  // One line, vertically centred: y = (20 - 14) / 2; ampersands are plain.
  s.DrawText("A&B", line, vd::DT_LEFT | vd::DT_VCENTER | vd::DT_SINGLELINE | vd::DT_NOPREFIX);
  // Centred horizontally: "MW" is 24 wide in a 100-pixel rectangle.
  s.DrawText("MW", vd::RECT{10, 40, 110, 56}, vd::DT_CENTER | vd::DT_VCENTER | vd::DT_SINGLELINE);
  // Without DT_VCENTER the text stays at the top, y = 40. Its right edge meets 110, so x = 110 -
  // 24 = 86, and DT_NOCLIP leaves the clip out of the record.
  s.DrawText("MW", vd::RECT{10, 40, 110, 56}, vd::DT_RIGHT | vd::DT_NOCLIP);
  // The centred "MW" lands at x = 10 + (100 - 24) / 2 = 48 and y = 40 + (16 - 14) / 2 = 41.
  EXPECT_EQ((Lines{"text 2,3 \"A&B\" #000000 transparent clip 0,0,100,20",
                   "text 2,3 \"x\" #000000 on #FFFFFF fill 0,0,100,20",
                   "text 0,3 \"A&B\" #000000 transparent clip 0,0,100,20",
                   "text 48,41 \"MW\" #000000 transparent clip 10,40,110,56", "text 86,40 \"MW\" #000000 transparent"}),
            s.Lines());
}

TEST(Surface, ClippingNarrowsAndSaveRestoreBringsStateBack) {
  vd::RecordingSurface s;
  int outer = s.Save();
  s.IntersectClipRect({0, 0, 50, 50});
  s.SetTextColor(vd::RGB(255, 0, 0));
  // This save comes after the 50 x 50 clip and the red text colour were set, so restoring to inner
  // must bring back both.
  int inner = s.Save();
  s.IntersectClipRect({40, 10, 90, 20});
  // A new clip can only shrink the old one: the right edge 90 is cut to 50, while 40, 10 and 20
  // already lie inside.
  EXPECT_EQ((vd::RECT{40, 10, 50, 20}), s.GetClipBox());
  s.SetTextColor(vd::RGB(0, 255, 0));
  // This rectangle lies wholly outside the clip and is still recorded. The recorder notes the call
  // and its clip and leaves the visibility to the reader.
  s.FillRect({0, 0, 5, 5}, vd::RGB(1, 2, 3));
  // Text clipped by ETO_CLIPPED and the clipping rectangle gets both.
  // The opaque cell of "t" (4 wide) is clipped too.
  s.ExtTextOut(44, 0, vd::ETO_CLIPPED, {45, 0, 100, 15}, "t");
  EXPECT_TRUE(s.Restore(inner));
  EXPECT_EQ(vd::RGB(255, 0, 0), s.GetTextColor());
  EXPECT_EQ((vd::RECT{0, 0, 50, 50}), s.GetClipBox());
  EXPECT_TRUE(s.Restore(outer));
  EXPECT_FALSE(s.HasClip());
  EXPECT_EQ(s.Bounds(), s.GetClipBox());
  EXPECT_FALSE(s.Restore());  // nothing saved any more
  s.Save();
  s.Save();
  // Only two states are saved, so level 3 does not exist. The refusal must not drop any of them,
  // which the two restores of -1, each taking the latest, then prove.
  EXPECT_FALSE(s.Restore(3));
  EXPECT_TRUE(s.Restore(-1));
  EXPECT_TRUE(s.Restore(-1));
  // The clip 40,10,50,20 and the text's own 45,0,100,15 meet in 45,10,50,15. The cell of "t" spans
  // 44,0 to 48,14, which leaves 45,10,48,14 to fill.
  EXPECT_EQ((Lines{"fill 0,0,5,5 #010203 clip 40,10,50,20",
                   "text 44,0 \"t\" #00FF00 on #FFFFFF fill 45,10,48,14 clip 45,10,50,15"}),
            s.Lines());
}

TEST(Surface, AreasLinesAndPens) {
  vd::RecordingSurface s;
  s.FrameRect({0, 0, 100, 17}, vd::RGB(0, 0, 128));
  s.InvertRect({8, 0, 40, 14});
  s.DrawFocusRect({20, 0, 50, 17});
  // SelectPen hands back the former pen, here the default one of a new surface.
  EXPECT_EQ(vd::PEN{}, s.SelectPen(vd::PEN{vd::RGB(128, 128, 128), 1, false}));
  s.SelectBrush(vd::BRUSH{vd::RGB(0, 0, 128), false});
  s.Rectangle({10, 10, 20, 30});
  s.MoveTo(8, 8);
  // LineTo draws from the current position and moves it to the end point, so the second call
  // starts at 16,8.
  s.LineTo(16, 8);
  s.LineTo(16, 24);
  s.SelectPen(vd::PEN{0, 1, true});
  s.SelectBrush(vd::BRUSH{0, true});
  s.LineTo(30, 30);  // no pen: moves, draws nothing
  s.Rectangle({1, 2, 3, 4});
  // The position is where the penless LineTo went; the Rectangle after it did not move it.
  EXPECT_EQ((vd::POINT{30, 30}), s.CurrentPosition());
  EXPECT_EQ((Lines{"frame 0,0,100,17 #000080", "invert 8,0,40,14", "focus 20,0,50,17",
                   "rect 10,10,20,30 pen #808080 brush #000080", "line 8,8 16,8 #808080", "line 16,8 16,24 #808080",
                   "rect 1,2,3,4 pen none brush none"}),
            s.Lines());
}

TEST(Surface, BitmapsDrawTheirRequestedPartOnly) {
  // The carriage-return glyph: 11 x 10, 'x' is ink.
  vd::MonoBitmap glyph = vd::MonoBitmap::FromRows({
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
  ASSERT_EQ(11, glyph.width);
  ASSERT_EQ(10, glyph.height);
  // Ink takes the column first, then the row. The points sit on the edges of the shape: column 2
  // is ink in row 5 but not in row 4, so swapped or shifted coordinates show up.
  EXPECT_TRUE(glyph.Ink(10, 1));
  EXPECT_TRUE(glyph.Ink(2, 5));
  EXPECT_FALSE(glyph.Ink(0, 0));
  EXPECT_FALSE(glyph.Ink(2, 4));

  vd::RecordingSurface s;
  s.DrawMonoBitmap(glyph, 10, 2);
  s.SetBkMode(vd::TRANSPARENT);
  // The part's left edge goes to the given x, so column 4 of the glyph is drawn at 10, not at 14.
  // The record gives the source as edges, 4,0,11,10.
  s.DrawMonoBitmap(glyph, 10, 2, 4);  // right-hand part from column 4
  s.DrawMonoBitmap(glyph, 0, 0, 20);  // nothing left of it: not drawn
  // Two 16 x 16 images stacked in one bitmap; a source y of 16 picks the second.
  vd::Bitmap folders{16, 32, std::vector<vd::COLORREF>(16 * 32, vd::RGB(255, 255, 0))};
  s.DrawBitmap(folders, 2, 0, 0, 16, 16, 16);  // the lower image
  // Rows 24 to 40 are asked for, but the bitmap ends at 32, so only the upper half of the request
  // is drawn.
  s.DrawBitmap(folders, 2, 0, 0, 24, 16, 16);  // clipped at the bitmap's edge
  EXPECT_EQ((Lines{"mono 10,2 src 0,0,11,10 #000000 on #FFFFFF", "mono 10,2 src 4,0,11,10 #000000 transparent",
                   "bitmap 2,0 src 0,16,16,32", "bitmap 2,0 src 0,24,16,32"}),
            s.Lines());
}

TEST(Surface, FontHandlesAndReselection) {
  vd::RecordingSurface s;
  vd::HFONT courier = MakeFont("Courier New");
  vd::HFONT sans = MakeFont("MS Sans Serif");
  ASSERT_NE(0, courier);
  ASSERT_NE(courier, sans);
  // The former font is returned as 0, the handle that stands for the system font.
  EXPECT_EQ(0, s.SelectFont(courier));
  EXPECT_EQ(8, s.TextWidth("i"));
  EXPECT_EQ(courier, s.SelectFont(sans));
  EXPECT_EQ(3, s.TextWidth("i"));  // metrics follow the selected font
  EXPECT_EQ("MS Sans Serif", vd::GetFontRequest(sans).faceName);
  EXPECT_TRUE(vd::DeleteFont(sans));
  EXPECT_FALSE(vd::DeleteFont(sans));
  EXPECT_FALSE(vd::IsFont(sans));
  EXPECT_EQ("System", vd::GetFontRequest(sans).faceName);
  // The deleted sans was still the surface's selected handle, so it is what comes back here;
  // afterwards the current font is 0.
  EXPECT_EQ(sans, s.SelectFont(0xFFFE));  // an unknown font selects the system font
  EXPECT_EQ(0, s.CurrentFont());
  // Deleting the selected font: the surface measures the system font.
  s.SelectFont(courier);
  EXPECT_EQ(8, s.TextWidth("i"));
  vd::DeleteFont(courier);
  // No new selection happens in between: deleting the font is enough to change the widths from 8
  // to the system font's 3.
  EXPECT_EQ(3, s.TextWidth("i"));
  EXPECT_FALSE(s.GetTextMetrics().fixedPitch);
}

TEST(Paint, PaintWindowHandsOverTheSurfaceClippedToTheUpdateArea) {
  vd::RecordingSurface screen;
  // A copy that outlives the handler, whose own PAINTSTRUCT is gone when it returns. The handler
  // captures it by reference and refills it on each WM_PAINT.
  vd::PAINTSTRUCT seen;
  vd::HWND h = vd::CreateWindowHandle([&](vd::HWND hw, vd::UINT m, vd::WPARAM w, vd::LPARAM l) -> vd::LRESULT {
    if (m != vd::WM_PAINT) return vd::DefWindowProc(hw, m, w, l);
    vd::PAINTSTRUCT ps;
    vd::Surface* s = vd::BeginPaint(hw, ps);
    seen = ps;
    // Changed and not put back, so the check after painting can show that PaintWindow restores the
    // surface's state.
    s->SetTextColor(vd::RGB(255, 0, 0));
    s->FillRect(ps.rcPaint, vd::RGB(255, 255, 255));
    vd::EndPaint(hw, ps);
    return 0;
  });
  vd::MoveWindow(h, {0, 0, 200, 100});
  vd::RECT row{0, 16, 200, 32};
  // The last argument asks for no erasing, which the handler must then see as a false fErase.
  vd::InvalidateRect(h, &row, false);
  ASSERT_TRUE(vd::PaintWindow(h, screen));
  EXPECT_EQ(&screen, seen.surface);
  EXPECT_EQ(row, seen.rcPaint);
  EXPECT_FALSE(seen.fErase);
  EXPECT_EQ((Lines{"fill 0,16,200,32 #FFFFFF clip 0,16,200,32"}), screen.Lines());
  EXPECT_FALSE(vd::GetUpdateRect(h, nullptr));  // painted
  EXPECT_FALSE(screen.HasClip());               // the surface's state is back
  EXPECT_EQ(vd::RGB(0, 0, 0), screen.GetTextColor());

  // Nothing invalidated: the whole client area.
  screen.Clear();
  // The first pass used up the update area, so this one has none to clip to.
  vd::PaintWindow(h, screen);
  EXPECT_EQ((vd::RECT{0, 0, 200, 100}), seen.rcPaint);
  // WM_PAINT sent by hand draws on the screen surface, never on ours.
  screen.Clear();
  vd::SendMessage(h, vd::WM_PAINT, 0, 0);
  EXPECT_EQ(&vd::ScreenSurface(), seen.surface);
  EXPECT_TRUE(screen.Lines().empty());
  vd::DestroyWindow(h);
  // A destroyed window cannot be painted, and the call says so by its result.
  EXPECT_FALSE(vd::PaintWindow(h, screen));
}

}  // namespace
