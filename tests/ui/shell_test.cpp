/*
 * Tests the main frame against the menu, toolbar and string tables it is built from, and the path
 * of a command through it. Menu items, accelerator keys and SendCommand lead to one handler per
 * command ID, while update handlers decide whether the user may reach it and whether it shows as
 * checked. The tests drive the frame with synthetic keys, emitted popup signals and window
 * messages, then look at widgets, counters and return values. Items are often picked by position,
 * so a change to the resource tables can move the indexes used here.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <vector>

#include "platform/window.h"
#include "platform/winmsg.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "resources/strings.h"
#include "resources/toolbar.h"
#include "ui/app/mainframe.h"
#include "ui/resources/qtresources.h"

namespace vd::ui {
namespace {

QList<QAction*> Items(const QMenu* menu) { return menu->actions(); }

// Each test gets its own frame, already shown and exposed when the body starts, so geometry and
// key input are usable and handlers set by one test do not reach another.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }
  MainFrame frame;
};

TEST_F(ShellTest, TitleSizeAndPlacement) {
  EXPECT_EQ(frame.windowTitle(), "VARDEL");
  EXPECT_EQ(frame.size(), QSize(560, 450));
  // No sizing border, no maximize box; minimize and system menu kept.
  EXPECT_EQ(frame.minimumSize(), frame.maximumSize());
  EXPECT_FALSE(frame.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(frame.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(frame.windowFlags() & Qt::WindowSystemMenuHint);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(frame.pos(), MainFrame::CentredPosition(screen));
  // Half of the space left over on each side: (1024 - 560) / 2 = 232 and (768 - 450) / 2 = 159.
  EXPECT_EQ(MainFrame::CentredPosition(QSize(1024, 768)), QPoint(232, 159));
  // Odd remainders round down: (801 - 560) / 2 = 120.5 gives 120, and (601 - 450) / 2 = 75.5 gives
  // 75.
  EXPECT_EQ(MainFrame::CentredPosition(QSize(801, 601)), QPoint(120, 75));
}

// Every popup and item of the menu bar comes from menu 2, with its
// mnemonic, key text and command, and prompts from the string table.
TEST_F(ShellTest, MenuBarMatchesTheResource) {
  const QList<QAction*> popups = frame.menuBar()->actions();
  const auto menu = res::MainMenu();
  // The sizes are asserted, not just expected, because the loops below index both lists with the
  // same counter.
  ASSERT_EQ(popups.size(), static_cast<qsizetype>(menu.size()));
  EXPECT_EQ(frame.StartupMenuCount(), 8);
  for (std::size_t p = 0; p < menu.size(); ++p) {
    EXPECT_EQ(popups[p]->text(), Text(menu[p].text));
    const QMenu* popup = popups[p]->menu();
    ASSERT_NE(popup, nullptr);
    const QList<QAction*> items = Items(popup);
    ASSERT_EQ(items.size(), static_cast<qsizetype>(menu[p].children.size())) << menu[p].text;
    for (std::size_t i = 0; i < menu[p].children.size(); ++i) {
      const res::MenuItem& item = menu[p].children[i];
      EXPECT_EQ(items[i]->isSeparator(), (item.flags & res::MF_SEPARATOR) != 0);
      // A separator has no text, command or prompt to compare, but it still takes up a position in
      // the list.
      if (item.flags & res::MF_SEPARATOR) continue;
      EXPECT_EQ(items[i]->text(), Text(item.text));
      EXPECT_EQ(CommandOf(items[i]), item.id);
      EXPECT_EQ(items[i]->statusTip(), ResString(item.id));
    }
  }
  // A few exact texts as the user sees them.
  const QList<QAction*> file = Items(popups[0]->menu());
  EXPECT_EQ(file[0]->text(), "&View\tReturn");
  EXPECT_EQ(file[4]->text(), "&Copy\tF8");
  EXPECT_EQ(file.back()->text(), "E&xit\tAlt+F4");
  EXPECT_EQ(popups[4]->text(), "H&P Palmtop");
  EXPECT_EQ(Items(popups[3]->menu())[10]->statusTip(), "Deselects all the tagged files.");
}

// The keys of table 2 reach the commands; an item without a handler does nothing.
TEST_F(ShellTest, AcceleratorsSendTheirCommands) {
  std::vector<unsigned> received;
  for (unsigned id : {res::ID_COPY, res::ID_SORT_BY_DATE, res::ID_EXPAND_ALL, res::ID_EXPAND_ONE_LEVEL,
                      res::ID_VIEW_FILE, res::ID_CONTEXT_HELP, res::ID_DELETE}) {
    // The ID is captured by value, as the loop variable is gone when the handler runs. The shared
    // vector is captured by reference and records the order of the commands.
    frame.SetCommandHandler(id, [&received, id] { received.push_back(id); });
  }
  frame.activateWindow();
  QTest::keyClick(&frame, Qt::Key_F8);
  QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&frame, Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier);
  QTest::keyClick(&frame, Qt::Key_Plus, Qt::KeypadModifier);
  QTest::keyClick(&frame, Qt::Key_Return);
  QTest::keyClick(&frame, Qt::Key_F1, Qt::ShiftModifier);
  QTest::keyClick(&frame, Qt::Key_Delete);
  // Plain '+' of the main keyboard is not the keypad's.
  QTest::keyClick(&frame, Qt::Key_Plus);
  // Eight keys were sent but seven commands are expected, in the order of the keys. The plain '+'
  // must add nothing.
  EXPECT_EQ(received,
            (std::vector<unsigned>{res::ID_COPY, res::ID_SORT_BY_DATE, res::ID_EXPAND_ALL, res::ID_EXPAND_ONE_LEVEL,
                                   res::ID_VIEW_FILE, res::ID_CONTEXT_HELP, res::ID_DELETE}));

  // The menu item runs the same handler; without one nothing happens.
  const QList<QAction*> file = Items(frame.menuBar()->actions()[0]->menu());
  file[4]->trigger();
  // The last entry was ID_DELETE before the trigger, so finding ID_COPY here shows that the menu
  // item ran the handler.
  EXPECT_EQ(received.back(), res::ID_COPY);
  EXPECT_FALSE(frame.SendCommand(res::ID_RENAME));
  // Setting an empty handler takes the old one away, and SendCommand reports false again as it
  // does for a command that never had one.
  frame.SetCommandHandler(res::ID_COPY, {});
  EXPECT_FALSE(frame.SendCommand(res::ID_COPY));
}

// Update handlers enable and check menu items, toolbar buttons and keys.
TEST_F(ShellTest, UpdateHandlersEnableAndCheck) {
  int copies = 0;
  bool connected = false;
  bool tree = true;
  frame.SetCommandHandler(res::ID_COPY, [&] { ++copies; });
  // The handler reads the flag by reference each time it is asked, so changing the variable is
  // enough to change the state at the next update.
  frame.SetUpdateHandler(res::ID_COPY, [&](CommandState& s) { s.enabled = connected; });
  frame.SetUpdateHandler(res::ID_TREE, [&](CommandState& s) { s.checked = tree; });
  frame.activateWindow();

  // The key arrives before any popup was opened, so the key path has to consult the update handler
  // itself.
  QTest::keyClick(&frame, Qt::Key_F8);
  EXPECT_EQ(copies, 0);

  QMenu* file = frame.menuBar()->actions()[0]->menu();
  // The signal is emitted by hand to refresh the popup's items without opening it on screen.
  emit file->aboutToShow();
  QAction* copyItem = Items(file)[4];
  ASSERT_EQ(CommandOf(copyItem), res::ID_COPY);
  EXPECT_FALSE(copyItem->isEnabled());
  QMenu* view = frame.menuBar()->actions()[3]->menu();
  emit view->aboutToShow();
  EXPECT_TRUE(Items(view)[0]->isChecked());
  EXPECT_TRUE(Items(view)[2]->isEnabled());  // no update handler: enabled

  // The toolbar follows while the program is idle.
  QAction* copyButton = frame.ToolBar()->actions()[3];
  ASSERT_EQ(CommandOf(copyButton), res::ID_COPY);
  // The toolbar is refreshed from the idle loop and not at once, so the test lets events run for
  // up to two seconds until the state changes.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !copyButton->isEnabled(); }, 2000));
  connected = true;
  EXPECT_TRUE(QTest::qWaitFor([&] { return copyButton->isEnabled(); }, 2000));
  QTest::keyClick(&frame, Qt::Key_F8);
  EXPECT_EQ(copies, 1);

  // The program itself may still send a command its update handler disables.
  connected = false;
  EXPECT_TRUE(frame.SendCommand(res::ID_COPY));
  EXPECT_EQ(copies, 2);

  tree = false;
  // An explicit update refreshes the toolbar and the menu items immediately, with no idle wait and
  // no popup signal.
  frame.UpdateCommands();
  EXPECT_FALSE(frame.ToolBar()->actions()[15]->isChecked());
  EXPECT_FALSE(Items(view)[0]->isChecked());
}

// Disabling the frame's window blocks the user's input to the frame without
// greying it; WM_COMMAND from the program still runs; other windows keep theirs.
TEST_F(ShellTest, DisabledFrameIgnoresTheUser) {
  auto* edit = new QLineEdit;
  frame.SetView(edit);
  int copies = 0;
  frame.SetCommandHandler(res::ID_COPY, [&] { ++copies; });
  ASSERT_NE(frame.Handle(), 0);
  QLineEdit other;  // stands for a progress dialog
  other.show();

  EnableWindow(frame.Handle(), false);
  EXPECT_FALSE(frame.InputAllowed());
  // The Qt widgets must stay enabled, since a disabled widget would be drawn grey. The block
  // therefore cannot be seen in isEnabled() and has its own query, InputAllowed().
  EXPECT_TRUE(frame.isEnabled());
  EXPECT_TRUE(edit->isEnabled());
  QTest::keyClicks(edit, "ab");
  QTest::keyClick(&frame, Qt::Key_F8);
  QTest::mouseClick(edit, Qt::LeftButton);
  // Triggering the action directly bypasses mouse and key events, so the frame has to stop user
  // commands at the action as well.
  Items(frame.menuBar()->actions()[0]->menu())[4]->trigger();
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(copies, 0);
  QTest::keyClicks(&other, "ok");
  EXPECT_EQ(other.text(), "ok");
  // The message takes the program's route and runs the handler although the frame is disabled: the
  // count goes from 0 to 1.
  SendMessage(frame.Handle(), WM_COMMAND, res::ID_COPY, 0);
  EXPECT_EQ(copies, 1);

  EnableWindow(frame.Handle(), true);
  QTest::keyClicks(edit, "ab");
  EXPECT_EQ(edit->text(), "ab");
  QTest::keyClick(&frame, Qt::Key_F8);
  EXPECT_EQ(copies, 2);

  // WM_CLOSE sent to the handle closes the frame just as a user's close would.
  SendMessage(frame.Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(frame.isVisible());
}

TEST_F(ShellTest, ToolbarSlots) {
  const QList<QAction*> actions = frame.ToolBar()->actions();
  const auto buttons = res::MainToolbar();
  ASSERT_EQ(actions.size(), 26);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // A command of 0 in the table marks a separator, which still fills one of the 26 slots.
    EXPECT_EQ(actions[i]->isSeparator(), buttons[i].command == 0) << i;
    if (buttons[i].command == 0) continue;
    EXPECT_EQ(CommandOf(actions[i]), buttons[i].command) << i;
    EXPECT_EQ(actions[i]->toolTip(), ResString(buttons[i].tip)) << i;
    EXPECT_EQ(actions[i]->statusTip(), ResString(buttons[i].command)) << i;
    EXPECT_FALSE(actions[i]->icon().isNull()) << i;
  }
  EXPECT_EQ(actions[0]->toolTip(), "View");
  EXPECT_EQ(actions[25]->toolTip(), "HP Connection");
  EXPECT_EQ(actions[25]->statusTip(), "Connects or disconnects the HP Palmtop.");
}

TEST_F(ShellTest, StatusBarPanes) {
  EXPECT_EQ(frame.StatusText(), "Press F1 for Help.");
  const struct {
    unsigned id;
    const char* text;
    const char* tip;
  } panes[] = {{59137, "CAP", "CapsLock"}, {59138, "NUM", "NumLock"}, {59139, "SCRL", "ScrollLock"}};
  // Starts at the right edge of the message pane. Each label must begin to the right of the
  // previous one's end, which proves both the order and the absence of overlap.
  int previous_x = frame.MessagePane()->geometry().right();
  for (const auto& p : panes) {
    // The labels are found by object name, built from the pane's ID, for example "pane59137".
    auto* label = frame.statusBar()->findChild<QLabel*>(QStringLiteral("pane%1").arg(p.id));
    ASSERT_NE(label, nullptr) << p.id;
    EXPECT_EQ(label->text(), p.text);
    EXPECT_EQ(label->toolTip(), p.tip);
    EXPECT_GT(label->geometry().left(), previous_x) << "panes out of order at " << p.id;
    previous_x = label->geometry().right();
  }
  frame.SetStatusText("3 file(s) selected");
  EXPECT_EQ(frame.MessagePane()->text(), "3 file(s) selected");
}

// Opening a popup shows the prompt of its position; with the Tools popup
// gone the later positions shift.
TEST_F(ShellTest, PopupPrompts) {
  // The arguments are the position, the present number of popups and the number at startup.
  EXPECT_EQ(MainFrame::PopupPrompt(0, 8, 8), 32883u);
  EXPECT_EQ(MainFrame::PopupPrompt(5, 8, 8), 32892u);
  EXPECT_EQ(MainFrame::PopupPrompt(6, 8, 8), 32893u);
  EXPECT_EQ(MainFrame::PopupPrompt(7, 8, 8), 32887u);
  // With 7 of 8 popups left, position 5 gets the prompt that position 6 has in the full menu, and
  // position 6 gets that of position 7. Position 5 of the full menu is the one skipped.
  EXPECT_EQ(MainFrame::PopupPrompt(5, 7, 8), 32893u);
  EXPECT_EQ(MainFrame::PopupPrompt(6, 7, 8), 32887u);
  // A position past the last popup has no prompt and gives 0.
  EXPECT_EQ(MainFrame::PopupPrompt(8, 8, 8), 0u);

  QMenu* disk = frame.menuBar()->actions()[1]->menu();
  emit disk->aboutToShow();
  EXPECT_EQ(frame.statusBar()->currentMessage(), "Contains disk functions.");
  // Hiding the popup must clear the temporary message, or the prompt would keep covering the
  // status text.
  emit disk->aboutToHide();
  EXPECT_EQ(frame.statusBar()->currentMessage(), "");
}

TEST_F(ShellTest, ExitClosesTheFrame) {
  EXPECT_TRUE(frame.isVisible());
  // The test sets no handler for this command, so the true result shows that the frame brings its
  // own.
  EXPECT_TRUE(frame.SendCommand(res::ID_APP_EXIT));
  EXPECT_FALSE(frame.isVisible());
}

TEST_F(ShellTest, Screenshot) {
  const QByteArray build = qgetenv("VARDEL_BUILD_DIR");
  // Without a build folder in the environment the picture goes to the system's temporary folder.
  const QString dir = (build.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(build)) + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(dir));
  const QPixmap shot = frame.grab();
  // A grabbed pixmap counts device pixels, so the frame's logical size is scaled by the pixel
  // ratio before comparing.
  EXPECT_EQ(shot.size(), frame.size() * shot.devicePixelRatio());
  EXPECT_TRUE(shot.save(dir + "/shell.png"));
}

}  // namespace
}  // namespace vd::ui
