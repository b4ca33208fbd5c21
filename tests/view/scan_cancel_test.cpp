// Cancel from the scan's window: a PC scan of real folders, and a palmtop scan against the
// emulator, stop where the user pressed Cancel and keep the nodes found so far.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "palmtop/hplink_fixture.h"
#include "platform/drivemap.h"
#include "platform/scripted_host.h"
#include "support/child_process.h"
#include "view/drive.h"
#include "view/drivescan.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A window whose user presses Cancel while messages are dispatched after the given
// number of names has been shown.
class CancellingWindow : public PlainScanWindow {
 public:
  explicit CancellingWindow(unsigned afterNames) : afterNames_(afterNames) {}
  void Pump() override {
    if (!pressed_ && NamesShown() >= afterNames_) {
      pressed_ = true;
      namesAtCancel_ = NamesShown();
      RequestCancel();
    }
    PlainScanWindow::Pump();
  }
  unsigned NamesAtCancel() const { return namesAtCancel_; }

 private:
  unsigned afterNames_;
  bool pressed_ = false;
  unsigned namesAtCancel_ = 0;
};

class ScanCancel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four folders in the root, each with five subfolders holding three more.
    for (const char* top : {"A", "B", "C", "D"})
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
          fs::create_directories(root_ / top / ("S" + std::to_string(i)) / ("T" + std::to_string(j)));
    DriveMap map;
    map.Set('C', root_.path());
    SetPcDriveMap(map);
  }
  void TearDown() override { SetPcDriveMap(DriveMap::FromSettings()); }

  int Scan(DriveScanDialog& dialog) {
    ScopedEventHost scoped(host_);
    dialog.SetSide(Side::Pc);
    return dialog.Run();
  }
  // Every node of the tree is a real folder at the path the tree gives it.
  void ExpectRealFolders(const DirTree& tree) {
    for (size_t i = 0; i < tree.size(); ++i) {
      std::string rel = NodePath(tree, i).substr(1);
      for (char& c : rel)
        if (c == '\\') c = '/';
      EXPECT_TRUE(fs::is_directory(root_ / rel)) << rel;
    }
  }

  TempDir root_;
  ScriptedEventHost host_;
};

TEST_F(ScanCancel, CancelWhileTheRootIsReadKeepsTheRootFolders) {
  CancellingWindow window(2);
  DriveScanDialog dialog(&window);
  EXPECT_EQ(Scan(dialog), DriveScanDialog::kStopped);
  EXPECT_TRUE(dialog.Cancelled());
  // The listing under way ends; nothing below the root is entered.
  ASSERT_EQ(dialog.Tree().size(), 4u);
  for (const CDirName& node : dialog.Tree()) EXPECT_EQ(node.level, 1);
  ExpectRealFolders(dialog.Tree());
  EXPECT_EQ(window.NamesShown(), 4u);
  EXPECT_FALSE(window.IsVisible());  // Cancel closed the window
}

TEST_F(ScanCancel, CancelDuringTheDescentKeepsWhatWasFound) {
  CancellingWindow window(12);
  {
    DriveScanDialog dialog(&window);
    EXPECT_EQ(Scan(dialog), DriveScanDialog::kStopped);
    const DirTree& tree = dialog.Tree();
    // Fewer than the whole drive (4 + 20 + 60 folders), more than the root's four.
    EXPECT_GT(tree.size(), 4u);
    EXPECT_LT(tree.size(), 84u);
    ExpectRealFolders(tree);
    // Nothing is read after the directory whose listing was under way.
    EXPECT_LE(window.NamesShown(), window.NamesAtCancel() + 5);
    EXPECT_FALSE(window.IsVisible());
  }
  // Once its scan is over the window's Cancel reaches nothing; the same window serves
  // the next scan, which runs to its end when nobody cancels.
  window.RequestCancel();
  DriveScanDialog full(&window);
  EXPECT_EQ(Scan(full), DriveScanDialog::kCompleted);
  EXPECT_EQ(full.Tree().size(), 84u);
  ExpectRealFolders(full.Tree());
}

// The emulator serving a temporary folder as drive C:, connected on COM1.
class PalmtopScanCancel : public test::HPLinkTest {};

TEST_F(PalmtopScanCancel, CancelKeepsTheFoldersReadAndTheLinkStaysUsable) {
  for (const char* top : {"A", "B", "C", "D"})
    for (const char* sub : {"S0", "S1", "S2"}) fs::create_directories(palmtop / top / sub);
  link->SetPort(MakePortAndSpeed(1, 57600));
  ConnectToPalmtop();
  ASSERT_EQ(link->SelectDrive(3), 0);
  ScriptedEventHost host;
  ScopedEventHost scoped(host);
  CancellingWindow window(2);
  PalmtopDrive drive(*link);
  DriveScanDialog dialog(&window, &drive);
  dialog.SetSide(Side::Palmtop);
  EXPECT_EQ(dialog.Run(), DriveScanDialog::kStopped);
  ASSERT_EQ(dialog.Tree().size(), 4u);
  for (const CDirName& node : dialog.Tree()) EXPECT_EQ(node.level, 1);
  EXPECT_FALSE(window.IsVisible());
  // The listing under way was finished properly: the palmtop answers the next request.
  EXPECT_EQ(link->ChangeDir("C:\\B\\S1"), 0);
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
}  // namespace vd
