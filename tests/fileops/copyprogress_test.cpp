// The copy progress dialog against the emulator: transfers in both directions, the
// questions, the not-copied list, Retry, the read-only source of a move, Cancel.
#include <sys/stat.h>

#include "fileops_fixture.h"
#include "palmtop/safesend.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "resources/ids.h"

namespace vd::test {
namespace {

// Records what the dialog showed; `onUpdate` acts as the user would while it is shown.
class RecordingWindow : public PlainCopyProgressWindow {
 public:
  std::vector<std::string> done;   // every "Done" text shown, repeats of one file included
  std::vector<std::string> files;  // every "File" text shown with it
  std::vector<RECT> fills;
  std::function<void()> onUpdate;
  std::string caption;
  void Update(const CCopyProgressDlg& d, Change what) override {
    caption = d.Caption();
    if (what == Change::kFile) {
      done.push_back(d.DoneText());
      files.push_back(d.FileText());
    }
    fills.push_back(d.GaugeFill());
    if (onUpdate) onUpdate();
  }
};

class CopyProgressTest : public FileOpsFixture {
 protected:
  // Runs one batch over the named entries of `source`.
  int RunBatch(Side source, const std::vector<std::string>& names, bool move = false) {
    EXPECT_TRUE(view_->Select(source, names));
    CCopyProgressDlg dlg(*view_, &window, op_);
    dialog = &dlg;
    dlg.Fill(view_->Selected(source), source, move);
    const int r = dlg.Run();
    dialog = nullptr;
    return r;
  }
  RecordingWindow window;
  CCopyProgressDlg* dialog = nullptr;
};

TEST_F(CopyProgressTest, CopiesBothWaysByteExactAndCountsDoneBySide) {
  const std::string big(70000, 'x');
  WriteText(pc_ / "A.TXT", "alpha");
  WriteText(pc_ / "B.BIN", big);
  fs::create_directories(pc_ / "SUB");
  WriteText(palmtop_ / "P1.TXT", "one");
  fs::create_directories(palmtop_ / "DIR1");
  WriteText(palmtop_ / "P2.TXT", "two");
  fs::create_directories(palmtop_ / "DIR2");
  Connect();

  EXPECT_EQ(RunBatch(Side::Pc, {"A.TXT", "SUB", "B.BIN"}), CCopyProgressDlg::kFinished);
  EXPECT_EQ(window.caption, "Copy files to HP");
  // From the PC only files count.
  EXPECT_EQ(window.done, (std::vector<std::string>{"1 of 2 file(s)", "2 of 2 file(s)"}));
  EXPECT_EQ(ReadText(palmtop_ / "A.TXT"), "alpha");
  EXPECT_TRUE(ReadText(palmtop_ / "B.BIN") == big);

  window.done.clear();
  view_->RefreshPane(Side::Palmtop);
  EXPECT_EQ(RunBatch(Side::Palmtop, {"P1.TXT", "DIR1", "P2.TXT", "DIR2"}), CCopyProgressDlg::kFinished);
  EXPECT_EQ(window.caption, "Copy files to PC");
  // From the palmtop every selected entry counts, directories too.
  EXPECT_EQ(window.done,
            (std::vector<std::string>{"1 of 4 file(s)", "2 of 4 file(s)", "3 of 4 file(s)", "4 of 4 file(s)"}));
  EXPECT_EQ(ReadText(pc_ / "P1.TXT"), "one");
  EXPECT_EQ(ReadText(pc_ / "P2.TXT"), "two");
  EXPECT_FALSE(fs::exists(pc_ / "DIR1"));
  EXPECT_EQ(boxes_.Count(), 0u);
  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(pc_.path()))
    EXPECT_EQ(e.path().filename().string().rfind(".vardel", 0), std::string::npos) << e.path();
}

TEST_F(CopyProgressTest, GaugeFillsWithTheFileAndTheWindowAnswersTheCancelFlag) {
  WriteText(pc_ / "G.BIN", std::string(9000, 'g'));
  Connect();
  ASSERT_EQ(RunBatch(Side::Pc, {"G.BIN"}), CCopyProgressDlg::kFinished);
  const std::vector<RECT> fills = window.fills;
  CCopyProgressDlg dlg(*view_, &window, op_);
  dlg.Fill({}, Side::Pc, false);
  dlg.Run();
  const RECT value = window.FileValueRect();
  const int h = value.bottom - value.top;
  EXPECT_EQ(dlg.GaugeFrame(), (RECT{value.right + h, value.top - 4, value.right + 2 * h, value.bottom + 3}));
  EXPECT_EQ(dlg.GaugeFillArea(), (RECT{value.right + h + 1, value.top - 3, value.right + 2 * h - 1, value.bottom + 2}));
  // The batch's last gauge: full for a finished file, the rectangles growing upwards.
  ASSERT_GE(fills.size(), 3u);
  EXPECT_EQ(fills.back().top, dlg.GaugeFillArea().top);
  EXPECT_EQ(fills.back().bottom, dlg.GaugeFillArea().bottom);
  for (size_t i = 1; i < fills.size(); ++i) EXPECT_LE(fills[i].top, fills[i - 1].top);
  // A new run starts with an empty gauge.
  EXPECT_EQ(window.fills.back().top, dlg.GaugeFillArea().bottom);
  // The handle answers the link's progress message with the cancel flag.
  const UINT status = RegisterWindowMessage("QV_HP_STATUS_CALLBACK");
  EXPECT_EQ(SendMessage(dlg.Handle(), status, 0, 0), 0);
  dlg.OnCancel();
  EXPECT_EQ(SendMessage(dlg.Handle(), status, 0, 10), 1);
  EXPECT_FALSE(dlg.CancelEnabled());
}

struct OverwriteCase {
  Side source;
  bool confirmation;
  int answer;  // to "File %1 already exists.\nOverwrite?"; 0: no question expected
  bool replaced;
};

class OverwriteTest : public CopyProgressTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteTest, AsksUnderConfirmationAndListsADeclinedFileUnderThePalmtopPath) {
  const OverwriteCase c = GetParam();
  WriteText(pc_ / "SAME.TXT", "pc version");
  WriteText(palmtop_ / "SAME.TXT", "palmtop version");
  Connect();
  app_.Confirmation = c.confirmation;
  if (c.answer) boxes_.Answer(c.answer);
  EXPECT_EQ(RunBatch(c.source, {"SAME.TXT"}), CCopyProgressDlg::kFinished);
  const std::string sourceText = c.source == Side::Pc ? "pc version" : "palmtop version";
  const std::string otherText = c.source == Side::Pc ? "palmtop version" : "pc version";
  const fs::path destination = (c.source == Side::Pc ? palmtop_.path() : pc_.path()) / "SAME.TXT";
  EXPECT_EQ(ReadText(destination), c.replaced ? sourceText : otherText);
  if (c.answer) {
    ASSERT_EQ(boxes_.Count(), 1u);
    // The destination's path (the same text on either side here).
    EXPECT_EQ(boxes_.Boxes()[0].text, "File C:\\SAME.TXT already exists.\nOverwrite?");
    EXPECT_EQ(boxes_.Boxes()[0].caption, "Confirmation");
    EXPECT_EQ(boxes_.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
    // The question before a send carries the exclamation icon, the one before a receive
    // none.
    EXPECT_EQ(boxes_.Boxes()[0].flags & MB_ICONMASK, c.source == Side::Pc ? MB_ICONEXCLAMATION : 0u);
  } else {
    EXPECT_EQ(boxes_.Count(), 0u);
  }
  // The palmtop path of the file is listed, whichever way it was to travel.
  EXPECT_EQ(NotCopied(), c.replaced ? std::vector<std::string>{} : std::vector<std::string>{"C:\\SAME.TXT"});
}

INSTANTIATE_TEST_SUITE_P(
    BothDirections, OverwriteTest,
    ::testing::Values(OverwriteCase{Side::Pc, true, IDNO, false}, OverwriteCase{Side::Pc, true, IDYES, true},
                      OverwriteCase{Side::Pc, false, 0, true}, OverwriteCase{Side::Palmtop, true, IDNO, false},
                      OverwriteCase{Side::Palmtop, true, IDYES, true}, OverwriteCase{Side::Palmtop, false, 0, true}),
    [](const ::testing::TestParamInfo<OverwriteCase>& info) {
      const OverwriteCase& c = info.param;
      std::string name = c.source == Side::Pc ? "FromPc" : "FromPalmtop";
      if (!c.confirmation) return name + "WithoutConfirmation";
      return name + (c.answer == IDYES ? "Yes" : "No");
    });

TEST_F(CopyProgressTest, RetryShowsTheSameDoneNumberAndIgnoreListsOnlyUnderConfirmation) {
  for (const bool confirmation : {true, false}) {
    SCOPED_TRACE(confirmation);
    op_.NotCopied.clear();
    boxes_.Clear();
    window.done.clear();
    WriteText(pc_ / "GONE.TXT", "soon gone");
    WriteText(pc_ / "KEEP.TXT", "kept");
    if (!link_->IsConnected())
      Connect();
    else
      Reread();
    app_.Confirmation = confirmation;
    fs::remove(pc_ / "GONE.TXT");  // listed, but no longer there
    boxes_.Answer({IDRETRY, IDIGNORE});
    EXPECT_EQ(RunBatch(Side::Pc, {"GONE.TXT", "KEEP.TXT"}), CCopyProgressDlg::kFinished);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Could not open C:\\GONE.TXT", "Could not open C:\\GONE.TXT"}));
    EXPECT_EQ(boxes_.Boxes()[0].flags & MB_TYPEMASK, MB_ABORTRETRYIGNORE);
    EXPECT_EQ(window.done, (std::vector<std::string>{"1 of 2 file(s)", "1 of 2 file(s)", "2 of 2 file(s)"}));
    EXPECT_EQ(ReadText(palmtop_ / "KEEP.TXT"), "kept");
    EXPECT_EQ(NotCopied(), confirmation ? std::vector<std::string>{"C:\\GONE.TXT"} : std::vector<std::string>{});
  }
}

TEST_F(CopyProgressTest, AbortAfterAFailedOpenCancelsTheBatch) {
  WriteText(pc_ / "A1.TXT", "a");
  WriteText(pc_ / "A2.TXT", "b");
  Connect();
  fs::remove(pc_ / "A1.TXT");
  boxes_.Answer(IDABORT);
  EXPECT_EQ(RunBatch(Side::Pc, {"A1.TXT", "A2.TXT"}), CCopyProgressDlg::kCancelled);
  EXPECT_EQ(op_.bCancel, 1);
  EXPECT_FALSE(fs::exists(palmtop_ / "A2.TXT"));
}

TEST_F(CopyProgressTest, MovingAReadOnlyPcFileCopiesItAndLeavesTheSource) {
  WriteText(pc_ / "RO.TXT", "read only");
  WriteText(pc_ / "RW.TXT", "writable");
  ::chmod((pc_ / "RO.TXT").c_str(), 0444);
  Connect();
  app_.Confirmation = 0;
  EXPECT_EQ(RunBatch(Side::Pc, {"RO.TXT", "RW.TXT"}, true), CCopyProgressDlg::kFinished);
  EXPECT_EQ(window.caption, "Move files to HP");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Could not delete file C:\\RO.TXT"});
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Error");
  EXPECT_TRUE(fs::exists(pc_ / "RO.TXT"));
  EXPECT_FALSE(fs::exists(pc_ / "RW.TXT"));
  EXPECT_EQ(ReadText(palmtop_ / "RO.TXT"), "read only");
  EXPECT_EQ(ReadText(palmtop_ / "RW.TXT"), "writable");
}

TEST_F(CopyProgressTest, MoveFromThePalmtopAsksBeforeDeletingEachSource) {
  WriteText(palmtop_ / "M1.TXT", "m1");
  WriteText(palmtop_ / "M2.TXT", "m2");
  Connect();
  boxes_.Answer({IDNO, IDYES});
  EXPECT_EQ(RunBatch(Side::Palmtop, {"M1.TXT", "M2.TXT"}, true), CCopyProgressDlg::kFinished);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Delete C:\\M1.TXT ?", "Delete C:\\M2.TXT ?"}));
  EXPECT_TRUE(fs::exists(palmtop_ / "M1.TXT"));
  EXPECT_FALSE(fs::exists(palmtop_ / "M2.TXT"));
  EXPECT_EQ(ReadText(pc_ / "M1.TXT"), "m1");
  EXPECT_EQ(ReadText(pc_ / "M2.TXT"), "m2");
}

// Cancel pressed while the first block is on its way: the partial file goes, an existing
// file of that name survives on either side, the rest of the batch is not touched.
TEST_F(CopyProgressTest, CancelInTheMiddleOfAFileKeepsTheExistingDestination) {
  for (const Side source : {Side::Palmtop, Side::Pc}) {
    SCOPED_TRACE(source == Side::Pc ? "from the PC" : "from the palmtop");
    const std::string big(60000, 'n');
    const fs::path from = source == Side::Pc ? pc_.path() : palmtop_.path();
    const fs::path to = source == Side::Pc ? palmtop_.path() : pc_.path();
    WriteText(from / "BIG.BIN", big);
    WriteText(to / "BIG.BIN", "the old file");
    WriteText(from / "NEXT.TXT", "next");
    if (!link_->IsConnected())
      Connect();
    else
      Reread();
    boxes_.Clear();
    boxes_.Answer(IDYES);  // overwrite
    window.onUpdate = [this] {
      if (dialog && dialog->TotalBytes() > 0 && dialog->CancelEnabled()) dialog->OnCancel();
    };
    EXPECT_EQ(RunBatch(source, {"BIG.BIN", "NEXT.TXT"}), CCopyProgressDlg::kCancelled);
    window.onUpdate = nullptr;
    EXPECT_FALSE(fs::exists(to / "NEXT.TXT"));
    // The old file is intact and no partial file is left.
    EXPECT_EQ(ReadText(to / "BIG.BIN"), "the old file");
    for (const auto& e : fs::directory_iterator(to)) {
      EXPECT_EQ(e.path().filename().string().rfind(".vardel", 0), std::string::npos) << e.path();
      EXPECT_NE(e.path().filename().string(), kSendTemporaryName);
    }
    fs::remove(from / "BIG.BIN");
    fs::remove(to / "BIG.BIN");
    fs::remove(from / "NEXT.TXT");
  }
}

// A received file that replaces a PC file keeps its permission bits; a destination that is
// a symbolic link is written through to its target, which need not exist yet.
TEST_F(CopyProgressTest, AReceivedFileKeepsTheModeAndWritesThroughALink) {
  WriteText(palmtop_ / "MODE.TXT", "new mode");
  WriteText(palmtop_ / "LINK.TXT", "new link");
  WriteText(palmtop_ / "DANGLE.TXT", "new target");
  WriteText(pc_ / "MODE.TXT", "old");
  ::chmod((pc_ / "MODE.TXT").c_str(), 0640);
  WriteText(pc_ / "real" / "target.txt", "old target");
  fs::create_symlink("real/target.txt", pc_ / "LINK.TXT");
  fs::create_symlink("real/later.txt", pc_ / "DANGLE.TXT");
  Connect();
  app_.Confirmation = 0;
  EXPECT_EQ(RunBatch(Side::Palmtop, {"DANGLE.TXT", "LINK.TXT", "MODE.TXT"}), CCopyProgressDlg::kFinished);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_EQ(ReadText(pc_ / "MODE.TXT"), "new mode");
  EXPECT_EQ(fs::status(pc_ / "MODE.TXT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(fs::is_symlink(pc_ / "LINK.TXT"));
  EXPECT_EQ(ReadText(pc_ / "real" / "target.txt"), "new link");
  EXPECT_TRUE(fs::is_symlink(pc_ / "DANGLE.TXT"));
  EXPECT_EQ(ReadText(pc_ / "real" / "later.txt"), "new target");
}

// The second block of a receive fails: the link reports it, the file is offered again with
// Abort/Retry/Ignore, and the PC file it was to replace is still intact.
TEST_F(CopyProgressTest, AFailedReceiveLeavesTheExistingPcFileIntact) {
  WriteText(palmtop_ / "BIG.BIN", std::string(20000, 'p'));
  WriteText(pc_ / "BIG.BIN", "the PC's own file");
  Connect({"--fault", "t12#2:status"});
  boxes_.Answer({IDYES, IDOK, IDIGNORE});
  EXPECT_EQ(RunBatch(Side::Palmtop, {"BIG.BIN"}), CCopyProgressDlg::kFinished);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "File C:\\BIG.BIN already exists.\nOverwrite?");
  EXPECT_EQ(boxes_.Boxes()[1].caption, "HP File System");
  EXPECT_EQ(texts[2], "Could not open C:\\BIG.BIN");
  EXPECT_EQ(ReadText(pc_ / "BIG.BIN"), "the PC's own file");
  for (const auto& e : fs::directory_iterator(pc_.path()))
    EXPECT_EQ(e.path().filename().string().rfind(".vardel", 0), std::string::npos) << e.path();
  EXPECT_EQ(NotCopied(), std::vector<std::string>{"C:\\BIG.BIN"});
}

// A PC folder where no file can be made: the link's message, then the file is offered
// again with Abort/Retry/Ignore, as for any failed receive; Ignore lists it.
TEST_F(CopyProgressTest, AReceiveIntoAFolderThatCannotTakeFilesAsksAbortRetryIgnore) {
  WriteText(palmtop_ / "LOST.TXT", "lost");
  WriteText(palmtop_ / "NEXT.TXT", "next");
  fs::create_directories(pc_ / "GONE");
  Connect();
  ASSERT_TRUE(view_->ChangeDirAndShow(Side::Pc, "C:\\GONE"));
  fs::remove(pc_ / "GONE");
  boxes_.Answer({IDOK, IDRETRY, IDOK, IDIGNORE, IDOK, IDABORT});
  EXPECT_EQ(RunBatch(Side::Palmtop, {"LOST.TXT", "NEXT.TXT"}), CCopyProgressDlg::kCancelled);
  ASSERT_EQ(boxes_.Count(), 6u);
  for (const size_t i : {0u, 2u, 4u}) {
    EXPECT_EQ(boxes_.Boxes()[i].caption, "HP File System");
    EXPECT_EQ(boxes_.Boxes()[i].flags & MB_TYPEMASK, MB_OK);
  }
  const std::vector<std::string> texts = BoxTexts();
  EXPECT_EQ(texts[1], "Could not open C:\\LOST.TXT");
  EXPECT_EQ(texts[3], "Could not open C:\\LOST.TXT");
  EXPECT_EQ(texts[5], "Could not open C:\\NEXT.TXT");
  EXPECT_EQ(boxes_.Boxes()[1].caption, "Error");
  EXPECT_EQ(boxes_.Boxes()[1].flags, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION);
  // Retry showed the same entry again; Abort cancelled the batch.
  EXPECT_EQ(window.done, (std::vector<std::string>{"1 of 2 file(s)", "1 of 2 file(s)", "2 of 2 file(s)"}));
  EXPECT_EQ(NotCopied(), std::vector<std::string>{"C:\\LOST.TXT"});
  EXPECT_EQ(op_.bCancel, 1);
}

// A read-only PC file, or a directory of that name, is not replaced by a received file,
// Confirmation or not: the create fails as it would on the file itself.
TEST_F(CopyProgressTest, AReceiveDoesNotReplaceAReadOnlyPcFileOrADirectory) {
  WriteText(palmtop_ / "RO.TXT", "from the palmtop");
  WriteText(palmtop_ / "DIR.TXT", "from the palmtop");
  WriteText(pc_ / "RO.TXT", "read only");
  ::chmod((pc_ / "RO.TXT").c_str(), 0444);
  WriteText(pc_ / "DIR.TXT" / "IN.TXT", "in the directory");
  Connect();
  app_.Confirmation = 0;
  boxes_.Answer({IDOK, IDIGNORE, IDOK, IDIGNORE});
  EXPECT_EQ(RunBatch(Side::Palmtop, {"RO.TXT", "DIR.TXT"}), CCopyProgressDlg::kFinished);
  ASSERT_EQ(boxes_.Count(), 4u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "HP File System");
  // In list order.
  EXPECT_EQ(boxes_.Boxes()[1].text, "Could not open C:\\DIR.TXT");
  EXPECT_EQ(boxes_.Boxes()[2].caption, "HP File System");
  EXPECT_EQ(boxes_.Boxes()[3].text, "Could not open C:\\RO.TXT");
  EXPECT_EQ(ReadText(pc_ / "RO.TXT"), "read only");
  EXPECT_EQ(ReadText(pc_ / "DIR.TXT" / "IN.TXT"), "in the directory");
  EXPECT_TRUE(fs::exists(palmtop_ / "RO.TXT"));
  // A directory is no file that exists: no overwrite question under Confirmation.
  app_.Confirmation = 1;
  boxes_.Clear();
  boxes_.Answer({IDOK, IDIGNORE});
  EXPECT_EQ(RunBatch(Side::Palmtop, {"DIR.TXT"}), CCopyProgressDlg::kFinished);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Invalid file name.", "Could not open C:\\DIR.TXT"}));
}

// PC names without an 8.3 form travel under their FAT short names, unique in the palmtop
// folder and in the batch; the window shows the name a file is sent under, and a palmtop
// file of a name that a short name would take is left alone.
TEST_F(CopyProgressTest, PcNamesWithoutAnEightThreeFormAreSentUnderTheirShortNames) {
  WriteText(pc_ / "\xE2\x82\xAC.TXT", "euro");
  WriteText(pc_ / "long-name.txt", "one");
  WriteText(pc_ / "long-names.txt", "two");
  WriteText(pc_ / "my letter.txt", "letter");
  WriteText(pc_ / "\xC3\x84PFEL.TXT", "apple");
  WriteText(palmtop_ / "MYLETTER.TXT", "the palmtop's own");
  Connect();
  EXPECT_EQ(
      RunBatch(Side::Pc, {"\xE2\x82\xAC.TXT", "long-name.txt", "long-names.txt", "my letter.txt", "\xC3\x84PFEL.TXT"}),
      CCopyProgressDlg::kFinished);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_EQ(NotCopied(), std::vector<std::string>{});
  const std::map<std::string, std::string> expected{{"_.TXT", "euro"},
                                                    {"LONG-NAM.TXT", "one"},
                                                    {"LONG-N~1.TXT", "two"},
                                                    {"MYLETT~1.TXT", "letter"},
                                                    {"MYLETTER.TXT", "the palmtop's own"},
                                                    {"\xC3\x84PFEL.TXT", "apple"}};
  EXPECT_EQ(Contents(palmtop_.path()), expected);
  std::vector<std::string> shown = window.files;
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown,
            (std::vector<std::string>{"LONG-NAM.TXT", "LONG-N~1.TXT", "MYLETT~1.TXT", "_.TXT", "\xC3\x84PFEL.TXT"}));
}

// Names with code page 437 letters go to the palmtop and back byte for byte, under the
// names the palmtop holds (ASCII letters in capitals, the others as they are).
TEST_F(CopyProgressTest, NamesWithCodePage437LettersGoBothWaysByteExact) {
  const std::map<std::string, std::string> sent{{"\xC3\x84PFEL.TXT", "apple"},        // Ä
                                                {"\xC3\xA9t\xC3\xA9.txt", "summer"},  // é
                                                {"stra\xC3\x9F"
                                                 "e.bin",
                                                 std::string("\0\x01\xFF", 3)}};  // ß
  std::vector<std::string> names;
  for (const auto& [name, bytes] : sent) {
    WriteText(pc_ / name, bytes);
    names.push_back(name);
  }
  Connect();
  ASSERT_EQ(RunBatch(Side::Pc, names), CCopyProgressDlg::kFinished);
  const std::map<std::string, std::string> onPalmtop{{"\xC3\x84PFEL.TXT", "apple"},
                                                     {"\xC3\xA9T\xC3\xA9.TXT", "summer"},
                                                     {"STRA\xC3\x9F"
                                                      "E.BIN",
                                                      std::string("\0\x01\xFF", 3)}};
  EXPECT_EQ(Contents(palmtop_.path()), onPalmtop);
  for (const auto& [name, bytes] : sent) fs::remove(pc_ / name);
  Reread();
  std::vector<std::string> back;
  for (const auto& [name, bytes] : onPalmtop) back.push_back(name);
  // The palmtop list holds OEM names.
  std::vector<std::string> oem;
  for (const std::string& name : back) oem.push_back(*Utf8ToOem(name));
  ASSERT_EQ(RunBatch(Side::Palmtop, oem), CCopyProgressDlg::kFinished);
  EXPECT_EQ(Contents(pc_.path()), onPalmtop);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// The overwrite question asks the palmtop, case ignored, not the pane's list: a palmtop
// file the pane does not show is asked about, under the name the file is sent as.
TEST_F(CopyProgressTest, TheOverwriteQuestionAsksThePalmtopWhateverThePaneShows) {
  WriteText(pc_ / "same.txt", "pc version");
  WriteText(pc_ / "long-name.txt", "pc long");
  Connect();
  WriteText(palmtop_ / "SAME.TXT", "palmtop version");  // after the pane was read
  WriteText(palmtop_ / "LONG-NAM.TXT", "palmtop long");
  ASSERT_FALSE(view_->Select(Side::Palmtop, {"SAME.TXT"}));
  boxes_.Answer({IDNO, IDNO});
  EXPECT_EQ(RunBatch(Side::Pc, {"same.txt"}), CCopyProgressDlg::kFinished);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"File C:\\SAME.TXT already exists.\nOverwrite?"}));
  EXPECT_EQ(ReadText(palmtop_ / "SAME.TXT"), "palmtop version");
  EXPECT_EQ(NotCopied(), std::vector<std::string>{"C:\\SAME.TXT"});
}

// A list reread while a Move runs (the program came back to the front, another program
// made a file) changes nothing it does: the batch holds its entries.
TEST_F(CopyProgressTest, AListRereadDuringAMoveMovesOnlyTheSelectedFiles) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT"}) WriteText(pc_ / name, name);
  Connect();
  app_.Confirmation = 0;
  window.onUpdate = [this] {
    if (window.files.size() == 2 && !fs::exists(pc_ / "0.TXT")) {
      WriteText(pc_ / "0.TXT", "new");
      WriteText(pc_ / "00.TXT", "new");
      view_->RefreshPane(Side::Pc);
    }
  };
  EXPECT_EQ(RunBatch(Side::Pc, {"B.TXT", "D.TXT", "E.TXT"}, true), CCopyProgressDlg::kFinished);
  EXPECT_EQ(Contents(palmtop_.path()),
            (std::map<std::string, std::string>{{"B.TXT", "B.TXT"}, {"D.TXT", "D.TXT"}, {"E.TXT", "E.TXT"}}));
  EXPECT_EQ(Contents(pc_.path()),
            (std::map<std::string, std::string>{
                {"0.TXT", "new"}, {"00.TXT", "new"}, {"A.TXT", "A.TXT"}, {"C.TXT", "C.TXT"}, {"F.TXT", "F.TXT"}}));
}

// A send that fails leaves the palmtop's old file as it was and no temporary file: a
// refused create lists the file and the batch goes on; a write that fails for a full
// drive stops the batch, and the rest is listed too. One message each.
TEST_F(CopyProgressTest, AFailedSendKeepsThePalmtopFileAndListsWhatWasNotSent) {
  struct Case {
    const char* fault;
    bool stops;
  };
  for (const Case c : {Case{"t3#1:status", false}, Case{"t21#2:status", true}}) {
    SCOPED_TRACE(c.fault);
    WriteText(pc_ / "BIG.BIN", std::string(20000, 'n'));
    WriteText(pc_ / "NEXT.TXT", "next");
    fs::remove(palmtop_ / "NEXT.TXT");
    WriteText(palmtop_ / "BIG.BIN", "the old file");
    if (link_->IsConnected()) link_->Disconnect();
    Connect({"--fault", c.fault});
    boxes_.Clear();
    op_ = FileOpContext();
    boxes_.Answer({IDYES, IDOK});  // overwrite; the failure
    RunBatch(Side::Pc, {"BIG.BIN", "NEXT.TXT"});
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[1].rfind("cannot send C:\\BIG.BIN (", 0), 0u) << texts[1];
    EXPECT_NE(texts[1].find("; nothing was replaced"), std::string::npos) << texts[1];
    EXPECT_EQ(ReadText(palmtop_ / "BIG.BIN"), "the old file");
    EXPECT_FALSE(fs::exists(palmtop_ / kSendTemporaryName));
    EXPECT_EQ(fs::exists(palmtop_ / "NEXT.TXT"), !c.stops);
    EXPECT_EQ(NotCopied(), c.stops ? (std::vector<std::string>{"C:\\BIG.BIN", "C:\\NEXT.TXT"})
                                   : std::vector<std::string>{"C:\\BIG.BIN"});
  }
}

}  // namespace
}  // namespace vd::test
