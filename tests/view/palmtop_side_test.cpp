// The palmtop side against the real emulator on a pseudo-terminal: the file list and the
// drive scan through the adapter.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "palmtop/hplink_fixture.h"
#include "platform/msgbox.h"
#include "platform/scripted_host.h"
#include "platform/window.h"
#include "view/drive.h"
#include "view/drivescan.h"
#include "view/filelist.h"
#include "view/names.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::Names;
using test::WriteFile;

// The emulator serving a temporary folder as drive C:, connected on COM1 at 57600 bit/s.
class PalmtopSide : public test::HPLinkTest {
 protected:
  void Connect() {
    link->SetPort(MakePortAndSpeed(1, 57600));
    ConnectToPalmtop();
    ASSERT_EQ(link->SelectDrive(3), 0);
  }
  // The subdirectories of a palmtop directory in the order the listing returns them.
  std::vector<std::string> Listed(const char* dir) {
    std::vector<std::string> names;
    EXPECT_EQ(link->ChangeDir(dir), 0);
    if (link->FindFirst() != 0) return names;
    HPDirEntry e{};
    while (link->FindNext(e) == 0)
      if ((e.attribute & 0x10) && e.name[0] != '.') names.push_back(e.name);
    link->FindClose();
    return names;
  }
  void Dir(const std::string& rel) { fs::create_directories(palmtop / rel); }
};

TEST_F(PalmtopSide, FileListSkipsDotKeepsParentAndFilters) {
  WriteFile(palmtop / "_DAT/A.TXT", "a");
  WriteFile(palmtop / "_DAT/B.TXT", "bb");
  WriteFile(palmtop / "_DAT/README", "ccc");
  Dir("_DAT/SUB");
  Connect();
  ASSERT_EQ(link->ChangeDir("C:\\_DAT"), 0);
  FileList list;
  const ListSummary summary = ReadPalmtopFileList(*link, list, "*.TXT");
  SortFileList(list, kSortName);
  EXPECT_EQ(Names(list), "..\\ SUB\\ A.TXT B.TXT");
  EXPECT_EQ(summary.Text(), "2 file(s), 3 Bytes");
  EXPECT_NE(list[0].size, -1);  // ".." as the palmtop reports it
  EXPECT_EQ(boxes.Count(), 0u);

  ASSERT_EQ(link->ChangeDir("C:\\_DAT\\SUB"), 0);
  const ListSummary empty = ReadPalmtopFileList(*link, list, "*.*");
  EXPECT_EQ(Names(list), "..\\");
  EXPECT_EQ(empty.Text(), "0 file(s), 0 Bytes");
}

TEST_F(PalmtopSide, TimesAreTakenAsStandardTime) {
  // Central European time with summer time: a file written at 12:00 summer time (10:00
  // UTC) is shown by the palmtop as 12:00, which is taken as 12:00 standard time.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  WriteFile(palmtop / "SUMMER.TXT", "s");
  const std::time_t written = 804592800;  // 1 July 1995 10:00:00 UTC
  const utimbuf times{written, written};
  ASSERT_EQ(::utime((palmtop / "SUMMER.TXT").c_str(), &times), 0);
  Connect();
  ASSERT_EQ(link->ChangeDir("C:\\"), 0);
  FileList list;
  ReadPalmtopFileList(*link, list, "*.*");
  const auto it = std::find_if(list.begin(), list.end(), [](const FileEntry& e) { return e.name == "SUMMER"; });
  ASSERT_NE(it, list.end());
  EXPECT_EQ(it->time, written + 3600);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(PalmtopSide, ScanRootInListingOrderBelowReversed) {
  for (const std::string& d : test::kScanSample) Dir(d);
  WriteFile(palmtop / "A/FILE.TXT", "f");
  Connect();
  const std::vector<std::string> root = Listed("C:\\"), a = Listed("C:\\A");
  ASSERT_EQ(root.size(), 3u);
  ASSERT_EQ(a.size(), 3u);
  ScriptedEventHost host;
  ScopedEventHost scoped(host);
  PlainScanWindow window;
  PalmtopDrive drive(*link);
  DriveScanDialog dialog(&window, &drive);
  dialog.SetSide(Side::Palmtop);
  EXPECT_EQ(dialog.Run(), DriveScanDialog::kCompleted);
  EXPECT_EQ(Names(dialog.Tree()), test::ScannedSample(root, a));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(PalmtopSide, FailedChangeStopsTheScanAndKeepsThePartialTree) {
  for (const char* d : {"A/GOES/UNDER", "A/STAYS/LOW", "B/C"}) Dir(d);
  Connect();
  ScriptedEventHost host;
  ScopedEventHost scoped(host);
  PlainScanWindow window;
  PalmtopDrive drive(*link);
  DriveScanDialog dialog(&window, &drive);
  dialog.SetSide(Side::Palmtop);
  // GOES vanishes after it was listed and before the scan changes into it.
  host.OnEveryPump([&] {
    for (const CDirName& n : dialog.Tree())
      if (n.name == "GOES" && fs::exists(palmtop / "A/GOES")) fs::remove_all(palmtop / "A/GOES");
  });
  EXPECT_EQ(dialog.Run(), DriveScanDialog::kStopped);
  EXPECT_TRUE(dialog.Cancelled());
  std::vector<std::string> names;
  for (const CDirName& n : dialog.Tree()) names.push_back(n.name);
  EXPECT_NE(std::find(names.begin(), names.end(), "GOES"), names.end());  // not removed
  EXPECT_EQ(std::find(names.begin(), names.end(), "UNDER"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "B"), names.end());  // listed before
  EXPECT_EQ(std::find(names.begin(), names.end(), "C"), names.end());  // never reached
  EXPECT_GE(boxes.Count(), 1u);                                        // the adapter reported the failed change
}

TEST_F(PalmtopSide, SearchCollectsFullPaths) {
  WriteFile(palmtop / "TOP.TXT", "t");
  WriteFile(palmtop / "TOP.BAS", "b");
  WriteFile(palmtop / "SUB/IN.TXT", "i");
  WriteFile(palmtop / "SUB/DEEP/LOW.TXT", "l");
  WriteFile(palmtop / "OTHER/LAST.TXT", "o");  // reached after leaving SUB\DEEP
  Connect();
  ScriptedEventHost host;
  ScopedEventHost scoped(host);
  PalmtopDrive drive(*link);
  DriveScanDialog dialog(nullptr, &drive);
  dialog.SetSide(Side::Palmtop);
  dialog.SetStartPath("C:\\");
  dialog.SetPattern("*.TXT");
  dialog.SetCollect(true);
  dialog.SetRecurse(true);
  EXPECT_EQ(dialog.Run(), DriveScanDialog::kCompleted);
  std::vector<std::string> paths;
  for (const CDirName& n : dialog.Collection()) paths.push_back(n.name);
  // In the order the directories are visited: the root's as listed.
  const std::vector<std::string> root = Listed("C:\\");
  ASSERT_EQ(root.size(), 2u);
  std::vector<std::string> expected{"C:\\TOP.TXT"};
  for (const std::string& dir : root) {
    if (dir == "SUB") expected.insert(expected.end(), {"C:\\SUB\\IN.TXT", "C:\\SUB\\DEEP\\LOW.TXT"});
    if (dir == "OTHER") expected.push_back("C:\\OTHER\\LAST.TXT");
  }
  EXPECT_EQ(paths, expected);
  EXPECT_EQ(dialog.CollectedBytes(), 11u + 14u + 20u + 18u);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(PalmtopSide, SearchPast64000BytesInTheStartFolderStillDescendsOnce) {
  // Paths of 66 characters (67 bytes each): the 956th file of the start folder passes
  // 64000 bytes and ends its listing; the descent then stops at its first hit.
  const std::string start = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF";
  const std::string host = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/";
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TXT", i);
    WriteFile(palmtop / (host + name), "");
  }
  WriteFile(palmtop / (host + "A/X1.TXT"), "");  // "A" is listed before the files
  WriteFile(palmtop / (host + "A/X2.TXT"), "");
  Connect();
  ScriptedEventHost events;
  ScopedEventHost scoped(events);
  PalmtopDrive drive(*link);
  DriveScanDialog dialog(nullptr, &drive);
  dialog.SetSide(Side::Palmtop);
  dialog.SetStartPath(start);
  dialog.SetPattern("*.TXT");
  dialog.SetCollect(true);
  dialog.SetRecurse(true);
  EXPECT_EQ(dialog.Run(), DriveScanDialog::kCompleted);
  const DirTree& found = dialog.Collection();
  ASSERT_EQ(found.size(), 957u);
  EXPECT_EQ(found[955].name, start + "\\F0955.TXT");
  EXPECT_EQ(found[956].name, start + "\\A\\X1.TXT");
  EXPECT_EQ(dialog.CollectedBytes(), 956u * 67u + 66u);
  EXPECT_EQ(Names(dialog.Tree()), "A:1");
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
}  // namespace vd
