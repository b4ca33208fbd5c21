// CTesselView: the two-pane view. It owns the palmtop adapter, both sides' file lists and
// trees and the state of the form's controls (TesselForm); every command of the menus,
// the toolbar and the accelerators acts on the active side.
//
// The view is plain logic: the front end shows TesselForm, passes the user's actions to
// the notification handlers and runs the dialogs the view asks for through ViewDialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/mainapp.h"
#include "palmtop/connection.h"
#include "palmtop/hplink.h"
#include "platform/surface.h"
#include "view/fileentry.h"
#include "view/pane.h"
#include "view/tessel_form.h"
#include "view/treecache.h"
#include "view/viewservices.h"

namespace vd {

class CSelectDriveDialog;
class CSerialDialog;
class ScanWindow;

// The dialogs the view opens. Each runs modally and answers true for OK.
class ViewDialogs {
 public:
  virtual ~ViewDialogs() = default;
  // Filter (107): `text` (ANSI) holds the current filter and receives the typed one.
  virtual bool Filter(std::string& text) = 0;
  // Select Files (108): `pattern` starts as "*.*".
  virtual bool SelectFiles(std::string& pattern) = 0;
  // Select Drive (105): the dialog is set up; its OnOK decides whether OK closes it.
  virtual bool SelectDrive(CSelectDriveDialog& dialog) = 0;
  // Serial Communication (111).
  virtual bool SerialSettings(CSerialDialog& dialog) = 0;
  // The window of the drive scan dialog (106); null: the scan shows nothing.
  virtual ScanWindow* DriveScanWindow() { return nullptr; }
};

// The shortened form of a path label text that must fit `width` pixels: leading
// components after the drive root are dropped and "...\" put in their place
// ("C:\...\DDD\*.*"). `measure` gives a text's width.
std::string ShortenPathLabel(const std::string& text, int width, const std::function<int(std::string_view)>& measure);

// The extra Help menu item of the "AddHelp" setting ("text,file"): nothing when the
// setting is "NONE" or has no comma after its first character.
struct AddHelpItem {
  std::string text;  // the menu item's text, before the comma
  std::string file;  // the help file the item opens, after the comma
};
std::optional<AddHelpItem> ParseAddHelp(const std::string& value);

class CTesselView : public ConnectionView, public ViewServices {
 public:
  // `window` owns the message boxes and is the adapter's owner window. The view creates
  // the program's one adapter (g_pHPLink).
  CTesselView(CMainApp& app, HWND window, ViewDialogs& dialogs, TreeCache cache = TreeCache());
  ~CTesselView() override;
  CTesselView(const CTesselView&) = delete;
  CTesselView& operator=(const CTesselView&) = delete;

  // The first display of the form: lists by "TreePC", the PC drive list, the PC
  // directory of "PathPC", the side placement of "PCLeftSide", the connection display.
  void InitialLayout();
  // The post-start sequence of the first idle pass: PC side, first-start prompt, port,
  // auto-connect.
  void PostStart();

  // Commands: true when the view handles `id`.
  bool OnCommand(unsigned id);
  // The update handler of `id`: its enable state and check mark; nothing for commands
  // the view does not handle.
  std::optional<CommandState> OnUpdate(unsigned id);
  // The idle-time refresh of command states (runs the lost-connection rule).
  void OnIdleUpdate();

  // Notifications of the form's controls.
  void OnListFocus(Side side);  // focus to a side's file list or tree
  void OnDriveListFocus(Side side);
  void OnFileSelChange(Side side);              // after the front end changed the selection
  void OnDriveSelChange(Side side, int index);  // the user picked drive list item `index`
  void OnTreeSelChange(Side side, int line);
  void OnTreeDoubleClick(Side side, int line);
  void OnFileDoubleClick(Side side);
  // A character typed in a list (the character query); true when handled.
  bool OnCharToItem(Side side, char ch);

  // Services of the view.
  void FocusActivePane() override;
  void ShowPathLabel(const std::string& path, Side side);
  // Runs the reread after activation that waited for an operation, once none runs.
  void RunPostponedReread() {
    if (rereadPending_ && app_.MayRereadLists()) OnReread();
  }
  // Message boxes that keep the active side.
  void Warning(unsigned textId, unsigned captionId) override;
  void WarningText(const std::string& text, unsigned captionId);
  // OK/Cancel; true for Cancel.
  bool WarningOkCancel(unsigned textId, std::string_view arg, unsigned captionId = 5);
  int QuestionYesNoCancel(unsigned textId, std::string_view arg, unsigned captionId = 5);

  // ConnectionView.
  void UpdateConnectionDisplay() override;
  void ShowConnecting() override;
  void SetPalmtopDriveItems(const std::vector<std::string>& items) override;
  void SelectPalmtopDriveItem(const std::string& item) override;
  void RefreshPalmtopPane() override { RefreshPane(Side::Palmtop); }
  void FocusPcPane() override;
  std::string PalmtopPath() const override { return app_.PathOG; }

  // ViewServices (the file operations' access to the view).
  CMainApp& App() override { return app_; }
  CHPLink& Link() override { return *link_; }
  HWND Window() const override { return window_; }
  // The front end sets the file operations' dialogs before any file operation runs.
  FileOpsDialogs& OpsDialogs() override { return *opsDialogs_; }
  void SetOpsDialogs(FileOpsDialogs* dialogs) { opsDialogs_ = dialogs; }
  ScanWindow* DriveScanWindow() override { return dialogs_.DriveScanWindow(); }
  Side ActiveSide() const override { return activeSide_ ? Side::Pc : Side::Palmtop; }
  // The palmtop side becomes active only while connected.
  void SetActiveSide(Side side) override;
  // A side's pane, and the pane of the other side.
  Pane& PaneOf(Side side) override { return side == Side::Pc ? pc_ : hp_; }
  const Pane& PaneOf(Side side) const { return side == Side::Pc ? pc_ : hp_; }
  Pane& Other(Side side) { return PaneOf(OtherSide(side)); }
  void SetTreeMode(Side side, bool tree) override;
  bool ChangeDirAndShow(Side side, const std::string& path) override;
  void ShowPathLabel(Side side, const std::string& path) override { ShowPathLabel(path, side); }
  void OpenCaretEntry(Side side) override { OnFileDoubleClick(side); }
  void EnterInTree(Side side) override { OnTreeDoubleClick(side, form_.Of(side).tree.selected); }
  DriveResult LastListing(Side side) const override { return PaneOf(side).listed; }
  void RefreshPane(Side side) override;
  void UpdateStatus(Side side) override;
  void ShowRun(const BatchRate* run) override;
  // Shows the running batch's figures again (the front end calls it every second, so a
  // stalled line shows as such); nothing without a run.
  void RefreshRunStatus();
  void Repaint() override { Changed(); }
  void RemoveTreeCache(Side side) override;
  void SaveTreeCache(Side side) override;
  int ShowBox(const std::string& text, unsigned captionId, unsigned flags) override;

  // State.
  TesselForm& Form() { return form_; }
  const TesselForm& Form() const { return form_; }
  CConnection& Connection() { return connection_; }
  const std::string& StatusText() const { return status_; }
  int DriveNumber(Side side) const { return PaneOf(side).driveNumber; }
  // The side's file list, its list box and its tree (the pane's parts).
  FileList& Files(Side side) { return PaneOf(side).files; }
  DirTree& Tree(Side side) { return PaneOf(side).tree; }
  bool InTreeMode(Side side) const { return PaneOf(side).InTreeMode(); }
  std::string CurrentPath(Side side) const { return PaneOf(side).path; }

  // The font of the path labels (for the shortening) and the hooks of the front end.
  HFONT labelFont = 0;
  std::function<void(const std::string&)> onStatusText;  // the status line changed
  std::function<void()> onViewFile;                      // open a file that is no directory (View)
  std::function<void()> onShowNow;                       // the form must be shown now: a long call follows
  std::function<bool()> quiet;                           // true: the confirmation boxes answer 0 at once

 private:
  // Commands.
  void OnSelectDrive();
  void OnRefreshDriveInfo();
  void OnReread();
  bool rereadPending_ = false;  // a reread after activation waits for an operation to end
  void OnTree();
  void OnSort(std::int16_t order);
  void OnFilter();
  void OnSelect();
  void OnDeselectAll();
  void OnPcOnLeft();
  void OnSerialSettings();
  void OnTreeCommand(unsigned id);

  // The side in tree mode reads its tree (cache, else a scan).
  void ReadTree(Side side);
  void FillFileList(Side side);
  // The drive chosen in the side's drive list becomes current and its folder is shown; the
  // PC side warns about a drive that is not ready and falls back to a usable one, the
  // palmtop side falls back silently. Both read the free space into the pane.
  void EnterSelectedPcDrive();
  void EnterSelectedPalmtopDrive();
  void Changed() { ++form_.revision; }
  // A side's status line; held back while a run shows its figures.
  void SetStatus(std::string text);
  void ShowStatus(std::string text);
  bool PalmtopUsable();  // connected and the connection check succeeds
  std::vector<std::string> PalmtopDrivePaths();
  void SelectPalmtopCurrentDrive();
  std::string PalmtopCurrentDir(char fallbackLetter);

  CMainApp& app_;
  HWND window_;
  ViewDialogs& dialogs_;
  FileOpsDialogs* opsDialogs_ = nullptr;
  TreeCache cache_;
  std::unique_ptr<CHPLink> link_;
  PcDrive pcDisk_;
  std::unique_ptr<PalmtopDrive> hpDisk_;
  CConnection connection_;
  TesselForm form_;
  std::uint16_t activeSide_ = 1;  // 1 = PC
  bool inPcDriveChange_ = false;
  std::string status_;
  const BatchRate* run_ = nullptr;
  Pane pc_, hp_;  // after the drives, the form and the settings they refer to
};

}  // namespace vd
