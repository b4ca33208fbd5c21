// Edit and New from the panes with the real program editor: a PC file of 262144 bytes
// loads, one of 262145 is refused before anything is read; a staged palmtop file opens as
// a palmtop file (its copy gone afterwards); New starts an untitled program.
#include <functional>
#include <string>

#include "fileops/viewdispatch.h"
#include "progedit/edithost.h"
#include "progedit/progedit_fixture.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

class NoViewer : public FileViewerHost {
 public:
  void RunViewer(CViewFileDlg&) override { ADD_FAILURE() << "no viewer expected"; }
};

// The editor UI of these tests: when the editor's loop first waits, notes the window's
// title and the length of the control's text, then ends the editor with Exit Editor.
class ClosingEditorUi : public ScriptedEditorUi {
 public:
  void Open(CProgEdit& editor, bool) override { editor_ = &editor; }
  void WaitAndPump() override {
    if (editor_) {
      titles.push_back(editor_->Title());
      std::string text(static_cast<size_t>(SendMessage(editor_->Control(), WM_GETTEXTLENGTH, 1, 0)), '\0');
      lengths.push_back(
          static_cast<long>(SendMessage(editor_->Control(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(text.data()))));
      pcFile.push_back(editor_->PcFile());
      untitled.push_back(editor_->Untitled());
      if (whileOpen) whileOpen();
      PostMessage(editor_->Handle(), WM_COMMAND, res::ID_EDITOR_EXIT, 0);
      editor_ = nullptr;
    }
    ScriptedEditorUi::WaitAndPump();
  }
  std::vector<std::string> titles;
  std::vector<long> lengths;
  std::vector<bool> pcFile, untitled;
  std::function<void()> whileOpen;

 private:
  CProgEdit* editor_ = nullptr;
};

class EditDispatch : public ProgEditFixture {
 protected:
  void SetUp() override {
    ProgEditFixture::SetUp();
    StageIn(temp_);
    host_ = std::make_unique<ProgramEditorHost>(app_, *view_, editorUi_);
    dispatch_ = std::make_unique<ViewDispatch>(*view_, viewer_, host_.get());
  }
  void TearDown() override {
    dispatch_.reset();
    host_.reset();
    ProgEditFixture::TearDown();
  }
  TempDir temp_;
  NoViewer viewer_;
  ClosingEditorUi editorUi_;
  std::unique_ptr<ProgramEditorHost> host_;
  std::unique_ptr<ViewDispatch> dispatch_;
};

TEST_F(EditDispatch, ThePcFileAtTheLimitLoadsOneByteMoreIsRefused) {
  WriteText(pc_ / "FIT.BAS", std::string(262144, 'f'));
  WriteText(pc_ / "OVER.BAS", std::string(262145, 'o'));
  Connect();
  ASSERT_TRUE(view_->Caret(Side::Pc, "OVER.BAS"));
  EXPECT_TRUE(dispatch_->CanEdit());
  dispatch_->OnEdit();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File too large for the Editor."});
  EXPECT_TRUE(editorUi_.titles.empty());

  boxes_.Clear();
  ASSERT_TRUE(view_->Caret(Side::Pc, "FIT.BAS"));
  dispatch_->OnEdit();
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_EQ(editorUi_.titles, std::vector<std::string>{"Edit FIT.BAS"});
  EXPECT_EQ(editorUi_.lengths, std::vector<long>{262144});
}

TEST_F(EditDispatch, AStagedPalmtopFileOpensAsAPalmtopFileAndNewStartsUntitled) {
  WriteText(palmtop_ / "PROG.BAS", "10 PRINT 1\r\n20 END\r\n");
  Connect();
  bool stagedWhileOpen = false;
  editorUi_.whileOpen = [&] { stagedWhileOpen = fs::exists(fs::path(dispatch_->StagingFolder()) / "PROG.BAS"); };
  ASSERT_TRUE(view_->Caret(Side::Palmtop, "PROG.BAS"));
  dispatch_->OnEdit();
  EXPECT_EQ(boxes_.Count(), 0u) << (boxes_.Count() ? boxes_.Boxes()[0].text : "");
  ASSERT_EQ(editorUi_.titles.size(), 1u);
  EXPECT_EQ(editorUi_.titles[0], "Edit PROG.BAS");
  EXPECT_EQ(editorUi_.lengths[0], 20);
  EXPECT_EQ(editorUi_.pcFile[0], false);
  EXPECT_TRUE(stagedWhileOpen);
  EXPECT_TRUE(fs::is_empty(dispatch_->StagingFolder()));

  editorUi_.whileOpen = {};
  dispatch_->OnNewFile();
  ASSERT_EQ(editorUi_.titles.size(), 2u);
  EXPECT_TRUE(editorUi_.untitled[1]);
  EXPECT_FALSE(editorUi_.untitled[0]);
  EXPECT_EQ(editorUi_.pcFile[1], true);
  EXPECT_EQ(view_->ActiveSide(), Side::Pc);
}

// Edit of a palmtop file, typing, F6 and Alt+F4: the program is sent back to the palmtop.
TEST_F(EditDispatch, EditOfAPalmtopBasicFileSavesItBackToThePalmtop) {
  WriteText(palmtop_.path() / "GUESS.BAS", "10 INPUT N\r\n");
  Connect();
  std::string title;
  ScriptedEditorUi ui;
  ProgramEditorHost host(app_, *view_, ui);
  ViewDispatch dispatch(*view_, viewer_, &host);
  const std::vector<std::string> names = view_->Names(Side::Palmtop);
  view_->FileBox(Side::Palmtop).caret =
      static_cast<int>(std::find(names.begin(), names.end(), "GUESS.BAS") - names.begin());
  view_->SetActiveSide(Side::Palmtop);
  // The user, once the editor has the focus: types a line, F6, and once the save is done
  // Alt+F4.
  bool typed = false, exitSent = false;
  ProgEditFixture::host_.OnEveryPump([&] {
    const HWND control = GetFocus();
    if (GetClassName(control) != "QUILLET:ED") return;
    const HWND editor = GetParent(control);
    if (!typed) {
      typed = true;
      title = GetWindowText(editor);
      for (char c : std::string("5 CLS\r")) SendMessage(control, WM_CHAR, static_cast<unsigned char>(c), 1);
      PostMessage(editor, WM_COMMAND, res::ID_EDITOR_SAVE, 0);
    } else if (!exitSent && IsWindowEnabled(editor) && SendMessage(control, EM_GETMODIFY, 0, 0) == 0) {
      exitSent = true;
      PostMessage(editor, WM_COMMAND, res::ID_EDITOR_EXIT, 0);
    }
  });
  boxes_.Answer(IDYES);  // overwrite GUESS.BAS on the palmtop
  dispatch.OnEdit();
  ProgEditFixture::host_.OnEveryPump({});
  EXPECT_TRUE(typed);
  EXPECT_EQ(title, "Edit GUESS.BAS");
  EXPECT_EQ(ReadText(palmtop_.path() / "GUESS.BAS"), "5 CLS\r\n10 INPUT N\r\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File C:\\GUESS.BAS already exists.\nOverwrite?"});
}

}  // namespace
}  // namespace vd::test
