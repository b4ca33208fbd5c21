// Edit and New from the panes with the real program editor: a PC file of 262144 bytes
// loads, one of 262145 is refused before anything is read; a staged palmtop file opens as
// a palmtop file (its copy gone afterwards); New starts an untitled program.
#include <functional>
#include <string>

#include "fileops/viewdispatch.h"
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

// The editor as the dispatch runs it: one CProgEdit per request, with the values handed.
class EditorHost : public FileEditorHost {
 public:
  EditorHost(CMainApp& app, ViewServices& view, EditorUi& ui) : app_(app), view_(view), ui_(ui) {}
  void RunEditor(const EditRequest& request) override {
    CProgEdit editor(app_, &view_, ui_);
    editor.SetFileName(request.name);
    editor.SetPcFile(request.pcFile);
    editor.SetFileLists(request.files, request.palmtopFiles);
    editor.SetListIndex(request.index);
    editor.SetFileSize(request.size);
    editor.Run();
  }

 private:
  CMainApp& app_;
  ViewServices& view_;
  EditorUi& ui_;
};

class EditDispatch : public ProgEditFixture {
 protected:
  void SetUp() override {
    ProgEditFixture::SetUp();
    StageIn(temp_);
    host_ = std::make_unique<EditorHost>(app_, *view_, editorUi_);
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
  std::unique_ptr<EditorHost> host_;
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

}  // namespace
}  // namespace vd::test
