// The PC side on real folders: reading a directory into a file list, changing
// directories, and the drive scan with its descent rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/drivemap.h"
#include "platform/scripted_host.h"
#include "support/child_process.h"
#include "view/drivescan.h"
#include "view/filelist.h"
#include "view/names.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::Names;
using test::TempDir;
using test::WriteFile;

// Drive C: is a temporary folder for the life of the fixture.
class PcDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    DriveMap map;
    map.Set('C', root_.path());
    SetPcDriveMap(map);
  }
  void TearDown() override { SetPcDriveMap(DriveMap::FromSettings()); }
  void File(const std::string& rel, size_t size = 0) { WriteFile(root_ / rel, std::string(size, 'x')); }
  void Dir(const std::string& rel) { fs::create_directories(root_ / rel); }
  TempDir root_;
};

using ReadPcFileListTest = PcDrive;

TEST_F(ReadPcFileListTest, RootHasNoParentEntry) {
  File("README", 10);
  File("LETTER.TXT", 100);
  File(".hidden", 1000);
  Dir("DATA");
  FileList list;
  const ListSummary summary = ReadPcFileList(list, "C:\\", "*.*");
  SortFileList(list, kSortName);
  EXPECT_EQ(Names(list), "DATA\\ LETTER.TXT README");
  EXPECT_EQ(summary.files, 2);
  EXPECT_EQ(summary.bytes, 110);
  EXPECT_EQ(summary.Text(), "2 file(s), 110 Bytes");
}

TEST_F(ReadPcFileListTest, SubdirectoryFilterAndParentEntry) {
  File("DOS/README", 10);
  File("DOS/LETTER.TXT", 100);
  File("DOS/NOTES.TXT", 5);
  Dir("DOS/DATA");
  FileList list;
  const ListSummary summary = ReadPcFileList(list, "C:\\DOS", "*.TXT");
  SortFileList(list, kSortName);
  // Directories ignore the filter; README has no extension.
  EXPECT_EQ(Names(list), "..\\ DATA\\ LETTER.TXT NOTES.TXT");
  EXPECT_EQ(summary.Text(), "2 file(s), 105 Bytes");
  const FileEntry& parent = list.front();
  EXPECT_EQ(parent.size, -1);
  EXPECT_EQ(FormatEntryLine(parent, "%d.%m.%y %H:%M "), "        ..   <DIR>     ");
  EXPECT_EQ(DosGetCurDir(), "C:\\DOS");  // the directory was made current
}

TEST_F(ReadPcFileListTest, MissingDirectoryListsOnlyTheParent) {
  File("A.TXT", 1);
  FileList list{FileEntry("OLD", std::time_t{0}, 1, 0)};
  const ListSummary summary = ReadPcFileList(list, "C:\\GONE", "*.*");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(EntryFileName(list[0]), "..");
  EXPECT_EQ(list[0].time, 0);
  EXPECT_EQ(list[0].attribute, 0x10);
  EXPECT_EQ(summary.Text(), "0 file(s), 0 Bytes");
}

using ChangePcDirTest = PcDrive;

TEST_F(ChangePcDirTest, AbsoluteRelativeAndFailed) {
  Dir("DOS/SUB");
  EXPECT_EQ(ChangePcDir("C:\\DOS"), 0);
  EXPECT_EQ(DosGetCurDir(), "C:\\DOS");
  EXPECT_EQ(ChangePcDir("SUB"), 0);
  EXPECT_EQ(DosGetCurDir(), "C:\\DOS\\SUB");
  EXPECT_EQ(ChangePcDir(".."), 0);
  EXPECT_EQ(DosGetCurDir(), "C:\\DOS");
  EXPECT_EQ(ChangePcDir("\\"), 0);
  EXPECT_EQ(DosGetCurDir(), "C:\\");
  EXPECT_EQ(ChangePcDir("NONE"), -1);
  EXPECT_EQ(ChangePcDir("C:\\NONE"), -1);
  EXPECT_EQ(DosGetCurDir(), "C:\\");
  EXPECT_EQ(ChangePcDir("Q:\\"), -1);  // an unmapped drive
  EXPECT_EQ(DosCurrentDrive(), 'C');
}

// ---- drive scan ----

class PcScan : public PcDrive {
 protected:
  // Runs a scan of drive C:'s root under the scripted host.
  int Scan(DriveScanDialog& dialog) {
    ScopedEventHost scoped(host_);
    dialog.SetSide(Side::Pc);
    return dialog.Run();
  }
  // The order in which the PC listing returns the subdirectories of a folder.
  std::vector<std::string> Listed(const std::string& dosDir) {
    std::vector<std::string> names;
    DosFind find;
    FindData d;
    for (int r = find.First(JoinPath(dosDir, "*.*"), 0x10, d); r == 0; r = find.Next(d))
      if ((d.attrib & 0x10) && d.name[0] != '.') names.push_back(d.name);
    return names;
  }
  ScriptedEventHost host_;
  PlainScanWindow window_;
  DriveScanDialog* lastDialog_ = nullptr;
};

TEST_F(PcScan, RootInListingOrderBelowReversed) {
  for (const std::string& d : test::kScanSample) Dir(d);
  File("A/FILE.TXT");
  Dir(".git/objects");  // hidden: never listed
  DriveScanDialog dialog(&window_);
  EXPECT_EQ(Scan(dialog), DriveScanDialog::kCompleted);

  const std::vector<std::string> root = Listed("C:\\"), a = Listed("C:\\A");
  ASSERT_EQ(root.size(), 3u);
  ASSERT_EQ(a.size(), 3u);
  // Pre-order; the root's directories as listed, A's in the reverse of its listing.
  EXPECT_EQ(Names(dialog.Tree()), test::ScannedSample(root, a));
  for (const CDirName& n : dialog.Tree()) {
    EXPECT_EQ(n.shown, 1);
    EXPECT_EQ(n.attribute & 0x10, 0x10);
    EXPECT_TRUE(n.time);
  }
  EXPECT_TRUE(dialog.Collection().empty());
  EXPECT_GT(host_.Pumps(), 0u);       // messages were dispatched between entries
  EXPECT_FALSE(window_.IsVisible());  // closed at the end
}

TEST_F(PcScan, DriveWithoutSubdirectoriesGivesAnEmptyTree) {
  File("ONLY.TXT");
  DriveScanDialog dialog(&window_);
  EXPECT_EQ(Scan(dialog), DriveScanDialog::kCompleted);
  EXPECT_TRUE(dialog.Tree().empty());
  DriveScanDialog missing(&window_);
  missing.SetStartPath("C:\\NOWHERE");
  EXPECT_EQ(Scan(missing), DriveScanDialog::kCompleted);
  EXPECT_TRUE(missing.Tree().empty());
}

TEST_F(PcScan, DirectoryThatCannotBeEnteredIsDropped) {
  // Whichever node follows GOES (STAYS or B) is still entered: both have a child.
  for (const char* d : {"A/GOES/UNDER", "A/STAYS/LOW", "B/BELOW"}) Dir(d);
  // GOES vanishes after it was listed and before the scan enters it.
  host_.OnEveryPump([&] {
    for (const CDirName& n : lastDialog_->Tree())
      if (n.name == "GOES" && fs::exists(root_ / "A/GOES")) fs::remove_all(root_ / "A/GOES");
  });
  DriveScanDialog dialog(&window_);
  lastDialog_ = &dialog;
  EXPECT_EQ(Scan(dialog), DriveScanDialog::kCompleted);
  std::vector<std::string> names;
  for (const CDirName& n : dialog.Tree()) names.push_back(n.name);
  EXPECT_EQ(std::count(names.begin(), names.end(), "GOES"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "STAYS"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "B"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "LOW"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "BELOW"), 1);
  EXPECT_EQ(names.size(), 5u);
}

TEST_F(PcScan, CancelKeepsWhatWasFound) {
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 5; ++k) Dir("D" + std::to_string(i) + "/S" + std::to_string(k));
  DriveScanDialog dialog(&window_);
  host_.OnPump(8, [&] { dialog.Cancel(); });
  EXPECT_EQ(Scan(dialog), DriveScanDialog::kStopped);
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_GE(dialog.Tree().size(), 5u);   // the root's directories at least
  EXPECT_LT(dialog.Tree().size(), 30u);  // not the whole drive
}

TEST_F(PcScan, CollectMatchingFilesWithAndWithoutSubdirectories) {
  File("TOP.TXT");
  File("TOP.BAS");
  File("SUB/IN.TXT");
  File("SUB/DEEP/LOW.TXT");
  DriveScanDialog flat(&window_);
  flat.SetPattern("*.TXT");
  flat.SetCollect(true);
  EXPECT_EQ(Scan(flat), DriveScanDialog::kCompleted);
  ASSERT_EQ(flat.Collection().size(), 1u);
  EXPECT_EQ(flat.Collection()[0].name, "C:\\TOP.TXT");
  EXPECT_EQ(flat.Collection()[0].level, 0);
  EXPECT_EQ(flat.CollectedBytes(), 11u);

  DriveScanDialog deep(&window_);
  deep.SetStartPath("C:\\");
  deep.SetPattern("*.TXT");
  deep.SetCollect(true);
  deep.SetRecurse(true);
  EXPECT_EQ(Scan(deep), DriveScanDialog::kCompleted);
  std::vector<std::string> paths;
  for (const CDirName& n : deep.Collection()) paths.push_back(n.name);
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\TOP.TXT", "C:\\SUB\\IN.TXT", "C:\\SUB\\DEEP\\LOW.TXT"}));
}

TEST_F(PcScan, SearchWithoutSubdirectoriesStaysInItsFolder) {
  // The start folder has no hit of its own: the files below it are still not searched.
  File("TOP.BAS");
  File("SUB/IN.TXT");
  File("SUB/DEEP/LOW.TXT");
  DriveScanDialog dialog(&window_);
  dialog.SetStartPath("C:\\");
  dialog.SetPattern("*.TXT");
  dialog.SetCollect(true);
  EXPECT_EQ(Scan(dialog), DriveScanDialog::kCompleted);
  EXPECT_TRUE(dialog.Collection().empty());
  EXPECT_EQ(dialog.CollectedBytes(), 0u);
  EXPECT_EQ(Names(dialog.Tree()), "SUB:1");  // the start folder's own subdirectory only
  EXPECT_EQ(DosGetCurDir(), "C:\\");         // the scan never went down
}

TEST_F(PcScan, CollectionEndsPast64000Bytes) {
  // 60 folders of 20 files whose paths are 64 bytes each: 76800 bytes in all.
  for (int d = 0; d < 60; ++d)
    for (int f = 0; f < 20; ++f) {
      char rel[80];
      std::snprintf(rel, sizeof rel, "DIR%02d/%s%02d.TXT", d, std::string(48, 'N').c_str(), f);
      File(rel);
    }
  DriveScanDialog dialog(&window_);
  dialog.SetPattern("*.*");
  dialog.SetCollect(true);
  dialog.SetRecurse(true);
  EXPECT_EQ(Scan(dialog), DriveScanDialog::kCompleted);
  EXPECT_GT(dialog.CollectedBytes(), kCollectLimit);
  EXPECT_LE(dialog.CollectedBytes(), kCollectLimit + 64);
  EXPECT_EQ(dialog.Collection().size(), dialog.CollectedBytes() / 64);
}

}  // namespace
}  // namespace vd
