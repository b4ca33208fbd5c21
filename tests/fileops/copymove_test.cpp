// Copy and Move with the subdirectory walk, and Delete, against the emulator and real
// folders.
#include "fileops/dropcopy.h"
#include "fileops/fileoperations.h"
#include "fileops_fixture.h"
#include "resources/ids.h"

namespace vd::test {
namespace {

// Counts the windows the batches created and presses Cancel once a transfer of the named
// file has moved bytes.
class CancellingWindow : public PlainCopyProgressWindow {
 public:
  int created = 0;
  std::string cancelAt;                         // the "File" value at which Cancel is pressed; empty: never
  std::vector<std::int32_t> totalsAtFirstFile;  // "Total" bytes as each run's first file starts
  bool runStarted_ = false;
  bool Create() override {
    ++created;
    return true;
  }
  void Update(const CCopyProgressDlg& d, Change what) override {
    if (what == Change::kDialog && d.CancelEnabled()) runStarted_ = true;
    if (what == Change::kFile && runStarted_) {
      totalsAtFirstFile.push_back(d.TotalBytes());
      runStarted_ = false;
    }
    if (what == Change::kProgress && !cancelAt.empty() && d.FileText() == cancelAt && d.CancelEnabled() &&
        d.TotalBytes() > 0)
      RequestCancel();
  }
};

class CopyMoveTest : public FileOpsFixture {
 protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    dialogs_.progress = &window;
    ops = std::make_unique<FileOperations>(*view_);
  }
  void TearDown() override {
    ops.reset();
    FileOpsFixture::TearDown();
  }
  // A three-level branch TREE under `root`, with names the palmtop takes.
  static void MakeBranch(const fs::path& root) {
    WriteText(root / "TREE" / "A.TXT", "a in tree");
    WriteText(root / "TREE" / "L2" / "B.TXT", std::string(5000, 'b'));
    WriteText(root / "TREE" / "L2" / "L3" / "C.BIN", std::string(3000, 'c'));
    WriteText(root / "TREE" / "L2B" / "D.TXT", "d");
    fs::create_directories(root / "TREE" / "L2" / "L3" / "EMPTY");
  }
  // The destination already holds part of the branch.
  static void MakeExisting(const fs::path& root) {
    WriteText(root / "TREE" / "OLD.TXT", "old one");
    WriteText(root / "TREE" / "L2" / "KEEP.TXT", "kept");
  }
  void Activate(Side side, const std::vector<std::string>& names) {
    view_->SetActiveSide(side);
    ASSERT_TRUE(view_->Select(side, names));
  }

  CancellingWindow window;
  std::unique_ptr<FileOperations> ops;
};

TEST_F(CopyMoveTest, CopiesAThreeLevelBranchByteExactIntoAnExistingDestinationBothWays) {
  for (const Side source : {Side::Pc, Side::Palmtop}) {
    SCOPED_TRACE(source == Side::Pc ? "PC to palmtop" : "palmtop to PC");
    const fs::path from = source == Side::Pc ? pc_.path() : palmtop_.path();
    const fs::path to = source == Side::Pc ? palmtop_.path() : pc_.path();
    fs::remove_all(from / "TREE");
    fs::remove_all(to / "TREE");
    MakeBranch(from);
    MakeExisting(to);
    if (!link_->IsConnected())
      Connect();
    else
      Reread();
    app_.Confirmation = 0;
    Activate(source, {"TREE"});
    const auto sourceFiles = Contents(from / "TREE");
    ops->OnCopy();
    auto expected = sourceFiles;
    expected["OLD.TXT"] = "old one";
    expected["L2/KEEP.TXT"] = "kept";
    EXPECT_TRUE(Contents(to / "TREE") == expected);
    EXPECT_EQ(Directories(to / "TREE"), (std::vector<std::string>{"L2", "L2/L3", "L2/L3/EMPTY", "L2B"}));
    // The source is untouched, the panes are back where they were.
    EXPECT_TRUE(Contents(from / "TREE") == sourceFiles);
    EXPECT_EQ(view_->CurrentPath(Side::Pc), "C:\\");
    EXPECT_EQ(view_->CurrentPath(Side::Palmtop), "C:\\");
    EXPECT_EQ(view_->FileBox(source).SelectedCount(), 0);
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_TRUE(dialogs_.namesShown.empty());
    EXPECT_EQ(app_.IncSubDirs, 1);
    // One run per directory holding files, each counting "Total" from 0.
    EXPECT_EQ(window.totalsAtFirstFile, std::vector<std::int32_t>(4, 0));
    window.totalsAtFirstFile.clear();
  }
}

TEST_F(CopyMoveTest, MoveRemovesTheSourceBranch) {
  for (const Side source : {Side::Pc, Side::Palmtop}) {
    SCOPED_TRACE(source == Side::Pc ? "PC to palmtop" : "palmtop to PC");
    const fs::path from = source == Side::Pc ? pc_.path() : palmtop_.path();
    const fs::path to = source == Side::Pc ? palmtop_.path() : pc_.path();
    fs::remove_all(to / "TREE");
    MakeBranch(from);
    WriteText(from / "LOOSE.TXT", "loose");
    if (!link_->IsConnected())
      Connect();
    else
      Reread();
    app_.Confirmation = 0;
    Activate(source, {"TREE", "LOOSE.TXT"});
    const auto moved = Contents(from / "TREE");
    boxes_.Clear();
    ops->OnMove();
    ASSERT_GE(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "Delete moved file(s) from source directory?");
    EXPECT_EQ(boxes_.Boxes()[0].flags & MB_TYPEMASK, MB_OKCANCEL);
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_FALSE(fs::exists(from / "TREE"));
    EXPECT_FALSE(fs::exists(from / "LOOSE.TXT"));
    EXPECT_TRUE(Contents(to / "TREE") == moved);
    EXPECT_EQ(ReadText(to / "LOOSE.TXT"), "loose");
    EXPECT_EQ(ops->Context().bQuiet, 0);
    fs::remove(to / "LOOSE.TXT");
  }
}

// A file of a moved directory that did not travel (overwrite declined) stays with its
// directory; everything else of the branch goes.
TEST_F(CopyMoveTest, DeclinedOverwriteInsideAMovedDirectoryKeepsTheSource) {
  MakeBranch(pc_.path());
  WriteText(palmtop_ / "TREE" / "L2" / "B.TXT", "the palmtop's own B");
  Connect();
  app_.Confirmation = 1;
  Activate(Side::Pc, {"TREE"});
  // OK to the move, No to overwriting, Yes to deleting a source.
  MessageBoxHandler handler = [&](HWND, const std::string& text, const std::string&, unsigned) {
    if (text.rfind("Delete moved", 0) == 0) return IDOK;
    return text.rfind("File ", 0) == 0 ? IDNO : IDYES;
  };
  SetMessageBoxHandler(handler);
  ops->OnMove();
  SetMessageBoxHandler({});
  EXPECT_EQ(ReadText(palmtop_ / "TREE" / "L2" / "B.TXT"), "the palmtop's own B");
  EXPECT_EQ(ReadText(pc_ / "TREE" / "L2" / "B.TXT"), std::string(5000, 'b'));
  EXPECT_EQ(Contents(pc_ / "TREE").size(), 1u);
  EXPECT_EQ(Directories(pc_ / "TREE"), std::vector<std::string>{"L2"});
  EXPECT_EQ(ReadText(palmtop_ / "TREE" / "L2" / "L3" / "C.BIN"), std::string(3000, 'c'));
  // The declined file is listed under its palmtop path.
  ASSERT_EQ(dialogs_.namesShown.size(), 1u);
  EXPECT_EQ(dialogs_.namesShown[0].lines, std::vector<std::string>{"C:\\TREE\\L2\\B.TXT"});
  EXPECT_EQ(dialogs_.namesShown[0].caption, "List of files not copied");
  EXPECT_TRUE(dialogs_.namesShown[0].hideCancel);
}

TEST_F(CopyMoveTest, NotCopiedListAfterACancelledMoveButNotAfterACancelledCopy) {
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "Move" : "Copy");
    dialogs_.namesShown.clear();
    WriteText(pc_ / "A.TXT", "new a");
    WriteText(pc_ / "BIG.BIN", std::string(40000, 'z'));
    WriteText(palmtop_ / "A.TXT", "old a");
    if (!link_->IsConnected())
      Connect();
    else
      Reread();
    app_.Confirmation = 1;
    Activate(Side::Pc, {"A.TXT", "BIG.BIN"});
    if (move) boxes_.Answer(IDOK);
    boxes_.Answer(IDNO);  // keep the palmtop's A.TXT
    window.cancelAt = "BIG.BIN";
    move ? ops->OnMove() : ops->OnCopy();
    window.cancelAt.clear();
    EXPECT_EQ(ReadText(palmtop_ / "A.TXT"), "old a");
    EXPECT_FALSE(fs::exists(palmtop_ / "BIG.BIN"));
    EXPECT_TRUE(fs::exists(pc_ / "BIG.BIN"));
    EXPECT_TRUE(ops->Context().NotCopied.empty());
    if (move) {
      ASSERT_EQ(dialogs_.namesShown.size(), 1u);
      EXPECT_EQ(dialogs_.namesShown[0].lines, std::vector<std::string>{"C:\\A.TXT"});
    } else {
      EXPECT_TRUE(dialogs_.namesShown.empty());
    }
  }
}

// Files dropped by another program whose names have no 8.3 form are copied under their
// short names, as Copy sends them.
TEST_F(CopyMoveTest, DroppedFilesWithLongNamesTravelUnderTheirShortNames) {
  WriteText(pc_ / "long-name.txt", "long");
  WriteText(pc_ / "my letter.txt", "letter");
  Connect();
  app_.Confirmation = 1;
  CopyDroppedFiles(*ops, *view_, {(pc_ / "long-name.txt").string(), (pc_ / "my letter.txt").string()});
  EXPECT_EQ(Contents(palmtop_.path()),
            (std::map<std::string, std::string>{{"LONG-NAM.TXT", "long"}, {"MYLETTER.TXT", "letter"}}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_TRUE(dialogs_.namesShown.empty());
}

// A cancel in the copy of the first dropped folder ends the whole drop: the next folder is
// not copied and nothing is listed, not even the name that has no palmtop form.
TEST_F(CopyMoveTest, ACancelledDropCopiesNoFurtherFolderAndListsNothing) {
  WriteText(pc_ / "D1" / "BIG.BIN", std::string(40000, 'z'));
  WriteText(pc_ / "D2" / "B.TXT", "b");
  Connect();
  app_.Confirmation = 1;
  window.cancelAt = "BIG.BIN";
  CopyDroppedFiles(*ops, *view_,
                   {(pc_ / "D1" / "BIG.BIN").string(), (pc_ / "D2" / "B.TXT").string(), (pc_ / "D2" / "...").string()});
  EXPECT_EQ(Contents(palmtop_.path()), (std::map<std::string, std::string>{}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_TRUE(dialogs_.namesShown.empty());
}

// A drop from two folders whose first copy stops on a fault (the palmtop refuses a block,
// as with a full drive) shows one list: the file it stopped at, the folder not reached and
// the name without a palmtop form.
TEST_F(CopyMoveTest, ADropStoppedInItsFirstFolderListsEverythingNotCopiedOnce) {
  WriteText(pc_ / "D1" / "BIG.BIN", std::string(40000, 'z'));
  WriteText(pc_ / "D2" / "B.TXT", "b");
  Connect({"--fault", "t21#2:status"});
  app_.Confirmation = 1;
  CopyDroppedFiles(*ops, *view_,
                   {(pc_ / "D1" / "BIG.BIN").string(), (pc_ / "D2" / "B.TXT").string(), (pc_ / "D2" / "...").string()});
  EXPECT_FALSE(fs::exists(palmtop_ / "B.TXT"));
  ASSERT_EQ(dialogs_.namesShown.size(), 1u) << ::testing::PrintToString(BoxTexts());
  std::vector<std::string> lines = dialogs_.namesShown[0].lines;
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{(pc_ / "D2" / "...").string(), (pc_ / "D2" / "B.TXT").string(),
                                             "C:\\D1\\BIG.BIN"}));
}

// A walk whose folder listing breaks off (the palmtop refuses a find-next) stops and says
// so; it never copies a folder as if its partial listing were all of it.
TEST_F(CopyMoveTest, AWalkWhoseListingBreaksOffStopsAndSaysSo) {
  MakeBranch(palmtop_.path());
  Connect();
  // The find-nexts up to here; the fault hits the second one of the walk's scan.
  int before = 0;
  for (const vdtest::LoggedFrame& f : emulator_->Frames()) before += f.type == 9;
  link_->Disconnect();
  Connect({"--fault", "t9#" + std::to_string(before + 2) + ":status=5"});
  app_.Confirmation = 0;
  Activate(Side::Palmtop, {"TREE"});
  ops->OnCopy();
  ASSERT_EQ(boxes_.Count(), 1u);
  const std::string text = boxes_.Boxes()[0].text;
  EXPECT_EQ(text.rfind("The listing of C:\\TREE was broken off (", 0), 0u) << text;
  EXPECT_EQ(Directories(pc_.path()), std::vector<std::string>{});
}

// A walk stopped by a broken-off listing lists the folders it never reached, one line each,
// after the files of the batches it did run: the walk's scan of a branch and a folder's own
// listing in the walk both break off.
TEST_F(CopyMoveTest, AWalkStoppedByABrokenOffListingListsTheFoldersNotReached) {
  MakeBranch(palmtop_.path());
  WriteText(palmtop_ / "ZED" / "Z.TXT", "z");
  const auto copyBoth = [this] {
    Activate(Side::Palmtop, {"TREE", "ZED"});
    ops->OnCopy();
  };
  // A clean copy first: the number of find-nexts up to the n-th listing of each folder.
  Connect();
  app_.Confirmation = 0;
  copyBoth();
  ASSERT_TRUE(dialogs_.namesShown.empty());
  const auto findNextAfter = [frames = emulator_->Frames()](const std::string& pattern, int occurrence) {
    int findNexts = 0;
    for (const vdtest::LoggedFrame& f : frames) {
      findNexts += f.type == 9;
      const std::string raw(f.raw.begin(), f.raw.end());
      if (f.type == 18 && raw.find(pattern) != std::string::npos && --occurrence == 0) return findNexts + 2;
    }
    return -1;
  };
  struct Case {
    const char* what;
    const char* listing;
    int occurrence;
    std::vector<std::string> notCopied;
    std::map<std::string, std::string> copied;
  };
  const Case cases[] = {
      {"the scan of TREE", "C:\\TREE\\*.*", 1, {"C:\\TREE", "C:\\ZED"}, {}},
      {"the listing of TREE\\L2 in the walk",
       "C:\\TREE\\L2\\*.*",
       2,
       {"C:\\TREE\\L2", "C:\\TREE\\L2\\L3", "C:\\TREE\\L2\\L3\\EMPTY", "C:\\TREE\\L2B", "C:\\ZED"},
       {{"TREE/A.TXT", "a in tree"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int fault = findNextAfter(c.listing, c.occurrence);
    ASSERT_GT(fault, 0);
    fs::remove_all(pc_ / "TREE");
    fs::remove_all(pc_ / "ZED");
    link_->Disconnect();
    Connect({"--fault", "t9#" + std::to_string(fault) + ":status=5"});
    dialogs_.namesShown.clear();
    const size_t boxesBefore = boxes_.Count();
    copyBoth();
    // The broken-off listing, said once.
    EXPECT_EQ(boxes_.Count(), boxesBefore + 1) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Contents(pc_.path()), c.copied);
    ASSERT_EQ(dialogs_.namesShown.size(), 1u);
    EXPECT_EQ(dialogs_.namesShown[0].lines, c.notCopied);
  }
}

TEST_F(CopyMoveTest, DirectoriesOnlyWithoutSubdirectoriesTransferNothing) {
  MakeBranch(pc_.path());
  Connect();
  app_.IncSubDirs = 0;
  Activate(Side::Pc, {"TREE"});
  ops->OnCopy();
  EXPECT_EQ(window.created, 0);
  EXPECT_FALSE(fs::exists(palmtop_ / "TREE"));
  Activate(Side::Pc, {"TREE"});
  boxes_.Answer(IDOK);
  ops->OnMove();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Delete moved file(s) from source directory?"});
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Confirmation");
  EXPECT_EQ(boxes_.Boxes()[0].flags, MB_OKCANCEL | MB_ICONEXCLAMATION);
  EXPECT_EQ(window.created, 0);
  EXPECT_TRUE(fs::exists(pc_ / "TREE" / "A.TXT"));
  EXPECT_FALSE(fs::exists(palmtop_ / "TREE"));
}

TEST_F(CopyMoveTest, CancelOnTheMovesQuestionChangesNothing) {
  WriteText(pc_ / "A.TXT", "a");
  Connect();
  Activate(Side::Pc, {"A.TXT"});
  boxes_.Answer(IDCANCEL);
  ops->OnMove();
  EXPECT_EQ(window.created, 0);
  EXPECT_TRUE(fs::exists(pc_ / "A.TXT"));
  EXPECT_FALSE(fs::exists(palmtop_ / "A.TXT"));
}

TEST_F(CopyMoveTest, CopyFromATreeAtTheDriveRootCopiesTheRoot) {
  WriteText(palmtop_ / "R1.TXT", "r1");
  WriteText(palmtop_ / "SUB" / "R2.TXT", "r2");
  Connect();
  app_.Confirmation = 0;
  view_->SetActiveSide(Side::Palmtop);
  view_->SetTreeMode(Side::Palmtop, true);
  view_->TreeBox(Side::Palmtop).selected = 0;
  ops->OnCopy();
  EXPECT_EQ(ReadText(pc_ / "R1.TXT"), "r1");
  EXPECT_EQ(ReadText(pc_ / "SUB" / "R2.TXT"), "r2");
  EXPECT_TRUE(view_->InTreeMode(Side::Palmtop));
}

// Delete with Confirmation: Cancel at the third of five entries keeps it and everything
// after it; entries confirmed before are gone, a directory answered Yes with its branch.
TEST_F(CopyMoveTest, CancelInTheMiddleOfAFiveEntryDelete) {
  for (const Side side : {Side::Pc, Side::Palmtop}) {
    SCOPED_TRACE(side == Side::Pc ? "PC" : "palmtop");
    const fs::path root = side == Side::Pc ? pc_.path() : palmtop_.path();
    const std::vector<std::string> names = {"TREE", "D1.TXT", "D3.TXT", "D4.TXT", "D5.TXT"};
    for (const std::string& n : names)
      if (n != "TREE") WriteText(root / n, n);
    MakeBranch(root);
    if (!link_->IsConnected())
      Connect();
    else
      Reread();
    app_.Confirmation = 1;
    Activate(side, names);
    // The questions come in list order (sorted by name: the directory first).
    const std::vector<std::string> listed = names;
    boxes_.Clear();
    boxes_.Answer({IDYES, IDYES, IDCANCEL});
    ops->OnDelete();
    // Then the walk empties the branch, asking for each of its four files (Yes).
    ASSERT_EQ(boxes_.Count(), 7u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(boxes_.Boxes()[i].text, "Delete " + listed[i] + " ?");
      EXPECT_EQ(boxes_.Boxes()[i].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
      EXPECT_EQ(boxes_.Boxes()[i].caption, "Confirmation");
    }
    for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(fs::exists(root / listed[i]), i >= 2) << listed[i];
    for (const std::string& n : names) fs::remove_all(root / n);
  }
}

TEST_F(CopyMoveTest, DeleteWithoutConfirmationStillAsksForDirectories) {
  WriteText(pc_ / "F.TXT", "f");
  MakeBranch(pc_.path());
  Connect();
  app_.Confirmation = 0;
  app_.IncSubDirs = 0;
  Activate(Side::Pc, {"F.TXT", "TREE"});
  boxes_.Answer(IDYES);
  ops->OnDelete();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Delete TREE ?"});
  EXPECT_FALSE(fs::exists(pc_ / "F.TXT"));
  // Without the walk the directory stays.
  EXPECT_TRUE(fs::exists(pc_ / "TREE" / "A.TXT"));
}

}  // namespace
}  // namespace vd::test
