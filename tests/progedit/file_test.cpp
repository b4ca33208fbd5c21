// The program editor's files: a new program, the size limit, read-only files, saving that
// never costs the old file, Save As, and the questions of Close.
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <csignal>

#include "progedit_fixture.h"

namespace vd::test {
namespace {

using ProgEditFiles = ProgEditFixture;

std::vector<std::string> HiddenFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  return names;
}

TEST_F(ProgEditFiles, NewProgramIsOneModifiedSpaceNamedNewTxtAndClosingAsks) {
  ASSERT_TRUE(Start("*"));
  EXPECT_EQ(Text(), " ");
  EXPECT_TRUE(editor_->Modified());
  EXPECT_TRUE(editor_->Untitled());
  EXPECT_EQ(editor_->Title(), "Edit NEW.TXT");
  boxes_.Answer(IDCANCEL);
  EXPECT_FALSE(editor_->Close(CProgEdit::kWindowClosed));  // Cancel keeps the window
  boxes_.Answer(IDNO);
  EXPECT_TRUE(editor_->Close(CProgEdit::kWindowClosed));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Do you want to save changes?", "Do you want to save changes?"}));
  EXPECT_TRUE(ui_.saveAsInitial.empty());
}

TEST_F(ProgEditFiles, ExactlyTheSizeLimitLoadsOneByteMoreIsRefused) {
  struct Case {
    size_t size;
    bool loads;
  } cases[] = {{262144, true}, {262145, false}};
  for (const Case& c : cases) {
    std::string text(c.size, 'x');
    for (size_t i = 60; i < text.size(); i += 61) text[i] = '\r';
    WriteText(pc_.path() / "BIG.TXT", text);
    boxes_.Clear();
    EXPECT_EQ(Start("C:\\BIG.TXT"), c.loads) << c.size;
    if (c.loads) {
      EXPECT_EQ(editor_->FileSize(), 262144);
      EXPECT_TRUE(BoxTexts().empty());
    } else {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File too large for the Editor."});
    }
  }
}

TEST_F(ProgEditFiles, ReadOnlyFileOpensReadOnlyWithoutReplace) {
  WriteText(pc_.path() / "RO.BAS", "10 PRINT 1\r\n");
  ::chmod((pc_.path() / "RO.BAS").c_str(), 0444);
  ASSERT_TRUE(Start("C:\\RO.BAS"));
  EXPECT_EQ(editor_->Title(), "Edit RO.BAS [read only]");
  EXPECT_FALSE(editor_->IsEnabled(res::ID_EDIT_REPLACE));
  EXPECT_TRUE(editor_->IsEnabled(res::ID_EDIT_FIND));
  Type("20");
  EXPECT_EQ(Text(), "10 PRINT 1\r\n");
  EXPECT_FALSE(editor_->IsEnabled(res::ID_EDITOR_SAVE));
  // Saved under another name, the copy can be edited.
  ui_.saveAsNames.push_back("C:\\RW.BAS");
  editor_->OnCommand(res::ID_EDITOR_SAVE_AS);
  EXPECT_EQ(editor_->Title(), "Edit RW.BAS");
  EXPECT_TRUE(editor_->IsEnabled(res::ID_EDIT_REPLACE));
  Type("20");
  EXPECT_EQ(Text(), "2010 PRINT 1\r\n");
  EXPECT_EQ(ReadText(pc_.path() / "RO.BAS"), "10 PRINT 1\r\n");
}

TEST_F(ProgEditFiles, FileWithNulByteOpensReadOnlySoSavingCannotCutIt) {
  WriteText(pc_.path() / "BIN.DAT", std::string("AB\0CD", 5));
  ASSERT_TRUE(Start("C:\\BIN.DAT"));
  EXPECT_TRUE(editor_->ReadOnly());
  EXPECT_EQ(editor_->Title(), "Edit BIN.DAT [read only]");
}

TEST_F(ProgEditFiles, SaveReplacesTheFileKeepingItsPermissions) {
  WriteText(pc_.path() / "PROG.BAS", "10 PRINT 1\r\n");
  ::chmod((pc_.path() / "PROG.BAS").c_str(), 0640);
  ASSERT_TRUE(Start("C:\\PROG.BAS"));
  Macro("GOTO 1 0");
  Type("20 END\r");
  ASSERT_TRUE(editor_->IsEnabled(res::ID_EDITOR_SAVE));
  editor_->OnCommand(res::ID_EDITOR_SAVE);
  EXPECT_EQ(ReadText(pc_.path() / "PROG.BAS"), "10 PRINT 1\r\n20 END\r\n");
  EXPECT_EQ(editor_->FileSize(), 20);
  EXPECT_FALSE(editor_->Modified());
  struct stat st {};
  ::stat((pc_.path() / "PROG.BAS").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(HiddenFiles(pc_.path()).empty());
  EXPECT_TRUE(BoxTexts().empty());
}

// A folder where no file can be made (it went away after loading; a read-only one too
// when the tests do not run as root, who may write anyway), a write that fails part way
// (a file-size limit stands in for a full disk: the kernel refuses the bytes past it), and
// a file that became read-only: the old file stays byte for byte, the text stays modified,
// no temporary file is left.
TEST_F(ProgEditFiles, FailedSaveKeepsTheOldFile) {
  enum Fault { kFolderGone, kReadOnlyFolder, kFullDisk, kReadOnlyFile };
  struct Case {
    Fault fault;
    const char* message;
  } cases[] = {{kFolderGone, "Could not open file."},
               {kReadOnlyFolder, "Could not open file."},
               {kFullDisk, "Write error occurred."},
               {kReadOnlyFile, "Could not open file."}};
  const std::string old = "10 PRINT \"OLD\"\r\n" + std::string(3000, 'x');
  for (const Case& c : cases) {
    if (c.fault == kReadOnlyFolder && ::geteuid() == 0) continue;
    SCOPED_TRACE(c.fault);
    const fs::path dir = pc_.path() / "D";
    fs::create_directories(dir);
    WriteText(dir / "P.BAS", old);
    ASSERT_TRUE(Start("C:\\D\\P.BAS"));
    Type(std::string(5000, 'y'));
    boxes_.Clear();
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (c.fault == kFolderGone) fs::rename(dir, pc_.path() / "AWAY");
    if (c.fault == kReadOnlyFolder) ::chmod(dir.c_str(), 0555);
    if (c.fault == kReadOnlyFile) ::chmod((dir / "P.BAS").c_str(), 0444);
    if (c.fault == kFullDisk) {
      struct rlimit small = saved;
      small.rlim_cur = 4096;
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    editor_->OnCommand(res::ID_EDITOR_SAVE);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    if (c.fault == kFolderGone) fs::rename(pc_.path() / "AWAY", dir);
    ::chmod(dir.c_str(), 0755);
    ::chmod((dir / "P.BAS").c_str(), 0644);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(ReadText(dir / "P.BAS") == old);
    EXPECT_TRUE(HiddenFiles(dir).empty());
    EXPECT_TRUE(editor_->Modified());
    editor_.reset();
  }
}

TEST_F(ProgEditFiles, SaveAsOfANewProgramNamesTheFileAndFindsItsListEntry) {
  WriteText(pc_.path() / "A.TXT", "a");
  WriteText(pc_.path() / "B.BAS", "b");
  Reread();
  ASSERT_TRUE(Start("*"));
  Type("10 REM");
  ui_.saveAsNames.push_back("C:\\B.BAS");
  boxes_.Answer(IDYES);  // save the changes
  editor_->OnCommand(res::ID_EDITOR_NEW);
  EXPECT_EQ(ui_.saveAsInitial, std::vector<std::string>{"NEW.TXT"});
  EXPECT_EQ(ui_.filters.at(0), "All files (*.*)|*.*|Text files (*.TXT)|*.TXT|BASIC files (*.BAS)|*.BAS||");
  EXPECT_EQ(ReadText(pc_.path() / "B.BAS"), "10 REM ");
  EXPECT_EQ(editor_->ListIndex(), 1);
  // New ran after the save: a new program again.
  EXPECT_EQ(Text(), " ");
  EXPECT_EQ(editor_->Title(), "Edit NEW.TXT");
  // Save As of a named file starts from its name.
  ui_.saveAsNames.push_back("C:\\C.TXT");
  editor_->OnCommand(res::ID_EDITOR_SAVE_AS);
  ui_.saveAsNames.push_back(std::nullopt);
  editor_->OnCommand(res::ID_EDITOR_SAVE_AS);
  EXPECT_EQ(ui_.saveAsInitial.back(), "C:\\C.TXT");
  EXPECT_EQ(editor_->Title(), "Edit C.TXT");
  EXPECT_EQ(ReadText(pc_.path() / "C.TXT"), " ");
}

// Close: Yes saves; a failed save asks 71 and No keeps the window with its text.
TEST_F(ProgEditFiles, CloseWithAFailedSaveAsksBeforeLeaving) {
  WriteText(pc_.path() / "D" / "P.BAS", "old");
  ASSERT_TRUE(Start("C:\\D\\P.BAS"));
  Type("new ");
  fs::rename(pc_.path() / "D", pc_.path() / "AWAY");  // no file can be made there now
  boxes_.Answer({IDYES, IDOK, IDNO});
  EXPECT_FALSE(editor_->Close(CProgEdit::kExitEditor));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Do you want to save changes?", "Could not open file.",
                                                  "Saving was unsuccessful. Exit Editor?"}));
  EXPECT_EQ(Text(), "new old");
  fs::rename(pc_.path() / "AWAY", pc_.path() / "D");
  boxes_.Answer(IDYES);
  EXPECT_TRUE(editor_->Close(CProgEdit::kExitEditor));
  EXPECT_EQ(ReadText(pc_.path() / "D" / "P.BAS"), "new old");
}

TEST_F(ProgEditFiles, OpenLoadsAnotherFileAndAFailedLoadKeepsTheOldName) {
  WriteText(pc_.path() / "A.BAS", "aaa");
  WriteText(pc_.path() / "B.BAS", "bbb");
  ASSERT_TRUE(Start("C:\\A.BAS"));
  ui_.openNames = {"C:\\MISSING.BAS", "C:\\B.BAS"};
  editor_->OnCommand(res::ID_EDITOR_OPEN);
  EXPECT_EQ(editor_->Title(), "Edit A.BAS");
  EXPECT_EQ(Text(), "aaa");
  editor_->OnCommand(res::ID_EDITOR_OPEN);
  EXPECT_EQ(editor_->Title(), "Edit B.BAS");
  EXPECT_EQ(Text(), "bbb");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Could not open file."});
}

// While the window is disabled (a search dialog open, a file being sent) commands that
// arrive anyway are not carried out: a second save or send would run inside the first.
TEST_F(ProgEditFiles, ADisabledEditorTakesNoCommands) {
  ASSERT_TRUE(Start("*"));
  EnableWindow(editor_->Handle(), false);
  editor_->OnCommand(res::ID_EDITOR_SAVE_AS);
  SendMessage(editor_->Handle(), WM_COMMAND, res::ID_EDITOR_EXIT, 0);
  EXPECT_TRUE(ui_.saveAsInitial.empty());
  EXPECT_TRUE(BoxTexts().empty());
  EnableWindow(editor_->Handle(), true);
  ui_.saveAsNames.push_back(std::nullopt);
  editor_->OnCommand(res::ID_EDITOR_SAVE_AS);
  EXPECT_EQ(ui_.saveAsInitial, std::vector<std::string>{"NEW.TXT"});
}

TEST_F(ProgEditFiles, RunDisablesTheMainWindowUntilTheEditorCloses) {
  WriteText(pc_.path() / "A.BAS", "aaa");
  ASSERT_TRUE(Start("C:\\A.BAS"));
  bool disabledWhileOpen = false;
  host_.OnPump(1, [&] { disabledWhileOpen = !IsWindowEnabled(window_); });
  PostMessage(editor_->Handle(), WM_COMMAND, res::ID_EDITOR_EXIT, 0);
  EXPECT_EQ(editor_->Run(), CProgEdit::kExitEditor);
  EXPECT_TRUE(disabledWhileOpen);
  EXPECT_TRUE(IsWindowEnabled(window_));
}

}  // namespace
}  // namespace vd::test
