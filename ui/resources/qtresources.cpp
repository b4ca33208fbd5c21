/*
 * Turns resource tables into Qt objects: menus, toolbars, accelerator actions, status panes,
 * icons, pixmaps and cursors. Menu items, toolbar buttons and accelerators all get their action
 * from MakeAction, which stores the command number in a property, sets the prompt and calls the
 * sink when triggered. A picture goes from its number through a constant table to an SVG name,
 * then through Render at the pixel size wanted. A number that no table knows comes out of FileOf
 * as null, which the callers turn into a null icon or pixmap. Accelerators are translated in
 * KeySequencesOf alone, so installed shortcuts and MatchAccelerator follow the same rules.
 */
#include "ui/resources/qtresources.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolBar>

#include <vector>

#include "platform/winmsg.h"
#include "resources/ids.h"
#include "resources/strings.h"

// The pictures are compiled into vd_ui, a static library: their resource is
// registered by name, outside any namespace, before the first one is read.
static void RegisterImages() {
  // The initialiser of a local static runs once, at the first call, so PathOf can call this for
  // every picture.
  static const bool registered = [] {
    Q_INIT_RESOURCE(images);
    return true;
  }();
  (void)registered;
}

namespace vd::ui {
namespace {

// MainWindowView::AdjustMenus sets the same property by its literal name on the action it adds, so
// both spellings must stay equal for CommandOf to find the number.
constexpr const char* kCommandProperty = "vardelCommand";

// `parent` owns the action, and the connection ends with the action. The sink is copied into the
// slot, so the caller's object may go away, but whatever the sink itself captures must live as
// long as the action can be triggered. An empty sink is allowed and does nothing.
QAction* MakeAction(QObject* parent, const QString& text, unsigned command, const CommandSink& sink) {
  auto* action = new QAction(text, parent);
  action->setProperty(kCommandProperty, command);
  action->setStatusTip(ResString(command));
  QObject::connect(action, &QAction::triggered, action, [sink, command] {
    if (sink) sink(command);
  });
  return action;
}

// Calls itself for popups, so menus may nest to any depth; each submenu belongs to the menu above
// it. The separator flag is tested first, so text, number and children of such an item are
// ignored.
void FillMenu(QMenu& menu, std::span<const res::MenuItem> items, const CommandSink& sink) {
  for (const res::MenuItem& item : items) {
    if (item.flags & res::MF_SEPARATOR) {
      menu.addSeparator();
    } else if (item.flags & res::MF_POPUP) {
      FillMenu(*menu.addMenu(Text(item.text)), item.children, sink);
    } else {
      QAction* action = MakeAction(&menu, Text(item.text), item.id, sink);
      action->setEnabled(!(item.flags & res::MF_GRAYED));
      // Only items marked as checked in the table become checkable here. Qt flips the mark of a
      // checkable action before it emits triggered, so the sink runs with the new state already
      // set.
      if (item.flags & res::MF_CHECKED) {
        action->setCheckable(true);
        action->setChecked(true);
      }
      menu.addAction(action);
    }
  }
}

// Letters and digits have their ASCII codes as virtual keys, and both ranges are contiguous in Qt
// too: 'C' is 'A' + 2 and gives Key_A + 2, which is Key_C. A code not covered gives Key_unknown,
// which KeySequencesOf answers with an empty list.
Qt::Key KeyOf(unsigned vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (vk - 'A'));
  if (vk >= '0' && vk <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (vk - '0'));
  if (vk >= vd::VK_F1 && vk <= vd::VK_F12) return static_cast<Qt::Key>(Qt::Key_F1 + (vk - vd::VK_F1));
  switch (vk) {
    case vd::VK_RETURN:
      return Qt::Key_Return;
    case vd::VK_DELETE:
      return Qt::Key_Delete;
    case vd::VK_INSERT:
      return Qt::Key_Insert;
    case vd::VK_BACK:
      return Qt::Key_Backspace;
    case vd::VK_ESCAPE:
      return Qt::Key_Escape;
    case vd::VK_TAB:
      return Qt::Key_Tab;
    // The three keypad keys become plain character keys here. KeySequencesOf adds the keypad
    // modifier, judging by the accelerator's own code because the result no longer tells the two
    // apart.
    case res::kKeyNumpadAdd:
      return Qt::Key_Plus;
    case res::kKeyNumpadMultiply:
      return Qt::Key_Asterisk;
    case res::kKeyNumpadSubtract:
      return Qt::Key_Minus;
    default:
      return Qt::Key_unknown;
  }
}

struct Picture {
  unsigned id;       // command or resource number
  const char* file;  // drawing in ":/images/"
};

// Toolbar commands of both windows; no two share a drawing (the main window's
// Copy between the panes is not the editor's Copy to the clipboard).
constexpr Picture kToolbarPictures[] = {
    {res::ID_VIEW_FILE, "view.svg"},
    {res::ID_EDIT_FILE, "edit.svg"},
    {res::ID_COPY, "copy.svg"},
    {res::ID_MOVE, "move.svg"},
    {res::ID_DELETE, "delete.svg"},
    {res::ID_RENAME, "rename.svg"},
    {res::ID_CREATE_DIR, "create_dir.svg"},
    {res::ID_SEARCH_FILE, "search.svg"},
    {res::ID_REFRESH, "refresh.svg"},
    {res::ID_TREE, "tree.svg"},
    {res::ID_SORT_BY_NAME, "sort_name.svg"},
    {res::ID_SORT_BY_TYPE, "sort_type.svg"},
    {res::ID_SORT_BY_SIZE, "sort_size.svg"},
    {res::ID_SORT_BY_DATE, "sort_date.svg"},
    {res::ID_SELECT, "select.svg"},
    {res::ID_DESELECT_ALL, "deselect_all.svg"},
    {res::ID_CONNECT_TOGGLE, "connect_toggle.svg"},
    {res::ID_EDITOR_NEW, "editor_new.svg"},
    {res::ID_EDITOR_OPEN, "editor_open.svg"},
    {res::ID_EDITOR_SAVE, "editor_save.svg"},
    {res::ID_EDIT_CUT, "edit_cut.svg"},
    {res::ID_EDIT_COPY, "edit_copy.svg"},
    {res::ID_EDIT_PASTE, "edit_paste.svg"},
    {res::ID_EDITOR_PRINT, "editor_print.svg"},
};

// ResBitmap falls back on this table as well, so each of these numbers can be had as an icon or as
// a pixmap.
constexpr Picture kIconPictures[] = {
    {res::IDI_PROGRAM, "program.svg"},
    {res::IDI_PC, "pc_symbol.svg"},
    {res::IDI_HP_CONNECTED, "palmtop_connected.svg"},
    {res::IDI_HP_DISCONNECTED, "palmtop_disconnected.svg"},
};

// The About box's pictures, drawn opaque: the box scrolls them without erasing.
constexpr Picture kAboutPictures[] = {
    {res::IDB_BANNER, "banner.svg"},
    {res::IDB_LOGO, "logo.svg"},
    {res::IDB_SECOND_PICTURE, "second_picture.svg"},
};

struct CursorPicture {
  unsigned id;
  const char* file;
  int hotX, hotY;  // on the 32 x 32 drawing
};

constexpr CursorPicture kCursorPictures[] = {
    {res::IDCUR_MOVE_ONE, "cursor_move_one.svg", 1, 1},
    {res::IDCUR_COPY_ONE, "cursor_copy_one.svg", 1, 1},
    {res::IDCUR_MOVE_SEVERAL, "cursor_move_several.svg", 1, 1},
    {res::IDCUR_COPY_SEVERAL, "cursor_copy_several.svg", 1, 1},
    {res::IDCUR_NO_DROP, "cursor_no_drop.svg", 1, 1},
    {res::IDCUR_ICON_BUTTON, "cursor_icon_button.svg", 10, 1},
};

// The hot spots above are passed to QCursor unscaled, so they have to change together with this
// size.
constexpr int kCursorSize = 32;
// The sizes an icon is rendered at; others are scaled from the nearest.
constexpr int kIconSizes[] = {16, 20, 24, 32, 48, 64};

// A template because the tables differ in entry type and length. The first entry with the number
// wins; null means there is none.
template <typename Table>
const char* FileOf(const Table& table, unsigned id) {
  for (const auto& entry : table)
    if (entry.id == id) return entry.file;
  return nullptr;
}

// Every drawing is opened through this path, which is what guarantees that the images are
// registered before the first read. `file` must not be null.
QString PathOf(const char* file) {
  RegisterImages();
  return QStringLiteral(":/images/") + QLatin1String(file);
}

// Renders a drawing into a transparent `width` x `height` pixmap.
QPixmap Render(QSvgRenderer& renderer, int width, int height) {
  // A drawing that failed to load or a size below 1 gives a null pixmap, before a painter is
  // opened on something it cannot paint on.
  if (!renderer.isValid() || width < 1 || height < 1) return {};
  QPixmap pixmap(width, height);
  // A new pixmap has undefined contents, and the drawing need not cover all of it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

QPixmap Render(const char* file, int width, int height) {
  QSvgRenderer renderer(PathOf(file));
  return Render(renderer, width, height);
}

// Takes FileOf's answer unchecked: null gives a null icon. The drawing is parsed once and rendered
// anew for each size, which keeps small icons sharper than scaling one pixmap would.
QIcon IconOf(const char* file) {
  if (!file) return {};
  QSvgRenderer renderer(PathOf(file));
  if (!renderer.isValid()) return {};
  QIcon icon;
  for (int size : kIconSizes) icon.addPixmap(Render(renderer, size, size));
  return icon;
}

// Images of `files` side by side, each `size` square (a null entry stays empty).
QPixmap Strip(const std::vector<const char*>& files, int size) {
  QPixmap strip(size * static_cast<int>(files.size()), size);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  // Image i starts at x = i * size: with 16 pixel images the third one stands at 32.
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i]) painter.drawPixmap(static_cast<int>(i) * size, 0, Render(files[i], size, size));
  return strip;
}

QPixmap ToolbarStrip(std::span<const res::ToolbarSlot> buttons, int size) {
  std::vector<const char*> files;
  for (const res::ToolbarSlot& slot : buttons) {
    // Slots with a negative image number take no place in the strip.
    if (slot.image < 0) continue;
    // The list grows to the highest image number seen, whatever the order of the slots. If the
    // first slot has image 5, entries 0 to 4 start as null and stay transparent unless later slots
    // fill them.
    if (files.size() <= static_cast<size_t>(slot.image)) files.resize(static_cast<size_t>(slot.image) + 1);
    files[static_cast<size_t>(slot.image)] = FileOf(kToolbarPictures, slot.command);
  }
  return Strip(files, size);
}

}  // namespace

QIcon ToolbarIcon(unsigned command) { return IconOf(FileOf(kToolbarPictures, command)); }

QIcon ResIcon(unsigned id) { return IconOf(FileOf(kIconPictures, id)); }

QPixmap ResBitmap(unsigned id, int size) {
  if (size < 1) return {};
  if (id == res::IDB_FOLDERS) {
    QPixmap both(size, 2 * size);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, Render("folder.svg", size, size));
    painter.drawPixmap(0, size, Render("folder_children.svg", size, size));
    return both;
  }
  if (id == res::IDB_MAIN_TOOLBAR) return ToolbarStrip(res::MainToolbar(), size);
  if (id == res::IDB_EDITOR_TOOLBAR) return ToolbarStrip(res::EditorToolbar(), size);
  if (const char* picture = FileOf(kAboutPictures, id)) {
    const QSize own = QSvgRenderer(PathOf(picture)).defaultSize();
    // An unreadable drawing has no size; leaving here also keeps the division below from dividing
    // by zero.
    if (own.isEmpty()) return {};
    // Adding half the divisor rounds the width to the nearest pixel. The 184 x 36 banner at height
    // 24 gives (4416 + 18) / 36 = 123, where plain division would give 122.
    return Render(picture, (own.width() * size + own.height() / 2) / own.height(), size);
  }
  const char* icon = FileOf(kIconPictures, id);
  return icon ? Render(icon, size, size) : QPixmap();
}

Bitmap CoreBitmap(unsigned id, int size, COLORREF ground) {
  const QPixmap pixmap = ResBitmap(id, size);
  if (pixmap.isNull()) return {};
  QImage image(pixmap.size(), QImage::Format_RGB32);
  // The image has no alpha channel, so the ground must be there first for the transparent parts of
  // the picture to blend into.
  image.fill(QColor(GetRValue(ground), GetGValue(ground), GetBValue(ground)));
  // The temporary painter ends with this statement, so the drawing is complete before the pixels
  // are read.
  QPainter(&image).drawPixmap(0, 0, pixmap);
  Bitmap bitmap;
  bitmap.width = image.width();
  bitmap.height = image.height();
  bitmap.pixels.reserve(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
  // Pixels are stored row by row from the top, so the one at (x, y) has index y * width + x.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      bitmap.pixels.push_back(
          RGB(static_cast<unsigned>(qRed(c)), static_cast<unsigned>(qGreen(c)), static_cast<unsigned>(qBlue(c))));
    }
  return bitmap;
}

QPixmap ResPicture(unsigned id) {
  const char* picture = FileOf(kAboutPictures, id);
  if (!picture) return {};
  const QSize own = QSvgRenderer(PathOf(picture)).defaultSize();
  return Render(picture, own.width(), own.height());
}

QCursor ResCursor(unsigned id) {
  for (const CursorPicture& cursor : kCursorPictures)
    if (cursor.id == id) return QCursor(Render(cursor.file, kCursorSize, kCursorSize), cursor.hotX, cursor.hotY);
  return QCursor(Qt::ArrowCursor);
}

// The length is passed along because a string_view need not end with a null character.
QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QString ResString(unsigned id) { return Text(res::LoadString(id)); }

// An action without the property yields an invalid QVariant, whose toUInt is 0; a null action
// gives 0 too.
unsigned CommandOf(const QAction* action) { return action ? action->property(kCommandProperty).toUInt() : 0; }

void BuildMenuBar(QMenuBar& bar, std::span<const res::MenuItem> menu, const CommandSink& sink) {
  for (const res::MenuItem& popup : menu) {
    FillMenu(*bar.addMenu(Text(popup.text)), popup.children, sink);
  }
}

QList<QKeySequence> KeySequencesOf(const res::Accelerator& accel) {
  const Qt::Key key = KeyOf(accel.key);
  if (key == Qt::Key_unknown) return {};
  Qt::KeyboardModifiers mods;
  if (accel.modifiers & res::ACCEL_CONTROL) mods |= Qt::ControlModifier;
  if (accel.modifiers & res::ACCEL_SHIFT) mods |= Qt::ShiftModifier;
  if (accel.modifiers & res::ACCEL_ALT) mods |= Qt::AltModifier;
  // For these keys only the keypad variant is returned, so the main keyboard's plus, minus and
  // asterisk stay free.
  const bool keypad =
      accel.key == res::kKeyNumpadAdd || accel.key == res::kKeyNumpadMultiply || accel.key == res::kKeyNumpadSubtract;
  if (keypad) return {QKeySequence(QKeyCombination(mods | Qt::KeypadModifier, key))};
  QList<QKeySequence> keys{QKeySequence(QKeyCombination(mods, key))};
  // Qt reports the keypad's Enter as a key of its own, so Ctrl+Return gives two sequences:
  // Ctrl+Return and Ctrl+Enter with the keypad modifier.
  if (key == Qt::Key_Return) keys.append(QKeySequence(QKeyCombination(mods | Qt::KeypadModifier, Qt::Key_Enter)));
  return keys;
}

// The first entry in table order that fits wins.
unsigned MatchAccelerator(std::span<const res::Accelerator> table, const QKeyEvent& event) {
  constexpr Qt::KeyboardModifiers kShortcutModifiers =
      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  const Qt::KeyboardModifiers held = event.modifiers();
  const bool keypad = held.testFlag(Qt::KeypadModifier);
  for (const res::Accelerator& accel : table) {
    for (const QKeySequence& keys : KeySequencesOf(accel)) {
      const QKeyCombination wanted = keys[0];
      const bool wantsKeypad = wanted.keyboardModifiers().testFlag(Qt::KeypadModifier);
      // The keypad flag is demanded only where the entry asks for it. The keypad's Delete
      // therefore matches a plain Delete entry, while the main keyboard's plus does not match a
      // keypad one.
      if (wanted.key() != event.key() || (wantsKeypad && !keypad)) continue;
      // The other modifiers must agree exactly, so Ctrl+Shift+C does not set off an entry for
      // Ctrl+C. The mask leaves out the keypad flag, which was dealt with above.
      if ((wanted.keyboardModifiers() & kShortcutModifiers) == (held & kShortcutModifiers)) return accel.command;
    }
  }
  return 0;
}

QList<QAction*> InstallAccelerators(QWidget& window, std::span<const res::Accelerator> table, const CommandSink& sink) {
  QList<QAction*> actions;
  for (const res::Accelerator& accel : table) {
    QAction* action = MakeAction(&window, QString(), accel.command, sink);
    // An accelerator whose key has no Qt counterpart gets an empty list. Its action is still
    // created, which keeps the result in step with the table.
    action->setShortcuts(KeySequencesOf(accel));
    action->setShortcutContext(Qt::WindowShortcut);
    // Being a child of the window is not enough: Qt watches a shortcut only once its action has
    // been added to a widget.
    window.addAction(action);
    actions.append(action);
  }
  return actions;
}

void BuildToolBar(QToolBar& bar, std::span<const res::ToolbarSlot> buttons, const CommandSink& sink) {
  for (const res::ToolbarSlot& slot : buttons) {
    // Command 0 marks a gap between buttons.
    if (slot.command == 0) {
      bar.addSeparator();
      continue;
    }
    QAction* action = MakeAction(&bar, ResString(slot.tip), slot.command, sink);
    action->setIcon(ToolbarIcon(slot.command));
    action->setToolTip(ResString(slot.tip));
    bar.addAction(action);
  }
}

QList<QLabel*> BuildStatusBar(QStatusBar& bar, std::span<const res::StatusPane> panes) {
  QList<QLabel*> labels;
  for (const res::StatusPane& pane : panes) {
    auto* label = new QLabel(&bar);
    if (pane.id == 0) {
      label->setObjectName("paneMessage");
      // Stretch 1 gives the message pane the width that the indicators leave over.
      bar.addWidget(label, 1);
    } else {
      const QString text = ResString(pane.id);
      label->setObjectName(QStringLiteral("pane%1").arg(pane.id));
      label->setText(text);
      label->setAlignment(Qt::AlignCenter);
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      // The pane's string serves as first text and as width template; measuring it here keeps the
      // pane from shrinking when a shorter text is shown later.
      label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(text) + 8);
      bar.addPermanentWidget(label);
    }
    if (pane.tip != 0) label->setToolTip(ResString(pane.tip));
    labels.append(label);
  }
  return labels;
}

}  // namespace vd::ui
