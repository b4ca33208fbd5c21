/*
 * Joins the main frame to the objects that do the work: the view, file operations, backup, viewer,
 * program editor and tools menu. The constructor builds them and registers a handler per command
 * number; Start then lays out the window and starts the idle driver. A command travels from the
 * frame to its handler, on to the view or a helper, and for most commands through
 * ShowAfterCommand, which brings status and form up to date. The handlers capture this object
 * while the frame outlives it, so the destructor takes them back before it destroys what they use.
 * RunProgram sets the lifetimes and runs the event loop.
 */
#include "ui/view/mainwindow.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>

#include "app/settings.h"
#include "backup/commands.h"
#include "fileops/dropcopy.h"
#include "fileops/fileoperations.h"
#include "fileops/fileops_state.h"
#include "fileops/viewdispatch.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "progedit/edithost.h"
#include "resources/ids.h"
#include "ui/app/exitsignals.h"
#include "ui/app/idledriver.h"
#include "ui/app/infocommands.h"
#include "ui/app/mainframe.h"
#include "ui/backup/backupdialogs.h"
#include "ui/fileops/fileopsdialogs.h"
#include "ui/progedit/editorwindow.h"
#include "ui/resources/qtresources.h"
#include "ui/view/singleinstance.h"
#include "ui/view/tesselform.h"
#include "ui/view/toolsmenu.h"
#include "ui/viewer/viewfiledialog.h"

namespace vd::ui {

using namespace res;

// The commands that go to the view through RunCommand. Constructor and destructor both walk this
// list, so a number added here is registered and taken back without further changes.
const std::vector<unsigned>& MainWindowView::Commands() {
  static const std::vector<unsigned> commands = {
      ID_SELECT_DRIVE,    ID_REFRESH,      ID_REREAD,          ID_TREE,       ID_SORT_BY_NAME,    ID_SORT_BY_TYPE,
      ID_SORT_BY_SIZE,    ID_SORT_BY_DATE, ID_FILTER,          ID_SELECT,     ID_DESELECT_ALL,    ID_EXPAND_ONE_LEVEL,
      ID_EXPAND_BRANCH,   ID_EXPAND_ALL,   ID_COLLAPSE_BRANCH, ID_CONNECT,    ID_DISCONNECT,      ID_CONNECT_TOGGLE,
      ID_SERIAL_SETTINGS, ID_CONFIRMATION, ID_INCLUDE_SUBDIRS, ID_PC_ON_LEFT, ID_HELP_CONNECTING, ID_HELP_USING};
  return commands;
}

// Used only for taking handlers back. WireFileCommands registers these commands one by one, so a
// command added there must be added here too, or its handler stays in the frame after this object
// is gone.
const std::vector<unsigned>& MainWindowView::FileCommands() {
  static const std::vector<unsigned> commands = {ID_COPY,       ID_COPY_NO_MENU, ID_MOVE,   ID_DELETE, ID_RENAME,
                                                 ID_CREATE_DIR, ID_SEARCH_FILE,  ID_BACKUP, ID_RESTORE};
  return commands;
}

void MainWindowView::WireFileCommands() {
  opsDialogs_ = InstallFileOpsDialogs(*view_, &frame_);
  fileOps_ = std::make_unique<FileOperations>(*view_);
  // Holds a plain pointer, so it may be called only while fileOps_ exists.
  view_->quiet = [ops = fileOps_.get()] { return ops->Context().bQuiet != 0; };
  // Ties a command to a pair of FileOperations members. Without `enabled` no update handler is
  // set, as for ID_COPY_NO_MENU, which runs the same OnCopy as ID_COPY but has no enabling rule.
  const auto wire = [this](unsigned command, void (FileOperations::*run)(), bool (FileOperations::*enabled)()) {
    frame_.SetCommandHandler(command, [this, run] {
      (fileOps_.get()->*run)();
      ShowAfterCommand();
    });
    if (enabled)
      frame_.SetUpdateHandler(command,
                              [this, enabled](CommandState& state) { state.enabled = (fileOps_.get()->*enabled)(); });
  };
  wire(ID_COPY, &FileOperations::OnCopy, &FileOperations::CanCopyOrMove);
  wire(ID_COPY_NO_MENU, &FileOperations::OnCopy, nullptr);
  wire(ID_MOVE, &FileOperations::OnMove, &FileOperations::CanCopyOrMove);
  wire(ID_DELETE, &FileOperations::OnDelete, &FileOperations::CanDelete);
  wire(ID_RENAME, &FileOperations::OnRename, &FileOperations::CanRename);
  wire(ID_CREATE_DIR, &FileOperations::OnCreateDirectory, &FileOperations::CanCreateDirectory);
  wire(ID_SEARCH_FILE, &FileOperations::OnSearchFile, nullptr);
  backupDialogs_ = std::make_unique<QtBackupDialogs>(&frame_, frame_.Handle());
  // Takes the dialogs by reference, so they are created first.
  backup_ = std::make_unique<BackupCommands>(*view_, *backupDialogs_);
  frame_.SetCommandHandler(ID_BACKUP, [this] {
    backup_->OnBackup();
    ShowAfterCommand();
  });
  frame_.SetCommandHandler(ID_RESTORE, [this] {
    backup_->OnRestore();
    ShowAfterCommand();
  });
  for (const unsigned command : {ID_BACKUP, ID_RESTORE})
    frame_.SetUpdateHandler(command, [this](CommandState& state) { state.enabled = backup_->CanRun(); });
}

MainWindowView::MainWindowView(MainFrame& frame, CMainApp& app, TreeCache cache)
    : frame_(frame), app_(app), dialogs_(&frame) {
  app_.MainWindow = frame.Handle();
  // The tree cache is moved into the view; `cache` is not to be used after this.
  view_ = std::make_unique<CTesselView>(app, frame.Handle(), dialogs_, std::move(cache));
  form_ = new TesselFormWidget(*view_, &frame);
  view_->onStatusText = [this](const std::string& text) { frame_.SetStatusText(QString::fromStdString(text)); };
  // A running batch's figures are shown again every second, also when no block arrives.
  auto* runTimer = new QTimer(this);
  connect(runTimer, &QTimer::timeout, this, [this] { view_->RefreshRunStatus(); });
  runTimer->start(1000);
  for (unsigned command : Commands()) {
    frame.SetCommandHandler(command, [this, command] { RunCommand(command); });
    frame.SetUpdateHandler(command, [this, command](CommandState& state) {
      // The view may give no answer for a command; the state then stays as the frame passed it in.
      if (const std::optional<vd::CommandState> s = view_->OnUpdate(command)) {
        state.enabled = s->enabled;
        state.checked = s->checked;
      }
    });
  }
  WireFileCommands();
  // A drop between the panes runs Move or Copy; files of other programs are copied.
  form_->Drag().transfer = [this](bool move) {
    move ? fileOps_->OnMove() : fileOps_->OnCopy();
    ShowAfterCommand();
  };
  form_->Drag().copyFromOutside = [this](const std::vector<std::string>& paths) {
    CopyDroppedFiles(*fileOps_, *view_, paths);
    ShowAfterCommand();
  };
  tools_ = std::make_unique<ToolsMenuUi>(frame, *view_, [this] { form_->Sync(); });
  frame.onMenuHelp = [this](unsigned command) { app_.WinHelp(command, false, true); };
  // View (Return, a double click on a file); its refresh runs the lost-connection rule.
  viewer_ = std::make_unique<QtFileViewerHost>(&frame);
  // Edit (F4) and New (F2): the program editor, in its own window over the frame.
  editorUi_ = std::make_unique<QtEditorUi>(&frame);
  // The order of creation matters: the host takes the editor windows by reference, and the
  // dispatch takes the viewer and the host. The destructor releases the dispatch, the host and the
  // windows in reverse.
  editor_ = std::make_unique<ProgramEditorHost>(app_, *view_, *editorUi_);
  dispatch_ = std::make_unique<ViewDispatch>(*view_, *viewer_, editor_.get());
  view_->onViewFile = [this] { dispatch_->ViewCaretFile(); };
  view_->onShowNow = [this] { form_->Sync(); };
  frame.SetCommandHandler(ID_VIEW_FILE, [this] {
    dispatch_->OnView();
    ShowAfterCommand();
  });
  frame.SetUpdateHandler(ID_VIEW_FILE, [this](CommandState& state) {
    // This update handler does more than answer for its command: it gives the view its idle update
    // first, so that CanView judges the current state, and then shows the result in the form.
    view_->OnIdleUpdate();
    state.enabled = dispatch_->CanView();
    form_->Sync();
  });
  // Edit and New through the dispatch to the program editor.
  frame.SetCommandHandler(ID_EDIT_FILE, [this] {
    dispatch_->OnEdit();
    ShowAfterCommand();
  });
  frame.SetUpdateHandler(ID_EDIT_FILE, [this](CommandState& state) { state.enabled = dispatch_->CanEdit(); });
  frame.SetCommandHandler(ID_FILE_NEW, [this] {
    dispatch_->OnNewFile();
    ShowAfterCommand();
  });
  frame.SetUpdateHandler(ID_FILE_NEW, [this](CommandState& state) { state.enabled = dispatch_->CanNewFile(); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    // Must be worked out before app_.Active is overwritten. Only a change from inactive to active
    // counts; a repeated report of the active state starts no reread.
    const bool becameActive = active && !app_.Active;
    app_.Active = active;
    // Until PostStart has run, activation does not reread, so the one that comes with the first
    // showing of the window cannot get ahead of the start-up work.
    if (becameActive && postStartDone_) RunCommand(ID_REREAD);
  });
}

MainWindowView::~MainWindowView() {
  // The idle driver goes first, before the things that idle work may reach are taken apart.
  idle_.reset();
  // The function captures this object, and the application object outlives it.
  app_.PostStart = nullptr;
  for (unsigned command : Commands()) {
    frame_.SetCommandHandler(command, {});
    frame_.SetUpdateHandler(command, {});
  }
  for (unsigned command : FileCommands()) {
    frame_.SetCommandHandler(command, {});
    frame_.SetUpdateHandler(command, {});
  }
  for (unsigned command : {ID_VIEW_FILE, ID_EDIT_FILE, ID_FILE_NEW}) {
    frame_.SetUpdateHandler(command, {});
    frame_.SetCommandHandler(command, {});
  }
  view_->onViewFile = {};
  view_->onShowNow = {};
  frame_.SetCommandHandler(ID_ADD_HELP, {});
  tools_.reset();
  frame_.onMenuHelp = {};
  delete form_;  // it shows the view: it goes first
  fileOps_.reset();
  dispatch_.reset();
  editor_.reset();
  editorUi_.reset();
  // The view goes after the form, the file operations, the dispatch and the editor, which were all
  // built on a reference to it.
  view_.reset();
}

void MainWindowView::AdjustMenus() {
  QMenuBar* bar = frame_.menuBar();
  // The Options popup loses its separator and "Too&ls..." (the last two items).
  for (QAction* top : bar->actions()) {
    QMenu* popup = top->menu();
    if (!popup) continue;
    const QList<QAction*> items = popup->actions();
    // `items` is a copy of the popup's list, so removing actions does not shift the positions
    // still to be visited.
    for (int i = 0; i < items.size(); ++i) {
      if (CommandOf(items[i]) != ID_TOOLS_CONFIGURE) continue;
      // Only a separator directly before the item goes with it, so that none is left dangling at
      // the end of the popup.
      if (i > 0 && items[i - 1]->isSeparator()) popup->removeAction(items[i - 1]);
      popup->removeAction(items[i]);
    }
  }
  // The extra Help item of "AddHelp": at position 4 of the Help popup, a separator after it.
  const std::optional<AddHelpItem> extra = ParseAddHelp(ReadAddHelp(app_.IniFile()));
  const QList<QAction*> tops = bar->actions();
  // Positions count from 0: Help is the eighth popup while the bar has its start-up number of
  // menus, otherwise the seventh. The check below leaves the menu alone when there is nothing at
  // that position.
  const int helpPosition = tops.size() == frame_.StartupMenuCount() ? 7 : 6;
  if (!extra || helpPosition >= tops.size() || !tops[helpPosition]->menu()) return;
  app_.AddHelp = extra->file;
  QMenu* help = tops[helpPosition]->menu();
  const QList<QAction*> items = help->actions();
  // With fewer than five items there is nothing to insert before; a null action makes insertAction
  // append.
  QAction* before = items.size() > 4 ? items[4] : nullptr;
  QAction* separator = new QAction(help);
  separator->setSeparator(true);
  help->insertAction(before, separator);
  QAction* item = new QAction(QString::fromStdString(extra->text), help);
  // The name must match kCommandProperty in the resource code, so that CommandOf recognises this
  // action like the built ones.
  item->setProperty("vardelCommand", ID_ADD_HELP);
  connect(item, &QAction::triggered, this, [this] { frame_.SendCommand(ID_ADD_HELP); });
  // Inserted before the separator, which already stands before the old fifth item: A B C D E
  // becomes A B C D, new item, separator, E.
  help->insertAction(separator, item);
  frame_.SetCommandHandler(ID_ADD_HELP, [this] { app_.WinHelp(ID_ADD_HELP); });
}

void MainWindowView::Start() {
  frame_.SetView(form_);
  tools_->Start();
  AdjustMenus();
  view_->labelFont = 0;
  // The layout must be done and shown in the form before the frame is measured below.
  view_->InitialLayout();
  form_->Sync();
  // The frame takes the size of the form with its bars.
  frame_.setMinimumSize(0, 0);
  // Lifts any earlier size limits, which would otherwise hold adjustSize back; the size found is
  // then fixed.
  frame_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  frame_.adjustSize();
  frame_.setFixedSize(frame_.sizeHint());
  // Set before the idle driver is created, so the driver never works on an application object
  // without it. The flag is raised only after the view's own PostStart has returned.
  app_.PostStart = [this] {
    view_->PostStart();
    postStartDone_ = true;
    form_->Sync();
  };
  idle_ = std::make_unique<IdleDriver>(app_);
}

void MainWindowView::RunCommand(unsigned command) {
  view_->OnCommand(command);
  ShowAfterCommand();
}

// Runs after commands, drops and file operations. The postponed reread comes first because it can
// change what the status line and the form have to show.
void MainWindowView::ShowAfterCommand() {
  view_->RunPostponedReread();
  // An operation may have changed the active side's selection (a reread clears it).
  view_->UpdateStatus(view_->ActiveSide());
  form_->Sync();
}

int RunProgram(MainFrame& frame, const std::string& iniFile, const std::string& instanceName, bool showSplash) {
  SingleInstance instance(instanceName);
  // A second instance leaves before the settings are loaded, so it neither reads nor writes them.
  if (!instance.TryBecomeFirst()) return 0;  // the running one comes to the front
  QObject::connect(&instance, &SingleInstance::raiseRequested, &frame, [&frame] {
    if (frame.isMinimized()) frame.showNormal();
    frame.raise();
    frame.activateWindow();
    // An open modal dialog blocks the frame, so it is raised last to lie on top, where the user
    // can answer it.
    if (QWidget* popup = QApplication::activeModalWidget(); popup && popup != &frame) popup->raise();
  });
  CMainApp app;
  app.LoadSettings(iniFile.empty() ? IniFilePath() : iniFile);
  app.MainWindow = frame.Handle();
  int result = 0;
  {
    // The enclosing block destroys `info` and then `view` before the settings are saved. Both were
    // given the frame and the application object, which therefore have to live longer.
    MainWindowView view(frame, app);
    InfoCommands info(frame, app);
    view.Start();
    frame.show();
    if (showSplash) info.ShowSplash();
    // The signal connected in MainWindowView reports changes only, so the state at this moment is
    // read directly. Assigning it starts no reread.
    app.Active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    result = QApplication::exec();
  }
  if (!app.SaveSettings()) {
    // A read-only settings file is left as it is; the user hears of it (on standard error
    // when a signal ended the program and nobody may be there to answer a box).
    const std::string text = "The settings were not saved: " + app.IniFile() + " is read-only or cannot be written.";
    if (ExitOnSignals::Signalled())
      std::fprintf(stderr, "vardel: %s\n", text.c_str());
    else
      MessageBox(0, text, ResString(IDS_APP_TITLE).toStdString(), MB_OK | MB_ICONEXCLAMATION);
  }
  // The event loop's exit code is returned even when saving failed.
  return result;
}

}  // namespace vd::ui
