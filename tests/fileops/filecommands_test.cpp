// Rename, Create Directory, Search File, Delete in the tree, the dialogs' edits and the
// enable rules, against real folders and the emulator.
#include <sys/stat.h>

#include "fileops/fileoperations.h"
#include "fileops_fixture.h"
#include "resources/ids.h"

namespace vd::test {
namespace {

// Each row goes through both dialogs because their checks differ: "a*" and "name." are refused as
// a new name but accepted as a search pattern, while a space, a semicolon or an empty text is
// refused by both. The capitals are compared on the rename edit only; the search edit is checked
// just for its OK state.
TEST(FileOpsDialogs, NameEditsTurnLettersIntoCapitalsAndEnableOkByTheirCheck) {
  struct Case {
    const char* typed;
    const char* shown;
    bool nameOk;     // Rename / Create Directory
    bool patternOk;  // Search for
  };
  const Case cases[] = {
      {"a.b", "A.B", true, true},
      {"abcdefgh.txt", "ABCDEFGH.TXT", true, true},
      {"name.", "NAME.", false, true},
      {"a b", "A B", false, false},
      {"a*", "A*", false, true},
      {"*.txt", "*.TXT", false, true},
      {"a;b", "A;B", false, false},
      {"abcdefghijklm", "ABCDEFGHIJKL", true, true},  // the 13th character is not taken
      {"", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CRenameDlg rename;
    rename.name.SetText(c.typed);
    EXPECT_EQ(rename.name.Text(), c.shown);
    EXPECT_EQ(rename.name.OkEnabled(), c.nameOk);
    CSearchDlg search;
    search.pattern.SetText(c.typed);
    EXPECT_EQ(search.pattern.OkEnabled(), c.patternOk);
  }
  // A dialog nobody has typed into has an empty name, so its OK starts disabled, whereas the
  // search dialog starts with a usable pattern.
  CMakeDirDlg makeDir;
  EXPECT_FALSE(makeDir.name.OkEnabled());
  EXPECT_EQ(CSearchDlg().pattern.Text(), "*.*");
}

// A start text that leaves the drive is replaced by startDirectory, not by the text before it:
// after "C:\WORK\SUB", typing "D:\WORK" gives "C:\WORK".
TEST(FileOpsDialogs, SearchStaysOnItsDrive) {
  CSearchDlg d;
  d.startDirectory = "C:\\WORK";
  d.SetStartText("C:\\WORK\\SUB");
  EXPECT_EQ(d.startText, "C:\\WORK\\SUB");
  d.SetStartText("D:\\WORK");
  EXPECT_EQ(d.startText, "C:\\WORK");
  // Typed over the selected text, one key at a time: kept while it agrees so far.
  for (const auto& [typed, kept] : std::vector<std::pair<std::string, std::string>>{
           {"C", "C"}, {"C:", "C:"}, {"C:\\", "C:\\"}, {"", ""}, {"D", "C:\\WORK"}, {"C;", "C:\\WORK"}}) {
    // The same dialog takes all the texts in turn. "D" comes right after the empty text and still
    // gives "C:\WORK", so the fallback does not depend on what was kept before. "C;" fails at its
    // second character, where only a colon agrees.
    d.SetStartText(typed);
    EXPECT_EQ(d.startText, kept) << typed;
  }
}

// Adds the commands under test to the fixture. A test scripts the dialogs, calls a command on ops,
// then checks the folders on disk, the view's state and the recorded boxes.
class FileCommandsTest : public FileOpsFixture {
 protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    // Has to follow the fixture's SetUp, which creates the view that is dereferenced here.
    ops = std::make_unique<FileOperations>(*view_);
  }
  void TearDown() override {
    // The commands are built on *view_, so they go before the fixture's TearDown destroys the
    // view.
    ops.reset();
    FileOpsFixture::TearDown();
  }
  // Puts the caret (and the selection) on the named entry.
  void Caret(Side side, const std::string& name) {
    view_->SetActiveSide(side);
    // Select clears the earlier selection first, so this entry ends up as the only one selected. A
    // missing name leaves this helper before the [0] below could index an empty list, but the
    // calling test runs on with the failure recorded.
    ASSERT_TRUE(view_->Select(side, {name}));
    view_->FileBox(side).caret = view_->Selected(side)[0];
  }
  // The host folder that the side sees as its C:, so results can be checked on disk without going
  // through the view.
  fs::path Root(Side side) const { return side == Side::Pc ? pc_.path() : palmtop_.path(); }
  std::unique_ptr<FileOperations> ops;
};

TEST_F(FileCommandsTest, RenameOnBothSides) {
  for (const Side side : {Side::Pc, Side::Palmtop}) {
    SCOPED_TRACE(side == Side::Pc ? "PC" : "palmtop");
    WriteText(Root(side) / "OLD.TXT", "content");
    WriteText(Root(side) / "TAKEN.TXT", "other");
    fs::create_directories(Root(side) / "OLDDIR");
    // Connect reads both panes, but only the first pass needs it. On the second pass the link is
    // already up, and the files just written would be missing from the lists without a Reread.
    if (!link_->IsConnected())
      Connect();
    else
      Reread();
    boxes_.Clear();
    std::vector<std::string> from;
    std::string typed = "new.txt";
    // The script captures typed and from by reference: changing typed later changes what the next
    // dialog enters, and from collects the old name of each dialog shown. It is replaced by the
    // Cancel script before these locals go out of scope.
    dialogs_.rename = [&](CRenameDlg& d) {
      from.push_back(d.from);
      EXPECT_EQ(d.directory, "C:\\");
      EXPECT_EQ(d.name.Text(), d.from);  // the edit starts with the old name
      d.name.SetText(typed);
      return true;
    };
    Caret(side, "OLD.TXT");
    ops->OnRename();
    EXPECT_EQ(ReadText(Root(side) / "NEW.TXT"), "content");
    EXPECT_FALSE(fs::exists(Root(side) / "OLD.TXT"));
    // The list must show the new name too, not just the disk.
    const std::vector<std::string> names = view_->Names(side);
    EXPECT_NE(std::find(names.begin(), names.end(), "NEW.TXT"), names.end());
    // A name that is taken fails with the file's message; a directory's is worded so.
    typed = "taken.txt";
    Caret(side, "NEW.TXT");
    ops->OnRename();
    typed = "taken.txt";
    Caret(side, "OLDDIR");
    // This tree only serves as a marker: it is saved right before the failing rename so that the
    // check below can tell whether the rename dropped it.
    view_->Cache().Save(side, 'C', DirTree(1));
    ops->OnRename();
    // A failed directory rename drops the PC tree cache; the palmtop's stays.
    EXPECT_EQ(view_->Cache().Load(side, 'C').has_value(), side == Side::Palmtop);
    // One box for each of the two refused renames, file first. The wording for the directory
    // differs by side: the PC uses the file's message for it as well.
    const std::vector<std::string> expectedBoxes = {
        "Invalid file name.", side == Side::Pc ? "Invalid file name." : "Invalid directory name."};
    EXPECT_EQ(BoxTexts(), expectedBoxes);
    EXPECT_EQ(from, (std::vector<std::string>{"OLD.TXT", "NEW.TXT", "OLDDIR"}));
    EXPECT_EQ(ReadText(Root(side) / "NEW.TXT"), "content");
    EXPECT_EQ(ReadText(Root(side) / "TAKEN.TXT"), "other");
    // Cancel changes nothing.
    dialogs_.rename = [](CRenameDlg& d) {
      // The script returns false for Cancel, so the name already typed must be ignored.
      d.name.SetText("X.TXT");
      return false;
    };
    Caret(side, "NEW.TXT");
    ops->OnRename();
    EXPECT_TRUE(fs::exists(Root(side) / "NEW.TXT"));
  }
}

TEST_F(FileCommandsTest, RenameInTheTreeRenamesTheCurrentDirectory) {
  for (const Side side : {Side::Pc, Side::Palmtop}) {
    SCOPED_TRACE(side == Side::Pc ? "PC" : "palmtop");
    WriteText(Root(side) / "TOP" / "IN.TXT", "in");
    if (!link_->IsConnected()) Connect();
    view_->SetActiveSide(side);
    // Switching to tree mode scans the drive, so the TOP written above is found even on the second
    // pass, without a Reread.
    view_->SetTreeMode(side, true);
    TreeList& list = view_->TreeBox(side);
    // The selected tree line and the current path are separate state: ChangeDirAndShow moves only
    // the path, so both are put on TOP.
    ASSERT_TRUE(SelectPathInTree(list, view_->Tree(side), "C:\\TOP"));
    ASSERT_TRUE(view_->ChangeDirAndShow(side, "C:\\TOP"));
    dialogs_.rename = [](CRenameDlg& d) {
      EXPECT_EQ(d.from, "TOP");
      // In tree mode the dialog's directory is the renamed directory itself, not its parent.
      EXPECT_EQ(d.directory, "C:\\TOP");
      d.name.SetText("renamed");
      return true;
    };
    ops->OnRename();
    EXPECT_EQ(ReadText(Root(side) / "RENAMED" / "IN.TXT"), "in");
    EXPECT_FALSE(fs::exists(Root(side) / "TOP"));
    EXPECT_EQ(view_->CurrentPath(side), "C:\\RENAMED");
    EXPECT_EQ(NodePath(list, view_->Tree(side), list.selected), "\\RENAMED");
    EXPECT_EQ(boxes_.Count(), 0u);
    // Leaving tree mode lists the current path, so the pane is moved to the root first.
    ASSERT_TRUE(view_->ChangeDirAndShow(side, "C:\\"));
    view_->SetTreeMode(side, false);
  }
}

TEST_F(FileCommandsTest, CreateDirectoryOnBothSides) {
  for (const Side side : {Side::Pc, Side::Palmtop}) {
    SCOPED_TRACE(side == Side::Pc ? "PC" : "palmtop");
    if (!link_->IsConnected()) Connect();
    view_->SetActiveSide(side);
    boxes_.Clear();
    dialogs_.makeDir = [](CMakeDirDlg& d) {
      EXPECT_EQ(d.directory, "C:\\");
      d.name.SetText("newdir");
      return true;
    };
    ops->OnCreateDirectory();
    EXPECT_TRUE(fs::is_directory(Root(side) / "NEWDIR"));
    const std::vector<std::string> names = view_->Names(side);
    EXPECT_NE(std::find(names.begin(), names.end(), "NEWDIR"), names.end());
    // Once more: it exists.
    ops->OnCreateDirectory();
    // Exactly one text for two calls: the first call succeeded without a box.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Could not create directory."});
  }
}

TEST_F(FileCommandsTest, CreateDirectoryInTheTreeAddsTheFirstChildAndMakesItCurrent) {
  fs::create_directories(pc_ / "TOP" / "OLDER");
  Connect();
  view_->SetTreeMode(Side::Pc, true);
  view_->SetActiveSide(Side::Pc);
  TreeList& list = view_->TreeBox(Side::Pc);
  ASSERT_TRUE(SelectPathInTree(list, view_->Tree(Side::Pc), "C:\\TOP"));
  ASSERT_TRUE(view_->ChangeDirAndShow(Side::Pc, "C:\\TOP"));
  // Taken before the command. OLDER is already a child of TOP, so a directory added behind it
  // would land on topLine + 2; topLine + 1 shows that FRESH goes in front.
  const int topLine = list.selected;
  dialogs_.makeDir = [](CMakeDirDlg& d) {
    d.name.SetText("FRESH");
    return true;
  };
  ops->OnCreateDirectory();
  EXPECT_TRUE(fs::is_directory(pc_ / "TOP" / "FRESH"));
  EXPECT_EQ(list.selected, topLine + 1);
  EXPECT_EQ(NodePath(list, view_->Tree(Side::Pc), list.selected), "\\TOP\\FRESH");
  EXPECT_EQ(view_->CurrentPath(Side::Pc), "C:\\TOP\\FRESH");
  // The tree cache holds the new tree.
  const std::optional<DirTree> cached = view_->Cache().Load(Side::Pc, 'C');
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->size(), view_->Tree(Side::Pc).size());
}

// In the tree the question is OK/Cancel under Confirmation, and not asked while the quiet
// flag is set.
TEST_F(FileCommandsTest, DeleteInTheTreeAsksUnderConfirmationUnlessQuiet) {
  fs::create_directories(pc_ / "EMPTY");
  Connect();
  view_->SetActiveSide(Side::Pc);
  view_->SetTreeMode(Side::Pc, true);
  app_.Confirmation = 1;
  TreeList& list = view_->TreeBox(Side::Pc);
  ASSERT_TRUE(SelectPathInTree(list, view_->Tree(Side::Pc), "C:\\EMPTY"));
  ASSERT_TRUE(view_->ChangeDirAndShow(Side::Pc, "C:\\EMPTY"));
  // The answer is set before the command, since the box is answered while OnDelete runs.
  boxes_.Answer(IDCANCEL);
  ops->OnDelete();
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "Delete C:\\EMPTY ?");
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Confirmation");
  EXPECT_EQ(boxes_.Boxes()[0].flags, MB_OKCANCEL | MB_ICONEXCLAMATION);
  EXPECT_TRUE(fs::exists(pc_ / "EMPTY"));
  EXPECT_EQ(view_->CurrentPath(Side::Pc), "C:\\EMPTY");
  // Confirmation is still 1 here, so only the quiet flag can suppress the question. The box count
  // staying at 1 proves that it did.
  ops->Context().bQuiet = 1;
  ops->OnDelete();
  ops->Context().bQuiet = 0;
  EXPECT_EQ(boxes_.Count(), 1u);
  EXPECT_FALSE(fs::exists(pc_ / "EMPTY"));
  view_->SetTreeMode(Side::Pc, false);
}

TEST_F(FileCommandsTest, DeleteInTheTreeRemovesOnlyAnEmptyDirectory) {
  for (const Side side : {Side::Pc, Side::Palmtop}) {
    SCOPED_TRACE(side == Side::Pc ? "PC" : "palmtop");
    fs::create_directories(Root(side) / "EMPTY");
    WriteText(Root(side) / "FULL" / "F.TXT", "f");
    if (!link_->IsConnected()) Connect();
    view_->SetActiveSide(side);
    view_->SetTreeMode(side, true);
    // With no question asked, the recorded boxes hold only the failure message.
    app_.Confirmation = 0;
    boxes_.Clear();
    TreeList& list = view_->TreeBox(side);
    // A reference to the pane's own tree, so its size after each command is the current one:
    // unchanged after the refusal, one node less after the deletion.
    DirTree& tree = view_->Tree(side);
    const size_t nodes = tree.size();
    ASSERT_TRUE(SelectPathInTree(list, tree, "C:\\FULL"));
    ASSERT_TRUE(view_->ChangeDirAndShow(side, "C:\\FULL"));
    ops->OnDelete();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Directory not empty or not found."});
    EXPECT_EQ(tree.size(), nodes);
    EXPECT_TRUE(fs::exists(Root(side) / "FULL" / "F.TXT"));
    ASSERT_TRUE(SelectPathInTree(list, tree, "C:\\EMPTY"));
    ASSERT_TRUE(view_->ChangeDirAndShow(side, "C:\\EMPTY"));
    ops->OnDelete();
    EXPECT_FALSE(fs::exists(Root(side) / "EMPTY"));
    EXPECT_EQ(tree.size(), nodes - 1);
    EXPECT_EQ(view_->CurrentPath(side), "C:\\");
    view_->SetTreeMode(side, false);
  }
}

TEST_F(FileCommandsTest, SearchListsMatchesAndGoesToTheChosenDirectory) {
  for (const Side side : {Side::Pc, Side::Palmtop}) {
    SCOPED_TRACE(side == Side::Pc ? "PC" : "palmtop");
    WriteText(Root(side) / "ROOT.TXT", "r");
    WriteText(Root(side) / "ROOT.BIN", "b");
    WriteText(Root(side) / "SUB" / "DEEP" / "FOUND.TXT", "f");
    if (!link_->IsConnected()) Connect();
    view_->SetActiveSide(side);
    // Cleared for each side so that index 0 is this side's first search.
    dialogs_.namesShown.clear();
    dialogs_.search = [](CSearchDlg& d) {
      EXPECT_EQ(d.startText, "C:\\");
      d.pattern.SetText("*.txt");
      d.includeSubdirs = true;
      return true;
    };
    // Choose the line of the deep file.
    dialogs_.nameList = [](CNameListDlg& d) {
      for (size_t i = 0; i < d.lines.size(); ++i)
        if (d.lines[i].find("FOUND") != std::string::npos) d.OnOK(static_cast<int>(i));
    };
    ops->OnSearchFile();
    ASSERT_EQ(dialogs_.namesShown.size(), 1u);
    // Sorted in a copy, so the test does not depend on the order in which matches are found.
    std::vector<std::string> lines = dialogs_.namesShown[0].lines;
    std::sort(lines.begin(), lines.end());
    // ROOT.BIN is left out by the pattern, and FOUND.TXT two levels down is there because
    // subdirectories are included.
    EXPECT_EQ(lines, (std::vector<std::string>{"C:\\ROOT.TXT", "C:\\SUB\\DEEP\\FOUND.TXT"}));
    EXPECT_EQ(dialogs_.namesShown[0].ShownCaption(), "Search Result");
    EXPECT_FALSE(dialogs_.namesShown[0].hideCancel);
    EXPECT_EQ(view_->CurrentPath(side), "C:\\SUB\\DEEP");
    // A file in the root shows the root; Cancel returns to where the pane was.
    dialogs_.nameList = [](CNameListDlg& d) {
      for (size_t i = 0; i < d.lines.size(); ++i)
        if (d.lines[i] == "C:\\ROOT.TXT") d.OnOK(static_cast<int>(i));
    };
    dialogs_.search = [](CSearchDlg& d) {
      // The pane now stands in C:\SUB\DEEP, so the script moves the start to the root, where
      // ROOT.TXT lies.
      d.SetStartText("C:\\");
      d.pattern.SetText("*.txt");
      d.includeSubdirs = true;
      return true;
    };
    ops->OnSearchFile();
    EXPECT_EQ(view_->CurrentPath(side), "C:\\");
    ASSERT_TRUE(view_->ChangeDirAndShow(side, "C:\\SUB"));
    dialogs_.nameList = [](CNameListDlg& d) { d.OnCancel(); };
    ops->OnSearchFile();
    EXPECT_EQ(view_->CurrentPath(side), "C:\\SUB");
    ASSERT_TRUE(view_->ChangeDirAndShow(side, "C:\\"));
  }
}

TEST_F(FileCommandsTest, EnableRules) {
  WriteText(pc_ / "RO.TXT", "r");
  ::chmod((pc_ / "RO.TXT").c_str(), 0444);
  WriteText(pc_ / "SUB" / "A.TXT", "a");
  // Read after the chmod, so the list is taken with RO.TXT already read-only. The palmtop side is
  // read later, by Connect.
  view_->RefreshPane(Side::Pc);
  view_->SetActiveSide(Side::Pc);
  // Not connected: no Copy or Move, and no palmtop Rename or Create Directory.
  Caret(Side::Pc, "SUB");
  EXPECT_FALSE(ops->CanCopyOrMove());
  EXPECT_TRUE(ops->CanDelete());
  EXPECT_TRUE(ops->CanRename());
  EXPECT_TRUE(ops->CanCreateDirectory());
  view_->SetActiveSide(Side::Palmtop);
  EXPECT_FALSE(ops->CanCreateDirectory());
  EXPECT_FALSE(ops->CanRename());
  Connect();
  // Connect has reread the panes, which resets the list boxes, and the palmtop was the active
  // side; Caret puts both right.
  Caret(Side::Pc, "RO.TXT");
  EXPECT_TRUE(ops->CanCopyOrMove());
  EXPECT_FALSE(ops->CanRename());  // read-only
  // The ".." entry alone: nothing.
  ASSERT_TRUE(view_->ChangeDirAndShow(Side::Pc, "C:\\SUB"));
  // ChangeDirAndShow changes only the path. Without this refresh the list would still be the
  // root's, and ".." could not be selected from it.
  view_->RefreshPane(Side::Pc);
  Caret(Side::Pc, "..");
  EXPECT_FALSE(ops->CanCopyOrMove());
  EXPECT_FALSE(ops->CanDelete());
  EXPECT_FALSE(ops->CanRename());
  // With another entry selected too, Copy and Delete work (".." is left out).
  view_->FileBox(Side::Pc).SetSelected(view_->Selected(Side::Pc)[0] == 0 ? 1 : 0, true);
  EXPECT_TRUE(ops->CanCopyOrMove());
  EXPECT_TRUE(ops->CanDelete());
  EXPECT_FALSE(ops->CanRename());  // more than one selected
}

}  // namespace
}  // namespace vd::test
