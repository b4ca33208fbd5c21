// Printing a text page by page: the printer font from the editor's screen
// font, the page geometry with its fall-backs, the header, the text through
// the memo-printing exports, the footer, and the abort flag of the progress
// dialog. The printer itself is the front end's (a PDF file or a system
// printer), reached through PrinterDevice.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "platform/surface.h"
#include "progedit/print_header.h"
#include "progedit/print_settings.h"

namespace vd {

// One opened printer: its surface (Bounds() is the printable page; valid
// from StartDoc on) and the document calls. A call that fails says why in
// Error().
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual Surface& Dc() = 0;
  virtual std::string DeviceName() const = 0;
  virtual bool StartDoc(const std::string& documentName) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDoc() = 0;
  // Printing was cancelled after StartDoc: the document ends with the pages
  // done so far (a file stays complete and readable).
  virtual void AbortDoc() = 0;
  virtual std::string Error() const { return {}; }
};

// The progress dialog (143) as the page loop sees it.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  virtual void SetPage(const std::string& /*text*/) {}
  // Handles waiting events (the abort procedure); Cancel sets g_bUserAbort.
  virtual void Pump() {}
};

// Set by the progress dialog's Cancel; cleared when a print starts.
extern bool g_bUserAbort;

struct PrintRequest {
  std::string text;
  std::string fileName;  // as the editor holds it: &F and the document name
  PrintSettings settings;
  int screenCellHeight = 13;  // the editor's screen font: cell height and the screen's resolution
  int screenDpiY = 96;
  std::function<std::tm()> now;  // the date and time of headers and footers (the local time when empty)
};

enum class PrintOutcome { kPrinted, kCancelled, kFailed };
struct PrintResult {
  PrintOutcome outcome = PrintOutcome::kFailed;
  int pages = 0;
  std::string error;  // kFailed: what went wrong
};

// The printer font's request for a screen font of `screenCellHeight` pixels.
LOGFONT PrinterFontRequest(int screenCellHeight, int screenDpiY, int printerDpiY);
// The geometry for the font selected on `dc`.
PageGeometry ComputePageGeometry(Surface& dc, const PrintSettings& settings);

PrintResult PrintPages(PrinterDevice& printer, const PrintRequest& request, PrintProgress* progress);

}  // namespace vd
