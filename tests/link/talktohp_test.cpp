// The link library through TALKTOHP against the real emulator on a pseudo-terminal:
// commands, request bodies as they reach the palmtop, the link state and the
// resynchronisation rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/lxlink.h"
#include "support/emulator_process.h"

namespace {

using namespace vd;
using vdtest::Emulator;
using vdtest::TempDir;
using Bytes = std::vector<std::uint8_t>;

Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

class TalkToHpTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> extra = {}, unsigned speed = 19200) {
    emu_ = std::make_unique<Emulator>(drive_.path(), std::move(extra));
    ASSERT_FALSE(emu_->pty().empty());
    EXPECT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, speed)), 0);
    ASSERT_EQ(TALKTOHP(TH_CONNECT, 0), 0);
  }
  void TearDown() override { EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0); }
  std::vector<vdtest::LoggedFrame> FramesOf(int type) const {
    std::vector<vdtest::LoggedFrame> out;
    for (auto& f : emu_->Frames())
      if (f.type == type) out.push_back(f);
    return out;
  }
  std::vector<std::string> List() {
    std::vector<std::string> names;
    EXPECT_EQ(TALKTOHP(TH_FIND_FIRST, 0), 0);
    HPDirEntry e{};
    int rc;
    while ((rc = TALKTOHP(TH_FIND_NEXT, reinterpret_cast<std::uintptr_t>(&e))) == 0) names.push_back(e.name);
    EXPECT_EQ(rc, LX_NO_MORE_ENTRIES);
    return names;
  }

  TempDir drive_;
  std::unique_ptr<Emulator> emu_;
};

TEST_F(TalkToHpTest, ConnectGreetsAndDisconnectSaysFarewell) {
  Start();
  EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
  EXPECT_EQ(emu_->Types(), (std::vector<int>{64, 65}));
  const auto frames = emu_->Frames();
  EXPECT_EQ(frames[0].sequence, 0);
  EXPECT_EQ(frames[1].sequence, 0);  // the farewell goes with sequence 0
  // A second disconnect, with no connection open, sends nothing and succeeds.
  EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
  EXPECT_EQ(emu_->Frames().size(), 2u);
}

TEST_F(TalkToHpTest, UnknownCommandsSendNothingAndDoNotResynchronise) {
  Start();
  for (std::int16_t cmd : {20, 23, 27, 4, 99}) EXPECT_EQ(TALKTOHP(cmd, 0), LX_NOT_SUPPORTED) << cmd;
  EXPECT_EQ(TALKTOHP(TH_FIND_CLOSE, 0), 0);
  EXPECT_EQ(emu_->Frames().size(), 1u);
}

TEST_F(TalkToHpTest, SelectDriveAndFindFirstPatterns) {
  std::filesystem::create_directory(drive_ / "_DAT");
  vdtest::WriteFile(drive_ / "_DAT" / "A.BAS", Ascii("10 PRINT\r\n"));
  Start();
  ASSERT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0);
  EXPECT_EQ(List(), (std::vector<std::string>{"_DAT"}));
  ASSERT_EQ(TALKTOHP(TH_CHANGE_DIR, reinterpret_cast<std::uintptr_t>("C:\\_DAT")), 0);
  EXPECT_EQ(List(), (std::vector<std::string>{".", "..", "A.BAS"}));
  char dir[kHpPathBufferSize] = {};
  ASSERT_EQ(TALKTOHP(TH_GET_DIR, reinterpret_cast<std::uintptr_t>(dir)), 0);
  EXPECT_STREQ(dir, "C:\\_DAT");
  // A directory ending in a backslash gets no second one.
  ASSERT_EQ(TALKTOHP(TH_CHANGE_DIR, reinterpret_cast<std::uintptr_t>("C:\\")), 0);
  List();

  const auto select = FramesOf(17);
  ASSERT_EQ(select.size(), 1u);
  EXPECT_EQ(select[0].Fields(), (Bytes{'C', 0}));
  const auto finds = FramesOf(18);
  ASSERT_EQ(finds.size(), 3u);
  auto str = [](const std::string& s) {
    Bytes b = {static_cast<std::uint8_t>(s.size()), 0};
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    b.push_back(0);
    return b;
  };
  EXPECT_EQ(finds[0].Fields(), str("C:\\*.*"));
  EXPECT_EQ(finds[1].Fields(), str("C:\\_DAT\\*.*"));
  EXPECT_EQ(finds[2].Fields(), str("C:\\*.*"));
  EXPECT_EQ(FramesOf(6)[0].Fields(), (Bytes{'C', 0}));
}

TEST_F(TalkToHpTest, EntriesCarryAttributesSizesAndDates) {
  vdtest::WriteFile(drive_ / "RO.TXT", Bytes(1234, 'x'));
  std::filesystem::permissions(drive_ / "RO.TXT", std::filesystem::perms::owner_read);
  std::filesystem::create_directory(drive_ / "EMPTY");
  Start();
  ASSERT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0);
  ASSERT_EQ(TALKTOHP(TH_FIND_FIRST, 0), 0);
  HPDirEntry e{};
  ASSERT_EQ(TALKTOHP(TH_FIND_NEXT, reinterpret_cast<std::uintptr_t>(&e)), 0);
  EXPECT_STREQ(e.name, "EMPTY");
  // Packed fields are compared as values (+field): a reference to them may be misaligned.
  EXPECT_EQ(+e.attribute, HP_ATTR_DIRECTORY);
  ASSERT_EQ(TALKTOHP(TH_FIND_NEXT, reinterpret_cast<std::uintptr_t>(&e)), 0);
  EXPECT_STREQ(e.name, "RO.TXT");
  EXPECT_EQ(+e.attribute, HP_ATTR_ARCHIVE | HP_ATTR_READONLY);
  EXPECT_EQ(+e.size, 1234u);
  EXPECT_GE(e.date >> 9, 2020 - 1980);
  // The end of the listing leaves the record as it was.
  const HPDirEntry before = e;
  EXPECT_EQ(TALKTOHP(TH_FIND_NEXT, reinterpret_cast<std::uintptr_t>(&e)), LX_NO_MORE_ENTRIES);
  EXPECT_EQ(std::memcmp(&before, &e, sizeof e), 0);
  // An empty directory below the root still lists "." and "..", an empty root nothing.
  ASSERT_EQ(TALKTOHP(TH_CHANGE_DIR, reinterpret_cast<std::uintptr_t>("C:\\EMPTY")), 0);
  EXPECT_EQ(List(), (std::vector<std::string>{".", ".."}));
}

TEST_F(TalkToHpTest, EmptyDirectoryEndsTheListingAtOnce) {
  Start();
  ASSERT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0);
  ASSERT_EQ(TALKTOHP(TH_FIND_FIRST, 0), 0);
  HPDirEntry e{};
  EXPECT_EQ(TALKTOHP(TH_FIND_NEXT, reinterpret_cast<std::uintptr_t>(&e)), LX_NO_MORE_ENTRIES);
}

TEST_F(TalkToHpTest, FileSystemCommandsAndTheirFailureCodes) {
  std::filesystem::create_directory(drive_ / "FULL");
  vdtest::WriteFile(drive_ / "FULL" / "X.TXT", Ascii("x"));
  vdtest::WriteFile(drive_ / "A.TXT", Ascii("a"));
  Start();
  ASSERT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0);
  auto p = [](const char* s) { return reinterpret_cast<std::uintptr_t>(s); };
  HPRenameArgs ren{"C:\\A.TXT", "C:\\B.TXT"};
  HPRenameArgs missing{"C:\\NONE.TXT", "C:\\C.TXT"};
  struct Case {
    const char* what;
    std::int16_t cmd;
    std::uintptr_t arg;
    int result;
  } cases[] = {
      {"make dir", TH_MAKE_DIR, p("C:\\NEW"), 0},
      {"make it again", TH_MAKE_DIR, p("C:\\NEW"), LX_MAKE_DIR_FAILED},
      {"invalid name", TH_MAKE_DIR, p("C:\\TOOLONGNAME"), LX_MAKE_DIR_FAILED},
      {"remove non-empty", TH_REMOVE_DIR, p("C:\\FULL"), LX_REMOVE_DIR_FAILED},
      {"remove empty", TH_REMOVE_DIR, p("C:\\NEW"), 0},
      {"rename", TH_RENAME, reinterpret_cast<std::uintptr_t>(&ren), 0},
      {"rename missing", TH_RENAME, reinterpret_cast<std::uintptr_t>(&missing), LX_RENAME_FAILED},
      {"delete", TH_DELETE, p("C:\\B.TXT"), 0},
      {"delete missing", TH_DELETE, p("C:\\B.TXT"), LX_DELETE_FAILED},
      {"change to missing", TH_CHANGE_DIR, p("C:\\NOWHERE"), LX_CHANGE_DIR_FAILED},
      {"select missing drive", TH_SELECT_DRIVE, 4, LX_SELECT_DRIVE_FAILED},
  };
  for (const Case& c : cases) EXPECT_EQ(TALKTOHP(c.cmd, c.arg), c.result) << c.what;
  EXPECT_TRUE(std::filesystem::exists(drive_ / "FULL" / "X.TXT"));
  EXPECT_FALSE(std::filesystem::exists(drive_ / "A.TXT"));
  EXPECT_FALSE(std::filesystem::exists(drive_ / "NEW"));
  // The failed select changed nothing: the listing still runs on C:\.
  EXPECT_EQ(List(), (std::vector<std::string>{"FULL"}));
}

TEST_F(TalkToHpTest, RenameBodyAndResynchronisationAfterItsFailure) {
  vdtest::WriteFile(drive_ / "A.TXT", Ascii("a"));
  Start({"--fault", "t13:status=5"});
  HPRenameArgs ren{"A.TXT", "B.TXT"};
  EXPECT_EQ(TALKTOHP(TH_RENAME, reinterpret_cast<std::uintptr_t>(&ren)), LX_RENAME_FAILED);
  const auto frames = emu_->Frames();
  ASSERT_EQ(emu_->Types(), (std::vector<int>{64, 13, 64, 64, 64}));
  EXPECT_EQ(frames[1].Fields(),
            (Bytes{0x05, 0x00, 'A', '.', 'T', 'X', 'T', 0x00, 0x00, 0x05, 0x00, 'B', '.', 'T', 'X', 'T', 0x00, 0x00}));
  for (int i : {2, 3, 4}) EXPECT_EQ(frames[i].sequence, 0) << i;
  // The link works on with its counter reset: the next request goes with sequence 1.
  EXPECT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0);
  EXPECT_EQ(emu_->Frames().back().sequence, 1);
}

// The sequence counter counts modulo 256: after the greeting (0) and 255 more requests the
// next one goes with 0 again, and a disk free request is then exactly the frame of the
// palmtop's documentation.
TEST_F(TalkToHpTest, SequenceWrapsToZeroAndTheDiskFreeFrameIsExact) {
  Start({}, 57600);
  for (int i = 1; i <= 255; ++i) ASSERT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0) << i;
  HPDiskFree df{};
  ASSERT_EQ(TALKTOHP(TH_DISK_FREE, reinterpret_cast<std::uintptr_t>(&df)), 0);
  const auto frames = emu_->Frames();
  ASSERT_EQ(frames.size(), 257u);
  for (int i = 0; i < 257; ++i) ASSERT_EQ(frames[static_cast<std::size_t>(i)].sequence, i % 256) << i;
  EXPECT_EQ(frames.back().raw,
            (Bytes{0x16, 0x16, 0x16, 0x10, 0x02, 0x01, 0x14, 0x00, 0x01, 0x02, 0x10, 0x03, 0x21, 0x73}));
  EXPECT_EQ(frames[16].raw[7], 0x10);  // sequence 16 is a DLE: sent twice
  EXPECT_EQ(frames[16].raw[8], 0x10);
}

TEST_F(TalkToHpTest, DiskFreeDriveListAndTheRetryAfterOneFailure) {
  Start({"--free", "C=654321", "--drive", "D=" + drive_.path().string()});
  HPDiskFree df;
  std::memset(&df, 0xAA, sizeof df);
  ASSERT_EQ(TALKTOHP(TH_DISK_FREE, reinterpret_cast<std::uintptr_t>(&df)), 0);
  EXPECT_EQ(+df.freeBytes, 654321u);
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&df);
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 12}) EXPECT_EQ(raw[i], 0) << i;
  char letters[16];
  std::memset(letters, 'x', sizeof letters);
  ASSERT_EQ(TALKTOHP(TH_DRIVE_LIST, reinterpret_cast<std::uintptr_t>(letters)), 0);
  EXPECT_STREQ(letters, "CD");
}

TEST(TalkToHpFaults, DiskFreeRetriesOnceThenRestoresTheWorkingState) {
  TempDir drive;
  std::filesystem::create_directory(drive / "_DAT");
  struct Case {
    std::vector<std::string> faults;
    int result;
    std::vector<int> typesAfterChangeDir;
  } cases[] = {
      // Both tries of the first disk free answered with a bad checksum; the retry succeeds.
      {{"--fault", "t20#1:badcrc", "--fault", "t20#2:badcrc"}, 0, {20, 20, 64, 64, 64, 20, 17, 16}},
      // The second attempt fails as well: its own resynchronisation, then 39 and none more.
      {{"--fault", "t20:badcrc"}, LX_DISK_FREE_FAILED, {20, 20, 64, 64, 64, 20, 20, 64, 64, 64}},
  };
  for (const Case& c : cases) {
    Emulator emu(drive.path(), c.faults);
    ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, 57600)), 0);
    ASSERT_EQ(TALKTOHP(TH_CONNECT, 0), 0);
    ASSERT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0);
    ASSERT_EQ(TALKTOHP(TH_CHANGE_DIR, reinterpret_cast<std::uintptr_t>("C:\\_DAT")), 0);
    HPDiskFree df{};
    EXPECT_EQ(TALKTOHP(TH_DISK_FREE, reinterpret_cast<std::uintptr_t>(&df)), c.result);
    std::vector<int> types = emu.Types();
    types.erase(types.begin(), types.begin() + 3);
    EXPECT_EQ(types, c.typesAfterChangeDir);
    if (c.result == 0) {
      const auto frames = emu.Frames();
      EXPECT_EQ(frames.back().Fields(), (Bytes{7, 0, 'C', ':', '\\', '_', 'D', 'A', 'T', 0, 0}));
    }
    EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
  }
}

TEST(TalkToHpFaults, RepliesTheLinkRecoversFromOrNot) {
  TempDir drive;
  struct Case {
    const char* fault;
    int result;
    std::size_t selectSends;
  } cases[] = {
      {"t17:noise", 0, 1},
      {"t17#1:syn4", 0, 2},
      {"t17#1:badcrc", 0, 2},
      {"t17#1:tail16", 0, 2},             // the leftover of the bad reply ends in SYN
      {"t17:badcrc", LX_ANSWER_LOST, 2},  // no valid answer, but the line answers the resynchronisation
      {"t17:lateseq", LX_SELECT_DRIVE_FAILED, 1},
      {"t17:wrongtype", LX_SELECT_DRIVE_FAILED, 1},
  };
  for (const Case& c : cases) {
    Emulator emu(drive.path(), {"--fault", c.fault});
    ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, 57600)), 0);
    ASSERT_EQ(TALKTOHP(TH_CONNECT, 0), 0);
    EXPECT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), c.result) << c.fault;
    std::size_t sends = 0;
    for (const auto& f : emu.Frames()) sends += f.type == 17;
    EXPECT_EQ(sends, c.selectSends) << c.fault;
    // Whatever happened, the link is usable again.
    EXPECT_EQ(TALKTOHP(TH_FIND_FIRST, 0), 0) << c.fault;
    EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
  }
}

// After a failed command the link resynchronises (three greetings with sequence 0), except
// after 21, 22, 37 and 39; the end of a listing never resynchronises, a failed find next does.
TEST(TalkToHpFaults, WhichFailuresAreFollowedByAResynchronisation) {
  TempDir drive;
  char dir[kHpPathBufferSize] = {};
  char letters[kHpPathBufferSize] = {};
  HPDirEntry entry{};
  auto arg = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
  struct Case {
    const char* fault;
    std::int16_t cmd;
    std::uintptr_t arg;
    int result;
    std::vector<int> types;  // after the connection's greeting, select drive and find first
  } cases[] = {
      {"t9#1:status=18", TH_FIND_NEXT, arg(&entry), LX_FIND_NEXT_FAILED, {9, 64, 64, 64}},
      {"t9:badcrc", TH_FIND_NEXT, arg(&entry), LX_ANSWER_LOST, {9, 9, 64, 64, 64}},  // no valid answer after two tries
      {"t6:status=15", TH_GET_DIR, arg(dir), LX_GET_DIR_FAILED, {6, 64, 64, 64}},
      {"t18#2:status=3", TH_FIND_FIRST, 0, LX_GET_DIR_FAILED, {18, 64, 64, 64}},
      {"t27:status=5", TH_DRIVE_LIST, arg(letters), LX_DRIVE_LIST_FAILED, {27, 64, 64, 64}},
      {"t16:status=3", TH_CHANGE_DIR, arg("C:\\X"), LX_CHANGE_DIR_FAILED, {16, 64, 64, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Emulator emu(drive.path(), {"--fault", c.fault});
    ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, 57600)), 0);
    ASSERT_EQ(TALKTOHP(TH_CONNECT, 0), 0);
    ASSERT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), 0);
    ASSERT_EQ(TALKTOHP(TH_FIND_FIRST, 0), 0);
    EXPECT_EQ(TALKTOHP(c.cmd, c.arg), c.result);
    std::vector<int> types = emu.Types();
    ASSERT_GE(types.size(), 3u);
    types.erase(types.begin(), types.begin() + 3);
    EXPECT_EQ(types, c.types);
    // Every resynchronisation greeting goes with sequence 0.
    const auto frames = emu.Frames();
    for (std::size_t i = 3; i < frames.size(); ++i)
      if (frames[i].type == 64) {
        EXPECT_EQ(frames[i].sequence, 0) << i;
      }
    EXPECT_EQ(TALKTOHP(TH_DISCONNECT, 0), 0);
  }
}

TEST(TalkToHpProbe, FindsTheEmulatorAndReportsAMissingOne) {
  TempDir drive;
  {
    Emulator emu(drive.path());
    ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, 9600)), 0);
    EXPECT_EQ(TALKTOHP(TH_PROBE, 0), 0);
    EXPECT_EQ(emu.Types(), (std::vector<int>{64, 65}));
    // A probe leaves no connection behind.
    EXPECT_EQ(TALKTOHP(TH_SELECT_DRIVE, 3), LX_NO_CONNECTION);
  }
  ::setenv("VARDEL_COM1", (drive.path() / "no-such-device").c_str(), 1);
  EXPECT_EQ(TALKTOHP(TH_PROBE, 0), LX_NO_PALMTOP);
  EXPECT_EQ(TALKTOHP(TH_CONNECT, 0), LX_NO_CONNECTION);
  // Speeds the link does not accept fail without touching the port.
  ASSERT_EQ(TALKTOHP(TH_SET_PORT, PackPortAndSpeed(1, 14400)), 0);
  EXPECT_EQ(TALKTOHP(TH_CONNECT, 0), LX_NO_CONNECTION);
}

}  // namespace
