// The Tools menu in the main window on the offscreen platform: the Tools dialog driven by
// mouse and keys, the popup that appears, changes and goes with the tools, tools started
// from the popup as real programs (a script that records its arguments and folder), the
// arguments dialog, and Ctrl+Insert in a tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "app/mainapp.h"
#include "platform/arg_recorder.h"
#include "platform/drivemap.h"
#include "platform/eventhost.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "resources/ids.h"
#include "support/emulator_process.h"
#include "ui/app/mainframe.h"
#include "ui/idle_loop.h"
#include "ui/platform/qteventhost.h"
#include "ui/platform/qtsurface.h"
#include "ui/resources/qtresources.h"
#include "ui/view/mainwindow.h"
#include "ui/view/panelist.h"
#include "ui/view/tesselform.h"
#include "ui/view/toolsmenu.h"

namespace vd::ui {
namespace {

using namespace res;
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Makes the parent folders first, since an ofstream does not create them: "DOS/SUB/x.txt" yields
// DOS and DOS/SUB along with the file. An existing file is replaced.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `step` on the modal dialog that is open once the event loop turns.
void WhenOpen(std::function<void(QDialog&)> step) {
  // The timer fires when an event loop next turns, and that is the loop of the modal dialog
  // itself. WhenOpen therefore has to be called before the command that opens the dialog, and the
  // step has to close the dialog or that command does not return. The lambda holds a copy of
  // `step`, because the caller's temporary is gone by then.
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The steps click, type and check the focus, so the dialog has to be the active window first.
    QApplication::setActiveWindow(dialog);
    step(*dialog);
  });
}

// Finds a control by the object name built from its id, so id 7 is looked up as "ctl7". The result
// is null when there is no such child or when it is not a W.
template <typename W>
W* Find(QDialog& dialog, unsigned id) {
  return dialog.findChild<W*>(QStringLiteral("ctl%1").arg(id));
}

// Replaces the text of an edit as the user would: a click into it, select all, type.
void Type(QLineEdit* edit, const QString& text) {
  // The first typed character replaces the selection. An empty `text` sends no keys and would
  // leave the old text standing.
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

// Runs the main window over a temporary drive C. SetUp prepares the drive and the surface but no
// window: a test calls Start with its settings before it uses Bar, PopupItems, ClickPcFile or
// RunFromPopup, since the last three go through window_.
class ToolsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VARDEL_CONFIG_DIR", config_.path().c_str(), 1);
    ini_ = (config_ / "VARDEL.INI").string();
    Write(pc_ / "letter.txt", "dear palmtop");
    // Gives the drive two levels of folders, which the tree test expects as DOS with SUB below it.
    Write(pc_ / "DOS/SUB/x.txt", "x");
    DriveMap map;
    map.Set('C', pc_.path().string());
    SetPcDriveMap(map);
    SetScreenSurface(&screen_);
  }
  void TearDown() override {
    // The window goes while the screen surface and the drive map are still in place; the lines
    // below take these away.
    window_.reset();
    SetScreenSurface(nullptr);
    unsetenv("VARDEL_CONFIG_DIR");
    SetPcDriveMap(DriveMap());
  }
  void Start(const std::string& settings) {
    // The settings follow the [Install] section, so a test's text has to open with a section of
    // its own, as "[TOOLS]\n..." does; otherwise its keys would land in [Install].
    Write(ini_, "[Install]\nFirstTime=0\n" + settings);
    app_.LoadSettings(ini_);
    app_.Active = true;
    window_ = std::make_unique<MainWindowView>(frame_, app_, TreeCache(cache_.path().string()));
    window_->Start();
    frame_.show();
    vdtest::RunUntilIdle();  // the post-start sequence
  }
  QStringList Bar() const {
    QStringList titles;
    for (QAction* a : frame_.menuBar()->actions()) titles << a->text();
    return titles;
  }
  QStringList PopupItems() const {
    QStringList items;
    // Joins text and command, as in "&Folder=32805", so that one comparison checks the items,
    // their order and their command numbers.
    for (QAction* a : window_->Tools().Popup()->actions()) items << a->text() + "=" + QString::number(CommandOf(a));
    return items;
  }
  // Puts the PC caret on `name` with a click.
  void ClickPcFile(const std::string& name) {
    // The index in the view's file list serves as the line in the pane, which holds as long as
    // both have the same order. A name that is not found leaves -1 and fails the assertion.
    const FileList& files = window_->View().Files(Side::Pc);
    int line = -1;
    for (size_t i = 0; i < files.size(); ++i)
      if (EntryFileName(files[i]) == name) line = static_cast<int>(i);
    ASSERT_GE(line, 0) << name;
    PaneList* list = window_->Form().FileList(Side::Pc);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->LineRect(line).center());
  }
  // Starts the popup's item at the zero-based position `item` and returns what the script
  // recorded, or nullopt if no record came. The old record is cleared first, so it cannot be taken
  // for the new one.
  std::optional<Args> RunFromPopup(int item) {
    recorder_.Clear();
    window_->Tools().Popup()->actions().at(item)->trigger();
    std::optional<Args> record = recorder_.Wait();
    // Drops the second entry, which leaves the folder followed by the arguments.
    if (record && record->size() >= 2) record->erase(record->begin() + 1);
    return record;
  }

  // Declaration order matters here: installed_ refers to host_, recorder_ is built from scripts_,
  // and window_ is given frame_ and app_. Members are destroyed in reverse, so what is referred to
  // outlives its user.
  QtEventHost host_;
  ScopedEventHost installed_{host_};
  vdtest::TempDir config_, cache_, pc_, scripts_;
  vdtest::ArgRecorder recorder_{scripts_.path()};
  std::string ini_;
  QtScreenSurface screen_;
  MessageBoxRecorder boxes_;
  CMainApp app_;
  MainFrame frame_;
  std::unique_ptr<MainWindowView> window_;
};

// The Tools title stands at index 5; the first test removes that index to get the bar without
// tools.
const QStringList kBarWithTools = {"&File", "&Disk", "&Tree", "&View", "H&P Palmtop", "Too&ls", "&Options", "&Help"};

TEST_F(ToolsWindow, TheToolsDialogMakesThePopupThatRunsTheTools) {
  Start("");
  QStringList withoutTools = kBarWithTools;
  withoutTools.removeAt(5);
  EXPECT_EQ(Bar(), withoutTools);

  WhenOpen([this](QDialog& dialog) {
    auto* list = Find<QListWidget>(dialog, IDC_TOOL_LIST);
    auto* menuText = Find<QLineEdit>(dialog, IDC_TOOL_MENU_TEXT);
    auto* command = Find<QLineEdit>(dialog, IDC_TOOL_COMMAND);
    auto* arguments = Find<QLineEdit>(dialog, IDC_TOOL_ARGUMENTS);
    ASSERT_TRUE(list && menuText && command && arguments);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tools"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("???"));
    EXPECT_EQ(menuText->text(), QStringLiteral("???"));
    EXPECT_EQ(dialog.focusWidget(), list);
    Type(menuText, "&Record");
    Type(command, QString::fromStdString(recorder_.Path()));
    Type(arguments, "\"$F\" /R");
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("&Record"));
    Find<QPushButton>(dialog, IDC_TOOL_ADD)->click();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(dialog.focusWidget(), menuText);
    QTest::keyClicks(menuText, "&Folder");  // the new line's "???" is selected: typing replaces it
    Type(command, QString::fromStdString(recorder_.Path()));
    Type(arguments, "$P");
    // Moves the new line from row 1 to row 0, and the selection goes with it. At the top Up has
    // nowhere to go and is disabled.
    QTest::mouseClick(Find<QPushButton>(dialog, IDC_TOOL_UP), Qt::LeftButton);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("&Folder"));
    EXPECT_FALSE(Find<QPushButton>(dialog, IDC_TOOL_UP)->isEnabled());
    // A click on the other line fills the fields from it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(arguments->text(), QStringLiteral("\"$F\" /R"));
    std::vector<HelpTarget> help;
    // The handler refers to the local `help`, so it is taken out again before this step returns.
    app_.HelpEngine = [&help](const HelpTarget& target, const std::string&) { help.push_back(target); };
    QTest::mouseClick(Find<QPushButton>(dialog, IDC_HELP), Qt::LeftButton);
    EXPECT_EQ(help, (std::vector<HelpTarget>{{HelpTarget::kProgramHelp, ID_TOOLS_CONFIGURE}}));
    app_.HelpEngine = {};
    QTest::mouseClick(Find<QPushButton>(dialog, IDC_OK), Qt::LeftButton);
  });
  frame_.SendCommand(ID_TOOLS_CONFIGURE);
  EXPECT_EQ(Bar(), kBarWithTools);
  // The command numbers follow the order of the list, so moving &Folder up gave it the first one.
  EXPECT_EQ(PopupItems(), (QStringList{"&Folder=32805", "&Record=32806"}));
  EXPECT_EQ(GetPrivateProfileInt("TOOLS", "MenuCount", 0, ini_), 2);
  // The keys count from 1: Argument2 belongs to &Record, the second line after the move.
  EXPECT_EQ(GetPrivateProfileString("TOOLS", "Argument2", "", ini_), "\"$F\" /R");

  ClickPcFile("letter.txt");
  // The script's folder is compared in canonical form, with links resolved, while the expanded
  // arguments keep the path as the drive map spells it.
  const std::string root = fs::canonical(pc_.path()).string();
  // "$F" became the full path of the file under the caret, hence the click before; for &Folder
  // below, "$P" became its folder.
  EXPECT_EQ(RunFromPopup(1), (Args{root, pc_.path().string() + "/letter.txt", "/R"}));
  EXPECT_EQ(RunFromPopup(0), (Args{root, pc_.path().string()}));

  // Deleting both lines leaves a "???" line; OK then removes the tools and the popup.
  WhenOpen([](QDialog& dialog) {
    auto* list = Find<QListWidget>(dialog, IDC_TOOL_LIST);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(Find<QPushButton>(dialog, IDC_TOOL_DELETE), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(dialog, IDC_TOOL_DELETE), Qt::LeftButton);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("???"));
    QTest::mouseClick(Find<QPushButton>(dialog, IDC_OK), Qt::LeftButton);
  });
  frame_.SendCommand(ID_TOOLS_CONFIGURE);
  EXPECT_EQ(Bar(), withoutTools);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(GetPrivateProfileInt("TOOLS", "MenuCount", -1, ini_), 0);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ToolsWindow, TheArgumentsDialogAddsTypedArgumentsOrNoneOrStopsTheTool) {
  // AskArg1=1 makes the tool ask for arguments before it starts; "$N" passes the file's name
  // without its extension, "letter".
  Start("[TOOLS]\nMenuCount=1\nMenu1=&Edit && more\nCommand1=" + recorder_.Path() + "\nArgument1=$N\nAskArg1=1\n");
  ASSERT_EQ(Bar(), kBarWithTools);
  // F1 on a tool's item opens the help of the tools.
  std::vector<HelpTarget> help;
  app_.HelpEngine = [&help](const HelpTarget& target, const std::string&) { help.push_back(target); };
  QMenu* popup = window_->Tools().Popup();
  popup->popup(QPoint(0, 0));
  popup->setActiveAction(popup->actions().at(0));
  QTest::keyClick(popup, Qt::Key_F1);
  popup->close();
  EXPECT_EQ(help, (std::vector<HelpTarget>{{HelpTarget::kProgramHelp, ID_HELP_TOOLS}}));

  ClickPcFile("letter.txt");
  const std::string root = fs::canonical(pc_.path()).string();
  struct Case {
    // How the dialog is answered and what the script must then have recorded; nullopt means that
    // the tool must not start.
    std::function<void(QDialog&)> answer;
    std::optional<Args> record;
  };
  const Case cases[] = {
      {[](QDialog& dialog) {
         // Both characters of "&&" are dropped from the title, which leaves two blanks between the
         // words.
         EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit  more"));
         auto* edit = Find<QLineEdit>(dialog, IDC_ARGUMENTS_EDIT);
         ASSERT_NE(edit, nullptr);
         EXPECT_EQ(dialog.focusWidget(), edit);
         // The quotes keep "two words" together as one argument, and the typed arguments come
         // after the configured one.
         QTest::keyClicks(edit, "-x 'two words'");
         QTest::keyClick(edit, Qt::Key_Return);
       },
       Args{root, "letter", "-x", "two words"}},
      {[](QDialog& dialog) {
         // The button starts the tool without the typed text but still with its configured
         // argument.
         QTest::keyClicks(Find<QLineEdit>(dialog, IDC_ARGUMENTS_EDIT), "ignored");
         QTest::mouseClick(Find<QPushButton>(dialog, IDC_NO_ARGUMENTS), Qt::LeftButton);
       },
       Args{root, "letter"}},
      {[](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }, std::nullopt},
  };
  for (const Case& c : cases) {
    WhenOpen(c.answer);
    recorder_.Clear();
    window_->Tools().Popup()->actions().at(0)->trigger();
    // A missing record shows only by waiting in vain, so the cancelled case gets a short wait and
    // the others a generous one.
    std::optional<Args> record = recorder_.Wait(c.record ? 10 : 0.3);
    if (record && record->size() >= 2) record->erase(record->begin() + 1);
    EXPECT_EQ(record, c.record);
  }
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ToolsWindow, CtrlInsertCopiesTheTreeAsText) {
  Start("[Tessel3]\nTreePC=1\n");
  PaneList* tree = window_->Form().TreeList(Side::Pc);
  ASSERT_TRUE(tree->isVisible());
  // Empties the clipboard so that text left from before cannot satisfy the check.
  QApplication::clipboard()->clear();
  QTest::keyClick(tree, Qt::Key_Insert, Qt::ControlModifier);
  // The root comes first, then a line for each folder, indented by two blanks per level below the
  // first. The file letter.txt is not listed.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\\\n+ DOS\n  + SUB\n"));
}

}  // namespace
}  // namespace vd::ui
