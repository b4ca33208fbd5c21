/*
 * Prints one text to an opened printer, page by page, with a header line and a footer line on each
 * page. PrintPages packs the text into a record block and opens the document, then selects a font
 * scaled to the printer, because the page geometry is measured from the font selected on the
 * surface. A memo-printing job fills each page's band until it reports that nothing more is left.
 * Once the document has started, every path ends it with EndDoc or AbortDoc, after the job and the
 * font are released. A cancel arrives through the global flag while progress is pumped.
 */
#include "progedit/print_job.h"

#include <algorithm>

#include "editctl/memoprint.h"
#include "editctl/records.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

// Shared by the whole program, so a second print started from inside Pump would clear the cancel
// of the first.
bool g_bUserAbort = false;

namespace {

// A longer text is cut to this many bytes, the same bound the TEXT field is declared with.
constexpr std::uint32_t kMaxText = 262144;

// Tenths of a millimetre to device units, rounded as the metric mapping mode maps them.
int ToDevice(int tenthsOfMm, int dpi) {
  // 254 tenths of a millimetre are one inch. A margin of 50 at 600 dpi gives (30000 + 127) / 254 =
  // 118 dots.
  return static_cast<int>((static_cast<std::int64_t>(tenthsOfMm) * dpi + 127) / 254);
}

std::tm LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

std::string PageText(int page) {
  std::string format(res::LoadString(res::IDS_PAGE));
  // Only the first %d is filled in; a format without one is shown as it is.
  const auto at = format.find("%d");
  return at == std::string::npos ? format : format.replace(at, 2, std::to_string(page));
}

// The job and the font, closed and deleted however printing ends (before the
// document ends: the surface may go with it).
struct JobGuard {
  std::uint32_t job = 0;
  HFONT font = 0;
  Surface* dc = nullptr;
  HFONT previous = 0;
  // May run twice: the members are zeroed, so the destructor does nothing after an explicit call.
  // The font is taken off the surface before it is deleted.
  void Close() {
    std::uint16_t error = 0;
    if (job != 0) QVMEMOPRINTEXIT(job, &error);
    if (dc != nullptr) dc->SelectFont(previous);
    if (font != 0) DeleteFont(font);
    job = 0, dc = nullptr, font = 0;
  }
  ~JobGuard() { Close(); }
};

}  // namespace

LOGFONT PrinterFontRequest(int screenCellHeight, int screenDpiY, int printerDpiY) {
  LOGFONT request;
  request.faceName = "Courier New";
  // Multiplying first keeps the fraction: 13 pixels at 96 dpi become 13 * 600 / 96 = 81 dots at
  // 600 dpi, where dividing first would give 78. A screen resolution of 0 leaves the height
  // unscaled.
  request.height = screenDpiY > 0 ? screenCellHeight * printerDpiY / screenDpiY : screenCellHeight;
  request.weight = 400;
  request.fixedPitch = true;
  return request;
}

PageGeometry ComputePageGeometry(Surface& dc, const PrintSettings& settings) {
  PageGeometry g;
  const RECT page = dc.Bounds();
  g.pageWidth = page.right - page.left;
  g.pageHeight = page.bottom - page.top;
  g.left = ToDevice(settings.left, dc.DpiX());
  g.right = ToDevice(settings.right, dc.DpiX());
  g.top = ToDevice(settings.top, dc.DpiX());
  g.bottom = ToDevice(settings.bottom, dc.DpiX());
  const TEXTMETRIC& tm = dc.GetTextMetrics();
  // At least 1, as both sizes are divisors below.
  g.charWidth = std::max(tm.maxCharWidth, 1);
  g.lineHeight = std::max(tm.height + tm.externalLeading, 1);
  // Margins that leave no room for one character are dropped as a pair, and the next line does the
  // same for the height.
  if (g.pageWidth - g.left - g.right < g.charWidth) g.left = g.right = 0;
  if (g.pageHeight - g.top - g.bottom < g.lineHeight) g.top = g.bottom = 0;
  g.columns = (g.pageWidth - g.left - g.right) / g.charWidth;
  g.lines = (g.pageHeight - g.top - g.bottom) / g.lineHeight;
  return g;
}

PrintResult PrintPages(PrinterDevice& printer, const PrintRequest& request, PrintProgress* progress) {
  PrintResult result;
  g_bUserAbort = false;
  records::ContentDescriptor descriptor;
  records::ContentData data;
  const std::uint32_t length = static_cast<std::uint32_t>(std::min<std::size_t>(request.text.size(), kMaxText));
  // The record block is built before StartDoc, so a failure here leaves no document to abort.
  if (!descriptor.Create(0, kMaxText, 2, "EDIT") || !descriptor.AddField(0, 1, 0, 20, "DESCRIPTION") ||
      !descriptor.AddField(0, 0, 1, kMaxText, "TEXT") || !data.AddRecord() || !data.AddField(0, nullptr) ||
      !data.AddField(length, request.text.data())) {
    result.error = std::string(res::LoadString(res::IDS_NO_MEMORY_FOR_OPERATION));
    return result;
  }
  // The document starts first: a printer's surface measures only once it is open.
  if (!printer.StartDoc(request.fileName)) {
    result.error = printer.Error();
    return result;
  }
  Surface& dc = printer.Dc();
  JobGuard guard;
  guard.font = CreateFontIndirect(PrinterFontRequest(request.screenCellHeight, request.screenDpiY, dc.DpiY()));
  guard.dc = &dc;
  // ComputePageGeometry reads the metrics of the selected font, so this selection has to come
  // first.
  guard.previous = dc.SelectFont(guard.font);
  const PageGeometry g = ComputePageGeometry(dc, request.settings);
  // A page must take the first line (two of the job's lines on line 0), or no page would
  // ever move the text on.
  if (g.lines * g.lineHeight < 2 * dc.GetTextMetrics().height) {
    guard.Close();
    printer.AbortDoc();
    result.error = "the page has no room for the text between the margins";
    return result;
  }
  std::uint16_t error = 0;
  guard.job = QVMEMOPRINTINIT(0, &dc, guard.font, static_cast<std::int16_t>(g.left),
                              static_cast<std::int16_t>(g.columns * g.charWidth), descriptor.Bytes(), &error);
  if (error != 0) {
    guard.Close();
    printer.AbortDoc();
    result.error = "the page is too narrow for three characters";
    return result;
  }
  // Stays locked for the whole loop; failures inside it break rather than return, so that Unlock
  // is reached.
  const unsigned char* block = data.Lock();
  auto now = [&] { return request.now ? request.now() : LocalNow(); };
  int y = g.top;
  int band = g.lines * g.lineHeight;
  bool remains = true;
  bool failed = false;
  // The flag is tested before a page starts, so a cancel during Pump comes after the current page
  // was ended and counted.
  for (int page = 1; !g_bUserAbort; ++page) {
    if (progress != nullptr) progress->SetPage(PageText(page));
    if (!printer.StartPage()) {
      failed = true;
      break;
    }
    DrawHeaderLine(dc, ExpandHeader(request.settings.header, request.fileName, page, now()), g, true);
    if (remains) {
      const std::uint32_t r =
          QVMEMOPRINTRECORD(guard.job, block, 1, static_cast<std::int16_t>(y), static_cast<std::int16_t>(band), &error);
      if (error != 0) {
        failed = true;
        break;
      }
      // The band is full and text is left: the next page starts again at the top margin. Otherwise
      // this page is the last, though it still gets its footer.
      if (HIWORD(r) == quillet::kPrintMore) {
        y = g.top;
        band = g.lines * g.lineHeight;
      } else {
        y += LOWORD(r);
        band -= LOWORD(r);
        remains = false;
      }
    }
    DrawHeaderLine(dc, ExpandHeader(request.settings.footer, request.fileName, page, now()), g, false);
    if (!printer.EndPage()) {
      failed = true;
      break;
    }
    result.pages = page;
    if (progress != nullptr) progress->Pump();
    if (!remains) break;
  }
  data.Unlock();
  guard.Close();
  if (failed) {
    printer.AbortDoc();
    result.error = printer.Error().empty() ? "the printer did not take a page" : printer.Error();
    return result;
  }
  // Also true when the cancel came during the last page's Pump: the outcome is then kCancelled
  // with that page counted.
  if (g_bUserAbort) {
    printer.AbortDoc();
    result.outcome = PrintOutcome::kCancelled;
    return result;
  }
  if (!printer.EndDoc()) {
    result.error = printer.Error();
    return result;
  }
  result.outcome = PrintOutcome::kPrinted;
  return result;
}

}  // namespace vd
