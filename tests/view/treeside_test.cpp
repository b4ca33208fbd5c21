// A PC side in tree mode on real folders: scanned once, then read from its cache, with
// the expansion state kept and the current path selected; the scan dialog's window is
// shown through the application.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/mainapp.h"
#include "platform/drivemap.h"
#include "platform/scripted_host.h"
#include "platform/window.h"
#include "support/child_process.h"
#include "view/treeside.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class TreeSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"DOS/SUB/X", "APPS", "C/D"}) fs::create_directories(drive_ / d);
    DriveMap map;
    map.Set('C', drive_.path());
    map.Set('D', drive_.path());  // the same folder under a second letter
    SetPcDriveMap(map);
  }
  void TearDown() override { SetPcDriveMap(DriveMap::FromSettings()); }

  std::string Lines(const TreeSide& side) {
    std::string out;
    for (int line = 1; line < side.list.Count(); ++line)
      out += (line > 1 ? " " : "") + side.tree[side.list.lines[line]].name;
    return out;
  }

  TempDir drive_, cacheFolder_;
  TreeCache cache_{cacheFolder_.path()};
  ScriptedEventHost host_;
  PlainScanWindow window_;
};

TEST_F(TreeSideTest, ScanOnceThenTheCacheKeepsTheExpansion) {
  ScopedEventHost scoped(host_);
  TreeSide first = ReadTreeSide(Side::Pc, "C:\\", cache_, &window_);
  EXPECT_TRUE(first.scanned);
  EXPECT_EQ(first.summary, "6 directories");
  EXPECT_EQ(Lines(first), "APPS C DOS");  // only level 1 after a scan
  EXPECT_EQ(first.list.selected, -1);     // the root path has no node
  const unsigned namesShown = window_.NamesShown();
  EXPECT_GT(namesShown, 0u);

  // Expand All, then leave tree mode (the cache is saved), then come back.
  RunTreeCommand(first.list, first.tree, TreeCommand::kExpandAll);
  cache_.Save(Side::Pc, 'C', first.tree);
  TreeSide second = ReadTreeSide(Side::Pc, "C:\\DOS\\SUB", cache_, &window_);
  EXPECT_FALSE(second.scanned);
  EXPECT_EQ(window_.NamesShown(), namesShown);  // no scan this time
  EXPECT_EQ(Lines(second), "APPS C D DOS SUB X");
  ASSERT_GT(second.list.selected, 0);
  EXPECT_EQ(NodePath(second.list, second.tree, second.list.selected), "\\DOS\\SUB");

  // Drive D: has a cache of its own.
  TreeSide other = ReadTreeSide(Side::Pc, "D:\\", cache_, &window_);
  EXPECT_TRUE(other.scanned);
  EXPECT_EQ(Lines(other), "APPS C DOS");
}

TEST_F(TreeSideTest, SelectingAHiddenPathShowsItsBranch) {
  ScopedEventHost scoped(host_);
  TreeSide side = ReadTreeSide(Side::Pc, "C:\\DOS\\SUB\\X", cache_, &window_);
  EXPECT_EQ(Lines(side), "APPS C DOS SUB X");
  EXPECT_EQ(NodePath(side.list, side.tree, side.list.selected), "\\DOS\\SUB\\X");
  // The cache holds the state as shown.
  const auto cached = cache_.Load(Side::Pc, 'C');
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->size(), side.tree.size());
}

TEST_F(TreeSideTest, EmptyDriveShowsTheRootLineOnly) {
  TempDir empty;
  DriveMap map;
  map.Set('E', empty.path());
  SetPcDriveMap(map);
  ScopedEventHost scoped(host_);
  TreeSide side = ReadTreeSide(Side::Pc, "E:\\", cache_, &window_);
  EXPECT_EQ(side.list.Count(), 1);
  EXPECT_EQ(side.summary, "0 directories");
}

TEST_F(TreeSideTest, ScanWindowIsShownWhileActiveOrAtTheNextIdle) {
  ScopedEventHost scoped(host_);
  CMainApp app;
  app.MainWindow = CreateWindowHandle(PlainProc);
  bool shownBeforeIdle = true, enabledBeforeIdle = false;
  bool shownAfterIdle = false, enabledAfterIdle = true;
  host_.OnPump(1, [&] {
    shownBeforeIdle = window_.IsVisible();
    enabledBeforeIdle = IsWindowEnabled(app.MainWindow);
    app.Active = true;  // the user comes back to the program
    app.OnIdle(0);
    shownAfterIdle = window_.IsVisible();
    enabledAfterIdle = IsWindowEnabled(app.MainWindow);
  });
  app.Active = false;
  ReadTreeSide(Side::Pc, "C:\\", cache_, &window_);
  EXPECT_FALSE(shownBeforeIdle);
  EXPECT_TRUE(enabledBeforeIdle);
  EXPECT_TRUE(shownAfterIdle);
  EXPECT_FALSE(enabledAfterIdle);
  EXPECT_TRUE(IsWindowEnabled(app.MainWindow));  // enabled again at the end
  EXPECT_EQ(app.ProgressDialog, nullptr);
  EXPECT_FALSE(window_.IsVisible());
  DestroyWindow(app.MainWindow);
}

}  // namespace
}  // namespace vd
