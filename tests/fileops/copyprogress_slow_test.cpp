// The copy window and a folder walk over a line that dies in the middle of a batch: the
// link's real time-outs run, so these tests are slow.
#include "fileops/dropcopy.h"
#include "fileops/fileoperations.h"
#include "fileops_fixture.h"
#include "palmtop/safesend.h"

namespace vd::test {
namespace {

using CopyProgressSlowTest = FileOpsFixture;

// The line dies while the second file of a batch is sent: the batch stops after that file
// with one message, the palmtop's old file is kept, and that file and the ones after it
// are listed as not copied.
TEST_F(CopyProgressSlowTest, ALostLinkStopsTheBatchWithOneMessageAndListsTheRest) {
  WriteText(pc_ / "A.TXT", "a");
  WriteText(pc_ / "B.BIN", std::string(20000, 'b'));
  WriteText(pc_ / "C.TXT", "c");
  WriteText(palmtop_ / "B.BIN", "the old file");
  // A.TXT is one write; the third write is the second block of B.BIN.
  Connect({"--fault", "t21#3:die"});
  app_.Confirmation = 0;
  ASSERT_TRUE(view_->Select(Side::Pc, {"A.TXT", "B.BIN", "C.TXT"}));
  PlainCopyProgressWindow window;
  CCopyProgressDlg dlg(*view_, &window, op_);
  dlg.Fill(view_->Selected(Side::Pc), Side::Pc, false);
  EXPECT_EQ(dlg.Run(), CCopyProgressDlg::kCancelled);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0].rfind("cannot send C:\\B.BIN (the palmtop does not answer", 0), 0u) << texts[0];
  EXPECT_EQ(ReadText(palmtop_ / "A.TXT"), "a");
  EXPECT_EQ(ReadText(palmtop_ / "B.BIN"), "the old file");
  EXPECT_FALSE(fs::exists(palmtop_ / "C.TXT"));
  EXPECT_TRUE(op_.stoppedOnFault);
  EXPECT_EQ(NotCopied(), (std::vector<std::string>{"C:\\B.BIN", "C:\\C.TXT"}));
}

// The line dies inside a folder walk: the list names the rest of that batch and then each
// folder the walk never reached.
TEST_F(CopyProgressSlowTest, ALostLinkInAWalkListsTheFoldersNotReached) {
  WriteText(pc_ / "TREE" / "A.TXT", "a");
  WriteText(pc_ / "TREE" / "B.BIN", std::string(20000, 'b'));
  WriteText(pc_ / "TREE" / "SUB" / "C.TXT", "c");
  WriteText(pc_ / "ZED" / "Z.TXT", "z");
  PlainCopyProgressWindow window;
  dialogs_.progress = &window;
  FileOperations ops(*view_);
  // A.TXT is one write; the third write is the second block of B.BIN.
  Connect({"--fault", "t21#3:die"});
  app_.Confirmation = 0;
  view_->SetActiveSide(Side::Pc);
  ASSERT_TRUE(view_->Select(Side::Pc, {"TREE", "ZED"}));
  ops.OnCopy();
  ASSERT_EQ(dialogs_.namesShown.size(), 1u);
  EXPECT_EQ(dialogs_.namesShown[0].lines, (std::vector<std::string>{"C:\\TREE\\B.BIN", "C:\\TREE\\SUB", "C:\\ZED"}));
}

// The line dies in the copy of the first of two dropped folders: one list names the file it
// stopped at and the folder not reached, although the palmtop is gone.
TEST_F(CopyProgressSlowTest, ALostLinkInADropListsTheFolderNotReached) {
  WriteText(pc_ / "D1" / "A.TXT", "a");
  WriteText(pc_ / "D1" / "B.BIN", std::string(20000, 'b'));
  WriteText(pc_ / "D2" / "C.TXT", "c");
  PlainCopyProgressWindow window;
  dialogs_.progress = &window;
  FileOperations ops(*view_);
  Connect({"--fault", "t21#3:die"});
  app_.Confirmation = 0;
  CopyDroppedFiles(ops, *view_,
                   {(pc_ / "D1" / "A.TXT").string(), (pc_ / "D1" / "B.BIN").string(), (pc_ / "D2" / "C.TXT").string()});
  ASSERT_EQ(dialogs_.namesShown.size(), 1u);
  std::vector<std::string> lines = dialogs_.namesShown[0].lines;
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{(pc_ / "D2" / "C.TXT").string(), "C:\\D1\\B.BIN"}));
}

}  // namespace
}  // namespace vd::test
