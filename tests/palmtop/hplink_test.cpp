// CHPLink against the real link library and the palmtop emulator on a pseudo-terminal;
// message boxes are recorded.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "palmtop/hplink.h"
#include "palmtop/hplink_fixture.h"
#include "palmtop/safesend.h"
#include "platform/eventhost.h"
#include "platform/globalmem.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace vd {
namespace {

using test::HPLinkTest;
using test::kNoConnection;
using test::PlainProc;
using test::ReadText;
using test::WriteFile;

TEST(HPLinkReportError, ShowsTheWarningOfEachResult) {
  const HWND owner = CreateWindowHandle(PlainProc);
  CHPLink link(owner);
  const struct {
    std::int32_t result;
    const char* text;
  } cases[] = {
      {21, "Function not supported."},
      {22, kNoConnection},
      {33, kNoConnection},
      {29, "Invalid file name."},
      {32, "Invalid file name."},
      {30, "Drive full. No free space available."},
      {39, "Drive not ready (no medium installed)."},
      {41, "Drive not ready (no medium installed)."},
      {1, "General error."},
      {26, "General error."},
      {28, "General error."},
      {31, "General error."},
      {43, "General error."},
  };
  for (const auto& c : cases) {
    MessageBoxRecorder boxes;
    link.ReportError(c.result);
    ASSERT_EQ(boxes.Count(), 1u) << c.result;
    const auto& box = boxes.Boxes()[0];
    EXPECT_EQ(box.text, c.text) << c.result;
    EXPECT_EQ(box.caption, "HP File System");
    EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(box.owner, owner);
  }
  MessageBoxRecorder boxes;
  link.ReportError(0);
  link.SetReportErrors(false);
  link.ReportError(22);
  EXPECT_EQ(boxes.Count(), 0u);
  DestroyWindow(owner);
}

TEST(HPLinkState, StartsDisconnectedWithReportingOnAndTheSharedStatusMessage) {
  CHPLink link(0);
  EXPECT_FALSE(link.IsConnected());
  EXPECT_TRUE(link.GetReportErrors());
  EXPECT_EQ(link.StatusMessage(), RegisterWindowMessage("QV_HP_STATUS_CALLBACK"));
  EXPECT_NE(link.StatusMessage(), 0u);
  link.SetPort(MakePortAndSpeed(3, 57600));
  EXPECT_EQ(link.Port(), 3u);
  EXPECT_EQ(link.Speed(), 57600u);
}

TEST_F(HPLinkTest, ListsDirectoriesAndGivesTheCurrentDirectoryWithoutTheRootBackslash) {
  WriteFile(palmtop / "_DAT/A.TXT", "a");
  WriteFile(palmtop / "_DAT/B.TXT", "bb");
  ConnectToPalmtop();
  ASSERT_EQ(link->SelectDrive(3), 0);
  char dir[kHpPathBufferSize] = "junk";
  ASSERT_EQ(link->GetCurrentDir(dir), 0);
  EXPECT_STREQ(dir, "C:");
  ASSERT_EQ(link->ChangeDir("C:\\_DAT"), 0);
  ASSERT_EQ(link->GetCurrentDir(dir), 0);
  EXPECT_STREQ(dir, "C:\\_DAT");

  ASSERT_EQ(link->FindFirst(), 0);
  std::vector<std::string> names;
  HPDirEntry e{};
  std::int32_t r;
  while ((r = link->FindNext(e)) == 0) names.push_back(std::string(e.name) + ":" + std::to_string(e.size));
  EXPECT_EQ(r, LX_NO_MORE_ENTRIES);
  EXPECT_EQ(link->FindClose(), 0);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[2] + " " + names[3], "A.TXT:1 B.TXT:2");
  // The end of a listing is no error: nothing shown, and reporting is on again after it.
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(link->GetReportErrors());
  EXPECT_EQ(link->DeleteFile("C:\\_DAT\\NONE.TXT"), LX_DELETE_FAILED);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "General error.");
}

TEST_F(HPLinkTest, LookUpAsksThePalmtopIgnoringCaseAndLeavesTheCurrentFolder) {
  WriteFile(palmtop / "_DAT/NOTES.TXT", "12345");
  WriteFile(palmtop / "D/X.TXT", "x");
  ConnectToPalmtop();
  ASSERT_EQ(link->SelectDrive(3), 0);
  ASSERT_EQ(link->ChangeDir("C:\\D"), 0);
  const struct {
    const char* path;
    std::int32_t result;
  } cases[] = {
      {"C:\\_DAT\\NOTES.TXT", LX_OK},
      {"c:\\_dat\\notes.txt", LX_OK},
      {"C:\\_DAT", LX_OK},
      {"X.TXT", LX_OK},  // a bare name is looked for in the current folder
      {"C:\\_DAT\\NONE.TXT", LX_NO_MORE_ENTRIES},
      {"C:\\NODIR\\A.TXT", LX_NO_MORE_ENTRIES},
      {"Q:\\A.TXT", LX_NO_MORE_ENTRIES},
  };
  for (const auto& c : cases) {
    HPDirEntry e{};
    EXPECT_EQ(link->LookUp(c.path, &e), c.result) << c.path;
    if (c.result == LX_OK && std::string(c.path).find("NOTES") != std::string::npos) {
      EXPECT_EQ(+e.size, 5u) << c.path;
    }
    char dir[kHpPathBufferSize] = {};
    ASSERT_EQ(link->GetCurrentDir(dir), 0);
    EXPECT_STREQ(dir, "C:\\D") << c.path;
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(HPLinkTest, ALostAnswerIsSettledByLookingAtThePalmtop) {
  WriteFile(palmtop / "A.TXT", "a");
  // Every answer to a delete and to a make-directory is damaged; the requests are carried out.
  ConnectToPalmtop({"--fault", "t4:badcrc", "--fault", "t10:badcrc"});
  EXPECT_EQ(link->DeleteFile("C:\\A.TXT"), LX_OK);
  EXPECT_FALSE(std::filesystem::exists(palmtop / "A.TXT"));
  EXPECT_EQ(link->MakeDir("C:\\NEW"), LX_OK);
  EXPECT_TRUE(std::filesystem::is_directory(palmtop / "NEW"));
  EXPECT_EQ(boxes.Count(), 0u);
  // A refusal is no lost answer: the palmtop's error status arrives as such.
  EXPECT_EQ(link->DeleteFile("C:\\NONE.TXT"), LX_DELETE_FAILED);
}

TEST_F(HPLinkTest, ConnectWhileConnectedSendsNothing) {
  ConnectToPalmtop();
  const std::size_t before = emulator->Frames().size();
  ASSERT_GT(before, 0u);
  MapPort(2, "/nonexistent/tty");
  link->SetPort(MakePortAndSpeed(2, 9600));
  link->Connect();
  EXPECT_TRUE(link->IsConnected());
  EXPECT_EQ(emulator->Frames().size(), before);
  // The connection on COM1 is still the one in use.
  EXPECT_EQ(link->SelectDrive(3), 0);
  EXPECT_EQ(boxes.Count(), 0u);
  // But the link was told the new port: a connection it opens by itself now tries COM2.
  link->Disconnect();
  EXPECT_EQ(ResultCode(TALKTOHP(TH_CONNECT, static_cast<std::uintptr_t>(owner))), LX_NO_CONNECTION);
}

TEST_F(HPLinkTest, FailedConnectShowsNothingAndStaysDisconnected) {
  MapPort(1, "/nonexistent/tty");
  link->Connect();
  EXPECT_FALSE(link->IsConnected());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(link->GetReportErrors());
  EXPECT_EQ(BusyCursorCount(), 0);
  // A later connect to a palmtop that is there succeeds.
  StartPalmtop();
  link->Connect();
  EXPECT_TRUE(link->IsConnected());
}

TEST_F(HPLinkTest, ProbeFindsThePalmtopOnlyWhileDisconnected) {
  StartPalmtop();
  EXPECT_TRUE(link->Probe(MakePortAndSpeed(1, 19200)));
  link->Connect();
  ASSERT_TRUE(link->IsConnected());
  const std::size_t before = emulator->Frames().size();
  MapPort(2, "/nonexistent/tty");
  EXPECT_FALSE(link->Probe(MakePortAndSpeed(2, 9600)));
  EXPECT_EQ(emulator->Frames().size(), before);
  EXPECT_TRUE(link->IsConnected());
  EXPECT_EQ(link->SelectDrive(3), 0);
  link->Disconnect();
  EXPECT_FALSE(link->IsConnected());
  // The refused probe left the link's port alone: a connection it opens by itself is on COM1.
  EXPECT_EQ(ResultCode(TALKTOHP(TH_CONNECT, static_cast<std::uintptr_t>(owner))), LX_OK);
  EXPECT_EQ(ResultCode(TALKTOHP(TH_DISCONNECT, 0)), LX_OK);
  // A probe elsewhere leaves the link on the probed port; Connect takes the adapter's again.
  EXPECT_FALSE(link->Probe(MakePortAndSpeed(2, 9600)));
  link->Connect();
  EXPECT_TRUE(link->IsConnected());
  EXPECT_EQ(boxes.Count(), 0u);
}

// How many link commands each method issues: each one is a disable and an enable of the
// owner; methods that need no link call leave the owner alone.
TEST_F(HPLinkTest, EachMethodIssuesItsLinkCommandsWithTheOwnerDisabled) {
  StartPalmtop();
  HPDirEntry entry{};
  HPDiskFree free{};
  char text[kHpPathBufferSize] = {};
  const struct {
    const char* what;
    std::function<void()> call;
    std::size_t commands;
  } steps[] = {
      {"SetPort", [&] { link->SetPort(MakePortAndSpeed(1, 19200)); }, 0},
      {"CheckConnection while disconnected", [&] { EXPECT_FALSE(link->CheckConnection()); }, 0},
      {"Probe (set port, probe)", [&] { EXPECT_TRUE(link->Probe(MakePortAndSpeed(1, 19200))); }, 2},
      {"Connect (set port, connect)", [&] { link->Connect(); }, 2},
      {"IsConnected", [&] { EXPECT_TRUE(link->IsConnected()); }, 0},
      {"Probe while connected", [&] { EXPECT_FALSE(link->Probe(MakePortAndSpeed(1, 19200))); }, 0},
      {"Connect while connected (set port)", [&] { link->Connect(); }, 1},
      {"CheckConnection (disk free)", [&] { EXPECT_TRUE(link->CheckConnection()); }, 1},
      {"SelectDrive", [&] { EXPECT_EQ(link->SelectDrive(3), 0); }, 1},
      {"GetCurrentDir", [&] { EXPECT_EQ(link->GetCurrentDir(text), 0); }, 1},
      {"FindFirst", [&] { EXPECT_EQ(link->FindFirst(), 0); }, 1},
      {"FindNext", [&] { EXPECT_EQ(link->FindNext(entry), LX_NO_MORE_ENTRIES); }, 1},
      {"FindClose", [&] { EXPECT_EQ(link->FindClose(), 0); }, 1},
      {"GetDiskFree", [&] { EXPECT_EQ(link->GetDiskFree(free), 0); }, 1},
      {"GetDriveList", [&] { EXPECT_EQ(link->GetDriveList(text), 0); }, 1},
      {"Disconnect", [&] { link->Disconnect(); }, 1},
      {"Disconnect while disconnected", [&] { link->Disconnect(); }, 1},
  };
  for (const auto& step : steps) {
    ownerEnables.clear();
    step.call();
    std::vector<bool> expected;
    for (std::size_t i = 0; i < step.commands; ++i) expected.insert(expected.end(), {false, true});
    EXPECT_EQ(ownerEnables, expected) << step.what;
    EXPECT_TRUE(IsWindowEnabled(owner)) << step.what;
  }
  EXPECT_FALSE(link->IsConnected());
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(HPLinkTest, FailedTransfersShowTheirWarning) {
  WriteFile(pc / "BIG.BIN", test::BinaryBytes(5000));
  ConnectToPalmtop({"--fault", "t21#2:status"});  // the second written block: drive full
  EXPECT_EQ(link->PutFile((pc / "BIG.BIN").c_str(), "C:\\BIG.BIN", 0), LX_HP_WRITE_FAILED);
  EXPECT_EQ(link->PutFile((pc / "MISSING.BIN").c_str(), "C:\\MISSING.BIN", 0), LX_PC_OPEN_FAILED);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Drive full. No free space available.");
  EXPECT_EQ(boxes.Boxes()[1].text, "General error.");
  EXPECT_TRUE(link->IsConnected());  // a failing command leaves the flag alone
}

TEST_F(HPLinkTest, CheckConnectionTellsADeadLinkOnce) {
  EXPECT_FALSE(link->CheckConnection());
  EXPECT_EQ(boxes.Count(), 0u);
  // From the second disk-free request on, every answer arrives garbled.
  ConnectToPalmtop(
      {"--fault", "t20#2:badcrc", "--fault", "t20#3:badcrc", "--fault", "t20#4:badcrc", "--fault", "t20#5:badcrc"});
  EXPECT_TRUE(link->CheckConnection());
  EXPECT_FALSE(link->CheckConnection());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, kNoConnection);
  EXPECT_EQ(boxes.Boxes()[0].caption, "HP File System");
  EXPECT_TRUE(link->IsConnected());  // only a disconnect clears it
  EXPECT_TRUE(link->GetReportErrors());
}

// A progress window that notes every status message, whether the owner was enabled then,
// and asks to stop after `stopAfter` blocks (0 = never).
struct ProgressLog {
  HWND owner = 0;
  UINT message = 0;
  int stopAfter = 0;
  std::vector<LPARAM> counts;
  std::vector<bool> ownerEnabled;
};

LRESULT ProgressProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* log = static_cast<ProgressLog*>(GetWindowUserData(h));
  if (!log || m != log->message) return DefWindowProc(h, m, w, l);
  log->counts.push_back(l);
  log->ownerEnabled.push_back(IsWindowEnabled(log->owner));
  const int blocks = static_cast<int>(log->counts.size()) - 1;
  return log->stopAfter > 0 && blocks >= log->stopAfter ? 1 : 0;
}

TEST_F(HPLinkTest, TransfersDisableTheOwnerAndReportProgress) {
  const std::string content = test::BinaryBytes(5000);
  WriteFile(palmtop / "DATA.BIN", content);
  ConnectToPalmtop();
  ProgressLog log{owner, link->StatusMessage(), 0, {}, {}};
  const HWND progress = CreateWindowHandle(ProgressProc, 0, &log);

  ASSERT_EQ(link->GetFile("C:\\DATA.BIN", (pc / "data.bin").c_str(), progress), 0);
  EXPECT_EQ(ReadText(pc / "data.bin"), content);
  ASSERT_GE(log.counts.size(), 2u);
  EXPECT_EQ(log.counts[0], 0);
  LPARAM sum = 0;
  for (LPARAM n : log.counts) sum += n;
  EXPECT_EQ(sum, 5000);
  for (bool enabled : log.ownerEnabled) EXPECT_FALSE(enabled);
  EXPECT_TRUE(IsWindowEnabled(owner));

  // Stopping after the first block leaves exactly that block, and counts as success.
  log = {owner, link->StatusMessage(), 1, {}, {}};
  ASSERT_EQ(link->PutFile((pc / "data.bin").c_str(), "C:\\COPY.BIN", progress), 0);
  ASSERT_EQ(log.counts.size(), 2u);
  EXPECT_EQ(ReadText(palmtop / "COPY.BIN"), content.substr(0, static_cast<std::size_t>(log.counts[1])));

  // An owner that was disabled before the call (a batch is running) stays disabled.
  EnableWindow(owner, false);
  EXPECT_EQ(link->SelectDrive(3), 0);
  EXPECT_FALSE(IsWindowEnabled(owner));
  EnableWindow(owner, true);
  EXPECT_EQ(boxes.Count(), 0u);
  DestroyWindow(progress);
}

TEST_F(HPLinkTest, MemoryTransfersRoundTrip) {
  const std::string content = test::BinaryBytes(3000);
  ConnectToPalmtop();
  HPMemXfer put{"C:\\MEM.BIN", GlobalAlloc(GHND, content.size()), static_cast<std::uint32_t>(content.size()), 0};
  std::memcpy(GlobalLock(put.memory), content.data(), content.size());
  GlobalUnlock(put.memory);
  ASSERT_EQ(link->PutMemory(put), 0);
  GlobalFree(put.memory);
  EXPECT_EQ(ReadText(palmtop / "MEM.BIN"), content);

  HPMemXfer get{"C:\\MEM.BIN", 0, 0, 0};
  ASSERT_EQ(link->GetMemory(get), 0);
  ASSERT_EQ(std::size_t{get.byteCount}, content.size());  // (a copy: the record is packed)
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(get.memory)), get.byteCount), content);
  GlobalUnlock(get.memory);
  GlobalFree(get.memory);
}

TEST_F(HPLinkTest, SafeSendOfAPcFileThatFailsInTheMiddleLeavesNothingOnThePalmtop) {
  // A PC file that opens but cannot be read (a folder) fails after the palmtop file was
  // created under the temporary name: that file is deleted, the old destination stays.
  WriteFile(palmtop / "OLD.TXT", "old contents");
  ConnectToPalmtop();
  const SafeSendResult r = SafeSend(*link, pc.path().string(), "C:\\OLD.TXT", 0, {});
  EXPECT_EQ(r.step, SafeSendResult::Step::Transfer);
  EXPECT_EQ(r.leftover, "");
  EXPECT_EQ(ReadText(palmtop / "OLD.TXT"), "old contents");
  EXPECT_FALSE(std::filesystem::exists(palmtop / kSendTemporaryName));
}

TEST_F(HPLinkTest, DirectoryAndFileCommandsChangeThePalmtop) {
  WriteFile(palmtop / "OLD.TXT", "x");
  ConnectToPalmtop({"--free", "C=123456"});
  EXPECT_EQ(link->MakeDir("C:\\NEW"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(palmtop / "NEW"));
  HPRenameArgs names{"C:\\OLD.TXT", "C:\\NEW\\MOVED.TXT"};
  EXPECT_EQ(link->Rename(names), 0);
  EXPECT_EQ(ReadText(palmtop / "NEW/MOVED.TXT"), "x");
  EXPECT_EQ(link->DeleteFile("C:\\NEW\\MOVED.TXT"), 0);
  EXPECT_EQ(link->RemoveDir("C:\\NEW"), 0);
  EXPECT_FALSE(std::filesystem::exists(palmtop / "NEW"));
  HPDiskFree free{};
  EXPECT_EQ(link->GetDiskFree(free), 0);
  EXPECT_EQ(std::uint32_t{free.freeBytes}, 123456u);  // (a copy: the record is packed)
  char letters[64] = {};
  EXPECT_EQ(link->GetDriveList(letters), 0);
  EXPECT_STREQ(letters, "C");
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
}  // namespace vd
