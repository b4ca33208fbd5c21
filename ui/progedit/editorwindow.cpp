/*
 * Builds the editor's top-level window around a CProgEdit and gives that editor its dialogs and
 * window services. Menus, accelerators and toolbar buttons end in editor_.OnCommand through one
 * shared sink; in the other direction QtEditorUi's change methods make the window read title,
 * panes and command states from the editor again. Open creates the window, and until then, as
 * after Close, the change methods do nothing. A close by the user is first turned into a request
 * to the editor, and the window goes when QtEditorUi::Close is called. File names pass between
 * host paths for Qt's dialogs and DOS paths for the editor.
 */
#include "ui/progedit/editorwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/tiptracker.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/scrollbar.h"
#include "platform/window.h"
#include "progedit/progedit.h"
#include "resources/accelerators.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "resources/strings.h"
#include "resources/toolbar.h"
#include "ui/app/tips.h"
#include "ui/platform/windowwidget.h"
#include "ui/progedit/finddialog.h"
#include "ui/resources/qtdialogs.h"
#include "ui/resources/qtresources.h"

namespace vd::ui {

namespace {

constexpr int kDefaultWidth = 640, kDefaultHeight = 440;

RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// A DOS path as the host path a file dialog starts from (empty when it has none).
QString HostPathOf(const std::string& dosPath) {
  // A path that cannot be made full is tried as it was given.
  const std::optional<std::string> full = DosFullPath(dosPath);
  const std::optional<std::string> host = DosToHostPath(full.value_or(dosPath));
  return host ? QString::fromStdString(*host) : QString();
}

// The DOS path of a file the user chose, or nothing (with a message) when it has none.
std::optional<std::string> DosPathOf(const QString& hostPath, QWidget*) {
  const std::optional<std::string> dos = PcDriveMap().ToDos(hostPath.toStdString());
  if (!dos)
    MessageBox(0, std::string(res::LoadString(res::IDS_INVALID_FILE_NAME)),
               std::string(res::LoadString(res::IDS_ERROR)), MB_OK | MB_ICONEXCLAMATION);
  return dos;
}

}  // namespace

// ---- the window -------------------------------------------------------------------------

ProgEditWindow::ProgEditWindow(CProgEdit& editor, QWidget* owner) : QWidget(owner, Qt::Window), editor_(editor) {
  setObjectName("ProgEdit");
  setMinimumSize(CProgEdit::kMinWidth, CProgEdit::kMinHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar_ = new QMenuBar(this);
  layout->setMenuBar(menuBar_);
  client_ = new QWidget(this);
  // LayOut uses the toolbar, status bar and memo_, which are made further down. Qt holds back the
  // resize event of a widget not yet shown, so the filter first sees one when they exist.
  client_->installEventFilter(this);
  layout->addWidget(client_);

  const CommandSink sink = [this](unsigned command) { editor_.OnCommand(command); };
  BuildMenuBar(*menuBar_, res::EditorMenu(), sink);
  const QList<QAction*> popups = menuBar_->actions();
  // Popups are known to MenuHelp by their position in the bar, items by their command, and the
  // second argument says which is meant. Entries without a popup are skipped but still counted.
  for (int position = 0; position < popups.size(); ++position) {
    QMenu* popup = popups[position]->menu();
    if (!popup) continue;
    connect(popup, &QMenu::aboutToShow, this, [this, popup, position] {
      // Menu items get their enabled and checked state just before the popup opens; the toolbar,
      // always in view, gets it from UpdateToolbar.
      UpdateCommands(popup->actions());
      editor_.SetMessageText(CProgEdit::MenuHelp(static_cast<unsigned>(position), true));
    });
    connect(popup, &QMenu::hovered, this,
            [this](QAction* action) { editor_.SetMessageText(CProgEdit::MenuHelp(CommandOf(action), false)); });
    connect(popup, &QMenu::aboutToHide, this,
            [this] { editor_.SetMessageText(std::string(res::LoadString(res::IDS_IDLE_MESSAGE))); });
  }
  InstallAccelerators(*this, res::EditorAccelerators(), sink);

  auto* toolbar = new CTipToolBar(client_);
  toolbar_ = toolbar;
  toolbar_->setObjectName("toolbar159");
  toolbar_->setIconSize(QSize(16, 16));
  BuildToolBar(*toolbar_, res::EditorToolbar(), sink);
  // The toolbar's tips put the button's prompt in the message pane while they show.
  toolbar->SetTips(ToolbarTips(res::EditorToolbar()),
                   [this](unsigned id) { editor_.SetMessageText(std::string(res::LoadString(id))); });
  auto* status = new CTipStatusBar(client_);
  status->setObjectName("statusbar0xE801");
  status->setSizeGripEnabled(false);
  panes_ = BuildStatusBar(*status, res::EditorStatusPanes());
  status->SetTips(QList<QWidget*>(panes_.begin(), panes_.end()), StatusBarTips(res::EditorStatusPanes()));
  statusBar_ = status;
  // The control's window has to exist already. Made through the constructor and not
  // CreateForClass, the widget does not own it and leaves it alone when destroyed.
  memo_ = new WindowWidget(editor_.Control(), client_);
  editor_.SetMessageText(std::string(res::LoadString(res::IDS_IDLE_MESSAGE)));
  for (int pane = 0; pane < panes_.size(); ++pane) UpdatePane(pane);
  UpdateTitle();
  UpdateMenu();
}

ProgEditWindow::~ProgEditWindow() = default;

void ProgEditWindow::UpdateTitle() { setWindowTitle(Text(editor_.Title())); }

void ProgEditWindow::UpdatePane(int pane) {
  // value() gives a null label for a pane number outside the list, so such a number is ignored.
  if (QLabel* label = panes_.value(pane)) label->setText(Text(editor_.PaneText(pane)));
}

// A staged palmtop file: the File menu has no New, Open, Save As, no Send To HP and no
// separator above it.
void ProgEditWindow::UpdateMenu() {
  // Items are hidden here and not shown again, so a later call can take away more but bring
  // nothing back.
  for (QAction* popup : menuBar_->actions()) {
    if (!popup->menu()) continue;
    const QList<QAction*> items = popup->menu()->actions();
    for (int i = 0; i < items.size(); ++i) {
      const unsigned command = CommandOf(items[i]);
      if (command == 0 || editor_.HasMenuItem(command)) continue;
      items[i]->setVisible(false);
      if (command == res::ID_EDITOR_SEND_TO_HP && i > 0 && items[i - 1]->isSeparator()) items[i - 1]->setVisible(false);
    }
  }
}

void ProgEditWindow::UpdateCommands(const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    const unsigned command = CommandOf(action);
    if (command == 0) continue;
    action->setEnabled(editor_.IsEnabled(command));
    if (command == res::ID_EDITOR_SYNTAX_COLOR) {
      // An action has to be checkable before it can be checked. Reading the mark from the editor
      // each time also corrects the toggle Qt makes by itself on a click.
      action->setCheckable(true);
      action->setChecked(editor_.IsChecked(command));
    }
  }
}

// Idle work: the toolbar's buttons follow the commands; when the control's scroll bars came
// or went, the layout is made again so that they stay inside the control's rectangle.
void ProgEditWindow::UpdateToolbar() {
  UpdateCommands(toolbar_->actions());
  // A bar that appears makes the WindowWidget grow beyond its place. In a control rectangle 600
  // wide, a bar of 16 makes the widget 616; LayOut sets it back to 600, and the control's own
  // window becomes 584.
  if (BarsShown() != barsShown_) LayOut();
}

// Bit 1 stands for the vertical bar and bit 2 for the horizontal one, so 3 means both. isVisibleTo
// asks relative to memo_, so the answer does not depend on the editor window being on the screen.
int ProgEditWindow::BarsShown() const {
  int shown = 0;
  if (QScrollBar* bar = memo_->ScrollBar(SB_VERT); bar && bar->isVisibleTo(memo_)) shown |= 1;
  if (QScrollBar* bar = memo_->ScrollBar(SB_HORZ); bar && bar->isVisibleTo(memo_)) shown |= 2;
  return shown;
}

void ProgEditWindow::LayOut() {
  const CProgEdit::LayoutRects r = CProgEdit::Layout(client_->width(), client_->height());
  toolbar_->setGeometry(QRect(r.toolbar.left, r.toolbar.top, r.toolbar.right - r.toolbar.left, 28));
  statusBar_->setGeometry(QRect(r.statusBar.left, r.statusBar.top, r.statusBar.right - r.statusBar.left, 22));
  // The widget holds the control's window and its scroll bars: together they fill the
  // control's rectangle.
  const RECT& c = r.control;
  // Noted before the resize: if the new size makes the control show or drop a bar, the next
  // UpdateToolbar sees a difference and lays out again.
  barsShown_ = BarsShown();
  // With no room left for the control, memo_ keeps its last geometry instead of getting an empty
  // one.
  if (c.right > c.left && c.bottom > c.top)
    memo_->setGeometry(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top));
}

void ProgEditWindow::Placement() {
  // The moves and resizes that Open makes before showing the window are not reported to the editor
  // as the user's.
  if (!isVisible()) return;
  editor_.OnPlacementChanged(ToRect(frameGeometry()), isMaximized());
}

bool ProgEditWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    editor_.SetMessageText(tip.isEmpty() ? std::string(res::LoadString(res::IDS_IDLE_MESSAGE)) : tip.toStdString());
    // Handled here, so the tip does not travel on to the parent widget; an empty tip, sent when
    // the pointer leaves, brings back the idle message.
    return true;
  }
  return QWidget::event(event);
}

bool ProgEditWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) LayOut();
  return QWidget::eventFilter(watched, event);
}

void ProgEditWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // Qt must not close the window by itself, as the editor decides. Once closing_ is set, the event
  // is let through.
  event->ignore();
  editor_.Close(CProgEdit::kWindowClosed);
}

void ProgEditWindow::EndWithoutSaving() {
  // Reported before Close, while the editor still has its title and modified state. The false
  // passed to Close sets this path apart from the one in closeEvent.
  if (editor_.Modified())
    std::fprintf(stderr, "vardel: %s: the changes were not saved; the file was left as it was.\n",
                 editor_.Title().c_str());
  editor_.Close(CProgEdit::kWindowClosed, false);
}

void ProgEditWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  Placement();
}

void ProgEditWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Placement();
}

// ---- the front end's services -------------------------------------------------------------

QtEditorUi::QtEditorUi(QWidget* owner) : PrintingEditorUi(owner), owner_(owner) {}

QtEditorUi::~QtEditorUi() {
  // OpenSearch hands the dialog no parent widget, so a dialog still there is deleted here.
  if (search_) delete search_.data();
}

void QtEditorUi::Open(CProgEdit& editor, bool maximized) {
  window_ = std::make_unique<ProgEditWindow>(editor, owner_);
  SetOwner(window_.get());  // the print dialogs open over the editor
  if (const std::optional<RECT> r = editor.SavedRect()) {
    window_->move(r->left, r->top);
    window_->resize(r->right - r->left, r->bottom - r->top);
  } else {
    window_->resize(kDefaultWidth, kDefaultHeight);
    // Without a saved rectangle the window is centred in the part of the screen free of task bars.
    // For 1920 by 1080 the centre is (959, 539), and taking off half of 640 by 440 puts the corner
    // at (639, 319).
    const QRect screen = (owner_ ? owner_->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    window_->move(screen.center() - QPoint(kDefaultWidth / 2, kDefaultHeight / 2));
  }
  // Position and size are set even when maximized, so that the window has a normal size to return
  // to.
  if (maximized)
    window_->showMaximized();
  else
    window_->show();
  window_->activateWindow();
}

void QtEditorUi::Close() {
  if (search_) search_->close();
  if (!window_) return;
  window_->AllowClose();
  SetOwner(owner_);
  window_->hide();
  // Close may run inside one of the window's own handlers, such as closeEvent, so deletion waits
  // for the event loop. release() empties window_ at once, which turns a second Close and later
  // change calls into no-ops.
  window_.release()->deleteLater();
  if (owner_) owner_->activateWindow();
}

void QtEditorUi::TitleChanged() {
  if (window_) window_->UpdateTitle();
}

void QtEditorUi::PaneChanged(int pane) {
  if (window_) window_->UpdatePane(pane);
}

void QtEditorUi::MenuChanged() {
  if (window_) window_->UpdateMenu();
}

void QtEditorUi::CommandsChanged() {
  if (window_) window_->UpdateToolbar();
}

// Enabled again after a search dialog or a send: the editor comes back to the front.
void QtEditorUi::EnabledChanged(bool enabled) {
  if (!window_) return;
  window_->setEnabled(enabled);
  if (enabled) window_->activateWindow();
}

// Sleeps until there is an event to handle, so a caller waiting in a loop does not use the
// processor.
void QtEditorUi::WaitAndPump() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

// Turns pairs of name and patterns, separated by bars, into Qt's form. "Text
// (*.txt)|*.txt|All|*.*||" gives "Text (*.TXT *.txt)" and "All (*)": the bracketed part of the
// name is replaced by the patterns, and the empty name after the last pair ends the list.
QStringList QtEditorUi::QtFilters(const std::string& filter) {
  QStringList out;
  const QStringList parts = Text(filter).split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      if (p == "*.*") {
        patterns << "*";
      } else {
        // Both spellings are listed for file systems that tell case apart; a pattern without
        // letters is listed once.
        patterns << p.toUpper();
        if (p.toLower() != p.toUpper()) patterns << p.toLower();
      }
    }
    QString name = parts[i];
    if (const qsizetype open = name.lastIndexOf(" ("); open > 0 && name.endsWith(')')) name.truncate(open);
    out << name + " (" + patterns.join(' ') + ")";
  }
  return out;
}

std::optional<std::string> QtEditorUi::SaveAsName(const std::string& initialName, const std::string& filter) {
  QFileDialog dialog(window_.get());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(QtFilters(filter));
  const QString host = HostPathOf(initialName);
  if (!host.isEmpty()) dialog.selectFile(host);
  // The dialog asks before a file is replaced; a read-only file is refused and a new one
  // made only when the user agrees, each answer opening the dialog again.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    const std::optional<std::string> dos = DosPathOf(chosen, window_.get());
    // DosPathOf has already shown its message; here the dialog is not opened again, and the caller
    // gets the same answer as for a cancel.
    if (!dos) return std::nullopt;
    // Read-only as the DOS listing tells it, as everywhere else.
    DosFind find;
    FindData found;
    const bool exists = find.First(*dos, kAttrDirectory, found) == 0;
    const std::string shown = QDir::toNativeSeparators(chosen).toStdString();
    if (exists && (found.attrib & kAttrReadOnly) != 0) {
      MessageBox(0, shown + "\nThis file is set to read-only.\nTry again with a different file name.", "Save As",
                 MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    if (!exists && MessageBox(0, shown + "\nThis file does not exist.\nCreate the file?", "Save As",
                              MB_YESNO | MB_ICONQUESTION) != IDYES)
      continue;
    return dos;
  }
}

std::optional<std::string> QtEditorUi::OpenName(const std::string& pattern, const std::string& filter) {
  QFileDialog dialog(window_.get());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  const QStringList filters = QtFilters(filter);
  dialog.setNameFilters(filters);
  // The comparison minds case, but QtFilters wrote the patterns in upper and lower case, so
  // "*.TXT" and "*.txt" both find their filter. If several match, the last one is selected.
  for (const QString& f : filters)
    if (f.contains(Text(pattern))) dialog.selectNameFilter(f);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return DosPathOf(dialog.selectedFiles().front(), window_.get());
}

bool QtEditorUi::OpenSearch(bool replace, const std::string& findText, const std::string& replaceText, HWND notify) {
  // One search dialog at a time: a second request is refused and the open dialog stays as it is.
  if (search_) return false;
  search_ = new FindReplaceDialog(replace, Text(AnsiToUtf8(findText)), Text(AnsiToUtf8(replaceText)), notify);
  // The size is settled first, since centring depends on it.
  search_->adjustSize();
  if (window_)
    ShowCentredOver(*search_, window_.get());
  else
    search_->show();
  search_->activateWindow();
  return true;
}

RECT QtEditorUi::SearchRect() const { return search_ ? ToRect(search_->frameGeometry()) : RECT{}; }

// move() places the corner of the frame, the same corner SearchRect reports, so a rectangle read
// there can be shifted and set back.
void QtEditorUi::MoveSearch(int left, int top) {
  if (search_) search_->move(left, top);
}

int QtEditorUi::ControlScreenTop() const { return window_ ? window_->Memo()->mapToGlobal(QPoint(0, 0)).y() : 0; }

int QtEditorUi::ScreenHeight() const {
  const QScreen* screen = window_ ? window_->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 480;
}

}  // namespace vd::ui
