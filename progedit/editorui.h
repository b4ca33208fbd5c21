// What the program editor needs from the front end: its window (title, status panes,
// menu, toolbar), the file dialogs, the find and replace dialog and the wait for the next
// event of its own message loop. `PlainEditorUi` shows nothing and answers every dialog
// with Cancel (the command-line tools, tests that script only some dialogs).
//
// The find and replace dialog reports to the editor as the common dialog does: it sends
// the registered message "commdlg_FindReplace" to the handle given to OpenSearch with a
// pointer to a FindReplace record in lParam.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/types.h"
#include "progedit/print_job.h"

namespace vd {

class CProgEdit;
class CPageSetupDlg;

// The find and replace dialog's record.
struct FindReplace {
  enum Flag : unsigned {
    kMatchCase = 0x0004,
    kFindNext = 0x0008,
    kReplace = 0x0010,
    kReplaceAll = 0x0020,
    kDialogTerm = 0x0040,
  };
  unsigned flags = 0;
  std::string findWhat;
  std::string replaceWith;
};

inline constexpr const char* kFindReplaceMessage = "commdlg_FindReplace";

class EditorUi {
 public:
  virtual ~EditorUi() = default;

  // Shows the editor's window around its control (maximized or normal).
  virtual void Open(CProgEdit& /*editor*/, bool /*maximized*/) {}
  // Hides and destroys the window.
  virtual void Close() {}
  // The window's title changed.
  virtual void TitleChanged() {}
  // A status pane's text changed (pane index as in CProgEdit::PaneText).
  virtual void PaneChanged(int /*pane*/) {}
  // Items were removed from the File menu (a staged palmtop file).
  virtual void MenuChanged() {}
  // The commands' states may have changed (the toolbar's buttons follow them).
  virtual void CommandsChanged() {}
  // The editor's window was enabled or disabled (while a search dialog is open or a file
  // is being sent, the window takes no input).
  virtual void EnabledChanged(bool /*enabled*/) {}
  // Whether Caps Lock or Num Lock is on (virtual keys 0x14 and 0x90).
  virtual bool KeyLocked(unsigned /*virtualKey*/) const { return false; }
  // Waits for the next event of the window's own loop and handles it.
  virtual void WaitAndPump();

  // The file-save dialog: the chosen DOS path, or nothing on Cancel. `initialName` is the
  // current name, `filter` the filter string ("name|pattern|...||").
  virtual std::optional<std::string> SaveAsName(const std::string& /*initialName*/, const std::string& /*filter*/) {
    return std::nullopt;
  }
  // The file-open dialog: an existing file's DOS path, or nothing on Cancel.
  virtual std::optional<std::string> OpenName(const std::string& /*pattern*/, const std::string& /*filter*/) {
    return std::nullopt;
  }

  // Opens the modeless find (replace = false) or replace dialog, filled with the texts;
  // it reports to `notify`. False when it could not be shown.
  virtual bool OpenSearch(bool /*replace*/, const std::string& /*findText*/, const std::string& /*replaceText*/,
                          HWND /*notify*/) {
    return false;
  }
  // The open dialog's rectangle in screen pixels, and moving it (top-left corner).
  virtual RECT SearchRect() const { return RECT{}; }
  virtual void MoveSearch(int /*left*/, int /*top*/) {}
  // The screen y of the editor control's client top, and the screen's height.
  virtual int ControlScreenTop() const { return 0; }
  virtual int ScreenHeight() const { return 480; }

  // Printing (progedit/progedit_print.cpp). The print dialog, starting from the printer
  // chosen last (Selection offered only when `selectionOffered`): the chosen printer, ready
  // for StartDoc, with `selection` set when Selection was chosen; nothing on Cancel, or
  // when the printer could not be opened (`error` then says why).
  virtual std::unique_ptr<PrinterDevice> OpenPrinter(bool /*selectionOffered*/, bool& /*selection*/,
                                                     std::string& /*error*/) {
    return nullptr;
  }
  // The printer set-up dialog; the choice is kept for the next print.
  virtual void PrintSetup() {}
  // Runs the Page Setup dialog (142) over its logic.
  virtual void PageSetup(CPageSetupDlg& /*dialog*/) {}
  // Opens the progress dialog (143) with the file and printer names; closed when released.
  virtual std::unique_ptr<PrintProgress> OpenPrintProgress(const std::string& /*file*/,
                                                           const std::string& /*printer*/) {
    return nullptr;
  }
  // Shows the pages `render` prints onto the device it is given.
  virtual void PrintPreview(const std::function<void(PrinterDevice&)>& /*render*/) {}
};

using PlainEditorUi = EditorUi;

}  // namespace vd
