// The program editor's window logic: the status panes, the accelerator keys, the keyword
// answer and the syntax-colouring switch, Find Brace, the placement settings.
#include "progedit_fixture.h"
#include "resources/accelerators.h"

namespace vd::test {
namespace {

using ProgEditPanes = ProgEditFixture;

TEST_F(ProgEditPanes, StatusPanesFollowTypingInsertAndTheCursor) {
  WriteText(pc_.path() / "P.BAS", "10 END\r\n");
  ASSERT_TRUE(Start("C:\\P.BAS"));
  editor_->OnIdle();
  EXPECT_EQ(editor_->PaneText(CProgEdit::kPositionPane), "    0 : 0");  // no cursor report yet
  EXPECT_EQ(editor_->PaneText(CProgEdit::kSizePane), "     8");
  EXPECT_EQ(editor_->PaneText(CProgEdit::kOverwritePane), "");
  Type("5 ");
  Key(VK_INSERT);
  Macro("GOTO 1 0");
  editor_->OnIdle();
  EXPECT_EQ(editor_->PaneText(CProgEdit::kPositionPane), "    2 : 1");
  EXPECT_EQ(editor_->PaneText(CProgEdit::kSizePane), "    10");
  EXPECT_EQ(editor_->PaneText(CProgEdit::kOverwritePane), "OV");
  Key(VK_INSERT);
  Macro("GOTO 0 4");
  editor_->OnIdle();
  EXPECT_EQ(editor_->PaneText(CProgEdit::kPositionPane), "    1 : 5");
  EXPECT_EQ(editor_->PaneText(CProgEdit::kOverwritePane), "");
}

// The keys that are not letters: Alt+Backspace undoes, Shift+Delete cuts, Ctrl+Insert
// copies and Shift+Insert pastes.
TEST_F(ProgEditPanes, ClipboardAndUndoKeysOfTheTable) {
  WriteText(pc_.path() / "P.BAS", "ABC");
  ASSERT_TRUE(Start("C:\\P.BAS"));
  Send(EM_SETSEL, 0, MAKELONG(0, 1));  // "A"
  EXPECT_TRUE(editor_->TranslateAccelerator(VK_INSERT, res::ACCEL_CONTROL));
  EXPECT_EQ(host_.ClipboardWrites(), std::vector<std::string>{"A"});
  Send(EM_SETSEL, 0, MAKELONG(1, 2));  // "B"
  EXPECT_TRUE(editor_->TranslateAccelerator(VK_DELETE, res::ACCEL_SHIFT));
  EXPECT_EQ(Text(), "AC");
  EXPECT_TRUE(editor_->TranslateAccelerator(VK_BACK, res::ACCEL_ALT));
  EXPECT_EQ(Text(), "ABC");
  Key(VK_END);  // off the restored selection
  EXPECT_TRUE(editor_->IsEnabled(res::ID_EDIT_PASTE));
  EXPECT_TRUE(editor_->TranslateAccelerator(VK_INSERT, res::ACCEL_SHIFT));
  EXPECT_EQ(Text(), "ABCB");
  EXPECT_FALSE(editor_->TranslateAccelerator('A', 0));
}

TEST_F(ProgEditPanes, KeywordAnswerAndTheSyntaxColouringSwitch) {
  ASSERT_TRUE(Start("*"));
  const UINT query = quillet::RegisteredMessage(quillet::QVEM_SYNTAXCOLOR);
  struct Case {
    const char* token;
    LRESULT keyword;
  } cases[] = {{"print", 1}, {"PRINT", 1}, {"PRINTX", 0}, {"CHR$", 1}, {"$", 0}, {"STATIC", 1}};
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(editor_->Handle(), query, std::strlen(c.token), reinterpret_cast<LPARAM>(c.token)), c.keyword)
        << c.token;
  EXPECT_FALSE(editor_->IsChecked(res::ID_EDITOR_SYNTAX_COLOR));
  editor_->OnCommand(res::ID_EDITOR_SYNTAX_COLOR);
  EXPECT_EQ(app_.SyntaxClr, 1);
  EXPECT_TRUE(editor_->IsChecked(res::ID_EDITOR_SYNTAX_COLOR));
}

// Find Brace (Ctrl+B) jumps to the partner of the bracket under the cursor; a bracket
// without one gives message 75; off a bracket the command is disabled.
TEST_F(ProgEditPanes, FindBraceJumpsOrSaysThereIsNone) {
  WriteText(pc_.path() / "P.BAS", "10 A = (1 + 2)\r\n20 B = (3\r\n");
  ASSERT_TRUE(Start("C:\\P.BAS"));
  Macro("GOTO 0 7");
  ASSERT_TRUE(editor_->IsEnabled(res::ID_EDITOR_FIND_BRACE));
  EXPECT_TRUE(editor_->TranslateAccelerator('B', res::ACCEL_CONTROL));
  editor_->OnIdle();
  EXPECT_EQ(editor_->PaneText(CProgEdit::kPositionPane), "    1 : 14");
  EXPECT_TRUE(BoxTexts().empty());
  Macro("GOTO 1 7");
  editor_->OnCommand(res::ID_EDITOR_FIND_BRACE);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No suitable brace found."});
  Macro("GOTO 0 2");
  EXPECT_FALSE(editor_->IsEnabled(res::ID_EDITOR_FIND_BRACE));
}

// The rectangle is stored only once the window is shown and while it is not maximized;
// maximizing and restoring set and clear "Maximized".
TEST_F(ProgEditPanes, PlacementIsStoredOnlyWhenNotMaximized) {
  ASSERT_TRUE(Start("*"));
  editor_->OnPlacementChanged(RECT{1, 2, 3, 4}, false);
  EXPECT_EQ(app_.Right, 0);  // not shown yet
  host_.OnPump(1, [&] {
    editor_->OnPlacementChanged(RECT{10, 20, 410, 320}, false);
    editor_->OnPlacementChanged(RECT{0, 0, 800, 600}, true);
    EXPECT_EQ(app_.Maximized, 1);
    editor_->OnPlacementChanged(RECT{10, 20, 410, 320}, false);
    PostMessage(editor_->Handle(), WM_CLOSE, 0, 0);
  });
  boxes_.Answer(IDNO);
  EXPECT_EQ(editor_->Run(), CProgEdit::kWindowClosed);
  EXPECT_EQ(app_.Maximized, 0);
  EXPECT_EQ((std::vector<int>{app_.Left, app_.Top, app_.Right, app_.Bottom}), (std::vector<int>{10, 20, 410, 320}));
  const CProgEdit::LayoutRects r = CProgEdit::Layout(400, 300);
  EXPECT_EQ((std::vector<int>{r.control.left, r.control.top, r.control.right, r.control.bottom}),
            (std::vector<int>{10, 38, 390, 268}));
  EXPECT_EQ(r.statusBar.top, 278);
}

}  // namespace
}  // namespace vd::test
