// The two-pane view inside the main frame: creates the view (with the program's palmtop
// adapter, owned by the frame's window), puts its form in the frame, routes the view's
// commands and the file operations' commands with their update handlers through the frame,
// shows the status lines in the message pane (a running batch's figures refreshed every
// second), rereads the PC side when the program becomes active and runs the post-start
// sequence from the first idle step.
//
// The shell creates one after the frame and the application object:
//     vd::ui::MainWindowView view(frame, app);
//     view.Start();
// or lets RunProgram do the whole run.
#pragma once

#include <QObject>

#include <memory>

#include "ui/view/viewdialogs.h"
#include "view/tesselview.h"

namespace vd {
class BackupCommands;
class ProgramEditorHost;
class FileOperations;
class ViewDispatch;
}  // namespace vd

namespace vd::ui {

class IdleDriver;
class MainFrame;
class QtBackupDialogs;
class QtFileOpsDialogs;
class QtEditorUi;
class QtFileViewerHost;
class TesselFormWidget;
class ToolsMenuUi;

class MainWindowView : public QObject {
  Q_OBJECT
 public:
  MainWindowView(MainFrame& frame, CMainApp& app, TreeCache cache = TreeCache());
  ~MainWindowView() override;

  // The first display: the initial layout, the frame fitted round the form, and the
  // idle processing driven from the event loop (its first step runs the post-start
  // sequence).
  void Start();
  // Runs a view command as the menu would, then shows the result.
  void RunCommand(unsigned command);

  CTesselView& View() { return *view_; }
  TesselFormWidget& Form() { return *form_; }
  ToolsMenuUi& Tools() { return *tools_; }

  // After a command: the active side's status line as its selection now is, and the form.
  void ShowAfterCommand();

  // Every command the view handles, and the file operations' commands.
  static const std::vector<unsigned>& Commands();
  static const std::vector<unsigned>& FileCommands();

 private:
  // The initial layout's menu changes: Options without "Too&ls...", the "AddHelp" item.
  void AdjustMenus();
  // Copy, Move, Delete, Rename, Create Directory, Search File, Backup HP and Restore HP
  // with their update rules.
  void WireFileCommands();

  MainFrame& frame_;
  CMainApp& app_;
  QtViewDialogs dialogs_;
  std::unique_ptr<CTesselView> view_;
  std::unique_ptr<QtFileOpsDialogs> opsDialogs_;
  std::unique_ptr<FileOperations> fileOps_;
  std::unique_ptr<QtBackupDialogs> backupDialogs_;
  std::unique_ptr<BackupCommands> backup_;
  std::unique_ptr<QtFileViewerHost> viewer_;
  std::unique_ptr<QtEditorUi> editorUi_;       // the program editor's window
  std::unique_ptr<ProgramEditorHost> editor_;  // the program editor behind Edit and New
  std::unique_ptr<ViewDispatch> dispatch_;     // View, Edit, New; owns the staging folder of the run
  std::unique_ptr<ToolsMenuUi> tools_;
  TesselFormWidget* form_;
  std::unique_ptr<IdleDriver> idle_;
  bool postStartDone_ = false;
};

// The program's run with the two-pane view. A start while another instance runs asks that
// one to come to the front and ends at once, touching no settings. Otherwise: reads the
// settings file `iniFile` (the
// program's VARDEL.INI when empty), shows the frame with the view, runs the event loop
// and, after the view is gone (it disconnects but keeps the connection flag), writes the
// settings. Answers the event loop's exit code. `instanceName` names the single-instance
// socket (tests use their own). `showSplash` shows the splash window at the start (the
// program does so when its command line is empty).
int RunProgram(MainFrame& frame, const std::string& iniFile = {}, const std::string& instanceName = "Tessel3_V2",
               bool showSplash = false);

}  // namespace vd::ui
