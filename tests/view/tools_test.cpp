// The Tools menu: storage in section "TOOLS", the Tools dialog's logic, and tools started
// as real programs (a script that records its arguments and working folder).
#include <gtest/gtest.h>

#include "platform/arg_recorder.h"
#include "platform/dos.h"
#include "platform/profile.h"
#include "view/test_tessel_fixture.h"
#include "view/toolsmenu.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Checks tool entries on three levels: their storage as numbered keys in a settings file, the list
// logic of the dialog that edits them, and real runs of a recording script. The storage and dialog
// tests need no view, while the run tests build drives, a pane and a menu on a shared fixture.
// There a tool is saved to the settings file, loaded by the menu and started through its command,
// and the script's record of folder and arguments is compared with the expected one. Scripted
// dialogs stand in for the user, so a test sets its answers before it triggers the command that
// asks.
ToolEntry Tool(std::string menu, std::string command, std::string arguments = {}, std::string dir = {},
               std::int16_t ask = 0) {
  // The entry's fields start with the command and then the menu text, the reverse of this helper's
  // parameters; both are strings, so a swap would compile unnoticed.
  return ToolEntry{std::move(command), std::move(menu), std::move(arguments), std::move(dir), ask};
}

class ScriptedToolsDialogs : public ToolsDialogs {
 public:
  std::function<bool(CToolsDialog&)> tools;        // empty: Cancel
  std::deque<std::optional<std::string>> answers;  // of the arguments dialog
  std::vector<std::string> captions;

  // The dialog is initialised before the script runs, so the script finds its lines and selection
  // filled in, and its edits act on the selected line.
  bool Tools(CToolsDialog& dialog) override {
    dialog.OnInitDialog();
    return tools ? tools(dialog) : false;
  }
  // The caption is recorded before the queue is looked at, so a cancelled question is still
  // counted. No value means Cancel, which is different from an empty string, the answer of a user
  // who wants no extra arguments.
  std::optional<std::string> AskArguments(const std::string& caption) override {
    captions.push_back(caption);
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

TEST(ToolStorage, ToolsGoToSectionToolsAndComeBackAsTheyWere) {
  vdtest::TempDir dir;
  const std::string ini = (dir.path() / "VARDEL.INI").string();
  // The second entry has blanks around its menu text and quotes around its command and arguments;
  // the round trip must keep these characters, which a profile reader could easily strip.
  const std::vector<ToolEntry> tools = {
      Tool("&Edit", "vi", "$F /R", "C:\\DOCS", 1),
      Tool(" padded ", "\"/opt/my tools/run\"", "'$N'", "", 0),
      Tool("Third", "ls", "-l", "/tmp", 0),
  };
  ASSERT_TRUE(SaveTools(tools, ini));
  // The default of -1 keeps a missing key from passing as a count.
  EXPECT_EQ(GetPrivateProfileInt("TOOLS", "MenuCount", -1, ini), 3);
  EXPECT_EQ(GetPrivateProfileString("TOOLS", "Command1", "", ini), "vi");
  EXPECT_EQ(GetPrivateProfileString("TOOLS", "Argument1", "", ini), "$F /R");
  EXPECT_EQ(GetPrivateProfileString("TOOLS", "InitDir1", "", ini), "C:\\DOCS");
  EXPECT_EQ(GetPrivateProfileString("TOOLS", "AskArg1", "", ini), "1");
  EXPECT_EQ(LoadTools(ini), tools);

  // A shorter list leaves the keys of the removed tools in the file, unread.
  ASSERT_TRUE(SaveTools({tools[0]}, ini));
  EXPECT_EQ(LoadTools(ini), std::vector<ToolEntry>{tools[0]});
  EXPECT_EQ(GetPrivateProfileString("TOOLS", "Command3", "", ini), "ls");

  // A count beyond the tools present gives tools with empty fields.
  ASSERT_TRUE(WritePrivateProfileString("TOOLS", "MenuCount", "5", ini));
  // Keys count from 1, so index 2 reads Command3 and its companions, still there from the first
  // save. Index 4 would need Command5, which was never written, and comes back as an empty entry.
  const std::vector<ToolEntry> loaded = LoadTools(ini);
  ASSERT_EQ(loaded.size(), 5u);
  EXPECT_EQ(loaded[2], tools[2]);
  EXPECT_EQ(loaded[4], ToolEntry{});
  // Past the tools' own commands there are no tools.
  ASSERT_TRUE(WritePrivateProfileString("TOOLS", "MenuCount", "2000000000", ini));
  // The stored count is capped at the number of command ids, so a damaged file can neither demand
  // a huge list nor give a tool an id past ID_TOOL_LAST.
  EXPECT_EQ(LoadTools(ini).size(), kToolCommands);
  EXPECT_EQ(ToolCommand(kToolCommands - 1), res::ID_TOOL_LAST);
}

// A line is the menu text, a tab, then command, arguments, folder and a Y or N for asking, with
// \x01 between these four. Empty fields keep their separators, which is why a new line has three
// in a row.
TEST(ToolsDialog, LinesHoldEveryFieldInTheLineFormat) {
  EXPECT_EQ(NewToolLine(), "???\t\x01\x01\x01N");
  const ToolEntry tool = Tool("&Edit", "vi", "$F /R", "C:\\DOCS", 1);
  // The literal is split before "C:" because C is a hexadecimal digit: written in one piece, \x01C
  // would be read as a single escape.
  EXPECT_EQ(ToolLine(tool),
            "&Edit\tvi\x01$F /R\x01"
            "C:\\DOCS\x01Y");
  EXPECT_EQ(ParseToolLine(ToolLine(tool)), tool);

  // An empty tool list still opens with one selected placeholder line, so the fields have a line
  // to edit.
  CToolsDialog dialog({});
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.lines, Args{NewToolLine()});
  EXPECT_EQ(dialog.selected, 0);
  EXPECT_EQ(dialog.focus, CToolsDialog::Focus::kList);
  EXPECT_EQ(dialog.fields.menuText, "???");
  // The fields are written straight into the selected line, here replacing the placeholder; the
  // true flag becomes Y in the line and 1 in the resulting entry.
  dialog.OnFieldsChanged({"&View", "less", "$F", "", true});
  EXPECT_EQ(dialog.lines, Args{"&View\tless\x01$F\x01\x01Y"});
  EXPECT_EQ(dialog.Result(), std::vector<ToolEntry>{Tool("&View", "less", "$F", "", 1)});
}

TEST(ToolsDialog, AddDeleteAndMoveKeepTheSelectionAndButtonStates) {
  CToolsDialog dialog({Tool("A", "a"), Tool("B", "b"), Tool("C", "c")});
  dialog.OnInitDialog();
  // Joins the menu texts in list order, taking each line up to its tab, so an order can be
  // compared as one short string.
  const auto menus = [&dialog] {
    std::string s;
    for (const std::string& line : dialog.lines) s += line.substr(0, line.find('\t'));
    return s;
  };
  EXPECT_EQ(dialog.selected, 0);
  EXPECT_TRUE(dialog.deleteEnabled);
  EXPECT_FALSE(dialog.upEnabled);
  EXPECT_TRUE(dialog.downEnabled);

  // The selection travels with the moved line: A goes from position 0 to 1 and the fields still
  // show its command "a".
  dialog.OnMoveDown();
  EXPECT_EQ(menus(), "BAC");
  EXPECT_EQ(dialog.selected, 1);
  EXPECT_EQ(dialog.fields.command, "a");
  EXPECT_TRUE(dialog.upEnabled && dialog.downEnabled);
  dialog.OnMoveUp();
  EXPECT_EQ(menus(), "ABC");
  EXPECT_EQ(dialog.selected, 0);

  // A new line goes to the end of the list, whatever was selected, and takes both the selection
  // and the menu text focus.
  dialog.OnAdd();
  EXPECT_EQ(menus(), "ABC???");
  EXPECT_EQ(dialog.selected, 3);
  EXPECT_EQ(dialog.focus, CToolsDialog::Focus::kMenuText);
  EXPECT_FALSE(dialog.downEnabled);
  // "???" lines are no tools.
  EXPECT_EQ(dialog.Result().size(), 3u);

  dialog.OnDelete();  // the last line: the new last one is selected
  EXPECT_EQ(menus(), "ABC");
  EXPECT_EQ(dialog.selected, 2);
  dialog.OnSelChange(0);
  dialog.OnDelete();  // the line now at that position
  EXPECT_EQ(menus(), "BC");
  EXPECT_EQ(dialog.selected, 0);
  EXPECT_EQ(dialog.fields.menuText, "B");
  dialog.OnDelete();
  dialog.OnDelete();  // the only line: a new "???" line takes its place
  EXPECT_EQ(dialog.lines, Args{NewToolLine()});
  EXPECT_EQ(dialog.selected, 0);
  EXPECT_TRUE(dialog.Result().empty());
}

// The limit applies twice: opening with 17 tools keeps 16 lines, and the result takes 16 entries
// at most. Adding is not limited, so the list itself can hold a 17th line, here T16, which the
// result drops.
TEST(ToolsDialog, OnlyTheFirstSixteenLinesBecomeTools) {
  std::vector<ToolEntry> tools;
  for (int i = 0; i < 17; ++i) tools.push_back(Tool("T" + std::to_string(i), "true"));
  CToolsDialog opened(tools);
  opened.OnInitDialog();
  EXPECT_EQ(opened.lines.size(), 16u);

  CToolsDialog dialog({tools.begin(), tools.begin() + 16});
  dialog.OnInitDialog();
  dialog.OnAdd();
  dialog.OnFieldsChanged({"T16", "true", "", "", false});
  ASSERT_EQ(dialog.lines.size(), 17u);
  EXPECT_EQ(dialog.Result(), (std::vector<ToolEntry>{tools.begin(), tools.begin() + 16}));
}

// Sets up files whose names are awkward to pass on: one contains a placeholder, one has blanks and
// quotes, and one has no extension. ViewAt must come before Menu, and Menu before RunAndRecord,
// since each uses what the one before it made.
class ToolsRun : public TesselFixture {
 protected:
  void SetUp() override {
    TesselFixture::SetUp();
    WriteFile(pc_.path() / "DOCS" / "LETTER.TXT", "letter");
    WriteFile(pc_.path() / "DOCS" / "X$N.TXT", "x");
    WriteFile(pc_.path() / "DOCS" / "my \"odd\" name.txt", "odd");
    WriteFile(pc_.path() / "DOCS" / "README", "r");
    fs::create_directories(pc_.path() / "DOCS" / "SUB");
    fs::create_directories(pcD_.path() / "WORK");
    recorder_ = std::make_unique<vdtest::ArgRecorder>(scripts_.path());
  }
  // The view in C:\DOCS with the caret on `name`.
  CTesselView& ViewAt(const std::string& pathPc, const std::string& name) {
    app_.PathPC = pathPc;
    CTesselView& view = MakeView();
    view.RefreshPane(Side::Pc);
    // The caret is placed after the refresh because rereading the pane moves it, and the line
    // number depends on the list just read.
    view.Form().pc.files.caret = LineOf(Side::Pc, name);
    return view;
  }
  CToolsMenu& Menu(std::vector<ToolEntry> tools) {
    // The tools go through the settings file instead of being handed over directly, so their
    // quotes and backslashes must survive storage before a run can succeed.
    EXPECT_TRUE(SaveTools(tools, ini_));
    menu_ = std::make_unique<CToolsMenu>(*view_, tools_);
    menu_->Load();
    return *menu_;
  }
  // Runs tool 0 through its command and answers what the script recorded after its own
  // path: the working folder, then the arguments.
  std::optional<Args> RunAndRecord() {
    // An earlier record is removed first; otherwise Wait could return the previous run's result.
    recorder_->Clear();
    EXPECT_TRUE(menu_->OnCommand(res::ID_TOOL_FIRST));
    std::optional<Args> record = recorder_->Wait();
    // The record is folder, script path, arguments; dropping index 1 leaves the folder followed by
    // the arguments. No value is returned if the script recorded nothing.
    if (record && record->size() >= 2) record->erase(record->begin() + 1);
    return record;
  }
  // Resolves symbolic links, so a temporary folder reached through a link compares equal to the
  // folder the script reports. The path must exist, as canonical throws otherwise.
  std::string Host(const fs::path& p) { return fs::canonical(p).string(); }

  vdtest::TempDir scripts_, outside_;
  std::unique_ptr<vdtest::ArgRecorder> recorder_;
  ScriptedToolsDialogs tools_;
  std::unique_ptr<CToolsMenu> menu_;
};

TEST_F(ToolsRun, PlaceholdersGiveTheCurrentFileAsHostPathsInOneArgumentEach) {
  // Not passed through Host: placeholders give the drive's folder as it was configured, and only
  // the working folder is compared in resolved form.
  const std::string docs = (pc_.path() / "DOCS").string();
  struct Case {
    const char* pathPc;
    const char* caret;
    const char* arguments;
    Args expected;  // the arguments after the program
  };
  // For LETTER.TXT, $N is LETTER and $E is TXT, so "$N.$E" joins to LETTER.TXT. Inserted text is
  // not expanded or split again: X$N.TXT gives X$NX$N for "$N$N", and a name with blanks and
  // quotes stays one argument. An argument that consists only of a removed placeholder disappears,
  // while "[$E]" without an extension remains as "[]".
  const Case cases[] = {
      {"C:\\DOCS", "LETTER.TXT", "$F /R", {docs + "/LETTER.TXT", "/R"}},
      {"C:\\DOCS", "LETTER.TXT", "$N.$E in $P", {"LETTER.TXT", "in", docs}},
      {"C:\\DOCS", "README", "[$N] [$E] $F", {"[README]", "[]", docs + "/README"}},
      {"C:\\DOCS", "SUB", "$F /R", {"/R"}},  // a directory at the caret: no file
      {"C:\\DOCS", "X$N.TXT", "$N$N \"$F\"", {"X$NX$N", docs + "/X$N.TXT"}},
      {"C:\\DOCS", "my \"odd\" name.txt", "$F", {docs + "/my \"odd\" name.txt"}},
      {"C:\\DOCS", "LETTER.TXT", "'two words' \"it's\" a\\ b", {"two words", "it's", "a b"}},
      {"C:\\", "DOCS", "$P", {}},
  };
  for (const Case& c : cases) {
    view_.reset();
    ViewAt(c.pathPc, c.caret);
    Menu({Tool("&Run", recorder_->Path(), c.arguments)});
    const std::optional<Args> record = RunAndRecord();
    ASSERT_TRUE(record) << c.arguments;
    Args expected = {Host(c.pathPc == std::string("C:\\") ? pc_.path() : pc_.path() / "DOCS")};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(*record, expected) << c.arguments << " on " << c.caret;
  }
  EXPECT_EQ(boxes_.Count(), 0u);

  // "$P" in a drive's root is that drive's folder; a file there makes it the current one.
  WriteFile(pc_.path() / "TOP.TXT", "t");
  view_.reset();
  ViewAt("C:\\", "TOP.TXT");
  Menu({Tool("&Run", recorder_->Path(), "$P $F")});
  const std::optional<Args> record = RunAndRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, (Args{Host(pc_.path()), pc_.path().string(), pc_.path().string() + "/TOP.TXT"}));
}

TEST_F(ToolsRun, WithThePalmtopSideActiveThePlaceholdersAreRemoved) {
  WriteFile(palmtop_.path() / "HP.TXT", "hp");
  CTesselView& view = ViewAt("C:\\DOCS", "LETTER.TXT");
  Connect();
  // The PC caret still stands on LETTER.TXT, yet $F gives nothing, because placeholders follow the
  // active side. The working folder remains that of the PC side.
  view.SetActiveSide(Side::Palmtop);
  ASSERT_EQ(view.ActiveSide(), Side::Palmtop);
  Menu({Tool("&Run", recorder_->Path(), "$F /R")});
  const std::optional<Args> record = RunAndRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, (Args{Host(pc_.path() / "DOCS"), "/R"}));
}

TEST_F(ToolsRun, TheInitialDirectoryIsEnteredAndThePcSideReturnsToItsPath) {
  CTesselView& view = ViewAt("C:\\DOCS", "LETTER.TXT");
  struct Case {
    std::string initialDir;
    fs::path workDir;
  };
  // The order of the rows matters: the last one expects D: to be in WORK, which holds only because
  // an earlier row entered that folder.
  const Case cases[] = {
      {"D:\\WORK", pcD_.path() / "WORK"},                          // another drive
      {"C:\\DOCS\\SUB", pc_.path() / "DOCS" / "SUB"},              // the same drive
      {(pcD_.path() / "WORK").string(), pcD_.path() / "WORK"},     // a host folder of a drive
      {outside_.path().string(), outside_.path()},                 // a host folder outside the drives
      {(outside_.path() / "gone").string(), pc_.path() / "DOCS"},  // a missing host folder: the current one
      {"D:\\MISSING", pcD_.path() / "WORK"},                       // cannot be entered: D:'s current folder stays
  };
  for (const Case& c : cases) {
    view.Form().pc.files.caret = LineOf(Side::Pc, "LETTER.TXT");  // the reread moved it
    Menu({Tool("&Run", recorder_->Path(), "$F", c.initialDir)});
    const std::optional<Args> record = RunAndRecord();
    ASSERT_TRUE(record) << c.initialDir;
    // $F still names the file in C:\DOCS as a full host path, so it stays valid whichever folder
    // the tool starts in.
    EXPECT_EQ(*record, (Args{Host(c.workDir), (pc_.path() / "DOCS" / "LETTER.TXT").string()})) << c.initialDir;
    EXPECT_EQ(DosCurrentDrive(), 'C') << c.initialDir;
    EXPECT_EQ(DosGetCurDir(), "C:\\DOCS") << c.initialDir;
    EXPECT_EQ(app_.PathPC, "C:\\DOCS") << c.initialDir;
    EXPECT_EQ(view.Form().pc.path, "C:\\DOCS\\*.*") << c.initialDir;
  }
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ToolsRun, AskedArgumentsAreAppendedAndCancelStartsNothing) {
  ViewAt("C:\\DOCS", "LETTER.TXT");
  Menu({Tool("&Edit && more", recorder_->Path(), "$N", "D:\\WORK", 1)});
  tools_.answers = {std::string("one 'two three'"), std::string(), std::nullopt};
  const std::string work = Host(pcD_.path() / "WORK");
  // The answer is added after the tool's own arguments and split by the same quoting rules, so
  // 'two three' arrives as one argument.
  EXPECT_EQ(RunAndRecord(), (Args{work, "LETTER", "one", "two three"}));
  view_->Form().pc.files.caret = LineOf(Side::Pc, "LETTER.TXT");  // the reread moved it
  EXPECT_EQ(RunAndRecord(), (Args{work, "LETTER"}));              // "&No Arguments"
  recorder_->Clear();
  EXPECT_FALSE(menu_->Run(0));  // Cancel
  // Every ampersand is dropped from the caption, including both of "&&", which leaves two blanks
  // between the words.
  EXPECT_EQ(tools_.captions, (Args{"Edit  more", "Edit  more", "Edit  more"}));
  EXPECT_EQ(DosCurrentDrive(), 'C');
  EXPECT_EQ(DosGetCurDir(), "C:\\DOCS");
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_FALSE(recorder_->Wait(0.3));
}

TEST_F(ToolsRun, AToolThatCannotBeStartedIsReportedByName) {
  ViewAt("C:\\DOCS", "LETTER.TXT");
  const std::string missing = (scripts_.path() / "no-such-tool").string();
  // The message quotes the command as stored, so the third case shows its stray leading quote. The
  // second case has the open quote in the arguments, the third in the command itself.
  const std::pair<ToolEntry, std::string> cases[] = {
      {Tool("&A", missing, "$F"), "Cannot start the program \"" + missing + "\": No such file or directory."},
      {Tool("&B", recorder_->Path(), "\"$F"), "Cannot start the program \"" + recorder_->Path() +
                                                  "\": the command line cannot be read: a double quote is not closed."},
      {Tool("&C", "'" + recorder_->Path(), "$F"),
       "Cannot start the program \"'" + recorder_->Path() +
           "\": the command line cannot be read: a single quote is not closed."},
  };
  for (const auto& [tool, text] : cases) {
    Menu({tool});
    EXPECT_FALSE(menu_->Run(0));
    ASSERT_FALSE(boxes_.Boxes().empty());
    EXPECT_EQ(boxes_.Boxes().back().text, text);
    EXPECT_EQ(boxes_.Boxes().back().caption, "Error");
  }
  // Two of the cases name the real recorder, so a start despite the unclosed quote would leave a
  // record here.
  EXPECT_FALSE(recorder_->Wait(0.3));
}

TEST_F(ToolsRun, TheToolsDialogSavesOnOkOnly) {
  ViewAt("C:\\DOCS", "LETTER.TXT");
  CToolsMenu& menu = Menu({Tool("&Old", "true")});
  int changed = 0;
  menu.onToolsChanged = [&changed] { ++changed; };
  tools_.tools = [](CToolsDialog& dialog) {
    dialog.OnAdd();
    dialog.OnFieldsChanged({"&New", "vi", "$F", "", false});
    return false;
  };
  EXPECT_TRUE(menu.OnCommand(res::ID_TOOLS_CONFIGURE));
  // The scripted edits changed only the dialog's own lines; after Cancel the menu keeps its list
  // and the callback is not called.
  EXPECT_EQ(menu.Tools(), std::vector<ToolEntry>{Tool("&Old", "true")});
  EXPECT_EQ(changed, 0);
  // The added line is at index 1 after "&Old", so selecting and deleting index 0 leaves only
  // "&New".
  tools_.tools = [](CToolsDialog& dialog) {
    dialog.OnAdd();
    dialog.OnFieldsChanged({"&New", "vi", "$F", "", false});
    dialog.OnSelChange(0);
    dialog.OnDelete();
    return true;
  };
  menu.OnCommand(res::ID_TOOLS_CONFIGURE);
  const std::vector<ToolEntry> expected = {Tool("&New", "vi", "$F")};
  EXPECT_EQ(menu.Tools(), expected);
  EXPECT_EQ(LoadTools(ini_), expected);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(boxes_.Count(), 0u);

  // A settings file that cannot be written is reported by name; the new tools are in use.
  fs::remove(ini_);
  // A folder at the settings path makes the write fail. The old file has to be removed first,
  // since a folder cannot be created over it.
  fs::create_directory(ini_);
  // The second script runs again: it adds another "&New" and deletes the existing one, so the list
  // is equal to the expected one. The callback still fires, raising the count to 2, because the
  // menu has taken over the tools even though saving failed.
  menu.OnCommand(res::ID_TOOLS_CONFIGURE);
  EXPECT_EQ(menu.Tools(), expected);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "The tools could not be saved in " + ini_ + ".");
  EXPECT_EQ(changed, 2);
}

}  // namespace
}  // namespace vd::test
