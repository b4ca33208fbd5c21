// View from the two panes (command 32775; also Enter and a double click on a file): a
// directory is opened, a tree node expanded or collapsed, a PC file shown where it lies
// and a palmtop file first received into the staging folder, shown from there and
// deleted again.
//
// The staging folder is a private folder (mode 0700) made for this run inside TEMP, TMP or
// /tmp when it is first needed, and removed with everything in it when the dispatch is
// destroyed (at the end of the program). A palmtop file is received there under its own
// name, so no file of the user's is ever asked about or replaced; the staged copy is
// deleted after use, also when the receive failed or was cancelled. The receive writes
// into the PC side's stored path, which names the staging folder (in the drive map's DOS
// form) only while the file is received.
#pragma once

#include "fileops/fileops_state.h"

#include <optional>
#include <string>

#include "viewer/viewfile.h"

namespace vd {

class ViewServices;

// Shows a file in the viewer, modal: the front end's dialog 115, or a test's.
class FileViewerHost {
 public:
  virtual ~FileViewerHost() = default;
  // Runs `dialog` (set up with its file and name) until the user closes it.
  virtual void RunViewer(CViewFileDlg& dialog) = 0;
};

class ViewDispatch {
 public:
  ViewDispatch(ViewServices& view, FileViewerHost& viewer) : view_(view), viewer_(viewer) {}
  ~ViewDispatch();
  ViewDispatch(const ViewDispatch&) = delete;
  ViewDispatch& operator=(const ViewDispatch&) = delete;

  // The state of the last receive.
  const FileOpContext& Context() const { return op_; }

  // View (OnView): the active side's caret entry or tree node.
  void OnView();
  // The file part of View: the caret entry of the active side's file list, which is no
  // directory (also what a double click on a file runs).
  void ViewCaretFile();
  // The enable rule of View: file list shown, at most one item selected; tree shown, the
  // current item is not the first one and its node has subdirectories.
  bool CanView();

  // The staging folder's host path; empty before the first staging.
  const std::string& StagingFolder() const { return staging_; }

 private:
  FileOpContext op_;  // the receive of a palmtop file to view
  // Receives the caret entry of the palmtop list into the staging folder; the staged
  // copy's host path and its DOS name (ANSI), or nothing when the receive did not finish.
  struct Staged {
    std::string hostPath;
    std::string dosName;
  };
  std::optional<Staged> ReceiveCaretFile();
  // The staging folder, made on first use; empty (and the user told) when it cannot be made.
  const std::string& EnsureStagingFolder();
  void ShowError(const std::string& text);

  ViewServices& view_;
  FileViewerHost& viewer_;
  std::string staging_;
};

}  // namespace vd
