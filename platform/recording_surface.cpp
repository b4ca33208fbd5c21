/*
 * Records drawing calls instead of painting them, and reports invented font metrics, so text
 * measures the same on every machine. Each Do method builds a line of text from its arguments and,
 * where needed, the current state. It passes the line to Add, which appends the clip and stores
 * the entry, then fills in the entry's separate fields through the returned reference. Lines gives
 * the text back in drawing order, so a caller can compare either whole lines or single fields.
 */
#include "platform/recording_surface.h"

#include <cstdio>

#include "platform/handles.h"

namespace vd {
namespace {

std::string Colour(COLORREF c) {
  // Room for '#', two hex digits for each of three channels and the terminating zero: exactly 8.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buffer;
}

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string Point(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Widths run from 3 to 12, and the 12 must agree with maxCharWidth in RealizeFont. "Will" measures
// 12 + 3 + 3 + 3 = 21. Bytes outside ASCII get the default of 6.
int ProportionalWidth(unsigned char c) {
  switch (c) {
    case ' ':
      return 4;
    case 'i':
    case 'j':
    case 'l':
    case 'I':
    case '!':
    case '|':
    case '.':
    case ',':
    case ':':
    case ';':
    case '\'':
      return 3;
    case 'f':
    case 'r':
    case 't':
      return 4;
    case 'M':
    case 'W':
      return 12;
    case 'm':
    case 'w':
      return 10;
    default:
      break;
  }
  if (c >= '0' && c <= '9') return 7;
  if (c >= 'A' && c <= 'Z') return 8;
  return 6;
}

}  // namespace

bool RecordingSurface::IsFixedRequest(const LOGFONT& request) {
  if (request.fixedPitch) return true;
  // These faces count as fixed even when the request does not set fixedPitch.
  for (const char* face : {"Courier", "Courier New", "Fixedsys", "Terminal"}) {
    if (detail::EqualsIgnoringAsciiCase(request.faceName, face)) return true;
  }
  return false;
}

void RecordingSurface::RealizeFont(const LOGFONT& request, TEXTMETRIC& m, std::array<int, 256>& widths) {
  bool fixed = IsFixedRequest(request);
  // The height is ascent plus descent, 11 + 3; keep the three in step when changing one.
  m.height = 14;
  m.ascent = 11;
  m.descent = 3;
  m.internalLeading = 2;
  m.externalLeading = 2;
  m.aveCharWidth = fixed ? 8 : 6;
  m.maxCharWidth = fixed ? 8 : 12;
  m.weight = request.weight;
  m.italic = request.italic;
  m.fixedPitch = fixed;
  for (int c = 0; c < 256; ++c) {
    widths[static_cast<std::size_t>(c)] = fixed ? 8 : ProportionalWidth(static_cast<unsigned char>(c));
  }
}

// A clip passed in replaces the state's clip; the two are not intersected. With neither, the line
// gets no clip part. Use the returned reference before the next Add, which may move the entries.
RecordingSurface::Entry& RecordingSurface::Add(const std::string& op, std::string line, const RECT* clip) {
  Entry e;
  e.op = op;
  const State& s = CurrentState();
  if (clip != nullptr) {
    e.clip = *clip;
  } else if (s.hasClip) {
    e.clip = s.clip;
  }
  if (e.clip) line += " clip " + Rect(*e.clip);
  e.line = std::move(line);
  entries_.push_back(std::move(e));
  return entries_.back();
}

std::vector<std::string> RecordingSurface::Lines() const {
  std::vector<std::string> lines;
  for (const Entry& e : entries_) lines.push_back(e.line);
  return lines;
}

std::vector<std::string> RecordingSurface::Lines(const std::string& op) const {
  std::vector<std::string> lines;
  for (const Entry& e : entries_) {
    if (e.op == op) lines.push_back(e.line);
  }
  return lines;
}

void RecordingSurface::DoText(int x, int y, std::string_view text, const RECT* opaqueRect, const RECT* clip) {
  const State& s = CurrentState();
  // The text goes in unescaped, so a quote inside it looks like the closing one; the entry's
  // `text` field holds it exactly. A line reads: text 5,7 "OK" #000000 transparent.
  std::string line = "text " + Point({x, y}) + " \"" + std::string(text) + "\" " + Colour(s.textColor);
  // The presence of opaqueRect decides between opaque and transparent here, not the state's
  // bkMode, which DoMonoBitmap goes by.
  if (opaqueRect != nullptr) {
    line += " on " + Colour(s.bkColor) + " fill " + Rect(*opaqueRect);
  } else {
    line += " transparent";
  }
  Entry& e = Add("text", std::move(line), clip);
  e.text = std::string(text);
  e.at = {x, y};
  e.rect = opaqueRect != nullptr ? *opaqueRect : RECT{};
  e.fg = s.textColor;
  e.bg = s.bkColor;
  e.transparent = opaqueRect == nullptr;
  // The font is kept in the entry only, so two texts that differ just in font give equal lines.
  e.font = GetFontRequest(s.font);
}

// The colour is the caller's; the state's pen and brush play no part.
void RecordingSurface::DoFill(const RECT& rect, COLORREF color) {
  Entry& e = Add("fill", "fill " + Rect(rect) + " " + Colour(color));
  e.rect = rect;
  e.fg = color;
}

void RecordingSurface::DoFrame(const RECT& rect, COLORREF color) {
  Entry& e = Add("frame", "frame " + Rect(rect) + " " + Colour(color));
  e.rect = rect;
  e.fg = color;
}

void RecordingSurface::DoRectangle(const RECT& rect) {
  const State& s = CurrentState();
  std::string line = "rect " + Rect(rect) + " pen " + (s.pen.none ? std::string("none") : Colour(s.pen.color)) +
                     " brush " + (s.brush.hollow ? std::string("none") : Colour(s.brush.color));
  Entry& e = Add("rect", std::move(line));
  e.rect = rect;
  // fg and bg take the stored colours even when the line says "none" for a missing pen or a hollow
  // brush, so only the line tells those cases apart.
  e.fg = s.pen.color;
  e.bg = s.brush.color;
}

void RecordingSurface::DoInvert(const RECT& rect) { Add("invert", "invert " + Rect(rect)).rect = rect; }

void RecordingSurface::DoFocusRect(const RECT& rect) { Add("focus", "focus " + Rect(rect)).rect = rect; }

void RecordingSurface::DoLine(POINT from, POINT to) {
  const State& s = CurrentState();
  Entry& e = Add("line", "line " + Point(from) + " " + Point(to) + " " + Colour(s.pen.color));
  e.at = from;
  e.to = to;
  e.fg = s.pen.color;
}

// The bitmap itself is not recorded: two different bitmaps with the same place, source and colours
// give the same line.
void RecordingSurface::DoMonoBitmap(const MonoBitmap&, int x, int y, const RECT& source) {
  const State& s = CurrentState();
  std::string line = "mono " + Point({x, y}) + " src " + Rect(source) + " " + Colour(s.textColor);
  bool transparent = s.bkMode == TRANSPARENT;
  line += transparent ? std::string(" transparent") : " on " + Colour(s.bkColor);
  Entry& e = Add("mono", std::move(line));
  e.at = {x, y};
  e.source = source;
  e.fg = s.textColor;
  // Set in the transparent case too, where the line leaves the background colour out.
  e.bg = s.bkColor;
  e.transparent = transparent;
}

// Unlike DoMonoBitmap, takes no colours from the state, so fg and bg keep their defaults.
void RecordingSurface::DoBitmap(const Bitmap&, int x, int y, const RECT& source) {
  Entry& e = Add("bitmap", "bitmap " + Point({x, y}) + " src " + Rect(source));
  e.at = {x, y};
  e.source = source;
}

}  // namespace vd
