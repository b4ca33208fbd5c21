// The program's resources turned into Qt objects: menus with their actions,
// accelerator tables as key sequences, toolbars and status bars. Every action
// carries its command number (CommandOf) and its status-bar prompt (the
// string of the same number). The program's own pictures (toolbar buttons,
// icons, folder images, drag cursors) are drawings kept as SVG in the Qt
// resource ":/images/" and rendered here at the size asked for.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <span>
#include <string_view>

#include "platform/surface.h"
#include "resources/accelerators.h"
#include "resources/menus.h"
#include "resources/toolbar.h"

class QAction;
class QKeyEvent;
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

// The command of the accelerator in `table` that a key press stands for, or 0. A keypad
// key of the table matches only that key of the keypad (whatever the platform's shortcut
// map makes of it); the other keys match wherever they are (Delete of the keypad too).
unsigned MatchAccelerator(std::span<const res::Accelerator> table, const QKeyEvent& event);

// Creates one window-wide action per accelerator on `window`, sending its
// command to `sink`. Answers the actions, in table order.
QList<QAction*> InstallAccelerators(QWidget& window, std::span<const res::Accelerator> table, const CommandSink& sink);

// The picture of the toolbar button of `command` (main window and program
// editor); a null icon for a command without a button.
QIcon ToolbarIcon(unsigned command);

// The icon resource `id` (IDI_*: the program, the PC, the palmtop connected and
// not connected); a null icon for another id.
QIcon ResIcon(unsigned id);

// The bitmap resource `id` with images `size` pixels square: IDB_FOLDERS is the
// two folder images stacked (size x 2 size: the upper one for a tree node
// without children, the lower one for a node with children); the toolbar
// bitmaps IDB_MAIN_TOOLBAR and IDB_EDITOR_TOOLBAR are their buttons' images
// side by side in the order of the slots' image numbers; the About box's
// pictures (IDB_BANNER, IDB_LOGO, IDB_SECOND_PICTURE) are `size` pixels high in
// their own proportions; an icon id gives its icon. A null pixmap for another
// id or a size below 1.
QPixmap ResBitmap(unsigned id, int size);

// ResBitmap(id, size) laid on the colour `ground`, as a bitmap of the drawing
// surface, so that code drawing against the Surface (the tree lines' folder
// images) can show the program's own pictures. Empty for an unknown id.
Bitmap CoreBitmap(unsigned id, int size, COLORREF ground);

// One of the About box's pictures at its own size (the banner 184 x 36, the
// logo and the second picture 160 x 64); a null pixmap for another id.
QPixmap ResPicture(unsigned id);

// The cursor resource `id` (IDCUR_*: the drag cursors, the icon button's
// pointer), 32 x 32 with the hot spot at the tip of its arrow; the arrow
// cursor for another id.
QCursor ResCursor(unsigned id);

// Fills `bar` with the slots of `buttons` (buttons and gaps): each button shows its
// image, its tip string as tool tip and its command's prompt as status tip.
void BuildToolBar(QToolBar& bar, std::span<const res::ToolbarSlot> buttons, const CommandSink& sink);

// Adds the message pane and the indicator panes of `panes` to `bar`.
// Answers the labels, message pane first; each indicator label is named
// "pane<id>" and sized to its width template.
QList<QLabel*> BuildStatusBar(QStatusBar& bar, std::span<const res::StatusPane> panes);

}  // namespace vd::ui
