// The program editor's Print, Print Preview, Page Layout and Print Setup commands.
#include <memory>

#include "app/mainapp.h"
#include "editctl/messages.h"
#include "platform/eventhost.h"
#include "platform/intl.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "progedit/print_settings.h"
#include "progedit/progedit.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

using quillet::QVEM_CANCOPY;

namespace {

void ReportPrintFailure(HWND owner, const std::string& file, const std::string& error) {
  MessageBox(owner, res::FormatString(res::IDS_PRINT_FAILED, file, error), std::string(res::LoadString(res::IDS_ERROR)),
             MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

PrintRequest CProgEdit::MakePrintRequest(bool selection) const {
  PrintRequest request;
  if (selection) {
    // The clipboard now holds the selection.
    Send(WM_COPY);
    const std::optional<std::string> text = GetClipboardText();
    request.text = text ? text->substr(0, text->find('\0')) : "???";
  } else {
    const auto length = static_cast<std::size_t>(Send(WM_GETTEXTLENGTH, 0));
    std::string buffer(length, '\0');
    // The control may copy fewer characters than it announced; min drops the unused tail and keeps
    // resize from growing the buffer.
    const auto got = static_cast<std::size_t>(Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer.data())));
    buffer.resize(std::min(got, length));
    request.text = std::move(buffer);
  }
  request.fileName = fileName_;
  request.settings = ReadPrintSettings(app_.IniFile(), false);
  Surface& screen = ScreenSurface();
  // Text metrics describe the font selected at that moment, so the editor's font goes in for the
  // measurement and the earlier one is put back afterwards.
  const HFONT previous = screen.SelectFont(font_);
  request.screenCellHeight = screen.GetTextMetrics().height;
  screen.SelectFont(previous);
  request.screenDpiY = screen.DpiY();
  return request;
}

void CProgEdit::OnPrint() {
  bool selection = false;
  std::string error;
  std::unique_ptr<PrinterDevice> printer = ui_.OpenPrinter(SendRegistered(QVEM_CANCOPY) != 0, selection, error);
  if (printer == nullptr) {
    // A null printer with an empty error ends the command quietly.
    if (!error.empty()) ReportPrintFailure(hwnd_, ShortName(), error);
    return;
  }
  const PrintRequest request = MakePrintRequest(selection);
  std::unique_ptr<PrintProgress> progress = ui_.OpenPrintProgress(ShortName(), printer->DeviceName());
  EnableEditor(false);
  const PrintResult result = PrintPages(*printer, request, progress.get());
  EnableEditor(true);
  // The progress display and then the printer are released before a failure is reported, so the
  // message box does not compete with them.
  progress.reset();
  printer.reset();
  if (result.outcome == PrintOutcome::kFailed) ReportPrintFailure(hwnd_, ShortName(), result.error);
}

// Previews the whole text, whatever is selected. The callback holds a reference to the local
// request, so PrintPreview must be done calling it when it returns.
void CProgEdit::OnPrintPreview() {
  const PrintRequest request = MakePrintRequest(false);
  ui_.PrintPreview([&request](PrinterDevice& device) { PrintPages(device, request, nullptr); });
}

void CProgEdit::OnPageSetup() {
  CPageSetupDlg dialog(app_.IniFile(), MarginFormatOf(ReadIntlSettings(app_.IniFile())));
  ui_.PageSetup(dialog);
}

}  // namespace vd
