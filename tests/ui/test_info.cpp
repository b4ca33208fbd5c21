// The About box, the splash window, the tool tips and the help window on the offscreen
// platform, with real mouse and key events and the fake clock for the timers; screenshots
// of the About box, the splash and a tip are saved in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/infobox.h"
#include "app/mainapp.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "platform/surface.h"
#include "platform/winmsg.h"
#include "resources/helppages.h"
#include "resources/ids.h"
#include "support/emulator_process.h"
#include "ui/app/helpwindow.h"
#include "ui/app/infocommands.h"
#include "ui/app/infodlg.h"
#include "ui/app/mainframe.h"
#include "ui/app/tips.h"
#include "ui/platform/qtsurface.h"
#include "ui/resources/qtresources.h"
#include "ui/view/mainwindow.h"

namespace vd::ui {
namespace {

using namespace res;
namespace fs = std::filesystem;

// Creates the screenshots folder before handing back the path, because saving an image does not
// create missing directories. Calling it again for another picture is harmless, since mkpath
// accepts a folder that already exists.
QString Shot(const char* name) {
  const QString dir = QString::fromStdString(vdtest::BuildDir()) + "/screenshots";
  QDir().mkpath(dir);
  return dir + "/" + name;
}

// Moves the fake clock on by `ms`, a millisecond at a time, delivering the platform's
// timer ticks and, after each, Qt's events (repaints).
void Elapse(FakeClock& clock, std::uint32_t ms) {
  // Single steps let a timer tick be handled at the fake millisecond it falls due, so a test can
  // tell 999 ms from 1000 ms. One jump of the whole span would run the handlers with the clock
  // already at its end.
  for (std::uint32_t t = 0; t < ms; ++t) {
    clock.Advance(1);
    bool ticked = false;
    while (DispatchOneMessage()) ticked = true;
    // Qt's events are run only after a millisecond that delivered a message, which keeps long
    // spans cheap: 55 * 200 means 11000 steps. The call after the loop covers a span without
    // messages, or `ms` equal to 0.
    if (ticked) QApplication::processEvents();
  }
  QApplication::processEvents();
}

// QImage's comparison also looks at the format, so both pictures are brought to RGB32 first. That
// format ignores alpha, which leaves size and colours to decide.
QImage Pixels(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_RGB32); }

TEST(AboutBox, VersionPicturesAndAScrollRunWithRealClicks) {
  // The clock is installed before the dialog exists and, as locals die in reverse order, stays
  // installed until the dialog is destroyed.
  FakeClock clock(1000);
  ScopedClock scoped(clock);
  CInfoDlg about;
  ASSERT_TRUE(about.PicturesLoaded());
  EXPECT_EQ(about.windowTitle(), QStringLiteral("Info"));
  EXPECT_EQ(about.VersionText().toStdString(), ProgramVersionText());
  EXPECT_TRUE(about.VersionText().startsWith(QStringLiteral("Version  ")));
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  const QRect area = about.LogoArea();
  const QPixmap logo = ResPicture(IDB_LOGO);
  EXPECT_EQ(area.size(), logo.size());
  // The logo lies between the etched lines, centred.
  const QWidget* above = about.findChild<QWidget*>("ctl1000");
  const QWidget* below = about.findChild<QWidget*>("ctl1001");
  ASSERT_TRUE(above && below);
  EXPECT_GT(area.top(), above->geometry().bottom());
  EXPECT_LT(area.bottom(), below->geometry().top());
  // Compares the free space left and right of the logo. One pixel of difference is allowed because
  // an odd remainder cannot be halved: with lines of 301 pixels and a logo of 200, the gaps are 50
  // and 51.
  EXPECT_LE(std::abs((area.left() - above->geometry().left()) - (above->geometry().right() - area.right())), 1);
  // The icon button: twice the icon size plus 4, cursor 111.
  EXPECT_EQ(about.IconButton()->size(), QSize(68, 68));
  EXPECT_EQ(about.IconButton()->cursor().pixmap().toImage(), ResCursor(IDCUR_ICON_BUTTON).pixmap().toImage());
  about.grab().save(Shot("about.png"));
  EXPECT_EQ(Pixels(about.grab(area)), Pixels(logo));

  QTest::mouseClick(about.IconButton(), Qt::LeftButton);
  EXPECT_TRUE(about.Scroll().Scrolling());
  EXPECT_TRUE(about.findChild<QPushButton*>("ctl1")->hasFocus());  // the focus went to OK
  Elapse(clock, 55 * 30);
  // Kept as the reference for the click below. One further period of 55 ms has to move it up by
  // exactly one pixel, which a restarted run would not do.
  const int top = about.Scroll().SecondTop();
  EXPECT_LT(top, area.top() + area.height());
  QTest::mouseClick(about.IconButton(), Qt::LeftButton);  // during the run: no restart
  Elapse(clock, 55);
  EXPECT_EQ(about.Scroll().SecondTop(), top - 1);
  Elapse(clock, 55 * 10);
  about.grab().save(Shot("about_scrolling.png"));  // (painting moves the run on)
  // 200 more periods, 11000 ms of fake time, are ample for the run to reach its end, so the exact
  // length of the scroll is not fixed here.
  Elapse(clock, 55 * 200);
  EXPECT_FALSE(about.Scroll().Scrolling());
  EXPECT_EQ(Pixels(about.grab(area)), Pixels(logo));  // the logo is back home

  QTest::mouseClick(about.findChild<QPushButton*>("ctl1"), Qt::LeftButton);
  EXPECT_EQ(about.result(), IDC_OK);
}

TEST(Splash, NoCaptionA3DBorderTheLogoAndClosedThroughItsHandle) {
  // Allocated with new and not deleted here, because closing the splash deletes it. The QPointer
  // turns null at that moment and so proves the deletion without touching freed memory.
  auto* splash = new CSplashDlg;
  QPointer<CSplashDlg> alive(splash);
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(splash->findChild<QWidget*>("ctl1002")->isEnabled());  // the banner
  EXPECT_TRUE(splash->findChild<QWidget*>("ctl1001")->isHidden());
  EXPECT_EQ(splash->VersionText().toStdString(), ProgramVersionText());
  splash->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
  const QImage image = splash->grab().toImage();
  image.save(Shot("splash.png"));
  // The samples are taken at the middle of the edges, away from the corners where two borders
  // meet. For a width of 300 the columns read are 299, 1, 297 and 2.
  const int w = image.width(), h = image.height(), y = h / 2, x = w / 2;
  EXPECT_EQ(QColor(image.pixel(w - 1, y)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(x, h - 1)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(1, y)), QColor(128, 128, 128));
  EXPECT_EQ(QColor(image.pixel(w - 3, y)), QColor(128, 128, 128));
  EXPECT_EQ(QColor(image.pixel(2, y)), QColor(Qt::white));
  EXPECT_EQ(QColor(image.pixel(x, 2)), QColor(Qt::white));
  EXPECT_EQ(Pixels(splash->grab(splash->LogoArea())), Pixels(ResPicture(IDB_LOGO)));

  PostMessage(splash->Handle(), WM_CLOSE, 0, 0);
  while (DispatchOneMessage()) {
  }
  // A deferred delete is not carried out by draining the platform queue, and no event loop is
  // running here that would do it. It has to be delivered explicitly before the pointer is
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

// The main frame with the two-pane view and the About, help and splash commands, as the
// program runs them (without a palmtop).
class InfoWindow : public ::testing::Test {
 protected:
  // The order matters: the settings folder, the INI file, the drive map and the screen surface
  // must be in place before the settings are loaded and the view is built and started. The frame
  // is shown last and then given two rounds of events, so that events queued by the first round
  // are handled too.
  void SetUp() override {
    setenv("VARDEL_CONFIG_DIR", config_.path().c_str(), 1);
    ini_ = (config_ / "VARDEL.INI").string();
    // FirstTime=0 marks the program as set up, which keeps the first-start prompt out of the
    // recorded message boxes. The temporary stream closes at the end of the statement, so the text
    // is on disk before LoadSettings reads it.
    std::ofstream(ini_) << "[Install]\nFirstTime=0\n";
    DriveMap map;
    map.Set('C', pc_.path().string());
    SetPcDriveMap(map);
    SetScreenSurface(&screen_);
    app_.LoadSettings(ini_);
    app_.Active = true;
    window_ = std::make_unique<MainWindowView>(frame_, app_, TreeCache(cache_.path().string()));
    info_ = std::make_unique<InfoCommands>(frame_, app_);
    window_->Start();
    frame_.show();
    frame_.activateWindow();
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // The commands and the view were built on frame_ and app_, so they go first, while the surface,
  // the drive map and the settings folder are still set. The global settings are then put back,
  // since the surface pointer would otherwise outlive screen_.
  void TearDown() override {
    info_.reset();
    window_.reset();
    SetScreenSurface(nullptr);
    unsetenv("VARDEL_CONFIG_DIR");
    SetPcDriveMap(DriveMap());
  }
  // Returns the widget the tool bar made for the command's action, or null if no action carries
  // the command. Callers check for null before they aim the mouse at it.
  QWidget* ToolButton(unsigned command) {
    for (QAction* a : frame_.ToolBar()->actions())
      if (CommandOf(a) == command) return frame_.ToolBar()->widgetForAction(a);
    return nullptr;
  }
  // Searches the direct entries of each top-level menu and returns the first match. It does not
  // descend into submenus, so a command placed in one would come back as null.
  QAction* MenuAction(unsigned command) {
    for (QAction* top : frame_.menuBar()->actions())
      if (top->menu())
        for (QAction* a : top->menu()->actions())
          if (CommandOf(a) == command) return a;
    return nullptr;
  }
  // Gives the page as file name plus fragment, for example "mainwindow.html#sort", or just the
  // file name when there is no fragment. Without a help window the result is an empty string,
  // which matches no expected page.
  static QString HelpShown() {
    HelpWindow* help = HelpWindow::Current();
    if (!help) return {};
    const QUrl source = help->Browser()->source();
    return source.fileName() + (source.hasFragment() ? "#" + source.fragment() : QString());
  }

  // Members are destroyed in reverse order, so frame_ and app_ go before the surface, the message
  // box recorder and the temporary folders declared above them. Keep that order when adding
  // members.
  vdtest::TempDir config_, cache_, pc_;
  std::string ini_;
  QtScreenSurface screen_;
  MessageBoxRecorder boxes_;
  CMainApp app_;
  MainFrame frame_;
  std::unique_ptr<MainWindowView> window_;
  std::unique_ptr<InfoCommands> info_;
};

TEST_F(InfoWindow, TheAboutCommandShowsTheBoxModally) {
  QPointer<CInfoDlg> shown;
  QString version;
  // Queued before the command is triggered, because trigger() does not return until the modal box
  // closes. The lambda runs inside the box's own event loop; if no box is up it returns, and the
  // empty version fails the check below.
  QTimer::singleShot(0, [&] {
    shown = qobject_cast<CInfoDlg*>(QApplication::activeModalWidget());
    if (!shown) return;
    // The text is copied out before the key press, since the box and its label are gone
    // afterwards.
    version = shown->findChild<QLabel*>("ctl1003")->text();
    QTest::keyClick(shown, Qt::Key_Return);  // OK is the default button
  });
  MenuAction(ID_APP_ABOUT)->trigger();
  EXPECT_EQ(version.toStdString(), ProgramVersionText());
  EXPECT_TRUE(shown.isNull());  // closed and gone
}

TEST_F(InfoWindow, TheSplashClosesOnAKeyPressOrAfter2500Milliseconds) {
  FakeClock clock(10000);
  ScopedClock scoped(clock);
  info_->ShowSplash();
  ASSERT_NE(info_->Splash(), nullptr);
  EXPECT_EQ(app_.Splash, info_->Splash()->Handle());
  // The key goes to the main frame, not to the splash: a key press elsewhere in the program is
  // enough to close it.
  QTest::keyClick(&frame_, Qt::Key_Shift);
  while (DispatchOneMessage()) {
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(info_->Splash(), nullptr);

  info_->ShowSplash();
  ASSERT_NE(info_->Splash(), nullptr);
  // Exactly 2500 ms is not yet enough; the splash closes once more than that has passed, at 2501.
  // The fake clock stands still during qWait, which spends real time so that the event loop can
  // notice the new time.
  clock.Advance(2500);
  QTest::qWait(250);
  EXPECT_NE(info_->Splash(), nullptr);
  clock.Advance(1);
  QTest::qWait(250);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(info_->Splash(), nullptr);
  EXPECT_EQ(app_.Splash, 0);
}

// The tip font is "MS Sans Serif" of normal weight whose cell (ascent and descent) is 80 %
// of the menu bar's height: the largest size that fits, as a font of that height is made.
TEST(TipWindow, TheFontsCellIsEightyPercentOfTheMenuBarHeight) {
  for (const int menuBar : {20, 25, 31}) {
    const CTipWnd tip(menuBar);
    // Integer division rounds down: 20 gives 16, 25 gives 20, and 31 gives 24 rather than 24.8.
    const int request = menuBar * 80 / 100;
    const QFont font = tip.font();
    EXPECT_EQ(font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.weight(), QFont::Normal);
    // Ascent and descent are rounded separately before they are added. With 12.4 and 3.4 the cell
    // is 12 + 3 = 15, while rounding the sum of 15.8 would give 16.
    const auto cell = [](const QFont& f) {
      const QFontMetricsF metrics(f);
      return std::lround(metrics.ascent()) + std::lround(metrics.descent());
    };
    EXPECT_LE(cell(font), request) << menuBar;
    // One pixel more must overshoot the request. Together with the check above this shows that the
    // chosen size is the largest that fits, not merely one that fits.
    QFont larger = font;
    larger.setPixelSize(font.pixelSize() + 1);
    EXPECT_GT(cell(larger), request) << menuBar;
  }
}

TEST_F(InfoWindow, ToolbarTipsAfter1000MsThen100MsWithTheStatusLinePrompt) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
  FakeClock clock(50000);
  ScopedClock scoped(clock);
  auto* bar = frame_.findChild<CTipToolBar*>();
  ASSERT_NE(bar, nullptr);
  QWidget* view = ToolButton(ID_VIEW_FILE);
  QWidget* edit = ToolButton(ID_EDIT_FILE);
  ASSERT_TRUE(view && edit);
  QTest::mouseMove(view, view->rect().center());
  // Stops one millisecond short of the delay, so that the next single step pins the limit at
  // exactly 1000 ms. The tip window already exists at this point and is merely hidden.
  Elapse(clock, 999);
  CTipWnd* tip = bar->TipWindow();
  EXPECT_FALSE(tip->isVisible());
  Elapse(clock, 1);
  ASSERT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->TipText(), QStringLiteral("View"));
  EXPECT_EQ(frame_.StatusText(), ResString(ID_VIEW_FILE));  // "Displays the file contents."
  EXPECT_EQ(tip->geometry().left(), view->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_EQ(tip->geometry().top(), bar->mapToGlobal(QPoint(0, bar->height())).y() + kToolbarTipGap);
  // A picture of the window with its tip.
  QPixmap shot = frame_.grab();
  {
    // The tip is a window of its own and is missing from the frame's grab, so it is painted in at
    // its place in frame coordinates. The block ends the painter before the pixmap is saved.
    QPainter painter(&shot);
    painter.drawPixmap(frame_.mapFromGlobal(tip->pos()), tip->grab());
  }
  shot.save(Shot("tip.png"));
  EXPECT_EQ(tip->grab().toImage().pixelColor(tip->width() / 2, 1), QColor(255, 255, 0));

  QTest::mouseMove(edit, edit->rect().center());
  EXPECT_FALSE(tip->isVisible());
  EXPECT_EQ(frame_.StatusText(), ResString(IDS_IDLE_MESSAGE));
  // Once a tip has been shown, moving to a neighbouring button needs 100 ms instead of 1000. The
  // same 99 + 1 split pins this shorter limit.
  Elapse(clock, 99);
  EXPECT_FALSE(tip->isVisible());
  Elapse(clock, 1);
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->TipText(), QStringLiteral("Edit"));
  // A separator has no tip.
  QWidget* gap = bar->widgetForAction(bar->actions()[2]);
  QTest::mouseMove(gap, gap->rect().center());
  EXPECT_FALSE(tip->isVisible());
  Elapse(clock, 2000);
  EXPECT_FALSE(tip->isVisible());
  // A press hides the tip; the next tip waits 1000 ms again.
  QTest::mouseMove(view, view->rect().center());
  // The short delay still applies after 2000 ms over the separator: resting on an item without a
  // tip does not bring back the long wait.
  Elapse(clock, 100);
  EXPECT_TRUE(tip->isVisible());
  QTest::keyClick(&frame_, Qt::Key_Shift);
  EXPECT_FALSE(tip->isVisible());
  QTest::mouseMove(edit, edit->rect().center());
  Elapse(clock, 999);
  EXPECT_FALSE(tip->isVisible());
  Elapse(clock, 1);
  EXPECT_TRUE(tip->isVisible());
}

TEST_F(InfoWindow, ATipNearTheScreensRightEdgeEndsThereAndTheMessagePaneHasNone) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
  FakeClock clock(50000);
  ScopedClock scoped(clock);
  auto* bar = frame_.findChild<CTipToolBar*>();
  QWidget* last = ToolButton(ID_CONNECT_TOGGLE);
  ASSERT_TRUE(bar && last);
  // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge itself.
  // A screen 800 wide starting at 0 has right() 799 and its edge at 800.
  const int screenRight = frame_.screen()->geometry().right() + 1;
  // Shifts the frame sideways until the button starts 20 pixels before the screen's edge. With the
  // edge at 800 and the button at 500, the shift is 280 and the button lands at 780.
  frame_.move(frame_.pos() + QPoint(screenRight - 20 - last->mapToGlobal(QPoint(0, 0)).x(), 0));
  QApplication::processEvents();
  ASSERT_EQ(last->mapToGlobal(QPoint(0, 0)).x(), screenRight - 20);
  // Column 2 lies within the 20 pixels that are still on the screen; the button's centre might
  // not.
  QTest::mouseMove(last, QPoint(2, last->height() / 2));
  Elapse(clock, 1000);
  CTipWnd* tip = bar->TipWindow();
  ASSERT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->TipText(), QStringLiteral("HP Connection"));
  EXPECT_EQ(tip->geometry().right() + 1, screenRight);

  auto* status = frame_.findChild<CTipStatusBar*>();
  ASSERT_NE(status, nullptr);
  QTest::mouseMove(frame_.MessagePane(), frame_.MessagePane()->rect().center());
  Elapse(clock, 3000);
  ASSERT_NE(status->TipWindow(), nullptr);
  EXPECT_FALSE(status->TipWindow()->isVisible());
  // The indicator panes are found by object name, which is "pane" followed by the command number.
  QWidget* caps = frame_.findChild<QWidget*>(QStringLiteral("pane%1").arg(ID_INDICATOR_CAPS));
  ASSERT_NE(caps, nullptr);
  QTest::mouseMove(caps, caps->rect().center());
  Elapse(clock, 1000);
  ASSERT_TRUE(status->TipWindow()->isVisible());
  EXPECT_EQ(status->TipWindow()->TipText(), QStringLiteral("CapsLock"));
  // Status bar tips open upwards: the tip's lower edge ends 5 pixels above the top of the bar.
  EXPECT_EQ(status->TipWindow()->geometry().bottom() + 1, status->mapToGlobal(QPoint(0, 0)).y() - 5);
}

TEST_F(InfoWindow, TheHelpMenuF1OnAMenuItemAndContextHelpOpenTheirPages) {
  const struct {
    unsigned command;
    const char* page;
  } items[] = {
      {ID_HELP_INDEX, "contents.html"},
      {ID_HELP_USING, "usinghelp.html"},
      {ID_HELP_CONNECTING, "connecting.html"},
  };
  for (const auto& item : items) {
    ASSERT_NE(MenuAction(item.command), nullptr) << item.command;
    MenuAction(item.command)->trigger();
    EXPECT_EQ(HelpShown(), item.page) << item.command;
  }
  HelpWindow* help = HelpWindow::Current();
  // F1 while "Sort By Name" is highlighted.
  QAction* sort = MenuAction(ID_SORT_BY_NAME);
  // The menu is reached through the action's parent, so this relies on the action having been
  // created as a child of its menu. The cast gives null otherwise.
  QMenu* view = qobject_cast<QMenu*>(sort->parent());
  ASSERT_NE(view, nullptr);
  view->popup(frame_.mapToGlobal(QPoint(40, 40)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->setActiveAction(sort);
  // The key is sent to the open popup, not to the frame. The topic comes from the highlighted
  // entry, and asking for help also closes the menu.
  QTest::keyClick(view, Qt::Key_F1);
  EXPECT_EQ(HelpShown(), "mainwindow.html#sort");
  EXPECT_FALSE(view->isVisible());
  // Shift+F1, then a toolbar button: its help, and the command does not run.
  QTest::keyClick(&frame_, Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_TRUE(info_->InContextHelp());
  QTest::mouseClick(ToolButton(ID_CREATE_DIR), Qt::LeftButton);
  EXPECT_FALSE(info_->InContextHelp());
  EXPECT_EQ(HelpShown(), "copying.html#mkdir");
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_EQ(HelpWindow::Current(), help);  // one window for every request
  // F1 in a dialog presses its Help button: the Filter dialog (Ctrl+F).
  QTimer::singleShot(0, [&] {
    // This runs inside the dialog's modal loop, since the Ctrl+F key click below returns only
    // after Escape has closed the dialog. If no dialog opens, the page is still
    // "copying.html#mkdir" and the last check fails.
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
    EXPECT_EQ(HelpShown(), "mainwindow.html#filter");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  QTest::keyClick(&frame_, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(HelpShown(), "mainwindow.html#filter");
}

TEST(HelpWindowTest, EveryTopicOpensAPageAndBackForwardAndFindWork) {
  HelpWindow* help = nullptr;
  for (const HelpTopic& topic : HelpTopics()) {
    HelpWindow& shown = HelpWindow::Show(QString::fromUtf8(topic.target));
    if (!help) help = &shown;
    // Show must hand back the same window for each topic; the rest of the test goes on using this
    // one pointer.
    ASSERT_EQ(&shown, help);
    const QString target = QString::fromUtf8(topic.target);
    // Splits the target at '#': "copying.html#mkdir" gives the file "copying.html" here and the
    // anchor "mkdir" below. A target without '#' is the file name alone.
    const QString file = target.section('#', 0, 0);
    EXPECT_EQ(help->Browser()->source().fileName(), file) << topic.context;
    EXPECT_GT(help->Browser()->toPlainText().size(), 500) << topic.target;
    // The anchor is looked up in the page itself, because the browser would show the right file
    // even if the anchor were missing from it.
    if (target.contains('#')) {
      EXPECT_TRUE(help->Browser()->toHtml().contains("name=\"" + target.section('#', 1) + "\"")) << topic.target;
    }
  }
  ASSERT_NE(help, nullptr);
  // Every page of the folder is compiled in.
  QString source = QString::fromLocal8Bit(qgetenv("VARDEL_SOURCE_DIR"));
  // Compares the compiled-in pages with those in the source folder, by name. It needs
  // VARDEL_SOURCE_DIR to be set, and fails when a page is added to the folder but not to the
  // resources.
  EXPECT_EQ(QDir(":/help").entryList({"*.html"}), QDir(source + "/resources/help").entryList({"*.html"}));

  HelpWindow::Show("contents.html").grab().save(Shot("help.png"));
  HelpWindow::Show("backup.html");
  // The buttons are picked by their place among the window's tool buttons, first back and then
  // forward. Creating another tool button ahead of them would shift these indices.
  auto* back = help->findChildren<QToolButton*>()[0];
  auto* forward = help->findChildren<QToolButton*>()[1];
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(help->Browser()->source().fileName(), "contents.html");
  QTest::mouseClick(forward, Qt::LeftButton);
  EXPECT_EQ(help->Browser()->source().fileName(), "backup.html");

  QLineEdit* find = help->FindField();
  find->clear();
  QTest::keyClicks(find, "password");
  QTest::keyClick(find, Qt::Key_Return);
  EXPECT_EQ(help->Browser()->textCursor().selectedText().toLower(), QStringLiteral("password"));
  // The cursor sits at the end of the first match, so a larger position after the second Return
  // means that the search went on instead of finding the same place again.
  const int first = help->Browser()->textCursor().position();
  QTest::keyClick(find, Qt::Key_Return);
  EXPECT_GT(help->Browser()->textCursor().position(), first);  // the next place
  find->clear();
  QTest::keyClicks(find, "zebra");
  QTest::keyClick(find, Qt::Key_Return);
  EXPECT_TRUE(help->FindStatus().contains("not on this page"));
  QTest::keyClick(help, Qt::Key_Escape);
  // Escape closes the window and its deletion is deferred, so it is delivered here. After this
  // `help` dangles and must not be used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(HelpWindow::Current(), nullptr);
}

TEST(HelpWindowTest, TheExtraHelpItemShowsAnHtmlFileAndNamesAFileItCannotShow) {
  vdtest::TempDir dir;
  const std::string page = (dir / "manual.html").string();
  std::ofstream(page) << "<html><body><h1>Palmtop manual</h1><p>Press the Filer key.</p></body></html>";
  MessageBoxRecorder boxes;
  HelpWindow::Open({HelpTarget::kAddHelpIndex, ID_ADD_HELP}, page);
  ASSERT_NE(HelpWindow::Current(), nullptr);
  // The plain text holds the paragraph without its tags, which shows that the file was rendered as
  // HTML.
  EXPECT_TRUE(HelpWindow::Current()->Browser()->toPlainText().contains("Press the Filer key."));
  EXPECT_EQ(boxes.Count(), 0u);
  const std::string winhelp = (dir / "MANUAL.HLP").string();
  std::ofstream(winhelp) << "?_";
  HelpWindow::Open({HelpTarget::kAddHelpIndex, ID_ADD_HELP}, winhelp);
  ASSERT_EQ(boxes.Count(), 1u);
  // The message has to contain the full path of the refused file, so the user can see which one
  // was meant.
  EXPECT_NE(boxes.Boxes()[0].text.find(winhelp), std::string::npos);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
  // The help window is shared by the whole process, so it is removed here to let later tests start
  // without one.
  delete HelpWindow::Current();
}

}  // namespace
}  // namespace vd::ui
