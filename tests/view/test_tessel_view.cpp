// The two-pane view on the PC side: first display, command states, sorting, filter,
// selection, type-ahead, tree mode, Select Drive, PC On Left Side and rereading, with the
// PC drives in temporary folders.
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "resources/ids.h"
#include "resources/strings.h"
#include "view/test_tessel_fixture.h"

namespace vd {
namespace {

using namespace res;
using test::WriteFile;

// Tests of the PC pane on real files in temporary folders. SetUp fills the root with two
// directories and four files, and a test then makes the view, refreshes the PC pane and drives it
// by commands or by moving the caret and selection in the form's list boxes. Results are read from
// the form, from the settings in app_ and from the recorded boxes and dialogs. The dialogs answer
// from queues that a test fills beforehand.
class TesselPc : public test::TesselFixture {
 protected:
  void SetUp() override {
    TesselFixture::SetUp();
    // Written in this order so an unsorted listing is not already in name order.
    WriteFile(pc_ / "zeta.txt", std::string(300, 'z'));
    // The sizes 300, 100, 200 and 50 all differ, so the order by size is unambiguous and differs
    // from the order by name. Together they make the 650 bytes checked in the status line.
    WriteFile(pc_ / "alpha.doc", std::string(100, 'a'));
    WriteFile(pc_ / "Delta.txt", std::string(200, 'd'));
    WriteFile(pc_ / "dart.bas", std::string(50, 'b'));
    WriteFile(pc_ / "DOCS/inner.txt", "x");
    WriteFile(pc_ / "DOCS/SUB/deep.txt", "y");
    WriteFile(pc_ / "GAMES/dice.bas", "z");
  }
};

TEST_F(TesselPc, FirstDisplayShowsThePcSideAndTheDisconnectedPalmtop) {
  CTesselView& view = MakeView();
  const TesselForm& form = view.Form();
  EXPECT_EQ(form.pc.drives.items, (std::vector<std::string>{"[-C-]", "[-D-]"}));
  EXPECT_EQ(form.pc.drives.SelectedText(), "[-C-]");
  EXPECT_EQ(form.pc.path, "C:\\*.*");
  EXPECT_EQ(app_.PathPC, "C:\\");
  EXPECT_TRUE(form.pc.filesShown);
  EXPECT_FALSE(form.pc.treeShown);
  EXPECT_TRUE(form.pcOnLeft);
  EXPECT_EQ(view.ActiveSide(), Side::Pc);
  // Not connected: icon 128, no drive list, no lists, the no-connection text.
  EXPECT_FALSE(form.hpConnectedIcon);
  EXPECT_FALSE(form.hp.drivesShown);
  EXPECT_FALSE(form.hp.filesShown);
  EXPECT_FALSE(form.hp.treeShown);
  EXPECT_EQ(form.hp.path, LoadString(IDS_NO_CONNECTION));
  EXPECT_EQ(form.hp.summary, "");
  // The hidden box holds a preset list of letters without F. Connecting replaces it with the
  // drives that the palmtop really has.
  EXPECT_EQ(form.hp.drives.items, (std::vector<std::string>{"[-A-]", "[-B-]", "[-C-]", "[-D-]", "[-E-]", "[-G-]"}));
}

TEST_F(TesselPc, CommandStatesFollowModeSelectionAndSettings) {
  CTesselView& view = MakeView();
  view.RefreshPane(Side::Pc);
  struct Case {
    unsigned id;
    bool enabled, checked;
  };
  // ASSERT_TRUE needs a function that returns void. On failure it leaves this lambda alone, before
  // the empty optional would be read.
  const auto check = [&view](const std::vector<Case>& cases, const char* when) {
    for (const Case& c : cases) {
      const std::optional<CommandState> state = view.OnUpdate(c.id);
      ASSERT_TRUE(state.has_value()) << c.id;
      EXPECT_EQ(*state, (CommandState{c.enabled, c.checked})) << "command " << c.id << " " << when;
    }
  };
  // The order is set without a reread, because the check mark follows the setting and not the list
  // on show.
  app_.SortOrderPC = kSortSize;
  view.Form().pc.files.ClearSelection();
  // With nothing selected Deselect All is greyed, and the expand commands wait for tree mode. Both
  // options start switched on.
  check({{ID_SELECT_DRIVE, true, false},
         {ID_REFRESH, true, false},
         {ID_TREE, true, false},
         {ID_SORT_BY_NAME, true, false},
         {ID_SORT_BY_SIZE, true, true},
         {ID_FILTER, true, false},
         {ID_SELECT, true, false},
         {ID_DESELECT_ALL, false, false},
         {ID_EXPAND_ONE_LEVEL, false, false},
         {ID_EXPAND_ALL, false, false},
         {ID_CONNECT, true, false},
         {ID_DISCONNECT, false, false},
         {ID_SERIAL_SETTINGS, true, false},
         {ID_CONNECT_TOGGLE, true, false},
         {ID_CONFIRMATION, true, true},
         {ID_INCLUDE_SUBDIRS, true, true},
         {ID_PC_ON_LEFT, true, true},
         {ID_COPY_NO_MENU, true, false}},
        "in file mode");

  view.Form().pc.files.SetSelected(0, true);
  view.OnCommand(ID_CONFIRMATION);
  view.OnCommand(ID_INCLUDE_SUBDIRS);
  check({{ID_DESELECT_ALL, true, false}, {ID_CONFIRMATION, true, false}, {ID_INCLUDE_SUBDIRS, true, false}},
        "with a selection and both options off");

  view.OnCommand(ID_TREE);
  // Sorting is greyed in tree mode, but Sort by Size keeps its check mark because the order itself
  // has not changed.
  check({{ID_TREE, true, true},
         {ID_SORT_BY_SIZE, false, true},
         {ID_SELECT, false, false},
         {ID_DESELECT_ALL, false, false},
         {ID_EXPAND_ONE_LEVEL, true, false},
         {ID_COLLAPSE_BRANCH, true, false}},
        "in tree mode");
  // An empty result means that the view does not answer for this command, which is different from
  // answering that it is disabled.
  EXPECT_FALSE(view.OnUpdate(ID_VIEW_FILE).has_value());
}

TEST_F(TesselPc, SortByNameTwiceSwitchesSortingOff) {
  CTesselView& view = MakeView();
  view.RefreshPane(Side::Pc);
  view.OnCommand(ID_SORT_BY_NAME);
  EXPECT_EQ(app_.SortOrderPC, kSortName);
  // Names are compared without regard to case. By plain byte values "Delta.txt" would come before
  // "alpha.doc", since D is 0x44 and a is 0x61.
  EXPECT_EQ(Names(Side::Pc),
            (std::vector<std::string>{"DOCS", "GAMES", "alpha.doc", "dart.bas", "Delta.txt", "zeta.txt"}));
  EXPECT_TRUE(view.OnUpdate(ID_SORT_BY_NAME)->checked);
  view.OnCommand(ID_SORT_BY_NAME);
  EXPECT_EQ(app_.SortOrderPC, kSortNone);
  EXPECT_FALSE(view.OnUpdate(ID_SORT_BY_NAME)->checked);
  // Unsorted, the directories still come first.
  const FileList& files = view.Files(Side::Pc);
  ASSERT_EQ(files.size(), 6u);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].IsDirectory(), i < 2) << EntryFileName(files[i]);
  // Another order replaces the current one.
  view.OnCommand(ID_SORT_BY_SIZE);
  // The directories stay in front and the files follow with 50, 100, 200 and 300 bytes.
  EXPECT_EQ(Names(Side::Pc),
            (std::vector<std::string>{"DOCS", "GAMES", "dart.bas", "alpha.doc", "Delta.txt", "zeta.txt"}));
}

TEST_F(TesselPc, FilterKeepsDirectoriesAndMatchingFilesAndShowsInTheLabel) {
  CTesselView& view = MakeView();
  view.RefreshPane(Side::Pc);
  app_.SortOrderPC = kSortName;
  // One answer is used for each Filter command: a good pattern, an invalid one and Cancel.
  dialogs_.filterAnswers = {std::string("*.TXT"), std::string("A*.["), std::nullopt};
  view.OnCommand(ID_FILTER);
  EXPECT_EQ(dialogs_.filterShown.back(), "*.*");
  EXPECT_EQ(app_.Filter, "*.TXT");
  EXPECT_EQ(Names(Side::Pc), (std::vector<std::string>{"DOCS", "GAMES", "Delta.txt", "zeta.txt"}));
  EXPECT_EQ(view.Form().pc.path, "C:\\*.TXT");
  // Delta.txt with 200 bytes and zeta.txt with 300 make 500. The two directories are listed but
  // not counted.
  EXPECT_EQ(view.Form().pc.summary, "2 file(s), 500 Bytes");
  // An invalid pattern and Cancel change nothing.
  view.OnCommand(ID_FILTER);
  view.OnCommand(ID_FILTER);
  // The third dialog is again offered *.TXT, so the invalid pattern was not kept.
  EXPECT_EQ(dialogs_.filterShown.back(), "*.TXT");
  EXPECT_EQ(app_.Filter, "*.TXT");
}

TEST_F(TesselPc, SelectAddsMatchingFilesAndTheStatusLineCountsThem) {
  CTesselView& view = MakeView();
  // The order is set before the refresh, so the list is already read in name order.
  app_.SortOrderPC = kSortName;
  view.RefreshPane(Side::Pc);
  view.Form().pc.files.ClearSelection();
  view.Form().pc.files.SetSelected(LineOf(Side::Pc, "alpha.doc"), true);
  // The second pattern would also match the directory DOCS, which makes it a test that patterns
  // select files alone.
  dialogs_.selectAnswers = {std::string("*.TXT"), std::string("D*.*")};
  // Select adds to what is there: alpha.doc does not match *.TXT but keeps its selection.
  view.OnCommand(ID_SELECT);
  EXPECT_EQ(SelectedNames(Side::Pc), (std::vector<std::string>{"alpha.doc", "Delta.txt", "zeta.txt"}));
  // Directories are never selected by a pattern.
  view.OnCommand(ID_SELECT);
  EXPECT_EQ(SelectedNames(Side::Pc), (std::vector<std::string>{"alpha.doc", "dart.bas", "Delta.txt", "zeta.txt"}));
  char expected[160];
  // All four files are selected: 100 + 50 + 200 + 300 = 650 bytes. Capacity and free space vary
  // with the host disk, so they come from the pane.
  std::snprintf(expected, sizeof expected, "%4.1f MB capacity, %d%% free, %d file(s) selected, %ld Bytes",
                static_cast<double>(CapacityMb(view.PaneOf(Side::Pc).space)), PercentFree(view.PaneOf(Side::Pc).space),
                4, 650L);
  EXPECT_EQ(view.StatusText(), expected);
  EXPECT_GT(CapacityMb(view.PaneOf(Side::Pc).space), 0.0f);
  view.OnCommand(ID_DESELECT_ALL);
  EXPECT_TRUE(SelectedNames(Side::Pc).empty());
  EXPECT_NE(view.StatusText().find(", 0 file(s) selected, 0 Bytes"), std::string::npos);
}

TEST_F(TesselPc, TypeAheadFindsTheNextLineWithTheLetterAndWraps) {
  CTesselView& view = MakeView();
  app_.SortOrderPC = kSortName;
  view.RefreshPane(Side::Pc);
  // DOCS, GAMES, alpha.doc, dart.bas, Delta.txt, zeta.txt
  struct Case {
    int caret;
    char typed;
    int line;  // the line selected afterwards
  };
  // The search begins on the line after the caret and runs round the end of the list, back to the
  // caret line itself.
  const Case cases[] = {
      {0, 'd', 3},               // after DOCS: dart.bas, ignoring case
      {3, 'D', 4},               // after dart.bas: Delta.txt
      {4, 'd', 0},               // the last line with D: wraps to DOCS
      {1, 'z', 5}, {5, 'z', 5},  // the only line with Z is the caret line: nothing moves
      {2, 'q', 2},               // no line with Q
  };
  for (const Case& c : cases) {
    FileListBox& box = view.Form().pc.files;
    box.ClearSelection();
    box.caret = c.caret;
    box.SetSelected(c.caret, true);
    // The key counts as handled even if no line matches, as the case with q shows.
    EXPECT_TRUE(view.OnCharToItem(Side::Pc, c.typed));
    EXPECT_EQ(box.caret, c.line) << c.typed << " from " << c.caret;
    // The selection moves along with the caret, so exactly one line is selected after each key.
    EXPECT_EQ(box.SelectedLines(), std::vector<int>{c.line}) << c.typed << " from " << c.caret;
  }
}

TEST_F(TesselPc, OpeningADirectoryChangesIntoItAndRereads) {
  CTesselView& view = MakeView();
  app_.SortOrderPC = kSortName;
  view.RefreshPane(Side::Pc);
  view.Form().pc.files.caret = LineOf(Side::Pc, "DOCS");
  view.OnFileDoubleClick(Side::Pc);
  EXPECT_EQ(app_.PathPC, "C:\\DOCS");
  EXPECT_EQ(view.Form().pc.path, "C:\\DOCS\\*.*");
  EXPECT_EQ(Names(Side::Pc), (std::vector<std::string>{"..", "SUB", "inner.txt"}));
  view.Form().pc.files.caret = 0;
  view.OnFileDoubleClick(Side::Pc);
  EXPECT_EQ(app_.PathPC, "C:\\");
  // A file is handed to the View command.
  int viewed = 0;
  // Opening a file calls this hook and must leave the current path alone.
  view.onViewFile = [&viewed] { ++viewed; };
  view.Form().pc.files.caret = LineOf(Side::Pc, "zeta.txt");
  view.OnFileDoubleClick(Side::Pc);
  EXPECT_EQ(viewed, 1);
  EXPECT_EQ(app_.PathPC, "C:\\");
}

TEST_F(TesselPc, TreeModeScansNavigatesExpandsAndCaches) {
  CTesselView& view = MakeView();
  view.RefreshPane(Side::Pc);
  // The test enters DOCS first, so that tree mode starts from a path other than the root.
  view.Form().pc.files.caret = LineOf(Side::Pc, "DOCS");
  view.OnFileDoubleClick(Side::Pc);
  ASSERT_EQ(app_.PathPC, "C:\\DOCS");

  view.OnCommand(ID_TREE);
  const SideControls& pc = view.Form().pc;
  EXPECT_EQ(app_.TreePC, 1);
  EXPECT_TRUE(pc.treeShown);
  EXPECT_FALSE(pc.filesShown);
  // DOCS, SUB and GAMES are counted, the root is not. The summary covers the whole scan, including
  // SUB, which has no line yet.
  EXPECT_EQ(pc.summary, "3 directories");
  // After a scan only level 1 is shown: the root line, DOCS and GAMES; the former path
  // stays selected and current.
  EXPECT_EQ(pc.tree.Count(), 3);
  // NodePath gives the path without the drive letter.
  EXPECT_EQ(NodePath(pc.tree, view.Tree(Side::Pc), pc.tree.selected), "\\DOCS");
  EXPECT_EQ(app_.PathPC, "C:\\DOCS");
  EXPECT_EQ(view.StatusText(), "");

  view.OnTreeSelChange(Side::Pc, 0);
  EXPECT_EQ(app_.PathPC, "C:\\");
  view.OnCommand(ID_EXPAND_ALL);
  // With all branches open the lines are the root, DOCS, SUB and GAMES.
  EXPECT_EQ(pc.tree.Count(), 4);
  EXPECT_EQ(pc.tree.selected, 0);
  view.OnCommand(ID_COLLAPSE_BRANCH);
  // Collapsing at the root still leaves level 1 visible, so SUB is the one line that goes.
  EXPECT_EQ(pc.tree.Count(), 3);
  // Double-click on DOCS expands it; selecting SUB makes it current.
  int docs = -1;
  // The line of DOCS is looked up by path, starting below the root; -1 remains if it is missing.
  for (int line = 1; line < pc.tree.Count(); ++line)
    if (NodePath(pc.tree, view.Tree(Side::Pc), line) == "\\DOCS") docs = line;
  ASSERT_GT(docs, 0);
  view.OnTreeDoubleClick(Side::Pc, docs);
  ASSERT_EQ(pc.tree.Count(), 4);
  // SUB is the only child of DOCS and so takes the line directly after it.
  view.OnTreeSelChange(Side::Pc, docs + 1);
  EXPECT_EQ(app_.PathPC, "C:\\DOCS\\SUB");
  EXPECT_EQ(pc.path, "C:\\DOCS\\SUB\\*.*");

  // Leaving tree mode keeps the expansion in the cache; the next visit reads it.
  view.OnCommand(ID_TREE);
  EXPECT_EQ(app_.TreePC, 0);
  EXPECT_TRUE(pc.filesShown);
  EXPECT_EQ(Names(Side::Pc), (std::vector<std::string>{"..", "deep.txt"}));
  EXPECT_TRUE(std::filesystem::exists(TreeCachePath(Side::Pc, 'C', cache_.path())));
  // The directory is made behind the view's back. If the next visit still reports 3 directories,
  // the tree came from the cache and not from a new scan.
  std::filesystem::create_directory(pc_ / "NEWDIR");
  view.OnCommand(ID_TREE);
  EXPECT_EQ(pc.summary, "3 directories");
  // The fourth line is SUB: the expansion of DOCS was kept in the cache along with the
  // directories.
  EXPECT_EQ(pc.tree.Count(), 4);
  // Refresh Drive Info forgets the cache and scans again.
  view.OnCommand(ID_REFRESH);
  EXPECT_EQ(pc.summary, "4 directories");
}

TEST_F(TesselPc, SelectDriveSwitchesToTheChosenLine) {
  WriteFile(pcD_ / "ON_D.TXT", "d");
  CTesselView& view = MakeView();
  view.RefreshPane(Side::Pc);
  dialogs_.driveLines = {1, -1};
  view.OnCommand(ID_SELECT_DRIVE);
  // The list box shows the drives in letter order; C: is preselected.
  ASSERT_EQ(dialogs_.driveListsShown.size(), 1u);
  EXPECT_EQ(dialogs_.driveListsShown[0], (std::vector<std::string>{"C:\\", "D:\\"}));
  EXPECT_EQ(view.Form().pc.drives.SelectedText(), "[-D-]");
  EXPECT_EQ(app_.PathPC, "D:\\");
  EXPECT_EQ(Names(Side::Pc), std::vector<std::string>{"ON_D.TXT"});
  // Drive numbers count from A = 1, which makes D 4.
  EXPECT_EQ(view.DriveNumber(Side::Pc), 4);
  view.OnCommand(ID_SELECT_DRIVE);  // Cancel
  EXPECT_EQ(app_.PathPC, "D:\\");
}

TEST_F(TesselPc, ADriveThatIsNotReadyWarnsAndGoesBack) {
  CTesselView& view = MakeView();
  view.RefreshPane(Side::Pc);
  // The D: drive becomes unavailable when its folder is removed. rmdir works on an empty folder
  // only, so this test must not write to pcD_ beforehand. The folder is made again at the end.
  ASSERT_EQ(::rmdir(pcD_.path().c_str()), 0);
  boxes_.Clear();
  view.OnDriveSelChange(Side::Pc, view.Form().pc.drives.Find("[-D-]"));
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, LoadString(IDS_DRIVE_NOT_READY));
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Error");
  // The box line had already moved to D:, so the view has to set it back to the drive of the
  // unchanged path.
  EXPECT_EQ(view.Form().pc.drives.SelectedText(), "[-C-]");
  EXPECT_EQ(app_.PathPC, "C:\\");
  ::mkdir(pcD_.path().c_str(), 0700);
}

TEST_F(TesselPc, PcOnLeftSideSwapsAndAStartWithZeroShowsThePcOnTheRight) {
  {
    // The block ends this reference before MakeView is called again, so the first view cannot be
    // used by mistake later.
    CTesselView& view = MakeView();
    view.OnCommand(ID_PC_ON_LEFT);
    EXPECT_FALSE(view.Form().pcOnLeft);
    EXPECT_EQ(app_.PCLeftSide, 0);
    EXPECT_FALSE(view.OnUpdate(ID_PC_ON_LEFT)->checked);
    view.OnCommand(ID_PC_ON_LEFT);
    EXPECT_TRUE(view.Form().pcOnLeft);
    EXPECT_EQ(app_.PCLeftSide, 1);
  }
  // The setting is changed before the second view is made, since a new view takes its layout from
  // it.
  app_.PCLeftSide = 0;
  CTesselView& view = MakeView();
  EXPECT_FALSE(view.Form().pcOnLeft);
  EXPECT_EQ(app_.PCLeftSide, 0);
  EXPECT_FALSE(view.OnUpdate(ID_PC_ON_LEFT)->checked);
}

TEST_F(TesselPc, RereadAfterActivationShowsFilesMadeMeanwhile) {
  CTesselView& view = MakeView();
  view.RefreshPane(Side::Pc);
  ASSERT_EQ(LineOf(Side::Pc, "later.txt"), -1);
  // The file is written after the list was read, so it can appear only through a reread.
  WriteFile(pc_ / "later.txt", "new");
  view.OnCommand(ID_REREAD);
  EXPECT_GE(LineOf(Side::Pc, "later.txt"), 0);
}

// The PC path label shows host names from UTF-8 in the labels' ANSI set.
TEST_F(TesselPc, ThePcPathLabelShowsHostNamesFromUtf8) {
  // C3 A9 is the UTF-8 form of an accented e, which the label must show as the single byte E9. The
  // escapes end safely at the letter l, because it is not a hexadecimal digit.
  std::filesystem::create_directories(pc_ / "T\xC3\xA9l\xC3\xA9");
  CTesselView& view = MakeView();
  ASSERT_TRUE(view.ChangeDirAndShow(Side::Pc, "C:\\T\xC3\xA9l\xC3\xA9"));
  EXPECT_EQ(view.Form().pc.path, "C:\\T\xE9l\xE9\\*.*");
}

// While an operation runs, or the main window is disabled (a link call, a progress
// window), the reread after activation waits; it runs once that has ended.
TEST_F(TesselPc, RereadAfterActivationWaitsForARunningOperation) {
  CTesselView& view = MakeView();
  // The view needs the window's handle to find out whether it is disabled. The handle is taken
  // back at the end of the test.
  app_.MainWindow = window_;
  view.RefreshPane(Side::Pc);
  for (const bool disabled : {false, true}) {
    SCOPED_TRACE(disabled ? "main window disabled" : "operation running");
    const std::string name = disabled ? "second.txt" : "first.txt";
    WriteFile(pc_ / name, "new");
    {
      // The optional lets one block serve both rounds: it holds an operation in the first and
      // stays empty in the second, where the disabled window does the blocking.
      std::optional<OperationScope> running;
      if (disabled)
        EnableWindow(window_, false);
      else
        running.emplace(app_);
      view.OnCommand(ID_REREAD);
      EXPECT_EQ(LineOf(Side::Pc, name), -1);
      // An attempt made too early must neither read the list nor forget the request.
      view.RunPostponedReread();
      EXPECT_EQ(LineOf(Side::Pc, name), -1);
      // The window is enabled again and, at the end of the block, the operation scope is
      // destroyed. Both obstacles are then gone in either round.
      EnableWindow(window_, true);
    }
    // The postponed request is still pending and now runs without a second ID_REREAD.
    view.RunPostponedReread();
    EXPECT_GE(LineOf(Side::Pc, name), 0);
  }
  app_.MainWindow = 0;
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

TEST(ParseAddHelp, TextBeforeTheCommaAndTheFileAfterIt) {
  struct Case {
    std::string value;
    bool item;
    std::string text, file;
  };
  const Case cases[] = {
      {"NONE", false, "", ""},
      {"My Help,/usr/share/doc/my.html", true, "My Help", "/usr/share/doc/my.html"},
      {",starts with a comma", false, "", ""},
      {"no comma at all", false, "", ""},
      {"A,", true, "A", ""},
      {"A,b,c", true, "A", "b,c"},
  };
  for (const Case& c : cases) {
    // The first comma splits the value, so "A,b,c" gives the text "A" and the file "b,c". The text
    // must not be empty, while the file may be.
    const std::optional<AddHelpItem> item = ParseAddHelp(c.value);
    // This must be an ASSERT with the value in its message, so that a wrong result ends the test
    // at the case that caused it.
    ASSERT_EQ(item.has_value(), c.item) << c.value;
    if (item) {
      EXPECT_EQ(item->text, c.text);
      EXPECT_EQ(item->file, c.file);
    }
  }
}

using TesselServices = TesselPc;

// The alias gives these tests a suite name of their own while they use the same fixture and files
// as TesselPc.
TEST_F(TesselServices, TheFileOperationsReachTheViewThroughItsServices) {
  CTesselView& view = MakeView();
  view.RefreshPane(Side::Pc);
  // The calls go through the interface that the file operations use, while the checks also look at
  // the view itself to see that both share one state.
  ViewServices& services = view;
  services.SetTreeMode(Side::Pc, true);
  EXPECT_TRUE(services.PaneOf(Side::Pc).InTreeMode());
  EXPECT_TRUE(view.Form().pc.treeShown);
  EXPECT_EQ(services.PaneOf(Side::Pc).controls.tree.Count(), 3);
  const std::filesystem::path cacheFile = TreeCachePath(Side::Pc, 'C', cache_.path());
  // The file is removed first, so its return after SaveTreeCache proves that the tree in memory
  // was written out.
  services.RemoveTreeCache(Side::Pc);
  EXPECT_FALSE(std::filesystem::exists(cacheFile));
  services.SaveTreeCache(Side::Pc);
  EXPECT_TRUE(std::filesystem::exists(cacheFile));
  services.SetTreeMode(Side::Pc, false);
  EXPECT_FALSE(services.PaneOf(Side::Pc).InTreeMode());
  // Back in file mode, the box must have one line for each entry of the pane's file list, since
  // lines are used as positions in it.
  EXPECT_EQ(services.PaneOf(Side::Pc).controls.files.Count(), static_cast<int>(services.PaneOf(Side::Pc).files.size()));
  EXPECT_TRUE(services.ChangeDirAndShow(Side::Pc, "C:\\DOCS"));
  EXPECT_EQ(services.PaneOf(Side::Pc).path, "C:\\DOCS");
  // Without a connection the palmtop side neither changes nor becomes active.
  EXPECT_FALSE(services.ChangeDirAndShow(Side::Palmtop, "C:\\"));
  services.SetActiveSide(Side::Palmtop);
  EXPECT_EQ(services.ActiveSide(), Side::Pc);
  // The request is ignored without a connection, so the pane must not be left in tree mode.
  services.SetTreeMode(Side::Palmtop, true);
  EXPECT_FALSE(services.PaneOf(Side::Palmtop).InTreeMode());
  // A box keeps the active side.
  boxes_.Clear();
  // The answer is queued before the box appears, and ShowBox must hand back that same button.
  boxes_.Answer(IDNO);
  EXPECT_EQ(services.ShowBox("Sure?", IDS_CONFIRMATION, MB_YESNO), IDNO);
  ASSERT_EQ(boxes_.Count(), 1u);
  // The caption is passed as a resource number and must arrive as its text.
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Confirmation");
}

}  // namespace
}  // namespace vd
