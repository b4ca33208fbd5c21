#include "ui/resources/qtresources.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "platform/winmsg.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd::ui {
namespace {

constexpr const char* kCommandProperty = "vardelCommand";

QAction* MakeAction(QObject* parent, const QString& text, unsigned command, const CommandSink& sink) {
    auto* action = new QAction(text, parent);
    action->setProperty(kCommandProperty, command);
    action->setStatusTip(ResString(command));
    QObject::connect(action, &QAction::triggered, action, [sink, command] {
        if (sink) sink(command);
    });
    return action;
}

void FillMenu(QMenu& menu, std::span<const res::MenuItem> items, const CommandSink& sink) {
    for (const res::MenuItem& item : items) {
        if (item.flags & res::MF_SEPARATOR) {
            menu.addSeparator();
        } else if (item.flags & res::MF_POPUP) {
            FillMenu(*menu.addMenu(Text(item.text)), item.children, sink);
        } else {
            QAction* action = MakeAction(&menu, Text(item.text), item.id, sink);
            action->setEnabled(!(item.flags & res::MF_GRAYED));
            if (item.flags & res::MF_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            menu.addAction(action);
        }
    }
}

Qt::Key KeyOf(unsigned vk) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (vk - 'A'));
    if (vk >= '0' && vk <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (vk - '0'));
    if (vk >= vd::VK_F1 && vk <= vd::VK_F12) return static_cast<Qt::Key>(Qt::Key_F1 + (vk - vd::VK_F1));
    switch (vk) {
        case vd::VK_RETURN: return Qt::Key_Return;
        case vd::VK_DELETE: return Qt::Key_Delete;
        case vd::VK_INSERT: return Qt::Key_Insert;
        case vd::VK_BACK: return Qt::Key_Backspace;
        case vd::VK_ESCAPE: return Qt::Key_Escape;
        case vd::VK_TAB: return Qt::Key_Tab;
        case res::kKeyNumpadAdd: return Qt::Key_Plus;
        case res::kKeyNumpadMultiply: return Qt::Key_Asterisk;
        case res::kKeyNumpadSubtract: return Qt::Key_Minus;
        default: return Qt::Key_unknown;
    }
}

// The picture of a toolbar button: a standard icon of the style standing in
// for the button's image in the toolbar bitmap.
QIcon ImageOf(unsigned command) {
    QStyle* style = QApplication::style();
    QStyle::StandardPixmap pixmap = QStyle::SP_FileIcon;
    switch (command) {
        case res::ID_VIEW_FILE: pixmap = QStyle::SP_FileDialogContentsView; break;
        case res::ID_EDIT_FILE: pixmap = QStyle::SP_FileDialogDetailedView; break;
        case res::ID_COPY: pixmap = QStyle::SP_DialogSaveButton; break;
        case res::ID_MOVE: pixmap = QStyle::SP_ArrowRight; break;
        case res::ID_DELETE: pixmap = QStyle::SP_TrashIcon; break;
        case res::ID_RENAME: pixmap = QStyle::SP_FileLinkIcon; break;
        case res::ID_CREATE_DIR: pixmap = QStyle::SP_FileDialogNewFolder; break;
        case res::ID_SEARCH_FILE: pixmap = QStyle::SP_FileDialogInfoView; break;
        case res::ID_REFRESH: pixmap = QStyle::SP_BrowserReload; break;
        case res::ID_TREE: pixmap = QStyle::SP_DirIcon; break;
        case res::ID_SORT_BY_NAME: pixmap = QStyle::SP_ArrowDown; break;
        case res::ID_SORT_BY_TYPE: pixmap = QStyle::SP_FileDialogListView; break;
        case res::ID_SORT_BY_SIZE: pixmap = QStyle::SP_DriveHDIcon; break;
        case res::ID_SORT_BY_DATE: pixmap = QStyle::SP_FileDialogStart; break;
        case res::ID_SELECT: pixmap = QStyle::SP_DialogApplyButton; break;
        case res::ID_DESELECT_ALL: pixmap = QStyle::SP_DialogResetButton; break;
        case res::ID_CONNECT_TOGGLE: pixmap = QStyle::SP_DriveNetIcon; break;
        case res::ID_EDITOR_NEW: pixmap = QStyle::SP_FileIcon; break;
        case res::ID_EDITOR_OPEN: pixmap = QStyle::SP_DialogOpenButton; break;
        case res::ID_EDITOR_SAVE: pixmap = QStyle::SP_DialogSaveButton; break;
        case res::ID_EDIT_CUT: pixmap = QStyle::SP_DialogDiscardButton; break;
        case res::ID_EDIT_COPY: pixmap = QStyle::SP_FileDialogDetailedView; break;
        case res::ID_EDIT_PASTE: pixmap = QStyle::SP_DialogApplyButton; break;
        case res::ID_EDITOR_PRINT: pixmap = QStyle::SP_ComputerIcon; break;
        default: break;
    }
    return style->standardIcon(pixmap);
}

}  // namespace

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString ResString(unsigned id) { return Text(res::LoadString(id)); }

unsigned CommandOf(const QAction* action) {
    return action ? action->property(kCommandProperty).toUInt() : 0;
}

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
    const bool keypad = accel.key == res::kKeyNumpadAdd || accel.key == res::kKeyNumpadMultiply ||
                        accel.key == res::kKeyNumpadSubtract;
    if (keypad) return {QKeySequence(QKeyCombination(mods | Qt::KeypadModifier, key))};
    QList<QKeySequence> keys{QKeySequence(QKeyCombination(mods, key))};
    if (key == Qt::Key_Return) keys.append(QKeySequence(QKeyCombination(mods | Qt::KeypadModifier, Qt::Key_Enter)));
    return keys;
}

QList<QAction*> InstallAccelerators(QWidget& window, std::span<const res::Accelerator> table,
                                    const CommandSink& sink) {
    QList<QAction*> actions;
    for (const res::Accelerator& accel : table) {
        QAction* action = MakeAction(&window, QString(), accel.command, sink);
        action->setShortcuts(KeySequencesOf(accel));
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
        actions.append(action);
    }
    return actions;
}

void BuildToolBar(QToolBar& bar, std::span<const res::ToolbarSlot> buttons, const CommandSink& sink) {
    for (const res::ToolbarSlot& slot : buttons) {
        if (slot.command == 0) {
            bar.addSeparator();
            continue;
        }
        QAction* action = MakeAction(&bar, ResString(slot.tip), slot.command, sink);
        action->setIcon(ImageOf(slot.command));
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
            bar.addWidget(label, 1);
        } else {
            const QString text = ResString(pane.id);
            label->setObjectName(QStringLiteral("pane%1").arg(pane.id));
            label->setText(text);
            label->setAlignment(Qt::AlignCenter);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(text) + 8);
            bar.addPermanentWidget(label);
        }
        if (pane.tip != 0) label->setToolTip(ResString(pane.tip));
        labels.append(label);
    }
    return labels;
}

}  // namespace vd::ui
