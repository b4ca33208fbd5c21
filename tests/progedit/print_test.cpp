// Printing: the Page Setup values, header and footer codes, the page loop on a
// recording printer, and the editor's Print command with its Selection choice.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/recording_surface.h"
#include "progedit/print_job.h"
#include "progedit/print_settings.h"
#include "progedit_fixture.h"

namespace vd {
namespace {

// ---- Page Setup values ---------------------------------------------------------------

TEST(PageSetup, MarginsShownInCentimetresAndInches) {
  // Margins are held in tenths of a millimetre, so 254 is 2.54 cm or exactly 1.00 inch. For inches
  // the value is divided by 254: 5999 gives 23.618, shown as 23.62, while 1 gives 0.0039, shown as
  // 0.00.
  struct Row {
    int tenths;
    const char* cm;
    const char* inches;
  };
  // Inches round on the thousandths digit and carry into the whole part.
  const Row rows[] = {{0, "0.00", "0.00"},      {1, "0.01", "0.00"},      {99, "0.99", "0.39"},
                      {100, "1.00", "0.39"},    {252, "2.52", "0.99"},    {254, "2.54", "1.00"},
                      {2540, "25.40", "10.00"}, {5999, "59.99", "23.62"}, {5, "0.05", "0.02"}};
  for (const Row& r : rows) {
    EXPECT_EQ(FormatMargin(r.tenths, {false, '.', true}), r.cm) << r.tenths;
    EXPECT_EQ(FormatMargin(r.tenths, {true, '.', true}), r.inches) << r.tenths;
  }
  // The separator and the leading zero.
  EXPECT_EQ(FormatMargin(5, {false, ',', true}), "0,05");
  // Without the leading zero a whole part of 0 is dropped, here and in the next check; a whole
  // part other than 0 keeps its digits, as 25,40 and 10,00 show.
  EXPECT_EQ(FormatMargin(5, {false, ',', false}), ",05");
  EXPECT_EQ(FormatMargin(252, {true, '.', false}), ".99");
  EXPECT_EQ(FormatMargin(2540, {false, ',', false}), "25,40");
  EXPECT_EQ(FormatMargin(2540, {true, ',', false}), "10,00");
  // The separator is the first character of the setting, so ",;" gives a comma. With the numbers 1
  // and 0 the format is inches without a leading zero.
  EXPECT_EQ(MarginFormatOf(IntlSettings{"", "", 1, ",;", 0}).separator, ',');
  EXPECT_TRUE(MarginFormatOf(IntlSettings{"", "", 1, ",", 0}).inches);
  EXPECT_FALSE(MarginFormatOf(IntlSettings{"", "", 1, ",", 0}).leadingZero);
}

TEST(PageSetup, MarginTextsParsed) {
  // The three values are: inches rather than centimetres, the decimal separator, and whether a
  // leading zero is written.
  const MarginFormat cm{false, '.', true}, cmComma{false, ',', true}, in{true, '.', true};
  struct Row {
    const char* text;
    MarginFormat format;
    std::optional<int> value;
  };
  // An empty value means the text is refused: the other format's separator, a third decimal, a
  // sign, a leading blank or trailing characters. A missing whole part (.05) or missing decimals
  // (10.) is accepted. The whole part may be 5999 but not 6000. Inches lose precision on the way
  // back: 100 tenths are shown as 0.39, and 0.39 is read as 99.
  const Row rows[] = {
      {"1.00", cm, 100},    {"1", cm, 100},    {"0.5", cm, 50},   {".05", cm, 5},      {"2,5", cmComma, 250},
      {"2.5", cmComma, {}}, {"1.00", in, 254}, {"0.5", in, 127},  {"0.39", in, 99},    {"5999", cm, 599900},
      {"600", cm, 60000},   {"6000", cm, {}},  {"1.234", cm, {}}, {"1.0x", cm, {}},    {" 1", cm, {}},
      {"abc", cm, {}},      {"-1", cm, {}},    {"10.", cm, 1000}, {"23.62", in, 5999},
  };
  for (const Row& r : rows) EXPECT_EQ(ParseMargin(r.text, r.format), r.value) << r.text;
}

// Each test gets its own temporary folder, so the INI file does not exist until a dialog saves to
// it. The tests rely on this to tell defaults from stored values.
class PageSetupDialog : public ::testing::Test {
 protected:
  std::string Ini() const { return (dir.path() / "VARDEL.INI").string(); }
  vdtest::TempDir dir;
  MessageBoxRecorder boxes;
};

TEST_F(PageSetupDialog, DefaultsOkRuleRetryCancelAndTheSixKeys) {
  // With no INI file the printing code takes 50 (5 mm) as the margin, while the dialog below
  // proposes 1,00 cm, which is 100. The dialog's values therefore take effect only once OK has
  // stored them.
  EXPECT_EQ(ReadPrintSettings(Ini(), false).left, 50) << "printing's default";
  CPageSetupDlg d(Ini(), MarginFormat{false, ',', true});
  d.OnInitDialog();
  EXPECT_EQ(d.header, "&f&c");
  EXPECT_EQ(d.footer, "- &p -&c");
  for (const auto& m : d.margins) EXPECT_EQ(m, "1,00");
  EXPECT_TRUE(d.OkEnabled());
  d.margins[CPageSetupDlg::kBottom].clear();
  // An empty margin disables OK; text that is present but wrong is left for OnOk to find.
  EXPECT_FALSE(d.OkEnabled());
  // Right is invalid and parsed before top: Retry, then Cancel, saves nothing.
  d.margins[CPageSetupDlg::kBottom] = "x";
  // The point makes this invalid, because the dialog's format uses a comma. With bottom wrong as
  // well, the first OnOk must stop at right and show a single box.
  d.margins[CPageSetupDlg::kRight] = "1.5";
  boxes.Answer({IDRETRY, IDCANCEL});
  EXPECT_EQ(d.OnOk(0), CPageSetupDlg::OkResult::kRetry);
  EXPECT_EQ(d.InvalidMargin(), CPageSetupDlg::kRight);
  // Right is now valid, so the next OnOk gets as far as bottom, the last of the four to be parsed
  // here.
  d.margins[CPageSetupDlg::kRight] = "1,5";
  EXPECT_EQ(d.OnOk(0), CPageSetupDlg::OkResult::kCancelled);
  EXPECT_EQ(d.InvalidMargin(), CPageSetupDlg::kBottom);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "The given value is invalid.");
  EXPECT_EQ(boxes.Boxes()[0].flags & MB_TYPEMASK, MB_RETRYCANCEL);
  // Although three margins were valid by then, none was written: the values are stored together
  // after all four have parsed.
  EXPECT_FALSE(HasPrivateProfileSection("Print", Ini()));
  d.margins[CPageSetupDlg::kBottom] = "0,5";
  d.header = "&f&r";
  EXPECT_EQ(d.OnOk(0), CPageSetupDlg::OkResult::kSaved);
  const PrintSettings s = ReadPrintSettings(Ini(), false);
  EXPECT_EQ(s.header, "&f&r");
  EXPECT_EQ(s.footer, "- &p -&c");
  EXPECT_EQ((std::vector<int>{s.left, s.right, s.top, s.bottom}), (std::vector<int>{100, 150, 100, 50}));
}

// ---- header and footer ---------------------------------------------------------------

TEST(HeaderFooter, CodesAlignmentAndTheLineLimit) {
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 must print as year 26 and month 12.
  std::tm now{};
  now.tm_year = 126, now.tm_mon = 11, now.tm_mday = 5, now.tm_hour = 7, now.tm_min = 3;
  struct Row {
    std::string pattern;
    int page;
    std::string text;
    LineAlign align;
  };
  // The expanded line holds at most 254 characters. 250 letters leave room for the page number
  // 1234 but not for 12345. That number is then dropped whole and expansion stops, so the &r after
  // it no longer changes the alignment. Plain text, unlike an inserted value, is cut at the limit.
  const std::string a250(250, 'a');
  // An alignment code adds no text, may stand anywhere, and the last one wins. Unknown codes and a
  // final & stay as written. "&&" is taken as a pair, so the p after it in "&x&&p&" is a plain
  // letter and not the page number.
  const Row rows[] = {
      {"&f&c", 1, "C:\\PROGS\\A.BAS", LineAlign::kCentre},
      {"- &p -&c", 1, "- 1 -", LineAlign::kCentre},
      {"&D &t", 3, "05.12.26 07:03", LineAlign::kLeft},
      {"&x&&p&", 2, "&x&&p&", LineAlign::kLeft},
      {"&Ra&lb&Cc&R", 1, "abc", LineAlign::kRight},
      {a250 + "&p", 1234, a250 + "1234", LineAlign::kLeft},
      {a250 + "&p&r", 12345, a250, LineAlign::kLeft},  // the insertion does not fit: the line ends
      {a250 + "&xyzw", 1, a250 + "&xyz", LineAlign::kLeft},
      {std::string(300, 'b'), 1, std::string(254, 'b'), LineAlign::kLeft},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ExpandHeader(r.pattern, "C:\\PROGS\\A.BAS", r.page, now), (HeaderLine{r.text, r.align}))
        << r.pattern.substr(0, 20);
  }
}

// The fixed font is 8 pixels wide, so "ab" takes 16. Right-aligned it starts at 400 - 20 - 16 =
// 364; centred it lies between the margins, at (40 + 380) / 2 - 8 = 202. The header's y is 60 / 2
// - 16 / 2 = 22, the footer's 600 - 30 / 2 - 16 / 2 = 577.
TEST(HeaderFooter, DrawnInTheMarginsAtTheirAlignment) {
  RecordingSurface dc{RECT{0, 0, 400, 600}};
  PageGeometry g;
  g.pageWidth = 400, g.pageHeight = 600, g.left = 40, g.right = 20, g.top = 60, g.bottom = 30;
  g.lineHeight = 16, g.columns = 4;
  LOGFONT fixed;
  fixed.fixedPitch = true;
  const HFONT font = CreateFontIndirect(fixed);
  dc.SelectFont(font);
  DrawHeaderLine(dc, {"abcdef", LineAlign::kLeft}, g, true);
  DrawHeaderLine(dc, {"ab", LineAlign::kRight}, g, false);
  DrawHeaderLine(dc, {"ab", LineAlign::kCentre}, g, true);
  const auto texts = dc.Lines("text");
  ASSERT_EQ(texts.size(), 3u);
  // The compared prefix includes the closing quote, which proves that the text was cut after four
  // characters.
  EXPECT_EQ(texts[0].substr(0, 17), "text 40,22 \"abcd\"") << "at most the columns";
  EXPECT_EQ(texts[1].substr(0, 17), "text 364,577 \"ab\"");
  EXPECT_EQ(texts[2].substr(0, 16), "text 202,22 \"ab\"");
  DeleteFont(font);
}

// ---- the page loop -------------------------------------------------------------------

// A printer over a recording surface: the pages' texts, and the document calls.
class RecordingPrinter : public PrinterDevice {
 public:
  explicit RecordingPrinter(RECT page = RECT{0, 0, 600, 800}) : dc_(page, 100) {}
  Surface& Dc() override { return dc_; }
  std::string DeviceName() const override { return "Recorder"; }
  // The call is recorded before the result is decided, so a refused start appears in the list too.
  bool StartDoc(const std::string& name) override {
    calls.push_back("start " + name);
    return !failStart;
  }
  // Clearing here keeps the previous page's text out of what EndPage collects.
  bool StartPage() override {
    dc_.Clear();
    return true;
  }
  bool EndPage() override {
    // One line per y: the tokens drawn there, in order.
    std::vector<std::string> page;
    // No text is drawn at -1, so the first one opens a new line; page.back() needs that line to
    // exist.
    int y = -1;
    for (const auto& e : dc_.Entries()) {
      // Entries other than text are skipped and do not end a line.
      if (e.op != "text") continue;
      if (e.at.y != y) page.push_back(std::to_string(e.at.y) + " ");
      page.back() += e.text;
      y = e.at.y;
    }
    pages.push_back(page);
    return true;
  }
  bool EndDoc() override {
    calls.push_back("end");
    return true;
  }
  void AbortDoc() override { calls.push_back("abort"); }
  std::string Error() const override { return failStart ? "no paper" : ""; }

  bool failStart = false;
  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> pages;

 private:
  RecordingSurface dc_;
};

class CancelAfterFirstPage : public PrintProgress {
 public:
  void SetPage(const std::string& text) override { shown.push_back(text); }
  // Sets the global flag that the page loop reads as a cancel. Nothing here clears it again.
  void Pump() override { g_bUserAbort = true; }
  std::vector<std::string> shown;
};

// The text has lines numbered from 1, each ended by a bare carriage return. The screen's 100 dpi
// equal the recording printer's, so the cell height of 14 carries over to the page unscaled.
PrintRequest ProgramRequest(int lines) {
  PrintRequest r;
  for (int i = 1; i <= lines; ++i) r.text += "LINE " + std::to_string(i) + "\r";
  r.fileName = "C:\\A.BAS";
  r.settings = PrintSettings{"&f&c", "- &p -&c", 50, 50, 50, 50};
  r.screenCellHeight = 14;
  r.screenDpiY = 100;
  return r;
}

TEST(PageLoop, ThreePagesWithHeaderFooterAndTextBelowTheHeaderBand) {
  // 100 dpi: margins of 5 mm are 19.7, rounded 20 pixels; the fixed font's line pitch is
  // 16, so a page holds (800 - 40) / 16 = 47 lines of 16, that is 53 display lines of 14.
  RecordingPrinter printer;
  const PrintResult result = PrintPages(printer, ProgramRequest(120), nullptr);
  EXPECT_EQ(result.outcome, PrintOutcome::kPrinted);
  EXPECT_EQ(result.pages, 3);
  EXPECT_EQ(printer.calls, (std::vector<std::string>{"start C:\\A.BAS", "end"}));
  ASSERT_EQ(printer.pages.size(), 3u);
  const char* first[] = {"20 LINE 1", "20 LINE 54", "20 LINE 107"};
  for (int p = 0; p < 3; ++p) {
    const auto& page = printer.pages[static_cast<std::size_t>(p)];
    ASSERT_GE(page.size(), 3u);
    EXPECT_EQ(page.front(), "2 C:\\A.BAS") << "header at 20 / 2 - 16 / 2";
    EXPECT_EQ(page[1], first[p]);
    EXPECT_EQ(page.back(), "782 - " + std::to_string(p + 1) + " -") << "footer at 800 - 20 / 2 - 16 / 2";
  }
  // The 2 stands for header and footer. The last page has the remaining 120 - 2 x 53 = 14 lines.
  EXPECT_EQ(printer.pages[0].size(), 53u + 2);
  EXPECT_EQ(printer.pages[2].size(), 14u + 2);
}

TEST(PageLoop, CancelAfterTheFirstPageAndAFailedStart) {
  RecordingPrinter printer;
  CancelAfterFirstPage progress;
  PrintResult result = PrintPages(printer, ProgramRequest(120), &progress);
  EXPECT_EQ(result.outcome, PrintOutcome::kCancelled);
  EXPECT_EQ(result.pages, 1);
  // The cancel is noticed before a second page is announced, while the page already begun is
  // finished and counted. The document then ends with AbortDoc and not with EndDoc.
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"Page 1"}));
  EXPECT_EQ(printer.calls, (std::vector<std::string>{"start C:\\A.BAS", "abort"}));
  RecordingPrinter failing;
  failing.failStart = true;
  result = PrintPages(failing, ProgramRequest(3), nullptr);
  EXPECT_EQ(result.outcome, PrintOutcome::kFailed);
  EXPECT_EQ(result.error, "no paper");
  EXPECT_TRUE(failing.pages.empty());
}

TEST(PageLoop, APageTooShortForTheFirstLineFailsInsteadOfPrintingForever) {
  // 20 pixels high: the margins fall back to 0 and one line of 16 fits, but line 0 needs
  // two of the job's lines (28).
  RecordingPrinter printer(RECT{0, 0, 600, 20});
  const PrintResult result = PrintPages(printer, ProgramRequest(3), nullptr);
  EXPECT_EQ(result.outcome, PrintOutcome::kFailed);
  EXPECT_EQ(result.error, "the page has no room for the text between the margins");
  EXPECT_TRUE(printer.pages.empty());
  // The lack of room shows up after StartDoc, so the document has to be aborted. No page reaches
  // EndPage.
  EXPECT_EQ(printer.calls, (std::vector<std::string>{"start C:\\A.BAS", "abort"}));
}

TEST(PageLoop, MarginsThatLeaveNoRoomFallBackToZero) {
  RecordingSurface dc{RECT{0, 0, 600, 800}, 100};
  LOGFONT fixed;
  fixed.fixedPitch = true;
  const HFONT font = CreateFontIndirect(fixed);
  dc.SelectFont(font);
  const PageGeometry g = ComputePageGeometry(dc, PrintSettings{"", "", 800, 800, 1000, 1000});
  // 800 tenths are 315 pixels: 600 - 2 x 315 leaves no character; 800 - 2 x 394 no line.
  EXPECT_EQ((std::vector<int>{g.left, g.right, g.top, g.bottom}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(g.columns, 600 / 8);
  EXPECT_EQ(g.lines, 800 / 16);
  // The screen height is scaled by the resolutions and truncated: 14 x 600 / 96 = 87.5 gives 87.
  EXPECT_EQ(PrinterFontRequest(14, 96, 600).height, 87);
  DeleteFont(font);
}

// ---- the editor's Print command --------------------------------------------------------

class PrintingUi : public test::ScriptedEditorUi {
 public:
  std::unique_ptr<PrinterDevice> OpenPrinter(bool offered, bool& selection, std::string& error) override {
    selectionOffered.push_back(offered);
    // A selection can be chosen only when the editor offered one, as in a real print dialog.
    selection = chooseSelection && offered;
    if (!printerError.empty()) {
      error = printerError;
      return nullptr;
    }
    auto printer = std::make_unique<RecordingPrinter>();
    last = printer.get();
    // Moving the pointer leaves the recorder where it is, so last stays valid. The next print
    // replaces kept and destroys the earlier recorder along with its pages.
    kept = std::move(printer);
    return std::make_unique<Forward>(*last);
  }
  // Hands the calls to the kept recorder, so the test reads it after the print.
  struct Forward : PrinterDevice {
    explicit Forward(RecordingPrinter& p) : p(p) {}
    Surface& Dc() override { return p.Dc(); }
    std::string DeviceName() const override { return p.DeviceName(); }
    bool StartDoc(const std::string& n) override { return p.StartDoc(n); }
    bool StartPage() override { return p.StartPage(); }
    bool EndPage() override { return p.EndPage(); }
    bool EndDoc() override { return p.EndDoc(); }
    void AbortDoc() override { p.AbortDoc(); }
    RecordingPrinter& p;
  };
  bool chooseSelection = false;
  std::string printerError;
  std::vector<bool> selectionOffered;
  RecordingPrinter* last = nullptr;
  std::unique_ptr<RecordingPrinter> kept;
};

class EditorPrint : public test::ProgEditFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, before the folder and the application object it provides are
    // used.
    ProgEditFixture::SetUp();
    app_.LoadSettings((pc_.path() / "VARDEL.INI").string());
    test::WriteText(pc_.path() / "A.BAS", "10 PRINT 1\r\n20 PRINT 2\r\n30 END\r\n");
  }
  bool StartPrinting() {
    editor_ = std::make_unique<CProgEdit>(app_, view_.get(), printing_);
    // The name has to be set before Create(), which loads the file.
    editor_->SetFileName("C:\\A.BAS");
    return editor_->Create();
  }
  PrintingUi printing_;
};

TEST_F(EditorPrint, SelectionOnlyWhileSelectedAndPrintsOnlyIt) {
  ASSERT_TRUE(StartPrinting());
  EXPECT_TRUE(editor_->IsEnabled(res::ID_EDITOR_PRINT));
  editor_->OnCommand(res::ID_EDITOR_PRINT);
  ASSERT_NE(printing_.last, nullptr);
  ASSERT_EQ(printing_.last->pages.size(), 1u);
  // Header "C:\A.BAS", the three lines, the footer.
  const auto& all = printing_.last->pages[0];
  // This reference points into the first recorder, so it must not be used after the second print
  // below.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[1], "20 10 PRINT 1");
  // Select "20 PRINT" and print the selection: the clipboard holds it afterwards.
  SendMessage(editor_->Control(), EM_SETSEL, 0, MAKELONG(11, 19));
  // The control counts a line end as one character here: "10 PRINT 1" and its end take positions 0
  // to 10, so line two starts at 11 and its first 8 characters end at 19.
  printing_.chooseSelection = true;
  editor_->OnCommand(res::ID_EDITOR_PRINT);
  EXPECT_EQ(printing_.selectionOffered, (std::vector<bool>{false, true}));
  std::vector<std::string> texts;
  // Cuts off the y position that the recorder puts in front of each line.
  for (const auto& t : printing_.last->pages[0]) texts.push_back(t.substr(t.find(' ') + 1));
  EXPECT_EQ(texts, (std::vector<std::string>{"C:\\A.BAS", "20 PRINT", "- 1 -"}));
  EXPECT_EQ(GetClipboardText(), std::optional<std::string>("20 PRINT"));
}

TEST_F(EditorPrint, APrinterThatCannotBeOpenedIsReported) {
  ASSERT_TRUE(StartPrinting());
  // With an error set, OpenPrinter returns null before it makes a recorder. The editor must then
  // show the error text after the file's name without its folder.
  printing_.printerError = "/nonexistent/x.pdf cannot be written";
  editor_->OnCommand(res::ID_EDITOR_PRINT);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "A.BAS could not be printed: /nonexistent/x.pdf cannot be written");
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Error");
}

}  // namespace
}  // namespace vd
