// The Drive contract, run against both implementations: PcDrive on a temporary folder
// mapped as C:, PalmtopDrive on the emulator serving a temporary folder as C: over a pty.
#include "view/drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "palmtop/hplink_fixture.h"
#include "platform/drivemap.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "view/filelist.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::BinaryBytes;
using test::ReadText;
using test::WriteFile;

// Every test runs once per Side value. SetUp builds the drive for that side over a real folder,
// the test acts through drive, and the outcome is checked in that folder through Root(), so a
// drive cannot pass merely by agreeing with itself.
class DriveContract : public test::HPLinkTest, public ::testing::WithParamInterface<Side> {
 protected:
  void SetUp() override {
    // The base goes first because pc, palmtop and link, used below, come from it.
    HPLinkTest::SetUp();
    // Both sides start from the same two files, so one expected listing serves both: 3 bytes show
    // as "A.TXT:3" and 2 bytes as "IN.TXT:2".
    WriteFile((Root() / "A.TXT").string(), "abc");
    WriteFile((Root() / "SUB" / "IN.TXT").string(), "in");
    if (GetParam() == Side::Pc) {
      DriveMap map;
      map.Set('C', pc.path().string());
      // The map is set outside the fixture object and would outlive the test, which is why
      // TearDown puts an empty one back.
      SetPcDriveMap(map);
      drive = std::make_unique<PcDrive>();
    } else {
      link->SetPort(MakePortAndSpeed(1, 57600));
      // The free space given here is the number FreeSpaceAndMappedErrors expects from the palmtop;
      // change both together.
      ConnectToPalmtop({"--free", "C=123456"});
      drive = std::make_unique<PalmtopDrive>(*link);
    }
  }
  void TearDown() override {
    // PalmtopDrive was built on *link, so the drive goes before the base fixture is torn down.
    drive.reset();
    SetPcDriveMap(DriveMap());
    HPLinkTest::TearDown();
  }
  // The folder the drive's C: serves.
  const fs::path& Root() const { return GetParam() == Side::Pc ? pc.path() : palmtop.path(); }
  // Changes into dir and leaves the drive there, which matters to callers that later remove that
  // directory. Sorting by name makes the result independent of the order in which a side returns
  // its entries. Directories get a trailing "\" and no size, files get ":" and their size.
  std::string Listed(const std::string& dir) {
    FileList list;
    EXPECT_TRUE(drive->ChangeDir(dir).Ok()) << dir;
    EXPECT_TRUE(drive->List(list).Ok()) << dir;
    SortFileList(list, kSortName);
    std::string names;
    for (const FileEntry& e : list)
      names += (names.empty() ? "" : " ") + EntryFileName(e) + (e.IsDirectory() ? "\\" : "") +
               (e.IsDirectory() ? "" : ":" + std::to_string(e.size));
    return names;
  }

  test::TempDir host;  // host files the transfers read and write
  std::unique_ptr<Drive> drive;
};

TEST_P(DriveContract, ListsMakesRenamesDeletesAndRemoves) {
  EXPECT_EQ(drive->GetSide(), GetParam());
  EXPECT_EQ(Listed("C:\\"), "SUB\\ A.TXT:3");  // no "." and, in the root, no ".."
  EXPECT_EQ(Listed("C:\\SUB"), "..\\ IN.TXT:2");

  ASSERT_TRUE(drive->MakeDir("C:\\NEW").Ok());
  EXPECT_TRUE(fs::is_directory(Root() / "NEW"));
  // A name that is already taken is an error, not a silent success.
  EXPECT_FALSE(drive->MakeDir("C:\\NEW").Ok());
  // The two paths lie in different directories, so Rename has to move the file and not just change
  // its name.
  ASSERT_TRUE(drive->Rename("C:\\A.TXT", "C:\\NEW\\B.TXT").Ok());
  EXPECT_EQ(ReadText((Root() / "NEW" / "B.TXT").string()), "abc");
  EXPECT_FALSE(fs::exists(Root() / "A.TXT"));
  EXPECT_FALSE(drive->Rename("C:\\A.TXT", "C:\\C.TXT").Ok());
  EXPECT_EQ(Listed("C:\\NEW"), "..\\ B.TXT:3");

  EXPECT_FALSE(drive->RemoveDir("C:\\NEW").Ok());  // not empty
  // Listed() above left the drive inside NEW; going back to the root keeps the later RemoveDir
  // from working on the drive's current directory.
  ASSERT_TRUE(drive->ChangeDir("C:\\").Ok());
  ASSERT_TRUE(drive->Delete("C:\\NEW\\B.TXT").Ok());
  EXPECT_FALSE(fs::exists(Root() / "NEW" / "B.TXT"));
  const DriveResult again = drive->Delete("C:\\NEW\\B.TXT");
  EXPECT_FALSE(again.Ok());
  // A failure must also carry a nonzero code, whatever its value on this side.
  EXPECT_NE(again.code, 0);
  ASSERT_TRUE(drive->RemoveDir("C:\\NEW").Ok());
  EXPECT_FALSE(fs::exists(Root() / "NEW"));
  EXPECT_EQ(Listed("C:\\"), "SUB\\");
  EXPECT_FALSE(drive->ChangeDir("C:\\NOWHERE").Ok());
  if (GetParam() == Side::Pc) {
    EXPECT_EQ(boxes.Count(), 0u);  // the PC drive shows nothing
  }
}

TEST_P(DriveContract, CopiesFilesByteExactAndKeepsTheOldFileOnFailure) {
  const std::string data = BinaryBytes(5000);
  WriteFile((host / "out.bin").string(), data);
  ASSERT_TRUE(drive->WriteFile((host / "out.bin").string(), "C:\\W.BIN", 0).Ok());
  EXPECT_EQ(ReadText((Root() / "W.BIN").string()), data);
  // The target exists beforehand, so the read has to replace "old" completely with the 5000 bytes.
  WriteFile((host / "back.bin").string(), "old");
  ASSERT_TRUE(drive->ReadFile("C:\\W.BIN", (host / "back.bin").string(), 0).Ok());
  EXPECT_EQ(ReadText((host / "back.bin").string()), data);

  // The source is missing this time, and the existing target must survive the failed read.
  WriteFile((host / "kept.bin").string(), "kept");
  EXPECT_FALSE(drive->ReadFile("C:\\MISSING.BIN", (host / "kept.bin").string(), 0).Ok());
  EXPECT_EQ(ReadText((host / "kept.bin").string()), "kept");
  // A read-only host file is not replaced.
  fs::permissions(host / "kept.bin", fs::perms::owner_read);
  // W.BIN was read without trouble above, so the refusal has to come from the target.
  const DriveResult denied = drive->ReadFile("C:\\W.BIN", (host / "kept.bin").string(), 0);
  EXPECT_EQ(denied.error, DriveError::kDenied);
  // The code is the side's own: errno for the PC, the link's "PC file" failure for the palmtop.
  EXPECT_EQ(denied.code, GetParam() == Side::Pc ? EACCES : LX_PC_CREATE_FAILED);
  EXPECT_EQ(ReadText((host / "kept.bin").string()), "kept");
  // Nothing but the three files is left in the host folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(host.path()), fs::directory_iterator()), 3);
}

TEST_P(DriveContract, AStoppedCopyReplacesNothing) {
  const std::string data = BinaryBytes(20000);
  WriteFile((host / "new.bin").string(), data);
  WriteFile((Root() / "OLD.BIN").string(), "old palmtop");
  WriteFile((host / "old.bin").string(), "old host");
  // A progress window that stops the copy after its first block.
  bool stopped = false;
  const UINT status = RegisterWindowMessage(kHpStatusCallbackName);
  // The window answers 0 to let the copy go on and 1 to stop it. Messages other than the
  // registered status message get the default handling.
  const HWND window = CreateWindowHandle([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != status) return DefWindowProc(h, m, w, l);
    // Once a status message with a positive l has come, the flag stays set, so every later status
    // message is answered with 1 too.
    stopped = stopped || l > 0;
    return stopped ? 1 : 0;
  });
  // Gives the drive a second way to learn of the stop. It reads the same variable as the window,
  // so resetting stopped below rearms both for the second copy.
  const auto wasStopped = [&] { return stopped; };
  EXPECT_FALSE(drive->WriteFile((host / "new.bin").string(), "C:\\OLD.BIN", window, wasStopped).Ok());
  EXPECT_TRUE(stopped);
  EXPECT_EQ(ReadText((Root() / "OLD.BIN").string()), "old palmtop");
  stopped = false;
  // Written straight into the served folder, because the upload above was stopped and left no file
  // of this size on the drive.
  WriteFile((Root() / "BIG.BIN").string(), data);
  EXPECT_FALSE(drive->ReadFile("C:\\BIG.BIN", (host / "old.bin").string(), window, wasStopped).Ok());
  EXPECT_TRUE(stopped);
  EXPECT_EQ(ReadText((host / "old.bin").string()), "old host");
  DestroyWindow(window);
  // No temporary file is left on either side.
  EXPECT_EQ(std::distance(fs::directory_iterator(host.path()), fs::directory_iterator()), 2);
  // OLD.BIN still has the 11 bytes of "old palmtop"; a partly written copy would show here as
  // another size or as an extra name.
  EXPECT_EQ(Listed("C:\\"), "SUB\\ A.TXT:3 BIG.BIN:20000 OLD.BIN:11");
}

// The sides differ in what they can report, so after the shared call each branch checks its own
// values and error mapping.
TEST_P(DriveContract, FreeSpaceAndMappedErrors) {
  DriveSpace space;
  ASSERT_TRUE(drive->FreeSpace('C', space).Ok());
  if (GetParam() == Side::Palmtop) {
    EXPECT_EQ(space.freeBytes, 123456u);
    // The palmtop gives no total size, so callers have to test totalBytes before they use it.
    EXPECT_FALSE(space.totalBytes);
    // Dropping the link comes last in this branch, since the drive cannot reach the palmtop
    // afterwards.
    link->Disconnect();
    link->SetReportErrors(false);
    const DriveResult lost = drive->Delete("C:\\SUB\\IN.TXT");
    EXPECT_EQ(lost.error, DriveError::kNoConnection);
    EXPECT_EQ(lost.code, LX_NO_CONNECTION);
  } else {
    // An assertion that ends the test, because the next line dereferences the value.
    ASSERT_TRUE(space.totalBytes);
    EXPECT_LE(space.freeBytes, *space.totalBytes);
    EXPECT_EQ(drive->Delete("C:\\NONE.TXT").error, DriveError::kNotFound);
    EXPECT_EQ(drive->RemoveDir("C:\\SUB").error, DriveError::kDenied);  // not empty
    // Only C was put in the map, so Q has no folder behind it.
    EXPECT_FALSE(drive->FreeSpace('Q', space).Ok());
    WriteFile((Root() / "RO.TXT").string(), "read-only");
    // The mirror of the read-only host file above: here the protected target lies on the drive,
    // and its old text must stay.
    fs::permissions(Root() / "RO.TXT", fs::perms::owner_read);
    WriteFile((host / "in.txt").string(), "new");
    EXPECT_EQ(drive->WriteFile((host / "in.txt").string(), "C:\\RO.TXT", 0).error, DriveError::kDenied);
    EXPECT_EQ(ReadText((Root() / "RO.TXT").string()), "read-only");
  }
}

// The lambda ends each test name with Pc or Palmtop, so a failure shows which drive broke the
// contract.
INSTANTIATE_TEST_SUITE_P(BothSides, DriveContract, ::testing::Values(Side::Pc, Side::Palmtop),
                         [](const auto& info) { return info.param == Side::Pc ? "Pc" : "Palmtop"; });

}  // namespace
}  // namespace vd
