// View, Edit and New from the two panes. View (command 32775; also Enter and a double
// click on a file): a directory is opened, a tree node expanded or collapsed, a file shown
// in the viewer. Edit (32776): a file of at most 262144 bytes opened in the program editor.
// New (57600): the program editor with a new, empty program. A PC file is opened where it
// lies; a palmtop file is first received into the staging folder, used from there and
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

#include <cstdint>
#include <optional>
#include <string>

#include "fileops/fileops_state.h"
#include "view/fileentry.h"
#include "view/treecache.h"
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

// What the program editor is handed.
struct EditRequest {
  std::string name;           // DOS path relative to the PC pane, the staged copy's full DOS path, or "*"
  bool pcFile = true;         // false: the staged copy of a palmtop file
  FileList* files = nullptr;  // the list holding the file's entry (PC list, or a one-entry list)
  int index = -1;             // the entry's index in it
  FileList* palmtopFiles = nullptr;
  std::int32_t size = 0;  // bytes
};

// Runs the program editor (CProgEdit) modal on a request: the front end's, or a test's.
class FileEditorHost {
 public:
  virtual ~FileEditorHost() = default;
  virtual void RunEditor(const EditRequest& request) = 0;
};

class ViewDispatch {
 public:
  static constexpr std::int32_t kEditorSizeLimit = 262144;

  // `editor` may be null until the program editor is there: Edit and New are then off.
  ViewDispatch(ViewServices& view, FileViewerHost& viewer, FileEditorHost* editor = nullptr)
      : view_(view), viewer_(viewer), editor_(editor) {}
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
  // Edit (OnEdit) of the active side's caret entry, and New (OnNewFile).
  void OnEdit();
  void OnNewFile();

  // The enable rules for the active side. View: file list shown, at most one item
  // selected; tree shown, the current item is not the first one and its node has
  // subdirectories. Edit: file list shown, exactly one item selected, the caret item
  // exists and is no directory. New: the PC side shows its file list.
  bool CanView();
  bool CanEdit();
  bool CanNewFile();

  // The staging folder's host path; empty before the first staging.
  const std::string& StagingFolder() const { return staging_; }

 private:
  FileOpContext op_;  // the receive of a palmtop file to view
  // A palmtop file received into the staging folder.
  struct Staged {
    std::string hostPath;  // for the file functions
    std::string dosPath;   // the DOS path in the host's spelling (what the editor opens)
    std::string ansiPath;  // the DOS path in ANSI (what the viewer's caption shows)
    FileEntry entry;       // the palmtop entry
  };
  // Receives the caret entry of the palmtop list into the staging folder; nothing when
  // the link test failed or the receive did not finish.
  std::optional<Staged> ReceiveCaretFile();
  // The staging folder, made on first use; empty (and the user told) when it cannot be made.
  const std::string& EnsureStagingFolder();
  // The caret entry of the side's file list, or null.
  const FileEntry* CaretEntry(Side side);
  void ShowError(const std::string& text);
  void ShowMessage(unsigned textId);

  ViewServices& view_;
  FileViewerHost& viewer_;
  FileEditorHost* editor_;
  std::string staging_;
};

}  // namespace vd
