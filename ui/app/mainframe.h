// The main frame window: title "VARDEL", the menu bar of menu 2 with the
// accelerators of table 2, the toolbar of bitmap 120 and the status bar with
// the message pane and the CapsLock, NumLock and ScrollLock indicators, all
// built from the program's resources. The frame is 560 by 450 pixels,
// centred on the screen, without a sizing border or maximize button.
//
// Commands from the menu, the toolbar and the accelerators go to the handler
// registered for their number; a command without a handler does nothing. The
// accelerators apply to keys pressed in the frame's own widgets only: dialogs
// and their edits keep their keys.
// An update handler per command decides whether its menu item, toolbar button
// and accelerator are enabled and checked: it runs for a popup's items when
// the popup opens, for the toolbar while the program is idle, and before a
// command the user chose from a menu, the toolbar or a key is carried out (a
// disabled command does nothing then; a command sent by the program itself,
// SendCommand or WM_COMMAND, always runs).
//
// The frame has a platform window handle (Handle) for the core: WM_COMMAND to
// it runs a command, WM_CLOSE closes the frame, and EnableWindow on it blocks
// or allows the user's input to the frame (keys, mouse, commands) without
// greying anything, so a link call can lock the frame while its progress
// dialogs stay usable.
#pragma once

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>

#include "platform/types.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace vd::ui {

// What an update handler decides for its command.
struct CommandState {
  bool enabled = true;
  bool checked = false;
};

class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kWidth = 560;
  static constexpr int kHeight = 450;

  explicit MainFrame(QWidget* parent = nullptr);
  ~MainFrame() override;

  // The frame's platform window.
  HWND Handle() const { return hwnd_; }
  // Whether the user's input reaches the frame (EnableWindow on Handle()).
  bool InputAllowed() const;

  // Puts `view` in the client area between toolbar and status bar.
  void SetView(QWidget* view);

  // Runs `handler` for command `command` (an empty handler removes it).
  void SetCommandHandler(unsigned command, std::function<void()> handler);
  // Runs the handler of a command. False when there is none.
  bool SendCommand(unsigned command);

  // Runs `handler` to decide the state of command `command` (an empty
  // handler removes it; without one a command is enabled and unchecked).
  void SetUpdateHandler(unsigned command, std::function<void(CommandState&)> handler);
  // The state of a command as its update handler decides it now.
  CommandState QueryCommand(unsigned command) const;
  // Applies the update handlers to the given actions (all of the frame's
  // menu items, toolbar buttons and accelerators when empty).
  void UpdateCommands(const QList<QAction*>& actions = {});

  // Milliseconds between the idle refreshes of the toolbar.
  static constexpr int kIdleUpdateMs = 250;

  // The text of the message pane (the status line).
  void SetStatusText(const QString& text);
  QString StatusText() const;

  QToolBar* ToolBar() const { return toolbar_; }
  QLabel* MessagePane() const { return message_; }
  // F1 pressed on a menu item: the help of its command.
  std::function<void(unsigned command)> onMenuHelp;

  // The number of top-level menu items after start-up.
  int StartupMenuCount() const { return startup_menu_count_; }

  // The prompt shown for the top-level popup at `position` of a menu bar
  // that has `count` items now and had `startup_count` after start-up.
  static unsigned PopupPrompt(int position, int count, int startup_count);

  // The top-left corner that centres a frame of the fixed size on a screen
  // of the given size (integer division).
  static QPoint CentredPosition(const QSize& screen);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnPopupShown(QMenu* popup);

  std::map<unsigned, std::function<void()>> handlers_;
  std::map<unsigned, std::function<void(CommandState&)>> updaters_;
  std::function<void(unsigned)> accelerator_sink_;
  QTimer idle_update_;
  QToolBar* toolbar_ = nullptr;
  QLabel* message_ = nullptr;
  int startup_menu_count_ = 0;
  HWND hwnd_ = 0;
};

}  // namespace vd::ui
