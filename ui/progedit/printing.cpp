/*
 * Prints text through Qt, onto a system printer, a PDF file or a preview. OpenPrinter shows the
 * dialog on the shared ChosenPrinter and wraps it in a QtPrinterDevice; PrintFileToPdf does the
 * same with its own printer and no dialog. A run calls StartDoc, StartPage for each page, then
 * EndDoc or AbortDoc, which both end in Finish. For a PDF, StartDoc points the printer at a
 * staging file and Cleanup points it back, so the two must stay paired.
 */
#include "ui/progedit/printing.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/mainapp.h"
#include "platform/paths.h"
#include "progedit/print_settings.h"
#include "progedit/progedit.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "ui/platform/qtsurface.h"
#include "ui/resources/qtdialogs.h"

namespace vd::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The limit is 256 * 1024 bytes. The message in PrintFileToPdf spells the number out, so both
// change together.
constexpr std::uintmax_t kMaxFile = 262144;

// Dialog 143: Cancel (and Escape) set the abort flag and close it; closing the window is
// ignored.
class PrintProgressDialog : public ResourceDialog, public PrintProgress {
 public:
  PrintProgressDialog(QWidget* parent, const std::string& file, const std::string& printer)
      : ResourceDialog(*res::FindDialog(res::IDD_PRINT_PROGRESS), parent) {
    setModal(false);
    // Cleared before the dialog appears, or a cancel of an earlier run would still be set for this
    // one.
    g_bUserAbort = false;
    SetText(res::IDC_PRINT_FILE, file);
    SetText(res::IDC_PRINT_PRINTER, printer);
    if (auto* cancel = Control<QPushButton>(res::IDC_CANCEL)) {
      // ResourceDialog has already connected Cancel to reject, which leads to Abort here too;
      // dropping that connection leaves one call per click.
      QObject::disconnect(cancel, &QPushButton::clicked, this, nullptr);
      connect(cancel, &QPushButton::clicked, this, [this] { Abort(); });
    }
    ShowCentredOver(*this, parent);
    // Printing runs on the same thread as the window, so events are handled here to get the dialog
    // painted, and again in SetPage and Pump to let a click on Cancel through.
    QCoreApplication::processEvents();
  }
  void SetPage(const std::string& text) override {
    SetText(res::IDC_PRINT_PAGE, text);
    QCoreApplication::processEvents();
  }
  void Pump() override { QCoreApplication::processEvents(); }
  void reject() override { Abort(); }

 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }

 private:
  // Stops nothing by itself: it raises the flag and hides the dialog. The object stays alive,
  // because whoever holds the PrintProgress owns it.
  void Abort() {
    g_bUserAbort = true;
    hide();
  }
  void SetText(unsigned id, const std::string& text) {
    if (auto* label = Control<QLabel>(id)) label->setText(Q(text));
  }
};

std::string FileError(const std::string& path, int error) { return path + ": " + std::strerror(error); }

}  // namespace

// ---- the printer device ------------------------------------------------------------------

QtPrinterDevice::QtPrinterDevice(QPrinter& printer, bool preview) : printer_(printer), preview_(preview) {}

// A device dropped in the middle of a document still ends it, which also removes the staging
// folder. After Finish the painter is inactive and nothing happens.
QtPrinterDevice::~QtPrinterDevice() {
  if (painter_.isActive()) AbortDoc();
}

// A preview never counts as a file, even when its printer is set to PDF, so it skips the staging
// and leaves the chosen file alone.
bool QtPrinterDevice::ToFile() const { return !preview_ && printer_.outputFormat() == QPrinter::PdfFormat; }

// Valid only between a successful StartDoc and the end of the document; outside that the surface
// is null.
Surface& QtPrinterDevice::Dc() { return *surface_; }

std::string QtPrinterDevice::DeviceName() const {
  if (printer_.outputFormat() == QPrinter::PdfFormat) return printer_.outputFileName().toStdString();
  return printer_.printerName().toStdString();
}

bool QtPrinterDevice::StartDoc(const std::string& documentName) {
  printer_.setDocName(Q(documentName));
  pages_ = 0;
  if (ToFile()) {
    // Remembered because the printer's output name is about to change to the staged file; error
    // texts and Finish need the chosen path.
    target_ = printer_.outputFileName().toStdString();
    if (target_.empty()) {
      error_ = "no PDF file was named";
      return false;
    }
    // The folder must take a new file; the pages go to a private staging folder first.
    const std::string folder = std::filesystem::path(target_).parent_path().string();
    // A bare name such as "out.pdf" has an empty parent path, so the current folder is tested.
    // Creating an entry in a folder takes both write and search permission.
    if (access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) {
      error_ = FileError(target_, errno);
      return false;
    }
    staging_ = MakeStagingDir();
    if (staging_.empty()) {
      error_ = "no private temporary folder could be made";
      return false;
    }
    // Must come before painter_.begin, which opens the output under the name the printer has at
    // that moment.
    printer_.setOutputFileName(Q(staging_ + "/print.pdf"));
  } else if (!preview_ && printer_.printerName().isEmpty()) {
    error_ = "no printer is set up";
    return false;
  }
  if (!painter_.begin(&printer_)) {
    error_ = ToFile() ? FileError(target_, EIO) : "the printer " + DeviceName() + " could not be opened";
    if (ToFile()) Cleanup();
    return false;
  }
  // The surface draws through painter_, so it is made after begin has succeeded and dropped in
  // Finish before end.
  surface_ = std::make_unique<QtSurface>(painter_);
  return true;
}

// begin has already opened the first page, so newPage is called from the second page on. With
// pages_ at 0 the call just counts; at 1 it asks for a new page. Calling newPage at once would
// leave a blank first sheet.
bool QtPrinterDevice::StartPage() { return pages_++ == 0 || printer_.newPage(); }

void QtPrinterDevice::Cleanup() {
  // The printer may be the shared one; without this its next use would still name a file in the
  // removed folder.
  printer_.setOutputFileName(Q(target_));  // the printer names the chosen file again
  RemoveDirTree(staging_);
  staging_.clear();
}

// The order matters: end() completes the PDF, the bytes are read into memory, and only then does
// Cleanup delete the folder holding them. The chosen file is touched last, so a failed end or read
// leaves it alone. The result codes carry no errno, so EACCES and EIO are picked here for the
// message.
bool QtPrinterDevice::Finish() {
  surface_.reset();
  const bool ended = painter_.end();
  if (!ToFile()) return ended;
  std::ifstream in(staging_ + "/print.pdf", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const bool read = ended && in.is_open() && !in.bad();
  Cleanup();
  if (!read) {
    error_ = FileError(target_, EIO);
    return false;
  }
  // The complete file replaces the chosen one through a temporary name beside it.
  switch (WriteFileAtomicChecked(target_, bytes, 0644)) {
    case AtomicWriteResult::kDone:
      return true;
    case AtomicWriteResult::kCannotCreate:
      error_ = FileError(target_, EACCES);
      return false;
    case AtomicWriteResult::kWriteFailed:
      error_ = FileError(target_, EIO);
      return false;
  }
  return false;
}

bool QtPrinterDevice::EndDoc() { return Finish(); }

void QtPrinterDevice::AbortDoc() {
  // Makes a second call, or one after EndDoc, do nothing. The result of Finish is dropped below,
  // but a failure still leaves its text in error_.
  if (!painter_.isActive()) return;
  // A file keeps the pages printed so far; a printer's job is withdrawn.
  if (!ToFile() && !preview_) printer_.abort();
  Finish();
}

// Made on first use, which needs the application object to exist. It is never deleted, so no
// static destructor runs on it at exit. The switch to PDF is decided once, on that first call.
QPrinter& ChosenPrinter() {
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) p->setOutputFormat(QPrinter::PdfFormat);
    return p;
  }();
  return *printer;
}

// ---- the dialogs ---------------------------------------------------------------------------

std::unique_ptr<PrinterDevice> PrintingEditorUi::OpenPrinter(bool selectionOffered, bool& selection,
                                                             std::string& error) {
  // A null result has two meanings: the user cancelled, with `error` left untouched, or no usable
  // printer was chosen, with `error` set. The dialog writes its choices into the shared printer,
  // so they are offered again next time.
  QPrinter& printer = ChosenPrinter();
  // The printer outlives the run and would otherwise keep the Selection range of an earlier one.
  printer.setPrintRange(QPrinter::AllPages);
  QPrintDialog dialog(&printer, owner_);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  selection = selectionOffered && printer.printRange() == QPrinter::Selection;
  // A native printer must still be known to the system by its name; PDF output needs no such
  // check.
  if (printer.outputFormat() == QPrinter::NativeFormat && !QPrinterInfo::printerInfo(printer.printerName()).isNull()) {
    return std::make_unique<QtPrinterDevice>(printer);
  }
  if (printer.outputFormat() == QPrinter::PdfFormat) return std::make_unique<QtPrinterDevice>(printer);
  error = "no printer is set up";
  return nullptr;
}

// The result of exec is not needed: what the user accepts is stored in ChosenPrinter, where
// OpenPrinter finds it.
void PrintingEditorUi::PrintSetup() {
  QPrintDialog dialog(&ChosenPrinter(), owner_);
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.exec();
}

void PrintingEditorUi::PageSetup(CPageSetupDlg& dialog) { RunPageSetupDialog(owner_, dialog); }

std::unique_ptr<PrintProgress> PrintingEditorUi::OpenPrintProgress(const std::string& file,
                                                                   const std::string& printer) {
  return std::make_unique<PrintProgressDialog>(owner_, file, printer);
}

void PrintingEditorUi::PrintPreview(const std::function<void(PrinterDevice&)>& render) {
  QPrintPreviewDialog dialog(&ChosenPrinter(), owner_);
  // The preview can ask for painting again, for instance after a change of orientation, so
  // `render` must be repeatable. Each request gets a fresh device, whose destructor ends a
  // document left open.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&render](QPrinter* printer) {
    QtPrinterDevice device(*printer, true);
    render(device);
  });
  dialog.exec();
}

namespace {

// The four margin edits with their labels go inside the "Margins" group box, two by two
// (left and top, right and bottom), as the dialog shows them.
void PutMarginsInTheirGroup(ResourceDialog& dialog, QLineEdit* const (&margins)[CPageSetupDlg::kMarginCount]) {
  // ResourceDialog puts only radio buttons inside a group box, so the margin edits start out in
  // the form's rows. Each label is found through the buddy set there. Margin 0 goes to row 0,
  // columns 0 and 1; margin 3 to row 1, columns 2 and 3.
  auto* group = dialog.findChild<QGroupBox*>();
  auto* form = dialog.findChild<QGridLayout*>();
  if (!group || !group->layout() || !form) return;
  auto* grid = new QGridLayout;
  static_cast<QBoxLayout*>(group->layout())->addLayout(grid);
  for (int m = 0; m < CPageSetupDlg::kMarginCount; ++m) {
    if (!margins[m]) return;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->buddy() != margins[m]) continue;
      form->removeWidget(label);
      grid->addWidget(label, m / 2, 2 * (m % 2));
    }
    form->removeWidget(margins[m]);
    grid->addWidget(margins[m], m / 2, 2 * (m % 2) + 1);
  }
}

}  // namespace

// Margins are copied to `logic` at every keystroke because OkEnabled depends on them; header and
// footer are copied only when OK is clicked.
bool RunPageSetupDialog(QWidget* parent, CPageSetupDlg& logic) {
  ResourceDialog dialog(*res::FindDialog(res::IDD_PAGE_SETUP), parent);
  auto* ok = dialog.Control<QPushButton>(res::IDC_OK);
  auto* header = dialog.Control<QLineEdit>(res::IDC_HEADER);
  auto* footer = dialog.Control<QLineEdit>(res::IDC_FOOTER);
  QLineEdit* margins[CPageSetupDlg::kMarginCount] = {};
  for (int m = 0; m < CPageSetupDlg::kMarginCount; ++m) {
    margins[m] = dialog.Control<QLineEdit>(CPageSetupDlg::MarginControl(m));
  }
  if (!ok || !header || !footer) return false;
  PutMarginsInTheirGroup(dialog, margins);
  // Runs before the fields of `logic` are read into the edits below.
  logic.OnInitDialog();
  header->setText(Q(logic.header));
  footer->setText(Q(logic.footer));
  for (int m = 0; m < CPageSetupDlg::kMarginCount; ++m) {
    if (!margins[m]) return false;
    margins[m]->setText(Q(logic.margins[m]));
    QObject::connect(margins[m], &QLineEdit::textChanged, &dialog, [&logic, ok, m](const QString& text) {
      logic.margins[m] = text.toStdString();
      ok->setEnabled(logic.OkEnabled());
    });
  }
  // The edits were filled before their signals were connected, so the first state of OK is set by
  // hand.
  ok->setEnabled(logic.OkEnabled());
  if (auto* help = dialog.Control<QPushButton>(res::IDC_HELP)) {
    QObject::connect(help, &QPushButton::clicked, &dialog, [] {
      if (g_pMainApp) g_pMainApp->WinHelp(res::ID_EDITOR_PAGE_LAYOUT);
    });
  }
  // The callback refers to the local `margins` array while `logic` belongs to the caller, so it is
  // cleared again after exec.
  logic.onInvalid = [&margins](int m) {
    margins[m]->setFocus();
    margins[m]->selectAll();
  };
  // ResourceDialog connected OK to accept, which would close the dialog whatever OnOk decides.
  // With that gone, kRetry can keep it open.
  QObject::disconnect(ok, &QPushButton::clicked, &dialog, nullptr);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    logic.header = header->text().toStdString();
    logic.footer = footer->text().toStdString();
    switch (logic.OnOk(0)) {
      case CPageSetupDlg::OkResult::kSaved:
        dialog.done(static_cast<int>(res::IDC_OK));
        break;
      case CPageSetupDlg::OkResult::kCancelled:
        dialog.done(static_cast<int>(res::IDC_CANCEL));
        break;
      case CPageSetupDlg::OkResult::kRetry:
        break;
    }
  });
  const bool saved = dialog.exec() == static_cast<int>(res::IDC_OK);
  logic.onInvalid = nullptr;
  return saved;
}

// ---- vardel --print -------------------------------------------------------------------------

std::string PrintFileToPdf(const std::string& file, const std::string& pdf, const std::string& iniFile) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return FileError(file, ec.value());
  if (size > kMaxFile) return file + ": larger than the editor's limit of 262144 bytes";
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) return FileError(file, errno);
  PrintRequest request;
  request.text = bytes.str();
  request.fileName = file;
  request.settings = ReadPrintSettings(iniFile, false);
  // The font is selected into the screen surface just to measure its cell height. The previous
  // font goes back before DeleteFont, so the surface never holds a deleted one.
  const HFONT font = CreateFontIndirect(CProgEdit::ScreenFontRequest());
  Surface& screen = ScreenSurface();
  const HFONT previous = screen.SelectFont(font);
  request.screenCellHeight = screen.GetTextMetrics().height;
  screen.SelectFont(previous);
  DeleteFont(font);
  request.screenDpiY = screen.DpiY();
  // A printer of its own, so the command neither depends on ChosenPrinter nor changes it.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Q(pdf));
  QtPrinterDevice device(printer);
  const PrintResult result = PrintPages(device, request, nullptr);
  return result.outcome == PrintOutcome::kPrinted ? std::string() : result.error;
}

}  // namespace vd::ui
