// ViewServices: what the file operations need from the two-pane view. The view implements
// it; Copy, Move, Delete, Rename, Create Directory and Search File are written against it.
// It lives in view/, beside its implementation, so that view/ never includes fileops/.
//
// Sides: Side::Pc and Side::Palmtop (view/treecache.h). Paths are DOS paths on the PC side
// (the drive map's view) and OEM paths on the palmtop side, as the view stores them
// ("PathPC", "PathOG").
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"
#include "view/dirtree.h"
#include "view/drive.h"
#include "view/fileentry.h"
#include "view/pane.h"
#include "view/tessel_form.h"
#include "view/treecache.h"

namespace vd {

class BatchRate;
class CHPLink;
class CMainApp;
class FileOpsDialogs;
class ScanWindow;

class ViewServices {
 public:
  virtual ~ViewServices() = default;

  // The application's settings (Confirmation, IncSubDirs, the paths) and the progress slot.
  virtual CMainApp& App() = 0;
  // The palmtop adapter.
  virtual CHPLink& Link() = 0;
  // The window that owns message boxes.
  virtual HWND Window() const = 0;
  // The dialogs of the file operations (front end or test script).
  virtual FileOpsDialogs& OpsDialogs() = 0;
  // The window of the drive scan dialog (106); null: the scan shows nothing.
  virtual ScanWindow* DriveScanWindow() = 0;

  // The active side.
  virtual Side ActiveSide() const = 0;
  virtual void SetActiveSide(Side side) = 0;

  // A side's pane: its drive, its file list with the list box (selection, caret; line i of
  // the box is entry i of the list), its tree with the tree list box, its current path
  // ("PathPC" / "PathOG") and its tree mode.
  virtual Pane& PaneOf(Side side) = 0;

  // SetTreeMode runs the view's Tree command on that side when the mode differs (entering
  // reads the tree, leaving reads the file list).
  virtual void SetTreeMode(Side side, bool tree) = 0;

  // Changes the side's directory to `path` and shows it in the path label; true on success.
  // The palmtop side works only while connected and the connection check succeeds.
  virtual bool ChangeDirAndShow(Side side, const std::string& path) = 0;
  // Shows `path` in the side's path label and stores it as the side's current path,
  // without changing any directory (ShowPathLabel).
  virtual void ShowPathLabel(Side side, const std::string& path) = 0;
  // Enter on a directory at the caret of the side's file list: changes into it and
  // rereads the side (the Open of a double click).
  virtual void OpenCaretEntry(Side side) = 0;
  // Enter in the side's tree: expands or collapses the current node.
  virtual void EnterInTree(Side side) = 0;
  // Rereads one side: its drive, path label, free space and its list or tree.
  virtual void RefreshPane(Side side) = 0;
  // How the side's last listing went: a failure means its file list is not the whole
  // folder (the view has said so), and a walk stops there.
  virtual DriveResult LastListing(Side) const { return {}; }
  // Gives the focus to the active side's visible list.
  virtual void FocusActivePane() = 0;
  // The side's status line.
  virtual void UpdateStatus(Side side) = 0;
  // While a copy, move, backup or restore runs, the status line shows `run`'s figures
  // instead; null (when the run ends) gives the active side its own status line back.
  // `run` is the runner's and stays alive until it is replaced.
  virtual void ShowRun(const BatchRate* run) { (void)run; }
  // Repaints the view (after the tree or list data changed).
  virtual void Repaint() = 0;

  // The side's tree cache file: removed (errors ignored) or written anew from the pane's tree.
  virtual void RemoveTreeCache(Side side) = 0;
  virtual void SaveTreeCache(Side side) = 0;

  // Shows a message box (text in UTF-8, caption by string number) and answers the button;
  // the active side is saved before and restored after the box.
  virtual int ShowBox(const std::string& text, unsigned captionId, unsigned flags) = 0;
};

}  // namespace vd
