// Find, Replace, Replace All and Find Next through the scripted find and replace dialog.
#include "progedit_fixture.h"

namespace vd::test {
namespace {

using ProgEditSearch = ProgEditFixture;
using F = FindReplace;

// Every non-overlapping occurrence replaced, left to right (what one pass of Replace All
// over a text without soft breaks inside a match must give).
std::string ReplacedEverywhere(std::string text, const std::string& find, const std::string& replace) {
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + replace.size()))
    text.replace(at, find.size(), replace);
  return text;
}

// Replace All ends after one pass round the text: a replacement that contains the
// search text, a match in the top row, at the end of the text, ending at a soft line
// break (lines are cut at 255 columns), and a start in the middle of the text.
TEST_F(ProgEditSearch, ReplaceAllReplacesEachMatchOnceAndEnds) {
  struct Case {
    const char* what;
    std::string text;
    const char* find;
    const char* replace;
    const char* cursor;  // GOTO before the dialog opens
  } cases[] = {
      {"A -> AA", "A A\r\nBA\r\nA", "A", "AA", "GOTO 0 0"},
      {"top row only", "PRINT X\r\n", "PRINT", "PRINT PRINT", "GOTO 0 0"},
      {"end of text", "10 GOTO 10\r\n20 GOTO 10", "10", "1010", "GOTO 0 0"},
      {"soft break", std::string(253, '.') + "AB" + std::string(40, '.') + "AB", "AB", "ABAB", "GOTO 0 0"},
      {"from the middle", "X1\r\nX2\r\nX3\r\nX4", "X", "XX", "GOTO 2 0"},
      {"shorter", "aXbXcX\r\nX", "X", "", "GOTO 0 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(pc_.path() / "T.BAS", c.text);
    ASSERT_TRUE(Start("C:\\T.BAS"));
    Macro(c.cursor);
    ui_.searches.push_back({Record(F::kFindNext | F::kMatchCase, c.find),
                            Record(F::kReplaceAll | F::kMatchCase, c.find, c.replace), Record(F::kDialogTerm, "")});
    editor_->OnCommand(res::ID_EDIT_REPLACE);
    EXPECT_EQ(Text(), ReplacedEverywhere(c.text, c.find, c.replace));
    EXPECT_FALSE(ui_.starved);
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    EXPECT_TRUE(IsWindowEnabled(editor_->Handle()));
    editor_.reset();
  }
}

TEST_F(ProgEditSearch, ReplaceAllStopsWhenTheDialogCloses) {
  WriteText(pc_.path() / "T.BAS", "A A A A");
  ASSERT_TRUE(Start("C:\\T.BAS"));
  // The dialog is closed while Replace All runs: the close waits in the queue and is
  // handled after the first replacement.
  ui_.searches.push_back({Record(F::kFindNext, "a"), Record(F::kReplaceAll, "a", "b")});
  host_.OnPump(2, [&] {
    static FindReplace term{F::kDialogTerm, "", ""};
    PostMessage(editor_->Handle(), RegisterWindowMessage(kFindReplaceMessage), 0, reinterpret_cast<LPARAM>(&term));
  });
  editor_->OnCommand(res::ID_EDIT_REPLACE);
  EXPECT_EQ(Text(), "b A A A");
  EXPECT_FALSE(editor_->SearchOpen());
}

// Replace: the first press after opening only searches, so does a press after the find
// text changed (compared with case); then each press replaces and finds the next. Undo
// gives back the text before the last replacement.
TEST_F(ProgEditSearch, ReplaceSearchesFirstThenReplacesAndUndoGivesTheTextBack) {
  WriteText(pc_.path() / "T.BAS", "10 PRINT A\r\n20 PRINT B\r\n30 PRINT C");
  ASSERT_TRUE(Start("C:\\T.BAS"));
  ui_.searches.push_back({Record(F::kReplace, "PRINT", "?"), Record(F::kReplace, "PRINT", "?"),
                          Record(F::kReplace, "print", "?"), Record(F::kReplace, "print", "?"),
                          Record(F::kDialogTerm, "")});
  editor_->OnCommand(res::ID_EDIT_REPLACE);
  EXPECT_EQ(Text(), "10 ? A\r\n20 PRINT B\r\n30 ? C");
  // The last search began on the last line, where the control's search does not wrap.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The search string could not be found."});
  const std::string before = Text();
  Macro("GOTO 0 0");
  ui_.searches.push_back(
      {Record(F::kFindNext, "PRINT"), Record(F::kReplace, "PRINT", "LPRINT"), Record(F::kDialogTerm, "")});
  editor_->OnCommand(res::ID_EDIT_REPLACE);
  EXPECT_EQ(Text(), "10 ? A\r\n20 LPRINT B\r\n30 ? C");
  ASSERT_TRUE(editor_->IsEnabled(res::ID_EDIT_UNDO));
  editor_->OnCommand(res::ID_EDIT_UNDO);
  EXPECT_EQ(Text(), before);
}

// Find Next opens the dialog used last, with the last find text; before any search it is
// disabled. A search that finds nothing says so and changes nothing.
TEST_F(ProgEditSearch, FindNextRepeatsTheLastDialog) {
  WriteText(pc_.path() / "T.BAS", "10 REM\r\n");
  ASSERT_TRUE(Start("C:\\T.BAS"));
  EXPECT_FALSE(editor_->IsEnabled(res::ID_EDIT_REPEAT));
  ui_.searches.push_back({Record(F::kFindNext, "REM"), Record(F::kFindNext, "GOSUB"), Record(F::kDialogTerm, "")});
  editor_->OnCommand(res::ID_EDIT_FIND);
  ui_.searches.push_back({Record(F::kDialogTerm, "")});
  editor_->OnCommand(res::ID_EDIT_REPEAT);
  ui_.searches.push_back({Record(F::kReplace, "10", "20"), Record(F::kDialogTerm, "")});
  Macro("GOTO 0 0");
  editor_->OnCommand(res::ID_EDIT_REPLACE);
  editor_->OnCommand(res::ID_EDIT_REPEAT);
  EXPECT_EQ(ui_.searchShownReplace, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(ui_.searchShownFind, (std::vector<std::string>{"", "GOSUB", "GOSUB", "10"}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The search string could not be found."});
  EXPECT_EQ(Text(), "10 REM\r\n");
}

// A match found under the dialog moves it 32 pixels below the line, or above when there
// is no room below.
TEST_F(ProgEditSearch, TheDialogMovesClearOfTheFoundLine) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += i == 25 ? "FOUND\r\n" : "line\r\n";
  WriteText(pc_.path() / "T.BAS", text);
  ASSERT_TRUE(Start("C:\\T.BAS"));
  ui_.searchRect = RECT{50, 0, 350, 470};  // covers the whole control
  ui_.searches.push_back({Record(F::kFindNext, "FOUND"), Record(F::kDialogTerm, "")});
  editor_->OnCommand(res::ID_EDIT_FIND);
  // 470 pixels high on a 480-pixel screen: no room below, so it goes above the line.
  EXPECT_LT(ui_.searchRect.bottom, 480);
  EXPECT_NE(ui_.searchRect.top, 0);
  EXPECT_EQ(ui_.searchRect.right - ui_.searchRect.left, 300);
}

}  // namespace
}  // namespace vd::test
