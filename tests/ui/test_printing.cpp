// Printing onto real PDF files, read back with pdftotext and pdfinfo (poppler-utils):
// `vardel --print` with a three-page program, Cancel after the first page, failures with
// their exit status; and the Page Setup dialog driven with real key and mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/scripted_host.h"
#include "progedit/print_settings.h"
#include "resources/ids.h"
#include "support/emulator_process.h"
#include "ui/platform/qtsurface.h"
#include "ui/progedit/printing.h"
#include "ui/resources/qtdialogs.h"

namespace vd::ui {
namespace {

// A status of -1 means the program did not end normally, or that nothing ran yet.
struct CommandRun {
  int status = -1;
  std::string out, err;
};

// Runs a program to its end and collects both output streams. The child inherits this process's
// environment, so the TEMP set by PrintToPdf::SetUp reaches it. VARDEL_CONFIG_DIR is added only
// when configDir is given.
CommandRun Command(const QString& program, const QStringList& args, const QString& configDir = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!configDir.isEmpty()) env.insert("VARDEL_CONFIG_DIR", configDir);
  p.setProcessEnvironment(env);
  p.start(program, args);
  // The exit code and output are read after this wait, which lasts at most 60 seconds.
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
          p.readAllStandardError().toStdString()};
}

QString Vardel() { return QString::fromStdString(vdtest::BuildDir() + "/bin/vardel"); }

// Takes the count from pdfinfo's "Pages:" line. The offset 6 is the length of that label; stoi
// skips the blanks after it and stops at the line end. Without such a line the result is -1, which
// matches no expected count.
int PdfPages(const std::string& pdf) {
  const CommandRun info = Command("pdfinfo", {QString::fromStdString(pdf)});
  const auto at = info.out.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.out.substr(at + 6));
}

// Passing the same number as first and last page limits pdftotext to one page, and the final "-"
// sends the text to standard output.
std::string PdfPage(const std::string& pdf, int page) {
  const QString p = QString::number(page);
  return Command("pdftotext", {"-layout", "-f", p, "-l", p, QString::fromStdString(pdf), "-"}).out;
}

// The non-empty lines of a page's text, without their leading blanks.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // pdftotext ends a page with a form feed. Counted as text, it would become an extra last line
    // and lines.back() would no longer be the footer.
    const auto first = line.find_first_not_of(" \f");
    if (first != std::string::npos) out.push_back(line.substr(first));
  }
  return out;
}

std::string Program(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%d PRINT \"LINE %03d\"\r\n", i * 10, i);
    text += line;
  }
  return text;
}

// The temporary stream is closed at the end of the statement, so the bytes are on file before a
// following command opens it. Binary mode keeps CR LF and sizes exact.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class PrintToPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Command("pdftotext", {"-v"}).status != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The pages are drawn in a private folder inside TEMP: this test's own folder.
    const char* temp = std::getenv("TEMP");
    // The value is copied before setenv, because the pointer from getenv may not survive a change
    // to the variable.
    if (temp != nullptr) savedTemp_ = temp;
    setenv("TEMP", dir.path().c_str(), 1);
  }
  void TearDown() override {
    if (savedTemp_) {
      setenv("TEMP", savedTemp_->c_str(), 1);
    } else {
      unsetenv("TEMP");
    }
  }
  // Optional, so that a TEMP set to an empty string is told apart from one that was not set: the
  // first gets its empty value back, the second is unset again.
  std::optional<std::string> savedTemp_;
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // GoogleTest builds a new fixture object for each test, so files of one test are not seen by the
  // next.
  vdtest::TempDir dir;
};

TEST_F(PrintToPdf, ThreePageProgramWithHeaderFooterAndPageNumbers) {
  // A4 with 5 mm margins holds 66 lines of the editor's font at 1200 dpi: 165 lines
  // make two and a half pages.
  Write(Path("VARDEL.INI"), "[Print]\r\nHeader=&f&r\r\nFooter=Page &p of &f&c\r\n");
  Write(Path("PROG.BAS"), Program(165));
  const std::string pdf = Path("out.pdf");
  const CommandRun run =
      Command(Vardel(), {"--print", QString::fromStdString(Path("PROG.BAS")), "--pdf", QString::fromStdString(pdf)},
              QString::fromStdString(dir.path().string()));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(PdfPages(pdf), 3);
  int next = 1;
  for (int page = 1; page <= 3; ++page) {
    const std::vector<std::string> lines = Lines(PdfPage(pdf, page));
    // Header, footer and at least one program line; this also makes front(), back() and the inner
    // loop's bounds valid.
    ASSERT_GE(lines.size(), 3u) << page;
    // &f stands for the path as given on the command line, while &r and &c leave no text of their
    // own. Lines() strips leading blanks, so the horizontal position is not checked here.
    EXPECT_EQ(lines.front(), Path("PROG.BAS")) << "header on page " << page;
    EXPECT_EQ(lines.back(), "Page " + std::to_string(page) + " of " + Path("PROG.BAS"));
    // The text goes on where the previous page stopped, no line lost or doubled.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i, ++next) {
      char want[40];
      std::snprintf(want, sizeof want, "%d PRINT \"LINE %03d\"", next * 10, next);
      ASSERT_EQ(lines[i], want) << "page " << page;
    }
  }
  // One past the last line, 165. A program cut short at the end would pass the loop above but fail
  // here.
  EXPECT_EQ(next, 166);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  // Directory order is unspecified. Sorting goes by byte value, which puts the upper-case names
  // before out.pdf.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"PROG.BAS", "VARDEL.INI", "out.pdf"}))
      << "no staging or temporary file left";
  // The settings file is only read.
  std::ifstream ini(Path("VARDEL.INI"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ini), {}),
            "[Print]\r\nHeader=&f&r\r\nFooter=Page &p of &f&c\r\n");
}

TEST_F(PrintToPdf, FailuresExitNonzeroAndKeepAnExistingFile) {
  Write(Path("out.pdf"), "old");
  Write(Path("A.BAS"), Program(3));
  // One byte above the limit of 262144.
  Write(Path("BIG.BAS"), std::string(262145, 'x'));
  struct Case {
    std::string file, pdf, message;
  };
  // The first two cases aim at the existing out.pdf and fail because of the source file; the third
  // has a good source but a target folder that does not exist.
  const Case cases[] = {
      {Path("NONE.BAS"), Path("out.pdf"), "NONE.BAS: No such file or directory"},
      {Path("BIG.BAS"), Path("out.pdf"), "larger than the editor's limit of 262144 bytes"},
      {Path("A.BAS"), Path("no/such/out.pdf"), "no/such/out.pdf: No such file or directory"},
  };
  for (const Case& c : cases) {
    const CommandRun run =
        Command(Vardel(), {"--print", QString::fromStdString(c.file), "--pdf", QString::fromStdString(c.pdf)},
                QString::fromStdString(dir.path().string()));
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Two failed runs named this file as their target, and its content must still be the original
  // bytes.
  std::ifstream old(Path("out.pdf"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
  // Leaving out --pdf is an error in the command line itself, reported as 2 rather than the 1 of a
  // failed print.
  EXPECT_EQ(Command(Vardel(), {"--print", "A.BAS"}).status, 2) << "usage";
}

// Raises the abort flag as soon as PrintPages first calls Pump(), standing in for a user who
// clicks Cancel.
class CancelAfterFirstPage : public PrintProgress {
 public:
  void Pump() override { g_bUserAbort = true; }
};

TEST_F(PrintToPdf, CancelAfterTheFirstPageLeavesAValidFile) {
  QtScreenSurface screen;
  SetScreenSurface(&screen);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = Path("cancel.pdf");
  printer.setOutputFileName(QString::fromStdString(pdf));
  QtPrinterDevice device(printer);
  PrintRequest request;
  // At 66 lines a page, 200 lines need four pages, so a result of one page can only come from the
  // cancel.
  request.text = Program(200);
  request.fileName = "C:\\PROG.BAS";
  // Margins are in tenths of a millimetre: 50 is 5 mm.
  request.settings = PrintSettings{"&f&c", "- &p -&c", 50, 50, 50, 50};
  request.screenCellHeight = 15;
  CancelAfterFirstPage progress;
  const PrintResult result = PrintPages(device, request, &progress);
  // The surface is a local object, so the global pointer is cleared before it goes out of scope.
  // This comes ahead of the ASSERT lines, which can leave the test early.
  SetScreenSurface(nullptr);
  EXPECT_EQ(result.outcome, PrintOutcome::kCancelled);
  ASSERT_EQ(PdfPages(pdf), 1);
  const std::vector<std::string> lines = Lines(PdfPage(pdf, 1));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "C:\\PROG.BAS");
  EXPECT_EQ(lines[1], "10 PRINT \"LINE 001\"");
  EXPECT_EQ(lines.back(), "- 1 -");
  EXPECT_EQ(printer.outputFileName().toStdString(), pdf) << "the printer keeps the chosen file";
}

TEST_F(PrintToPdf, PreviewShowsThePagesOfTheSameLoop) {
  QtScreenSurface screen;
  SetScreenSurface(&screen);
  PrintingEditorUi ui;
  PrintRequest request;
  request.text = Program(165);
  request.fileName = "C:\\PROG.BAS";
  request.settings = PrintSettings{"&f&c", "- &p -&c", 50, 50, 50, 50};
  request.screenCellHeight = 15;
  int pages = -1, rendered = 0;
  // Queued before PrintPreview, which blocks in the modal dialog. The dialog's own event loop runs
  // this function, and reject() lets the call return.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* widget = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    pages = widget->pageCount();
    dialog->reject();
  });
  ui.PrintPreview([&](PrinterDevice& device) {
    ++rendered;
    EXPECT_EQ(PrintPages(device, request, nullptr).pages, 3);
  });
  SetScreenSurface(nullptr);
  // The preview may ask for its pages more than once, so only a lower bound is checked.
  EXPECT_GE(rendered, 1);
  EXPECT_EQ(pages, 3);
}

// ---- dialog 143 ------------------------------------------------------------------------------

TEST(PrintProgressUi, NamesPageCancelAndTheIgnoredClose) {
  PrintingEditorUi ui;
  // Raised beforehand so that the check below proves that opening the dialog clears it.
  g_bUserAbort = true;
  std::unique_ptr<PrintProgress> progress = ui.OpenPrintProgress("A.BAS", "/tmp/a.pdf");
  EXPECT_FALSE(g_bUserAbort) << "a new dialog starts with the flag clear";
  ResourceDialog* dialog = nullptr;
  // OpenPrintProgress hands back only the PrintProgress interface, so the window is looked up by
  // its title among the visible top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == "Print File ...") dialog = qobject_cast<ResourceDialog*>(w);
  }
  ASSERT_NE(dialog, nullptr);
  progress->SetPage("Page 2");
  const auto text = [&](unsigned id) { return dialog->Control<QLabel>(id)->text().toStdString(); };
  EXPECT_EQ(text(res::IDC_PRINT_FILE), "A.BAS");
  EXPECT_EQ(text(res::IDC_PRINT_PRINTER), "/tmp/a.pdf");
  EXPECT_EQ(text(res::IDC_PRINT_PAGE), "Page 2");
  // Closing the window neither hides it nor cancels; the Cancel button below does both.
  dialog->close();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(g_bUserAbort);
  QTest::mouseClick(dialog->Control<QPushButton>(res::IDC_CANCEL), Qt::LeftButton);
  EXPECT_TRUE(g_bUserAbort);
  EXPECT_FALSE(dialog->isVisible());
}

// ---- dialog 142 ------------------------------------------------------------------------------

TEST(PageSetupDialogUi, OkOnlyWithFourMarginsAndRetryFocusesTheInvalidOne) {
  vdtest::TempDir dir;
  const std::string ini = (dir / "VARDEL.INI").string();
  MessageBoxRecorder boxes;
  // The reply for the message box that the invalid margin brings up.
  boxes.Answer(IDRETRY);
  CPageSetupDlg logic(ini, MarginFormat{true, '.', false});
  bool checked = false;
  // Has to be queued before RunPageSetupDialog, which does not return until the dialog ends.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ResourceDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* ok = dialog->Control<QPushButton>(res::IDC_OK);
    auto* top = dialog->Control<QLineEdit>(res::IDC_MARGIN_TOP);
    auto* left = dialog->Control<QLineEdit>(res::IDC_MARGIN_LEFT);
    ASSERT_TRUE(ok && top && left);
    EXPECT_EQ(top->text(), ".39") << "1 cm in inches without the leading zero";
    const std::filesystem::path shots = std::filesystem::path(vdtest::BuildDir()) / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString((shots / "pagesetup.png").string())));
    top->setFocus();
    top->selectAll();
    // With all text selected, Delete empties the field, and one empty margin is enough to disable
    // OK.
    QTest::keyClick(top, Qt::Key_Delete);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(top, "1.5");
    EXPECT_TRUE(ok->isEnabled());
    left->setFocus();
    left->selectAll();
    // The format's decimal sign is '.', so "1,0" is not a valid number. It still leaves OK
    // enabled, and the error appears only on the click.
    QTest::keyClicks(left, "1,0");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "Retry goes back to the dialog";
    EXPECT_EQ(dialog->focusWidget(), left);
    EXPECT_EQ(left->selectedText(), "1,0");
    // The rejected text is still selected, so typing replaces it. Without the selection the field
    // would hold "1,02".
    QTest::keyClicks(left, "2");
    QTest::mouseClick(ok, Qt::LeftButton);
    checked = true;
  });
  EXPECT_TRUE(RunPageSetupDialog(nullptr, logic));
  // A failed ASSERT inside the timer function leaves only that function; this flag shows that it
  // ran to its end.
  EXPECT_TRUE(checked);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "The given value is invalid.");
  // Inches are stored as tenths of a millimetre: 2 gives 508 and 1.5 gives 381. The untouched
  // right margin is saved from its displayed .39, which is 9.906 mm, hence 99 and not 100.
  EXPECT_EQ(GetPrivateProfileInt("Print", "LeftMargin", 0, ini), 508);
  EXPECT_EQ(GetPrivateProfileInt("Print", "TopMargin", 0, ini), 381);
  EXPECT_EQ(GetPrivateProfileInt("Print", "RightMargin", 0, ini), 99);
  EXPECT_EQ(GetPrivateProfileString("Print", "Footer", "", ini), "- &p -&c");
}

}  // namespace
}  // namespace vd::ui
