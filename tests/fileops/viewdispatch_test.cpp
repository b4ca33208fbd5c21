// View from the panes against the palmtop emulator and real PC folders: a PC file is shown
// where it lies, a palmtop file is received into the private staging folder (the PC path
// label names it only during the receive) and deleted after viewing, failures show their
// messages and leave nothing behind; directories open, tree nodes expand and collapse.
#include "fileops/viewdispatch.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fileops/fileops_fixture.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

// Records what the viewer shows; `during` runs while it is open.
class RecordingViewer : public FileViewerHost {
 public:
  void RunViewer(CViewFileDlg& dialog) override {
    dialog.OnInitDialog(430, 256);
    captions.push_back(dialog.Caption());
    lines = dialog.Lines();
    if (during) during();
    dialog.OnOK();
  }
  std::vector<std::string> captions;
  std::vector<std::string> lines;
  std::function<void()> during;
};

// Records what the program editor is handed; `during` runs while it is open.
class RecordingEditor : public FileEditorHost {
 public:
  void RunEditor(const EditRequest& request) override {
    requests.push_back(request);
    if (request.files && request.index >= 0) entryNames.push_back(EntryFileName((*request.files)[request.index]));
    if (during) during(request);
  }
  std::vector<EditRequest> requests;
  std::vector<std::string> entryNames;
  std::function<void(const EditRequest&)> during;
};

// The receive's progress window: its caption and what the PC side's stored path was while
// it showed.
class WatchingWindow : public PlainCopyProgressWindow {
 public:
  explicit WatchingWindow(CMainApp& app) : app_(app) {}
  void Update(const CCopyProgressDlg& dlg, Change what) override {
    if (what == Change::kDialog && dlg.CancelEnabled()) caption = dlg.Caption();
    if (what == Change::kProgress) pcPathWhileReceiving = app_.PathPC;
  }
  std::string caption, pcPathWhileReceiving;

 private:
  CMainApp& app_;
};

class ViewDispatchTest : public FileOpsFixture {
 protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    StageIn(temp_);
    dispatch_ = std::make_unique<ViewDispatch>(*view_, viewer_, &editor_);
  }
  void TearDown() override {
    dispatch_.reset();
    FileOpsFixture::TearDown();
  }
  std::vector<std::string> Staged() const {
    std::vector<std::string> names;
    if (!dispatch_->StagingFolder().empty())
      for (const auto& e : fs::directory_iterator(dispatch_->StagingFolder()))
        names.push_back(e.path().filename().string());
    return names;
  }

  TempDir temp_;
  RecordingViewer viewer_;
  RecordingEditor editor_;
  std::unique_ptr<ViewDispatch> dispatch_;
};

TEST_F(ViewDispatchTest, APcFileIsShownWhereItLies) {
  WriteText(pc_ / "Notes.txt", "ABCDEFGHI");
  Connect();
  ASSERT_TRUE(view_->Caret(Side::Pc, "Notes.txt"));
  dispatch_->OnView();
  EXPECT_EQ(viewer_.captions, std::vector<std::string>{"Notes.txt View"});
  EXPECT_EQ(viewer_.lines, (std::vector<std::string>{"00000 - 41 42 43 44 45 46 47 48   ABCDEFGH",
                                                     "00008 - 49                        I"}));
  EXPECT_EQ(dispatch_->StagingFolder(), "");  // nothing staged for a PC file
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ViewDispatchTest, APalmtopFileIsStagedUnderItsOwnNameShownAndDeleted) {
  WriteText(palmtop_ / "README.TXT", std::string(3000, 'r'));  // two blocks at 57600
  WriteText(pc_ / "README.TXT", "the PC's own file");
  Connect();
  std::vector<std::string> labels;
  view_->onPathLabel = [&](Side side, const std::string& path) {
    if (side == Side::Pc) labels.push_back(path);
  };
  std::vector<std::string> stagedWhileViewing;
  std::string pcPathWhileViewing;
  viewer_.during = [&] {
    stagedWhileViewing = Staged();
    pcPathWhileViewing = app_.PathPC;
  };
  WatchingWindow window(app_);
  dialogs_.progress = &window;
  ASSERT_TRUE(view_->Caret(Side::Palmtop, "README.TXT"));
  dispatch_->OnView();
  dialogs_.progress = nullptr;
  EXPECT_EQ(window.caption, "Receiving file from HP ...");

  const std::string staging = dispatch_->StagingFolder();
  ASSERT_FALSE(staging.empty());
  EXPECT_EQ(fs::path(staging).parent_path(), temp_.path());
  EXPECT_EQ(fs::status(staging).permissions() & fs::perms::all, fs::perms::owner_all);
  const std::string stagingDos = "T:\\" + fs::path(staging).filename().string();
  EXPECT_EQ(labels, (std::vector<std::string>{stagingDos, "C:\\"}));  // only for the receive
  EXPECT_EQ(window.pcPathWhileReceiving, stagingDos);
  EXPECT_EQ(viewer_.captions, std::vector<std::string>{"README.TXT View"});
  EXPECT_EQ(viewer_.lines[0], "00000 - 72 72 72 72 72 72 72 72   rrrrrrrr");
  EXPECT_EQ(stagedWhileViewing, std::vector<std::string>{"README.TXT"});
  EXPECT_EQ(pcPathWhileViewing, "C:\\");
  EXPECT_EQ(Staged(), std::vector<std::string>{});
  EXPECT_EQ(ReadText(pc_ / "README.TXT"), "the PC's own file");
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_EQ(view_->ActiveSide(), Side::Palmtop);

  // The folder lasts for the run and goes with the dispatch.
  dispatch_.reset();
  EXPECT_FALSE(fs::exists(staging));
}

TEST_F(ViewDispatchTest, AFailedReceiveShowsNothingAndLeavesNothing) {
  WriteText(palmtop_ / "BIG.BIN", std::string(20000, 'p'));
  Connect({"--fault", "t12#2:status", "--fault", "t12#4:status"});  // a failed read in each receive
  struct Case {
    int answer;
    std::vector<std::string> texts;
  } cases[] = {
      // Abort cancels the receive: nothing is opened.
      {IDABORT, {"Could not open C:\\BIG.BIN"}},
      // Ignore finishes the batch without the file: it cannot be opened.
      {IDIGNORE, {"Could not open C:\\BIG.BIN", "Access denied."}},
  };
  for (const Case& c : cases) {
    boxes_.Clear();
    boxes_.Answer({IDOK, c.answer});  // the link's own message, then Abort/Retry/Ignore
    ASSERT_TRUE(view_->Caret(Side::Palmtop, "BIG.BIN"));
    dispatch_->OnView();
    std::vector<std::string> texts = BoxTexts();
    ASSERT_FALSE(texts.empty());
    texts.erase(texts.begin());  // the link's message
    EXPECT_EQ(texts, c.texts) << c.answer;
    EXPECT_EQ(boxes_.Boxes().back().caption, "Error");
    EXPECT_EQ(viewer_.captions, std::vector<std::string>{});
    EXPECT_EQ(Staged(), std::vector<std::string>{});
    EXPECT_EQ(app_.PathPC, "C:\\");
    EXPECT_TRUE(dispatch_->Context().NotCopied.empty());
  }
}

// A file that went away after the listing: View says "Access denied.", Edit "Could not open
// file.", and neither the viewer nor the editor is shown.
TEST_F(ViewDispatchTest, AFileThatCannotBeOpenedIsReported) {
  Connect();
  const struct {
    void (ViewDispatch::*command)();
    const char* text;
    const char* caption;
    unsigned flags;
  } cases[] = {
      {&ViewDispatch::OnView, "Access denied.", "Error", MB_OK | MB_ICONEXCLAMATION},
      {&ViewDispatch::OnEdit, "Could not open file.", "VARDEL", MB_OK},
  };
  for (const auto& c : cases) {
    boxes_.Clear();
    WriteText(pc_ / "GONE.BAS", "x");
    view_->RefreshPane(Side::Pc);
    ASSERT_TRUE(view_->Caret(Side::Pc, "GONE.BAS"));
    fs::remove(pc_ / "GONE.BAS");
    ((*dispatch_).*c.command)();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{c.text});
    EXPECT_EQ(boxes_.Boxes()[0].caption, c.caption);
    EXPECT_EQ(boxes_.Boxes()[0].flags, c.flags);
  }
  EXPECT_EQ(viewer_.captions, std::vector<std::string>{});
  EXPECT_TRUE(editor_.requests.empty());
}

TEST_F(ViewDispatchTest, DirectoriesOpenAndTreeNodesExpandOrCollapse) {
  WriteText(pc_ / "DOCS/SUB/A.TXT", "a");
  WriteText(palmtop_ / "DATA/X.TXT", "x");
  Connect();
  ASSERT_TRUE(view_->Caret(Side::Pc, "DOCS"));
  dispatch_->OnView();
  EXPECT_EQ(app_.PathPC, "C:\\DOCS");
  EXPECT_NE(std::find(view_->Names(Side::Pc).begin(), view_->Names(Side::Pc).end(), "SUB"),
            view_->Names(Side::Pc).end());
  ASSERT_TRUE(view_->Caret(Side::Palmtop, "DATA"));
  dispatch_->OnView();
  EXPECT_EQ(app_.PathOG, "C:\\DATA");
  EXPECT_EQ(view_->Names(Side::Palmtop).back(), "X.TXT");

  view_->SetActiveSide(Side::Pc);
  view_->SetTreeMode(Side::Pc, true);
  TreeList& tree = view_->TreeBox(Side::Pc);
  ASSERT_EQ(tree.Count(), 3);  // "\", DOCS and SUB
  tree.selected = 1;
  EXPECT_TRUE(dispatch_->CanView());
  dispatch_->OnView();
  EXPECT_EQ(tree.Count(), 2);  // collapsed
  dispatch_->OnView();
  EXPECT_EQ(tree.Count(), 3);  // expanded
  EXPECT_EQ(viewer_.captions, std::vector<std::string>{});
}

TEST_F(ViewDispatchTest, EnableRulesOfViewEditAndNew) {
  WriteText(pc_ / "DOCS/SUB/A.TXT", "a");
  WriteText(pc_ / "A.TXT", "a");
  WriteText(pc_ / "B.TXT", "b");
  Connect();
  view_->SetActiveSide(Side::Pc);
  EXPECT_TRUE(dispatch_->CanView());
  ASSERT_TRUE(view_->Select(Side::Pc, {"A.TXT"}));
  EXPECT_TRUE(dispatch_->CanView());
  ASSERT_TRUE(view_->Select(Side::Pc, {"A.TXT", "B.TXT"}));
  EXPECT_FALSE(dispatch_->CanView());
  EXPECT_FALSE(dispatch_->CanEdit());  // two selected
  ASSERT_TRUE(view_->Caret(Side::Pc, "DOCS"));
  EXPECT_FALSE(dispatch_->CanEdit());  // a directory
  ASSERT_TRUE(view_->Caret(Side::Pc, "A.TXT"));
  EXPECT_TRUE(dispatch_->CanEdit());
  EXPECT_TRUE(dispatch_->CanNewFile());

  view_->SetTreeMode(Side::Pc, true);
  TreeList& tree = view_->TreeBox(Side::Pc);
  // No line, the root line, DOCS, SUB (without subdirectories).
  const std::pair<int, bool> lines[] = {{-1, false}, {0, false}, {1, true}, {2, false}};
  for (const auto& [line, enabled] : lines) {
    tree.selected = line;
    EXPECT_EQ(dispatch_->CanView(), enabled) << line;
  }
  EXPECT_FALSE(dispatch_->CanEdit());
  EXPECT_FALSE(dispatch_->CanNewFile());
}

// The editor's limit is 262144 bytes: a file of exactly that size opens, one byte more is
// refused before anything is read or received, and the panes are not re-read then.
TEST_F(ViewDispatchTest, EditOpensFilesUpToTheSizeLimitAndRefusesLargerOnesFirst) {
  WriteText(pc_ / "FIT.BAS", std::string(262144, 'f'));
  WriteText(pc_ / "OVER.BAS", std::string(262145, 'o'));
  WriteText(palmtop_ / "OVER.BAS", std::string(262145, 'p'));
  Connect();
  const int before[2] = {view_->refreshes[0], view_->refreshes[1]};
  for (const Side side : {Side::Pc, Side::Palmtop}) {
    boxes_.Clear();
    ASSERT_TRUE(view_->Caret(side, "OVER.BAS"));
    dispatch_->OnEdit();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"File too large for the Editor."});
    EXPECT_EQ(boxes_.Boxes()[0].caption, "VARDEL");
  }
  EXPECT_EQ(dispatch_->StagingFolder(), "");  // nothing was received
  EXPECT_EQ(view_->refreshes[0], before[0]);
  EXPECT_EQ(view_->refreshes[1], before[1]);
  EXPECT_TRUE(editor_.requests.empty());

  boxes_.Clear();
  ASSERT_TRUE(view_->Caret(Side::Pc, "FIT.BAS"));
  dispatch_->OnEdit();
  EXPECT_EQ(boxes_.Count(), 0u);
  ASSERT_EQ(editor_.requests.size(), 1u);
  const EditRequest& r = editor_.requests[0];
  EXPECT_EQ(r.name, "FIT.BAS");
  EXPECT_TRUE(r.pcFile);
  EXPECT_EQ(r.size, 262144);
  EXPECT_EQ(r.files, &view_->Files(Side::Pc));
  EXPECT_EQ(r.palmtopFiles, &view_->Files(Side::Palmtop));
  EXPECT_EQ(editor_.entryNames, std::vector<std::string>{"FIT.BAS"});
  // Edit of a PC file re-reads both panes.
  EXPECT_EQ(view_->refreshes[0], before[0] + 1);
  EXPECT_EQ(view_->refreshes[1], before[1] + 1);
}

TEST_F(ViewDispatchTest, EditOfAPalmtopFileUsesItsStagedCopyAndRereadsOnlyThePalmtopPane) {
  WriteText(palmtop_ / "PROG.BAS", "10 PRINT \"HI\"\r\n");
  Connect();
  std::string stagedText;
  editor_.during = [&](const EditRequest& r) { stagedText = ReadText(*DosToHostPath(r.name)); };
  const int before[2] = {view_->refreshes[0], view_->refreshes[1]};
  ASSERT_TRUE(view_->Caret(Side::Palmtop, "PROG.BAS"));
  dispatch_->OnEdit();
  ASSERT_EQ(editor_.requests.size(), 1u);
  const EditRequest& r = editor_.requests[0];
  EXPECT_EQ(r.name, "T:\\" + fs::path(dispatch_->StagingFolder()).filename().string() + "\\PROG.BAS");
  EXPECT_FALSE(r.pcFile);
  EXPECT_EQ(r.size, 15);
  EXPECT_EQ(r.index, 0);
  EXPECT_EQ(r.palmtopFiles, &view_->Files(Side::Palmtop));
  EXPECT_EQ(editor_.entryNames, std::vector<std::string>{"PROG.BAS"});  // a list of its own
  EXPECT_EQ(stagedText, "10 PRINT \"HI\"\r\n");
  EXPECT_EQ(Staged(), std::vector<std::string>{});
  EXPECT_EQ(view_->refreshes[0], before[0]);
  EXPECT_EQ(view_->refreshes[1], before[1] + 1);
  EXPECT_EQ(view_->ActiveSide(), Side::Palmtop);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ViewDispatchTest, NewStartsAnUntitledProgramOnThePcSide) {
  Connect();
  view_->SetActiveSide(Side::Palmtop);
  const int pcBefore = view_->refreshes[0];
  dispatch_->OnNewFile();
  ASSERT_EQ(editor_.requests.size(), 1u);
  EXPECT_EQ(editor_.requests[0].name, "*");
  EXPECT_TRUE(editor_.requests[0].pcFile);
  EXPECT_EQ(editor_.requests[0].files, &view_->Files(Side::Pc));
  EXPECT_EQ(editor_.requests[0].palmtopFiles, &view_->Files(Side::Palmtop));
  EXPECT_EQ(view_->ActiveSide(), Side::Pc);
  EXPECT_EQ(view_->refreshes[0], pcBefore + 1);
}

}  // namespace
}  // namespace vd::test
