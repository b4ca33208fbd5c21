// Sending to the palmtop against the emulator: Save of a staged palmtop file sends it
// back, Send To HP sends a PC file to the palmtop pane's folder, a failed send offers a
// save on the PC.
#include "progedit_fixture.h"

namespace vd::test {
namespace {

using ProgEditSend = ProgEditFixture;

// A staged copy as the dispatch hands it over: the palmtop file received into a staging
// folder of the PC, named by its full DOS path, not a PC file.
TEST_F(ProgEditSend, SaveOfAStagedPalmtopFileSendsItBackByteExact) {
  WriteText(palmtop_.path() / "GAME.BAS", "10 PRINT \"HI\"\r\n");
  WriteText(pc_.path() / "STAGE" / "GAME.BAS", "10 PRINT \"HI\"\r\n");
  Connect();
  ASSERT_TRUE(Start("C:\\STAGE\\GAME.BAS", false));
  EXPECT_EQ(editor_->Title(), "Edit GAME.BAS");
  for (unsigned gone : {res::ID_EDITOR_NEW, res::ID_EDITOR_OPEN, res::ID_EDITOR_SAVE_AS, res::ID_EDITOR_SEND_TO_HP})
    EXPECT_FALSE(editor_->HasMenuItem(gone)) << gone;
  EXPECT_TRUE(editor_->HasMenuItem(res::ID_EDITOR_SAVE));
  Macro("GOTO 1 0");
  const std::string added = "20 REM " + std::string(5000, '*') + "\r";
  Type(added);
  boxes_.Answer(IDYES);                                      // overwrite GAME.BAS on the palmtop
  ASSERT_TRUE(editor_->TranslateAccelerator(VK_F1 + 5, 0));  // F6
  const std::string expected = "10 PRINT \"HI\"\r\n20 REM " + std::string(5000, '*') + "\r\n";
  EXPECT_TRUE(ReadText(palmtop_.path() / "GAME.BAS") == expected);
  EXPECT_TRUE(ReadText(pc_.path() / "STAGE" / "GAME.BAS") == expected);
  EXPECT_EQ(editor_->FileSize(), static_cast<std::int32_t>(expected.size()));
  EXPECT_FALSE(editor_->Modified());
  EXPECT_FALSE(IsWindowEnabled(window_));  // still disabled while the editor is open
  EXPECT_TRUE(IsWindowEnabled(editor_->Handle()));
}

// The File menu of a staged copy lacks Save As and Send To HP, but their keys follow the
// commands' own rules: F8 sends the copy back, F7 saves it on the PC under a new name.
TEST_F(ProgEditSend, TheKeysOfTheRemovedItemsStillWorkForAStagedFile) {
  WriteText(palmtop_.path() / "GAME.BAS", "10 END\r\n");
  WriteText(pc_.path() / "STAGE" / "GAME.BAS", "10 PRINT\r\n");
  Connect();
  ASSERT_TRUE(Start("C:\\STAGE\\GAME.BAS", false));
  EXPECT_TRUE(editor_->IsEnabled(res::ID_EDITOR_SEND_TO_HP));
  EXPECT_TRUE(editor_->IsEnabled(res::ID_EDITOR_SAVE_AS));
  EXPECT_FALSE(editor_->IsEnabled(res::ID_EDITOR_NEW));
  EXPECT_FALSE(editor_->IsEnabled(res::ID_EDITOR_OPEN));
  boxes_.Answer(IDYES);                                      // overwrite GAME.BAS on the palmtop
  ASSERT_TRUE(editor_->TranslateAccelerator(VK_F1 + 7, 0));  // F8
  EXPECT_EQ(ReadText(palmtop_.path() / "GAME.BAS"), "10 PRINT\r\n");
  ui_.saveAsNames.push_back("C:\\KEEP.BAS");
  ASSERT_TRUE(editor_->TranslateAccelerator(VK_F1 + 6, 0));  // F7
  EXPECT_EQ(ReadText(pc_.path() / "KEEP.BAS"), "10 PRINT\r\n");
  EXPECT_EQ(editor_->Title(), "Edit KEEP.BAS");
  // Save As proposes the file's name in the PC pane's folder, not the staging folder, which
  // is removed afterwards; once saved on the PC, its own name.
  ui_.saveAsNames.push_back(std::nullopt);
  ASSERT_TRUE(editor_->TranslateAccelerator(VK_F1 + 6, 0));
  EXPECT_EQ(ui_.saveAsInitial, (std::vector<std::string>{"C:\\GAME.BAS", "C:\\KEEP.BAS"}));
}

TEST_F(ProgEditSend, SendToHpSendsAPcFileToThePalmtopFolderByteExact) {
  std::string program;
  for (int i = 0; i < 300; ++i) program += std::to_string(10 * i + 10) + " PRINT " + std::to_string(i) + "\r\n";
  WriteText(pc_.path() / "PROGS" / "LOOP.BAS", program);
  fs::create_directories(palmtop_.path() / "BASIC");
  Connect();
  ASSERT_TRUE(view_->ChangeDirAndShow(Side::Palmtop, "C:\\BASIC"));
  ASSERT_TRUE(Start("C:\\PROGS\\LOOP.BAS"));
  EXPECT_TRUE(editor_->IsEnabled(res::ID_EDITOR_SEND_TO_HP));
  Type("1 REM ");
  boxes_.Answer(IDYES);                                      // save the changes first
  ASSERT_TRUE(editor_->TranslateAccelerator(VK_F1 + 7, 0));  // F8
  EXPECT_TRUE(ReadText(palmtop_.path() / "BASIC" / "LOOP.BAS") == "1 REM " + program);
  EXPECT_TRUE(ReadText(pc_.path() / "PROGS" / "LOOP.BAS") == "1 REM " + program);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Do you want to save changes?"});
  // With the palmtop pane showing its tree, or without a connection, there is no sending.
  view_->SetTreeMode(Side::Palmtop, true);
  EXPECT_FALSE(editor_->IsEnabled(res::ID_EDITOR_SEND_TO_HP));
}

TEST_F(ProgEditSend, AFailedSendBackOffersASaveOnThePc) {
  WriteText(pc_.path() / "STAGE" / "GAME.BAS", "10 END\r\n");
  Connect({"--fault", "t3:status"});  // the palmtop refuses to create the file
  ASSERT_TRUE(Start("C:\\STAGE\\GAME.BAS", false));
  Type("5 ");
  ui_.saveAsNames.push_back("C:\\KEEP.BAS");
  boxes_.Answer({IDOK, IDYES});  // the link's message, then 82
  editor_->OnCommand(res::ID_EDITOR_SAVE);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "Sending the program to the HP Palmtop was not successful. Save program to PC?");
  EXPECT_EQ(ReadText(pc_.path() / "KEEP.BAS"), "5 10 END\r\n");
  EXPECT_EQ(ui_.saveAsInitial, std::vector<std::string>{"C:\\GAME.BAS"});  // not the staging folder
  EXPECT_FALSE(editor_->Modified());
}

// Declining to overwrite the palmtop's file sends nothing: Save says so (82), and No
// leaves the text modified (the send's list of files not copied is its own operation's).
TEST_F(ProgEditSend, ADeclinedOverwriteIsNotASuccessfulSend) {
  WriteText(palmtop_.path() / "GAME.BAS", "10 END\r\n");
  WriteText(pc_.path() / "STAGE" / "GAME.BAS", "10 END\r\n");
  Connect();
  app_.Confirmation = 1;
  ASSERT_TRUE(Start("C:\\STAGE\\GAME.BAS", false));
  Type("5 ");
  boxes_.Answer({IDNO, IDNO});  // do not overwrite; do not save on the PC
  editor_->OnCommand(res::ID_EDITOR_SAVE);
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[1], "Sending the program to the HP Palmtop was not successful. Save program to PC?");
  EXPECT_EQ(ReadText(palmtop_.path() / "GAME.BAS"), "10 END\r\n");
  EXPECT_TRUE(editor_->Modified());
}

}  // namespace
}  // namespace vd::test
