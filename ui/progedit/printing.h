// Printing in Qt: the printer device over a QPrinter (a PDF file or a system printer),
// the print and printer set-up dialogs (both QPrintDialog: QPageSetupDialog can crash on
// Qt 6.4 without a print system), the Page Setup dialog 142, the progress dialog 143,
// the print preview, and `vardel --print FILE --pdf OUT.pdf`.
//
// The program editor's front end derives from PrintingEditorUi to get the printing part
// of EditorUi.
#pragma once

#include <QPainter>

#include <memory>
#include <string>

#include "progedit/editorui.h"
#include "progedit/print_job.h"

class QPrinter;
class QWidget;

namespace vd::ui {

class QtSurface;

// A print run on `printer`. PDF output is drawn into a private staging folder and
// replaces the chosen file (through a temporary name beside it) only when the document
// ends, so a failed run leaves an existing file as it was; a cancelled run keeps the pages
// printed so far. `preview`: the printer of a print
// preview (drawn as it is, no file).
class QtPrinterDevice : public PrinterDevice {
 public:
  explicit QtPrinterDevice(QPrinter& printer, bool preview = false);
  ~QtPrinterDevice() override;

  Surface& Dc() override;
  std::string DeviceName() const override;
  bool StartDoc(const std::string& documentName) override;
  bool StartPage() override;
  bool EndPage() override { return true; }
  bool EndDoc() override;
  void AbortDoc() override;
  std::string Error() const override { return error_; }

 private:
  bool ToFile() const;
  bool Finish();
  void Cleanup();

  QPrinter& printer_;
  bool preview_;
  QPainter painter_;
  std::unique_ptr<QtSurface> surface_;
  std::string target_, staging_, error_;
  int pages_ = 0;
};

// The printer chosen last, kept for the run of the program (high resolution; a PDF file
// when the system has no printer).
QPrinter& ChosenPrinter();

class PrintingEditorUi : public EditorUi {
 public:
  explicit PrintingEditorUi(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  std::unique_ptr<PrinterDevice> OpenPrinter(bool selectionOffered, bool& selection, std::string& error) override;
  void PrintSetup() override;
  void PageSetup(CPageSetupDlg& dialog) override;
  std::unique_ptr<PrintProgress> OpenPrintProgress(const std::string& file, const std::string& printer) override;
  void PrintPreview(const std::function<void(PrinterDevice&)>& render) override;

 private:
  QWidget* owner_;
};

// Dialog 142 over `dialog`, modal; true when it saved.
bool RunPageSetupDialog(QWidget* parent, CPageSetupDlg& dialog);

// `vardel --print FILE --pdf OUT.pdf`: prints FILE with the saved "Print" settings of
// `iniFile` onto a new PDF file. Empty on success, else what went wrong.
std::string PrintFileToPdf(const std::string& file, const std::string& pdf, const std::string& iniFile);

}  // namespace vd::ui
