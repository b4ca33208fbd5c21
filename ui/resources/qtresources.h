// The program's resources turned into Qt objects: menus with their actions,
// accelerator tables as key sequences, toolbars and status bars. Every action
// carries its command number (CommandOf) and its status-bar prompt (the
// string of the same number).
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <span>
#include <string_view>

#include "resources/accelerators.h"
#include "resources/menus.h"
#include "resources/toolbar.h"

class QAction;
class QMenuBar;
class QObject;
class QStatusBar;
class QLabel;
class QToolBar;
class QWidget;

namespace vd::ui {

// UTF-8 resource text as a QString.
QString Text(std::string_view utf8);
// The string `id` of the string table as a QString (empty when unknown).
QString ResString(unsigned id);

// The command number of an action built here (0 for others).
unsigned CommandOf(const QAction* action);

// Called with the command number when an action or accelerator is triggered.
using CommandSink = std::function<void(unsigned command)>;

// Fills `bar` with the popups of `menu`; each item's action sends its command
// to `sink`. The text after a tab is shown as the item's key text; the keys
// themselves come from the accelerator table (InstallAccelerators).
void BuildMenuBar(QMenuBar& bar, std::span<const res::MenuItem> menu, const CommandSink& sink);

// The key sequences of one accelerator (a keypad key is bound with the keypad
// modifier; Return also answers the keypad's Enter).
QList<QKeySequence> KeySequencesOf(const res::Accelerator& accel);

// Creates one window-wide action per accelerator on `window`, sending its
// command to `sink`. Answers the actions, in table order.
QList<QAction*> InstallAccelerators(QWidget& window, std::span<const res::Accelerator> table,
                                    const CommandSink& sink);

// Fills `bar` with the slots of `buttons` (buttons and gaps): each button shows its
// image, its tip string as tool tip and its command's prompt as status tip.
void BuildToolBar(QToolBar& bar, std::span<const res::ToolbarSlot> buttons, const CommandSink& sink);

// Adds the message pane and the indicator panes of `panes` to `bar`.
// Answers the labels, message pane first; each indicator label is named
// "pane<id>" and sized to its width template.
QList<QLabel*> BuildStatusBar(QStatusBar& bar, std::span<const res::StatusPane> panes);

}  // namespace vd::ui
