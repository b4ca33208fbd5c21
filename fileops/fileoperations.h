// The file operations of the two-pane view: Copy and Move with the subdirectory walk,
// Delete, Rename, Create Directory and Search File, with their enable rules. Written
// against ViewServices; the view owns one FileOperations and calls it from its commands
// (Copy 32778 and 32909, Move 32777, Delete 32779, Rename 32780, Create Directory 32782,
// Search File 32783).
//
// The program-wide flags and the not-copied list are those of fileops_state.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fileops/copyprogress.h"
#include "fileops/fileops_state.h"
#include "view/dirtree.h"
#include "view/treecache.h"

namespace vd {

class ViewServices;

enum class SubdirMode : std::int16_t { kCopy = 0, kMove = 1, kDelete = 2 };

class FileOperations {
 public:
  explicit FileOperations(ViewServices& view);
  ~FileOperations();
  FileOperations(const FileOperations&) = delete;
  FileOperations& operator=(const FileOperations&) = delete;

  // The state of the operation that runs (or ran last): its quiet flag also silences the
  // view's own confirmation boxes.
  const FileOpContext& Context() const { return op_; }
  FileOpContext& Context() { return op_; }

  // Commands.
  void OnCopy();
  // Copy with `notCopied` already in the list of files not copied (names the caller could
  // not put in the selection); the list is shown also when nothing was selected. Answers
  // whether the copy was cancelled or stopped (Context().stoppedOnFault tells a fault).
  bool CopyAndList(DirTree notCopied);
  // The same without showing the list: what was not copied is added to `notCopied`.
  bool CopyCollecting(DirTree& notCopied);
  // Shows a list of files not copied (also when the palmtop is gone).
  void ShowNotCopied(DirTree notCopied);
  void OnMove();
  void OnDelete();
  void OnRename();
  void OnCreateDirectory();
  void OnSearchFile();

  // Enable rules of the commands for the active side.
  bool CanCopyOrMove();
  bool CanDelete();
  bool CanRename();
  bool CanCreateDirectory();

  // One batch over the selection of the active side's file list, then (withSubdirs) the
  // walk over the same selection. Answers whether the walk processed a directory.
  bool TransferSelection(bool move, bool withSubdirs);
  // The walk over the directories among the side's entries at `indices` (null: entries 0
  // to count - 1). Answers true when at least one directory was processed; false at once
  // while Include Subdirectories is off.
  bool SubdirWalk(SubdirMode mode, Side side, int count, const std::vector<int>* indices);
  // Runs `mode` in every directory of `list` (a branch in pre-order: the branch's own
  // directory at level 0, its subdirectories below). False when a step failed.
  bool WalkDirectoryList(SubdirMode mode, DirTree list, Side side);

  // The result of the last progress run: 1 finished (also when nothing was to transfer),
  // 2 cancelled.
  int LastResult() const { return lastResult_; }

 private:
  // The start of a Copy or Move: the connection checked, a new operation context, the
  // active side and which sides showed their trees.
  struct TransferStart {
    Side side;
    bool pcTree, hpTree, showedTree;
  };
  std::optional<TransferStart> StartTransfer();
  // The tree's current directory becomes a selection in its parent's file list.
  void TreeToSelection(Side side);
  // The delete of the file-list case on the active side.
  void DeleteSelection(Side side);
  void DeleteInTree(Side side);
  void ShowNotCopied();
  void RestoreTrees(bool pcTree, bool hpTree);

  ViewServices& view_;
  FileOpContext op_;  // the operation that runs (or ran last)
  std::unique_ptr<CCopyProgressDlg> progress_;
  int lastResult_ = 1;
  // Set while a Move removes the directories it moved: files are never deleted then, only
  // directories that are empty, so whatever was not transferred stays where it was.
  bool movingCleanup_ = false;
};

// The ".." entry of a file list (its extension string is ".").
bool IsParentEntry(const FileEntry& entry);

}  // namespace vd
