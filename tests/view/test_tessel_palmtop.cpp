// The two-pane view with the palmtop emulator behind COM1: connecting and the drive list,
// the return to the remembered path, browsing, tree mode, sorting and Select Drive on the
// palmtop side, the connection toggle, a failed connect and a palmtop that goes away.
#include <filesystem>

#include "platform/clock.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/test_tessel_fixture.h"

namespace vd {
namespace {

using namespace res;
using test::TempDir;
using test::WriteFile;

// Tests of the palmtop pane against an emulator serving real folders. SetUp fills the root with
// BASIC, _DAT, README.TXT and AUTOEXEC.BAT, the four entries that later counts of 4 refer to. A
// test sets app_ first where a remembered setting matters, makes the view, starts the emulator,
// connects, and then reads the form, app_ and the recorded boxes. driveD_ is a second folder that
// the palmtop sees only when a test passes it with --drive.
class TesselPalmtop : public test::TesselFixture {
 protected:
  void SetUp() override {
    TesselFixture::SetUp();
    WriteFile(palmtop_ / "README.TXT", "readme");
    WriteFile(palmtop_ / "AUTOEXEC.BAT", "@echo off\r\n");
    WriteFile(palmtop_ / "BASIC/HELLO.BAS", "10 PRINT\r\n");
    WriteFile(palmtop_ / "BASIC/GAMES/DICE.BAS", "10 RND\r\n");
    WriteFile(palmtop_ / "_DAT/NOTES.TXT", "notes");
    WriteFile(driveD_ / "ON_D.TXT", "d");
  }
  TempDir driveD_;
};

TEST_F(TesselPalmtop, ConnectFillsTheDriveListAndReturnsToTheRememberedPath) {
  // The remembered path is set before the connection, because connecting reads it to choose the
  // drive to show.
  app_.PathOG = "D:\\";
  CTesselView& view = MakeView();
  // The option maps a palmtop drive letter to a host folder. Without it the emulator offers C:
  // alone, as the next test shows.
  StartEmulator({"--drive", "D=" + driveD_.path().string()});
  view.OnCommand(ID_CONNECT);
  ASSERT_TRUE(view.Link().IsConnected());
  EXPECT_EQ(app_.Connect, 1);
  const SideControls& hp = view.Form().hp;
  // The parentheses keep the commas of the braced list from splitting the macro's arguments; a
  // list of one element does not need them.
  EXPECT_EQ(hp.drives.items, (std::vector<std::string>{"[-C-]", "[-D-]"}));
  EXPECT_EQ(hp.drives.SelectedText(), "[-D-]");
  EXPECT_EQ(app_.PathOG, "D:\\");
  EXPECT_EQ(Names(Side::Palmtop), std::vector<std::string>{"ON_D.TXT"});
  EXPECT_TRUE(view.Form().hpConnectedIcon);
  EXPECT_TRUE(hp.drivesShown);
  EXPECT_TRUE(hp.filesShown);
  EXPECT_FALSE(hp.treeShown);
  EXPECT_EQ(hp.path, "D:\\*.*");
  EXPECT_EQ(boxes_.Count(), 0u);
  // CommandState holds enabled and then checked. While the link is up, Connect and the serial
  // settings are greyed, and the toggle shows a check mark.
  EXPECT_EQ(view.OnUpdate(ID_CONNECT_TOGGLE), (CommandState{true, true}));
  EXPECT_EQ(view.OnUpdate(ID_CONNECT), (CommandState{false, false}));
  EXPECT_EQ(view.OnUpdate(ID_SERIAL_SETTINGS), (CommandState{false, false}));
  EXPECT_EQ(view.OnUpdate(ID_DISCONNECT), (CommandState{true, false}));
}

TEST_F(TesselPalmtop, ARememberedDriveThePalmtopLacksLeavesItsDriveC) {
  app_.PathOG = "Q:\\NOTES";
  CTesselView& view = MakeView();
  Connect();
  EXPECT_EQ(view.Form().hp.drives.items, std::vector<std::string>{"[-C-]"});
  EXPECT_EQ(view.Form().hp.drives.SelectedText(), "[-C-]");
  EXPECT_EQ(app_.PathOG, "C:\\");
  EXPECT_EQ(Names(Side::Palmtop).size(), 4u);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TesselPalmtop, BrowsingSortingAndTheStatusLineOfThePalmtopSide) {
  CTesselView& view = MakeView();
  Connect();
  view.OnListFocus(Side::Palmtop);
  ASSERT_EQ(view.ActiveSide(), Side::Palmtop);
  // Sorting applies to the active side, so the palmtop list needs the focus first; the order of
  // the PC side must stay untouched.
  view.OnCommand(ID_SORT_BY_NAME);
  EXPECT_EQ(app_.SortOrderOG, kSortName);
  EXPECT_EQ(app_.SortOrderPC, kSortNone);
  // Directories come before files, each group by name. BASIC precedes _DAT because the underscore
  // (0x5F) sorts after the letter B (0x42).
  EXPECT_EQ(Names(Side::Palmtop), (std::vector<std::string>{"BASIC", "_DAT", "AUTOEXEC.BAT", "README.TXT"}));
  EXPECT_EQ(view.OnUpdate(ID_SORT_BY_NAME), (CommandState{true, true}));

  FileListBox& box = view.Form().hp.files;
  box.ClearSelection();
  box.SetSelected(LineOf(Side::Palmtop, "README.TXT"), true);
  box.SetSelected(LineOf(Side::Palmtop, "BASIC"), true);
  // The lines were selected directly in the box, so the test sends the selection change itself to
  // bring the status line up to date.
  view.OnFileSelChange(Side::Palmtop);
  char expected[120];
  // Two lines are selected but one file is counted: the directory BASIC is left out, and
  // README.TXT holds the 6 bytes of "readme". The free space depends on the host disk, so it is
  // taken from the pane rather than written as a constant.
  std::snprintf(expected, sizeof expected, "%4.1f KB free, %d file(s) selected, %ld Bytes",
                static_cast<double>(FreeKb(view.PaneOf(Side::Palmtop).space)), 1, 6L);
  EXPECT_EQ(view.StatusText(), expected);
  EXPECT_GT(FreeKb(view.PaneOf(Side::Palmtop).space), 0.0f);

  // A double-click opens the caret line, whatever else is selected, so the caret is placed on
  // BASIC first.
  box.caret = LineOf(Side::Palmtop, "BASIC");
  view.OnFileDoubleClick(Side::Palmtop);
  EXPECT_EQ(app_.PathOG, "C:\\BASIC");
  EXPECT_EQ(view.Form().hp.path, "C:\\BASIC\\*.*");
  EXPECT_EQ(Names(Side::Palmtop), (std::vector<std::string>{"..", "GAMES", "HELLO.BAS"}));
  // Focus to the PC list makes the PC side active; the palmtop list, just reread, has no selection.
  view.OnListFocus(Side::Pc);
  EXPECT_EQ(view.ActiveSide(), Side::Pc);
  EXPECT_EQ(view.Form().hp.files.SelectedCount(), 0);
}

// A palmtop listing that breaks off (a find-next the palmtop refuses) is not shown as the
// whole folder: a message says so and the summary says it is incomplete.
TEST_F(TesselPalmtop, ABrokenOffListingIsShownAsIncomplete) {
  CTesselView& view = MakeView();
  // The emulator is started here by hand, instead of through Connect(), so that it can be given
  // the fault.
  StartEmulator({"--fault", "t9#3:status=5"});
  view_->OnCommand(res::ID_CONNECT);
  ASSERT_TRUE(view.Link().IsConnected());
  // This must be an ASSERT, since the next line indexes the first box.
  ASSERT_EQ(boxes_.Count(), 1u);
  const std::string text = boxes_.Boxes()[0].text;
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // reason given inside the parentheses is left unchecked.
  EXPECT_EQ(text.rfind("The listing of C:\\ was broken off (", 0), 0u) << text;
  EXPECT_NE(text.find("); what is shown is not complete."), std::string::npos) << text;
  EXPECT_LT(Names(Side::Palmtop).size(), 4u);
  EXPECT_NE(view.Form().hp.summary.find("(incomplete)"), std::string::npos) << view.Form().hp.summary;
  EXPECT_FALSE(view.LastListing(Side::Palmtop).Ok());
  // The next listing is whole again.
  boxes_.Clear();
  // The fault strikes once, so a plain refresh gets all entries and must also clear the incomplete
  // mark and the stored failure.
  view.RefreshPalmtopPane();
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_EQ(view.Form().hp.summary.find("(incomplete)"), std::string::npos);
  EXPECT_TRUE(view.LastListing(Side::Palmtop).Ok());
}

TEST_F(TesselPalmtop, TreeModeOnThePalmtopSide) {
  CTesselView& view = MakeView();
  Connect();
  view.OnListFocus(Side::Palmtop);
  EXPECT_EQ(view.OnUpdate(ID_TREE), (CommandState{true, false}));
  view.OnCommand(ID_TREE);
  const SideControls& hp = view.Form().hp;
  EXPECT_EQ(app_.TreeOG, 1);
  EXPECT_TRUE(hp.treeShown);
  EXPECT_FALSE(hp.filesShown);
  // The summary counts BASIC, GAMES and _DAT but not the root. The 3 tree lines below are a
  // different set: the root is among them and GAMES is still hidden.
  EXPECT_EQ(hp.summary, "3 directories");
  EXPECT_EQ(hp.tree.Count(), 3);  // the root line, BASIC and _DAT
  EXPECT_EQ(view.OnUpdate(ID_TREE), (CommandState{true, true}));
  EXPECT_EQ(view.OnUpdate(ID_SORT_BY_NAME), (CommandState{false, false}));
  // The line of BASIC is looked up by path instead of assumed. The search starts at 1 to skip the
  // root, and -1 remains if nothing matches.
  int basic = -1;
  for (int line = 1; line < hp.tree.Count(); ++line)
    if (NodePath(hp.tree, view.Tree(Side::Palmtop), line) == "\\BASIC") basic = line;
  ASSERT_GT(basic, 0);
  // Expanding BASIC inserts GAMES directly beneath it, which gives 4 lines and makes basic + 1 the
  // line of GAMES.
  view.OnTreeDoubleClick(Side::Palmtop, basic);
  EXPECT_EQ(hp.tree.Count(), 4);
  view.OnTreeSelChange(Side::Palmtop, basic + 1);
  EXPECT_EQ(app_.PathOG, "C:\\BASIC\\GAMES");
  // Leaving tree mode lists the current directory.
  view.OnCommand(ID_TREE);
  EXPECT_EQ(app_.TreeOG, 0);
  EXPECT_EQ(Names(Side::Palmtop), (std::vector<std::string>{"..", "DICE.BAS"}));
  EXPECT_TRUE(std::filesystem::exists(cache_ / "~OGC.VTD"));
  // After a disconnect the PC side is active and the palmtop's tree cannot be entered.
  view.OnCommand(ID_DISCONNECT);
  EXPECT_EQ(view.ActiveSide(), Side::Pc);
  EXPECT_EQ(app_.Connect, 0);
  EXPECT_EQ(view.Form().hp.path, LoadString(IDS_NO_CONNECTION));
  EXPECT_FALSE(view.Form().hp.filesShown);
  // Without a connection the focus request is refused and the PC side stays active.
  view.OnListFocus(Side::Palmtop);
  EXPECT_EQ(view.ActiveSide(), Side::Pc);
}

TEST_F(TesselPalmtop, SelectDriveOnThePalmtopSide) {
  CTesselView& view = MakeView();
  StartEmulator({"--drive", "D=" + driveD_.path().string()});
  view.OnCommand(ID_CONNECT);
  ASSERT_TRUE(view.Link().IsConnected());
  view.OnListFocus(Side::Palmtop);
  dialogs_.driveLines = {1};
  view.OnCommand(ID_SELECT_DRIVE);
  ASSERT_EQ(dialogs_.driveListsShown.size(), 1u);
  EXPECT_EQ(dialogs_.driveListsShown[0], (std::vector<std::string>{"C:\\", "D:\\"}));
  EXPECT_EQ(view.Form().hp.drives.SelectedText(), "[-D-]");
  EXPECT_EQ(app_.PathOG, "D:\\");
  EXPECT_EQ(Names(Side::Palmtop), std::vector<std::string>{"ON_D.TXT"});
  // Drive numbers count from A = 1, so D is 4.
  EXPECT_EQ(view.DriveNumber(Side::Palmtop), 4);
}

TEST_F(TesselPalmtop, TheToggleConnectsAndDisconnects) {
  CTesselView& view = MakeView();
  StartEmulator();
  view.OnCommand(ID_CONNECT_TOGGLE);
  EXPECT_TRUE(view.Link().IsConnected());
  EXPECT_EQ(view.OnUpdate(ID_CONNECT_TOGGLE)->checked, true);
  view.OnCommand(ID_CONNECT_TOGGLE);
  EXPECT_FALSE(view.Link().IsConnected());
  EXPECT_EQ(view.OnUpdate(ID_CONNECT_TOGGLE)->checked, false);
  EXPECT_EQ(app_.Connect, 0);
  // Disconnecting hides the palmtop lists, so the focus has to end up on the PC file list.
  EXPECT_EQ(view.Form().focus, FormFocus::PcFiles);
}

TEST_F(TesselPalmtop, AFailedConnectSaysNoPalmtopWasDetected) {
  CTesselView& view = MakeView();
  test::DeadLine silent;
  // COM1 is pointed at a line where nobody answers, before the connect command opens it. The last
  // argument 1 replaces a value that is already set.
  setenv("VARDEL_COM1", silent.path().c_str(), 1);
  FakeClock clock(TimerCount());
  clock.SetAutoAdvance(250);
  // The fake clock lets the time-outs pass without real waiting. The scope is declared after the
  // clock it refers to, so it is destroyed first.
  ScopedClock scoped(clock);
  view.OnCommand(ID_CONNECT);
  EXPECT_FALSE(view.Link().IsConnected());
  EXPECT_EQ(app_.Connect, 0);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, LoadString(IDS_NO_HP_DETECTED));
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Error");
  EXPECT_FALSE(view.Form().hp.drivesShown);
}

TEST_F(TesselPalmtop, APalmtopThatGoesAwayIsReportedAndTheLostRuleFollowsTheAdapter) {
  CTesselView& view = MakeView();
  Connect();
  view.OnListFocus(Side::Palmtop);
  // The emulator stops only after a good connection, so the link still counts itself as connected
  // when the refresh is sent.
  emulator_->Stop();
  // The link's time-outs run on a clock that moves by itself.
  FakeClock clock(TimerCount());
  clock.SetAutoAdvance(250);
  ScopedClock scoped(clock);
  boxes_.Clear();
  view.OnCommand(ID_REFRESH);
  // The connection check reports the dead link once; the connected state stays.
  ASSERT_GE(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, LoadString(IDS_NO_CONNECTION));
  // A failed check does not drop the connection: the link stays connected, and so the idle update
  // leaves the view's state as it is.
  EXPECT_TRUE(view.Link().IsConnected());
  view.OnIdleUpdate();
  EXPECT_TRUE(view.Connection().ViewConnected());
  // When the adapter is disconnected behind the view's back, the idle refresh shows it.
  view.Link().Disconnect();
  view.OnIdleUpdate();
  EXPECT_FALSE(view.Connection().ViewConnected());
  EXPECT_FALSE(view.Form().hpConnectedIcon);
  EXPECT_EQ(view.Form().hp.path, LoadString(IDS_NO_CONNECTION));
  // The view is destroyed while the fake clock is still in force. The clock objects are locals and
  // would be gone before the fixture's view_; the reference `view` must not be used after this.
  view_.reset();
}

TEST_F(TesselPalmtop, PostStartConnectsWhenThePalmtopWasConnectedAtTheLastExit) {
  app_.Connect = 1;
  CTesselView& view = MakeView();
  StartEmulator();
  app_.Speed = 57600;
  // PostStart finds the flag set and connects with the stored speed, without showing the serial
  // dialog or a box. The PC side stays active although the palmtop list is filled.
  view.PostStart();
  EXPECT_TRUE(view.Link().IsConnected());
  EXPECT_EQ(view.Link().Speed(), 57600u);
  EXPECT_EQ(dialogs_.serialShown, 0);
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_EQ(view.ActiveSide(), Side::Pc);
  EXPECT_EQ(Names(Side::Palmtop).size(), 4u);
  // Closing the view disconnects but keeps the flag for the next start.
  view_.reset();
  EXPECT_EQ(app_.Connect, 1);
}

TEST_F(TesselPalmtop, TheFirstStartAsksOnceAndDetectsInAutoMode) {
  // An empty settings file makes PostStart treat this as a first start. The last check shows that
  // the mark has been cleared by the end, so the question is not repeated.
  WriteFile(ini_, "");
  CTesselView& view = MakeView();
  StartEmulator();
  // The callback takes the place of the dialog: it checks that auto mode was requested, fills in
  // port and speed as a detection would, and returns true for OK.
  dialogs_.serial = [](CSerialDialog& dialog) {
    EXPECT_EQ(dialog.m_bAuto, 1);
    dialog.m_nPort = 1;
    dialog.m_nSpeed = 38400;
    return true;
  };
  view.PostStart();
  ASSERT_GE(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, LoadString(IDS_FIRST_TIME_SETUP));
  EXPECT_EQ(boxes_.Boxes()[0].caption, LoadString(IDS_INITIALISING));
  EXPECT_EQ(dialogs_.serialShown, 1);
  EXPECT_EQ(app_.Speed, 38400);
  EXPECT_TRUE(view.Link().IsConnected());
  EXPECT_FALSE(ReadFirstTime(ini_));
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

TEST_F(TesselPalmtop, APalmtopDriveThatCannotBeSelectedGoesBackToTheRememberedDrive) {
  CTesselView& view = MakeView();
  Connect();
  ASSERT_EQ(app_.PathOG, "C:\\");
  // A drive the palmtop does not have (as a drive list from before a card was taken out).
  view.Form().hp.drives.Add("[-E-]");
  boxes_.Clear();
  view.OnDriveSelChange(Side::Palmtop, view.Form().hp.drives.Find("[-E-]"));
  EXPECT_EQ(boxes_.Count(), 1u);  // the adapter reports the failed drive change
  // After the refusal the selection, the path and the file list must all agree on C: again.
  EXPECT_EQ(view.Form().hp.drives.SelectedText(), "[-C-]");
  EXPECT_EQ(app_.PathOG, "C:\\");
  EXPECT_EQ(Names(Side::Palmtop).size(), 4u);
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

TEST_F(TesselPalmtop, ReactivationRereadsThePalmtopListOnlyAfterAChangeOfTheInternationalSettings) {
  CTesselView& view = MakeView();
  Connect();
  ASSERT_EQ(LineOf(Side::Palmtop, "LATER.TXT"), -1);
  WriteFile(palmtop_ / "LATER.TXT", "new");
  // A new file is made on both sides, so a single reread shows which of the two lists was read
  // again.
  WriteFile(pc_ / "later.txt", "new");
  view.OnCommand(ID_REREAD);
  EXPECT_GE(LineOf(Side::Pc, "later.txt"), 0);
  EXPECT_EQ(LineOf(Side::Palmtop, "LATER.TXT"), -1);
  // The flag makes the next reread include the palmtop, and that reread resets it, so later ones
  // leave the palmtop list alone again.
  app_.IntlChanged = true;
  view.OnCommand(ID_REREAD);
  EXPECT_GE(LineOf(Side::Palmtop, "LATER.TXT"), 0);
  EXPECT_FALSE(app_.IntlChanged);
}

}  // namespace
}  // namespace vd
