// The editor behind the View/Edit dispatch: Edit on a palmtop file opens the staged copy
// under the file's own name, and Save sends the edited program back to the palmtop.
#include "fileops/viewdispatch.h"
#include "progedit/editorhost.h"
#include "progedit_fixture.h"

namespace vd::test {
namespace {

class NoViewer : public FileViewerHost {
 public:
  void RunViewer(CViewFileDlg&) override { ADD_FAILURE() << "no viewer expected"; }
};

class ProgEditDispatch : public ProgEditFixture {
 protected:
  void SetUp() override {
    ProgEditFixture::SetUp();
    setenv("TEMP", temp_.path().c_str(), 1);
    DriveMap map;
    map.Set('C', pc_.path().string());
    map.Set('T', temp_.path().string());
    SetPcDriveMap(map);
  }
  void TearDown() override {
    unsetenv("TEMP");
    ProgEditFixture::TearDown();
  }
  TempDir temp_;
  NoViewer viewer_;
};

TEST_F(ProgEditDispatch, EditOfAPalmtopBasicFileSavesItBackToThePalmtop) {
  WriteText(palmtop_.path() / "GUESS.BAS", "10 INPUT N\r\n");
  Connect();
  std::string title;
  CProgEditHost host(*view_, [] { return std::make_unique<ScriptedEditorUi>(); });
  ViewDispatch dispatch(*view_, viewer_, &host);
  const std::vector<std::string> names = view_->Names(Side::Palmtop);
  view_->FileBox(Side::Palmtop).caret =
      static_cast<int>(std::find(names.begin(), names.end(), "GUESS.BAS") - names.begin());
  view_->SetActiveSide(Side::Palmtop);
  // The user, once the editor has the focus: types a line, F6, and once the save is done
  // Alt+F4.
  bool typed = false, exitSent = false;
  host_.OnEveryPump([&] {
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
  host_.OnEveryPump({});
  EXPECT_TRUE(typed);
  EXPECT_EQ(title, "Edit GUESS.BAS");
  EXPECT_EQ(host.LastResult(), CProgEdit::kExitEditor);
  EXPECT_EQ(ReadText(palmtop_.path() / "GUESS.BAS"), "5 CLS\r\n10 INPUT N\r\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File C:\\GUESS.BAS already exists.\nOverwrite?"});
}

}  // namespace
}  // namespace vd::test
