// The drawing surface of the Qt front end: the platform's Surface drawn with
// a QPainter on any paint device (a widget while it paints, an image, a
// printer). Fonts are realised as QFonts on that device; text is ANSI
// (code page 1252) and is drawn character by character at the advances the
// surface reports, so what the core measures is what appears.
#pragma once

#include <QFont>

#include <array>
#include <memory>
#include <vector>

#include "platform/surface.h"

class QPainter;
class QPaintDevice;

namespace vd::ui {

class QtSurface : public vd::Surface {
 public:
  // Draws with `painter`, which must be active on its device for the
  // surface's lifetime.
  explicit QtSurface(QPainter& painter);

  int DpiX() const override;
  int DpiY() const override;
  RECT Bounds() const override;

  // The QFont that realises a font request on `device` (nullptr: the screen).
  static QFont FontFor(const LOGFONT& request, QPaintDevice* device);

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
  void ClipChanged() override;

 private:
  // The realised font of the current state and its metrics and widths.
  struct Realised {
    LOGFONT request;
    QFont font;
    TEXTMETRIC metrics;
    std::array<int, 256> widths{};
  };
  const Realised& Current();
  void Realise(const LOGFONT& request, Realised& out);

  QPainter& painter_;
  std::unique_ptr<Realised> realised_;
};

// A surface for measuring text on the screen outside of painting: fonts are
// realised as QtSurface realises them, with the screen's metrics; drawing on it
// does nothing. Install it with vd::SetScreenSurface.
class QtScreenSurface : public vd::Surface {
 public:
  int DpiX() const override;
  int DpiY() const override;
  RECT Bounds() const override;

 protected:
  void RealizeFont(const LOGFONT& request, TEXTMETRIC& metrics, std::array<int, 256>& widths) override;
  void DoText(int, int, std::string_view, const RECT*, const RECT*) override {}
  void DoFill(const RECT&, COLORREF) override {}
  void DoFrame(const RECT&, COLORREF) override {}
  void DoRectangle(const RECT&) override {}
  void DoInvert(const RECT&) override {}
  void DoFocusRect(const RECT&) override {}
  void DoLine(POINT, POINT) override {}
  void DoMonoBitmap(const MonoBitmap&, int, int, const RECT&) override {}
  void DoBitmap(const Bitmap&, int, int, const RECT&) override {}

 private:
  // Fonts measured before: realizing one measures every character, and the lists ask for
  // their line heights with two fonts in turn on every update.
  struct Measured {
    LOGFONT request;
    TEXTMETRIC metrics;
    std::array<int, 256> widths;
  };
  std::vector<Measured> measured_;
};

}  // namespace vd::ui
