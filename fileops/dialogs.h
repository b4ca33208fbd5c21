// The dialogs of the file operations as plain data, and FileOpsDialogs, through which the
// operations run them (the front end shows them; tests answer from a script).
//
// The name edits turn letters into capitals and hold at most 12 characters; OK is
// enabled exactly while the edit's check (IsValidFileName or IsValidFilePattern) accepts
// the text. Texts here are what the user sees and types (UTF-8).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view/dirtree.h"
#include "view/treecache.h"

namespace vd {

class CopyProgressWindow;
class ScanWindow;

// An edit that turns letters into capitals, with a length limit and a check of its text.
class NameEdit {
 public:
  using Check = bool (*)(std::string_view);
  NameEdit(Check check, int limit = 12) : check_(check), limit_(limit) {}
  // The user typed or pasted: letters become capitals; text beyond the limit is dropped.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  int Limit() const { return limit_; }
  bool OkEnabled() const { return check_ && check_(text_); }

 private:
  Check check_;
  int limit_;
  std::string text_;
};

// Rename (101): "Directory:" 104, "From:" 105, "&To:" edit 106.
struct CRenameDlg {
  Side side = Side::Pc;
  std::string directory;  // shown as "Directory:"
  std::string from;       // shown as "From:"
  NameEdit name;          // starts with the old name, wholly selected
  CRenameDlg();
};

// Create Directory (102): "Directory:" 104, "&Name:" edit 106; OK disabled at the start.
struct CMakeDirDlg {
  Side side = Side::Pc;
  std::string directory;
  NameEdit name;
  CMakeDirDlg();
};

// Search File (104): "&Search for:" edit 114, "S&tart with:" edit 116, check box 117.
struct CSearchDlg {
  Side side = Side::Pc;
  NameEdit pattern;             // starts as "*.*"
  std::string startDirectory;   // the one the dialog opened with
  std::string startText;        // the "S&tart with:" edit
  bool includeSubdirs = false;  // check box 117
  CSearchDlg();
  // The start-directory edit changed: a text whose first 3 characters (as many as it has)
  // differ from those of the opening start directory is set back to it (a search stays on
  // its drive); a shorter text that agrees is kept, so typing over a selection works.
  void SetStartText(std::string_view text);
};

// The name list (112 "Search Result", list box 126): also the list of files not copied.
struct CNameListDlg {
  const DirTree* names = nullptr;  // borrowed; each name is shown as it is
  std::string caption;             // empty: the resource's caption
  bool hideCancel = false;
  int chosen = -1;  // the selected line after OK; -1 after Cancel
  // The list box's lines, filled by OnInitDialog.
  std::vector<std::string> lines;
  // The caption shown, and the lines.
  std::string ShownCaption() const;
  void OnInitDialog();
  // The length in characters of the longest line (the horizontal extent is its width).
  size_t LongestLine() const;
  void OnOK(int selectedLine) { chosen = selectedLine; }
  void OnCancel() { chosen = -1; }
};

class FileOpsDialogs {
 public:
  virtual ~FileOpsDialogs() = default;
  // Each runs modally and answers true for OK.
  virtual bool Rename(CRenameDlg& dialog) = 0;
  virtual bool MakeDir(CMakeDirDlg& dialog) = 0;
  virtual bool Search(CSearchDlg& dialog) = 0;
  // Runs the list modally; the dialog's OnOK or OnCancel stores the answer.
  virtual void NameList(CNameListDlg& dialog) = 0;
  // The window of the copy progress dialog (114); null: nothing is shown.
  virtual CopyProgressWindow* CopyProgress() { return nullptr; }
};

}  // namespace vd
