/*
 * Connects the frame's help and About commands, the splash window and the application's input
 * events to CMainApp. The constructor registers the command handlers, the help engine and an event
 * filter on the whole application; the destructor takes them all back, since they refer to this
 * object. The filter offers each event to context help first while that mode is on, then handles
 * F1 in menus and dialogs, and reports other key and mouse presses to the application. Most help
 * requests end in WinHelp, which has HelpWindow::Open as its engine.
 */
#include "ui/app/infocommands.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "app/mainapp.h"
#include "platform/winmsg.h"
#include "resources/ids.h"
#include "ui/app/helpwindow.h"
#include "ui/app/infodlg.h"
#include "ui/app/mainframe.h"
#include "ui/resources/qtresources.h"

namespace vd::ui {
namespace {

constexpr int kSplashCheckMs = 100;

// Submenus are popups of their own: closing the active one uncovers the next, until none is left.
void CloseMenus() {
  while (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
}

// The enabled "&Help" button (101) of the dialog that `watched` belongs to, if any.
QPushButton* DialogHelpButton(QObject* watched) {
  // Any child of the dialog will do, since window() climbs to the top. The filter also sees
  // objects that are not widgets, and these give null.
  auto* widget = qobject_cast<QWidget*>(watched);
  auto* dialog = widget ? qobject_cast<QDialog*>(widget->window()) : nullptr;
  if (!dialog) return nullptr;
  auto* help = dialog->findChild<QPushButton*>(QStringLiteral("ctl%1").arg(res::IDC_HELP));
  return help && help->isEnabled() && help->isVisible() ? help : nullptr;
}

}  // namespace

InfoCommands::InfoCommands(MainFrame& frame, CMainApp& app) : frame_(frame), app_(app) {
  frame_.SetCommandHandler(res::ID_APP_ABOUT, [this] {
    CInfoDlg about(&frame_);
    about.Run();
  });
  frame_.SetCommandHandler(res::ID_HELP_INDEX, [this] { app_.WinHelp(0); });
  // F1 outside a menu: the help of the main window.
  frame_.SetCommandHandler(res::ID_HELP, [this] { app_.WinHelp(res::IDR_MAINFRAME, false, true); });
  frame_.SetCommandHandler(res::ID_CONTEXT_HELP, [this] { BeginContextHelp(); });
  app_.HelpEngine = &HelpWindow::Open;
  splashTimer_.setInterval(kSplashCheckMs);
  // The timer only polls; the application decides when the splash is due, and the timer stops once
  // its handle is 0.
  connect(&splashTimer_, &QTimer::timeout, this, [this] {
    app_.CloseSplashWhenDue();
    if (app_.Splash == 0) splashTimer_.stop();
  });
  qApp->installEventFilter(this);
}

InfoCommands::~InfoCommands() {
  qApp->removeEventFilter(this);
  // An override cursor still set would outlive this object.
  EndContextHelp();
  for (unsigned command : {res::ID_APP_ABOUT, res::ID_HELP_INDEX, res::ID_HELP, res::ID_CONTEXT_HELP})
    frame_.SetCommandHandler(command, {});
  app_.HelpEngine = nullptr;
  app_.DestroySplash();
  delete splash_.data();
  delete HelpWindow::Current();
}

void InfoCommands::ShowSplash() {
  // A splash still on screen is kept, not doubled.
  if (frame_.isMinimized() || splash_) return;
  splash_ = new CSplashDlg;
  splash_->show();
  app_.StartSplash(splash_->Handle());
  splashTimer_.start();
}

void InfoCommands::BeginContextHelp() {
  // Override cursors stack, so the flag pairs each one set with a single restore.
  if (contextHelp_) return;
  contextHelp_ = true;
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void InfoCommands::EndContextHelp() {
  if (!contextHelp_) return;
  contextHelp_ = false;
  QApplication::restoreOverrideCursor();
}

// Returns true to swallow the event, so the item clicked is explained and not run. Escape leaves
// the mode without help.
bool InfoCommands::ContextHelpClick(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    EndContextHelp();
    return true;
  }
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (qobject_cast<QMenuBar*>(watched)) return false;  // opening a popup is fine
  unsigned command = 0;
  if (auto* menu = qobject_cast<QMenu*>(watched)) {
    QAction* action = menu->actionAt(mouse->position().toPoint());
    // Separators and submenu entries have no command to explain, so the menu handles them itself
    // and the mode stays on.
    if (!action || action->isSeparator() || action->menu()) return false;
    if (event->type() == QEvent::MouseButtonPress) return true;  // the release chooses
    command = CommandOf(action);
  } else if (auto* button = qobject_cast<QToolButton*>(watched)) {
    if (event->type() == QEvent::MouseButtonRelease) return true;
    command = CommandOf(button->defaultAction());
  } else if (event->type() == QEvent::MouseButtonRelease) {
    return false;
  }
  // The mode ends and the menus close before help opens, so clicks in the help window act
  // normally.
  EndContextHelp();
  CloseMenus();
  // A click on something without a command gets the main window's help.
  app_.WinHelp(command != 0 ? command : res::IDR_MAINFRAME, true, false);
  return true;
}

bool InfoCommands::eventFilter(QObject* watched, QEvent* event) {
  if (contextHelp_ && ContextHelpClick(watched, event)) return true;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && !static_cast<QKeyEvent*>(event)->modifiers()) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {  // F1 on a highlighted menu item
          const unsigned command = CommandOf(menu->activeAction());
          CloseMenus();
          app_.WinHelp(command != 0 ? command : res::IDR_MAINFRAME, false, true);
          return true;
        }
        // Only an enabled, visible Help button takes F1; otherwise the key goes on like any other.
        if (QPushButton* help = DialogHelpButton(watched)) {  // F1 in a dialog: its Help button
          help->click();
          return true;
        }
      }
      // The application is only told of the press; false lets the event reach its target.
      app_.PreTranslateMessage(WM_KEYDOWN);
      return false;
    case QEvent::MouseButtonPress:
      app_.PreTranslateMessage(WM_LBUTTONDOWN);
      return false;
    case QEvent::NonClientAreaMouseButtonPress:
      app_.PreTranslateMessage(0x00A1);  // WM_NCLBUTTONDOWN
      return false;
    default:
      return false;
  }
}

}  // namespace vd::ui
