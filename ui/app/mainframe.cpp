/*
 * Builds the main window from the program's resources and routes commands to registered handlers.
 * Menu items, toolbar buttons and accelerator keys share one sink, which checks the input lock and
 * the command's update handler before it calls SendCommand; WM_COMMAND on the platform handle goes
 * to SendCommand directly. An event filter on the whole application matches the accelerators, and
 * swallows the frame's input while the handle is disabled. Menu states are refreshed as a popup
 * opens, toolbar states by a timer.
 */
#include "ui/app/mainframe.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "platform/window.h"
#include "platform/winmsg.h"
#include "resources/accelerators.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "resources/toolbar.h"
#include "ui/app/tips.h"
#include "ui/resources/qtresources.h"

namespace vd::ui {

// CustomizeWindowHint turns off the default title bar buttons, so just the hints listed here
// appear and there is no maximize button.
MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName("Tessel3_V2");
  setWindowTitle(ResString(res::IDS_APP_TITLE));

  // What the user chooses runs only while input is allowed and the command is enabled.
  const CommandSink sink = [this](unsigned command) {
    // The state is asked for at the moment of use and not read from the action, since a toolbar
    // button may lag behind by up to one timer period.
    if (InputAllowed() && QueryCommand(command).enabled) SendCommand(command);
  };
  BuildMenuBar(*menuBar(), res::MainMenu(), sink);
  for (QAction* action : menuBar()->actions()) {
    if (QMenu* popup = action->menu()) {
      connect(popup, &QMenu::aboutToShow, this, [this, popup] {
        // Runs before the popup is visible, so it opens with current states. An empty popup passes
        // an empty list, which UpdateCommands takes to mean everything.
        UpdateCommands(popup->actions());
        OnPopupShown(popup);
      });
      connect(popup, &QMenu::aboutToHide, this, [this] { statusBar()->clearMessage(); });
    }
  }
  // Counted right after the menu bar is built; PopupPrompt later compares the current count with
  // it to see whether a menu has gone.
  startup_menu_count_ = static_cast<int>(menuBar()->actions().size());
  accelerator_sink_ = sink;

  auto* toolbar = new CTipToolBar(this);
  toolbar_ = toolbar;
  addToolBar(toolbar_);
  toolbar_->setObjectName("toolbar120");
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setIconSize(QSize(16, 16));
  BuildToolBar(*toolbar_, res::MainToolbar(), sink);
  toolbar->SetTips(ToolbarTips(res::MainToolbar()), [this](unsigned id) { SetStatusText(ResString(id)); });

  auto* status = new CTipStatusBar(this);
  setStatusBar(status);
  const QList<QLabel*> panes = BuildStatusBar(*status, res::MainStatusPanes());
  status->SetTips(QList<QWidget*>(panes.begin(), panes.end()), StatusBarTips(res::MainStatusPanes()));
  // Needs at least one pane, and must be set before the first SetStatusText, which writes through
  // this pointer unchecked.
  message_ = panes.front();
  statusBar()->setSizeGripEnabled(false);
  SetStatusText(ResString(res::IDS_IDLE_MESSAGE));

  // A placeholder until SetView puts the real view in.
  setCentralWidget(new QWidget(this));

  hwnd_ = CreateWindowHandle([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    switch (message) {
      case WM_COMMAND:
        // The command number is the low word: wParam 0x00010065 runs command 0x65. Neither the
        // input lock nor the update handler is consulted on this path.
        SendCommand(LOWORD(wParam));
        return 0;
      case WM_CLOSE:
        close();
        return 0;
      default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
  });
  // Installed on the application so that it also sees keys going to menus and child widgets; the
  // menus, the sink and hwnd_ that eventFilter uses are ready by now.
  qApp->installEventFilter(this);
  setFixedSize(kWidth, kHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(CentredPosition(screen->size()));
  }

  SetCommandHandler(res::ID_APP_EXIT, [this] { close(); });

  connect(&idle_update_, &QTimer::timeout, this, [this] {
    // The toolbar is left alone while another window is active, such as a dialog.
    if (isActiveWindow()) UpdateCommands(toolbar_->actions());
  });
  idle_update_.start(kIdleUpdateMs);
}

MainFrame::~MainFrame() {
  // The filter goes first, so no event reaches the frame while it is being taken down. The handle
  // may already be gone, hence the IsWindow test.
  qApp->removeEventFilter(this);
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

// Without a handle nothing can have locked the frame, so input counts as allowed.
bool MainFrame::InputAllowed() const { return hwnd_ == 0 || IsWindowEnabled(hwnd_); }

// QMainWindow takes ownership of the view and deletes the central widget it replaces, so a pointer
// to the earlier view must not be kept.
void MainFrame::SetView(QWidget* view) { setCentralWidget(view); }

// Works in three steps: F1 on a highlighted menu item, which is answered even while input is
// locked; then the accelerators, if input is allowed; otherwise the blocking of input events.
// Returning true stops the event from reaching its widget.
bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
  // F1 on a menu item asks for the help of its command.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && onMenuHelp) {
    const auto* menu = qobject_cast<const QMenu*>(watched);
    if (const unsigned command = menu && menu->activeAction() ? CommandOf(menu->activeAction()) : 0) {
      onMenuHelp(command);
      return true;
    }
  }
  // Only the frame's own widgets; other windows (dialogs, progress dialogs, menus) keep
  // their keys and their input.
  const auto* widget = qobject_cast<const QWidget*>(watched);
  // A dialog is its own window() even when the frame is its parent, so its widgets fail this test.
  const bool ours = widget && widget->window() == this;
  if (InputAllowed()) {
    // The accelerators of table 2, matched here rather than by Qt's shortcut map: they
    // apply to the keys that reach the frame's own widgets (Qt's map goes by the active
    // window, not by where the key went), and a keypad key is told by its keypad flag
    // whatever the platform's key mapping offers the map.
    if (event->type() != QEvent::KeyPress || !ours) return false;
    const unsigned command = MatchAccelerator(res::MainAccelerators(), *static_cast<QKeyEvent*>(event));
    if (command == 0) return false;
    // The key is consumed even if the sink finds the command disabled, so it does not go on to the
    // widget as ordinary typing.
    accelerator_sink_(command);
    return true;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      // Swallows input meant for the frame; paint, timer and other events pass, so the locked
      // frame still redraws.
      return ours;
    default:
      return false;
  }
}

// A second call for the same command replaces the earlier handler.
void MainFrame::SetCommandHandler(unsigned command, std::function<void()> handler) {
  if (handler) {
    handlers_[command] = std::move(handler);
  } else {
    handlers_.erase(command);
  }
}

bool MainFrame::SendCommand(unsigned command) {
  const auto it = handlers_.find(command);
  if (it == handlers_.end()) return false;
  // A copy: the handler may replace itself.
  const std::function<void()> handler = it->second;
  handler();
  return true;
}

void MainFrame::SetUpdateHandler(unsigned command, std::function<void(CommandState&)> handler) {
  if (handler) {
    updaters_[command] = std::move(handler);
  } else {
    updaters_.erase(command);
  }
}

// The handler receives the defaults, enabled and unchecked, and need set only what differs. It can
// run at each timer tick, so it should be quick.
CommandState MainFrame::QueryCommand(unsigned command) const {
  CommandState state;
  const auto it = updaters_.find(command);
  if (it != updaters_.end()) it->second(state);
  return state;
}

void MainFrame::UpdateCommands(const QList<QAction*>& actions) {
  QList<QAction*> all = actions;
  if (all.isEmpty()) {
    all = this->actions() + toolbar_->actions();
    // Goes one level down: the items directly in each top-level popup.
    for (QAction* popup : menuBar()->actions()) {
      if (popup->menu()) all += popup->menu()->actions();
    }
  }
  for (QAction* action : all) {
    const unsigned command = CommandOf(action);
    // Actions without an update handler keep whatever state they have.
    if (command == 0 || !updaters_.count(command)) continue;
    const CommandState state = QueryCommand(command);
    action->setEnabled(state.enabled);
    // Checkable must come before checked, as a check mark shows only on a checkable action. Once
    // checkable, an action stays so, and can then be unchecked again.
    action->setCheckable(state.checked || action->isCheckable());
    action->setChecked(state.checked);
  }
}

void MainFrame::SetStatusText(const QString& text) { message_->setText(text); }

QString MainFrame::StatusText() const { return message_->text(); }

// With equal counts the Tools popup is taken to be present at position 5. With 8 menus at start-up
// and 7 now, it is taken as gone and the later ones move up: 5 gives Options and 6 gives Help.
unsigned MainFrame::PopupPrompt(int position, int count, int startup_count) {
  const bool tools = count == startup_count;
  switch (position) {
    case 0:
      return res::IDS_POPUP_FILE;
    case 1:
      return res::IDS_POPUP_DISK;
    case 2:
      return res::IDS_POPUP_TREE;
    case 3:
      return res::IDS_POPUP_VIEW;
    case 4:
      return res::IDS_POPUP_HP;
    case 5:
      return tools ? res::IDS_POPUP_TOOLS : res::IDS_POPUP_OPTIONS;
    case 6:
      return tools ? res::IDS_POPUP_OPTIONS : res::IDS_POPUP_HELP;
    case 7:
      return res::IDS_POPUP_HELP;
    default:
      return 0;
  }
}

QPoint MainFrame::CentredPosition(const QSize& screen) {
  // On a 1920 by 1080 screen this gives (1920 - 560) / 2 = 680 and (1080 - 450) / 2 = 315.
  return QPoint((screen.width() - kWidth) / 2, (screen.height() - kHeight) / 2);
}

void MainFrame::OnPopupShown(QMenu* popup) {
  const QList<QAction*> items = menuBar()->actions();
  // A popup that is not in the menu bar gives -1, for which PopupPrompt returns 0 and no prompt is
  // shown.
  const int position = static_cast<int>(items.indexOf(popup->menuAction()));
  const unsigned prompt = PopupPrompt(position, static_cast<int>(items.size()), startup_menu_count_);
  // A temporary message: the message pane's own text is untouched and is there again when
  // aboutToHide clears this one.
  if (prompt != 0) statusBar()->showMessage(ResString(prompt));
}

}  // namespace vd::ui
