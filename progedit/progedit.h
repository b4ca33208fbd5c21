// CProgEdit: the program editor, a window with menu 137, accelerator table 137, a toolbar,
// a status bar and one editor control ("QUILLET:ED", identifier 175), for a BASIC
// program or any text of up to 262144 bytes. It loads the whole file into the control,
// saves it, sends it to the palmtop through the copy progress dialog, finds and replaces,
// jumps to matching braces and switches the syntax colouring.
//
// How a caller opens it (the View/Edit dispatch):
//   CProgEdit editor(app, &view, ui);     // view: null when there is no palmtop side
//   editor.SetFileName(name);             // a DOS path ("C:\\PROGS\\A.BAS", or relative to the
//                                         // PC pane), or "*" for a new program
//   editor.SetPcFile(true);               // false: the staged copy of a palmtop file; Save
//                                         // sends it back to the palmtop's current folder
//   editor.SetFileLists(&pcList, &hpList); editor.SetListIndex(i); editor.SetFileSize(size);
//   editor.Run();                         // returns when the window closed: 1 Exit Editor,
//                                         // 2 window closed, 0 when it could not start
//
// Saving never writes in place: the text goes to a temporary file in the same folder that
// replaces the file only when every byte was written (the file's permissions are kept);
// any failure leaves the old file as it was.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/surface.h"
#include "platform/types.h"
#include "progedit/editorui.h"
#include "progedit/memoeditor.h"
#include "progedit/print_job.h"
#include "view/fileentry.h"

namespace vd {

class CMainApp;
class ViewServices;

class CProgEdit {
 public:
  static constexpr std::int32_t kMaxFileSize = 262144;
  // The status panes, left to right.
  enum Pane { kMessagePane, kPositionPane, kSizePane, kOverwritePane, kCapsPane, kNumPane, kPaneCount };
  // The results of Run.
  enum { kExitEditor = 1, kWindowClosed = 2 };

  CProgEdit(CMainApp& app, ViewServices* view, EditorUi& ui);
  ~CProgEdit();
  CProgEdit(const CProgEdit&) = delete;
  CProgEdit& operator=(const CProgEdit&) = delete;

  // What the caller hands in before Run.
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  void SetPcFile(bool pcFile) { pcFile_ = pcFile; }
  void SetFileLists(FileList* files, FileList* palmtopFiles) {
    files_ = files;
    palmtopFiles_ = palmtopFiles;
  }
  void SetListIndex(int index) { listIndex_ = index; }
  void SetFileSize(std::int32_t size) { fileSize_ = size; }

  // Creates the window and the control and runs the start sequence; false when the
  // window could not be made. Run calls it when it has not run yet.
  bool Create();
  // Shows the window, disables the main window and runs the window's own loop until the
  // window closes; the result (kExitEditor, kWindowClosed; 0 when it could not start).
  int Run();

  // A command of the menu, the toolbar or the accelerators.
  void OnCommand(unsigned command);
  // Whether a command is enabled or checked (its update rule, also for a removed menu
  // item), and whether its menu item is present (the palmtop-file menu removals).
  bool IsEnabled(unsigned command) const;
  bool IsChecked(unsigned command) const;
  bool HasMenuItem(unsigned command) const;
  // A key press through accelerator table 137 (virtual key, ACCEL_* modifier bits): true
  // when it was a command (then carried out if enabled).
  bool TranslateAccelerator(unsigned virtualKey, unsigned modifiers);
  // Closing the window (result 2) or Exit Editor (result 1): asks about unsaved changes
  // (with `ask` false they are dropped and the file is left as it was); false when the
  // window stays.
  bool Close(int result, bool ask = true);
  // The system asks whether the program may end: offers a modified text for saving.
  void OnQueryEndSession();

  // Idle work: redraws the marked panes and updates the key panes.
  void OnIdle();
  // The placement: the size or place changed (screen rectangle) or the window was
  // maximized or restored.
  void OnPlacementChanged(const RECT& windowRect, bool maximized);
  // The children's rectangles for a client area of this size.
  struct LayoutRects {
    RECT toolbar, statusBar, control;
  };
  static LayoutRects Layout(int width, int height);
  // The stored window rectangle ("Left", "Top", "Right", "Bottom"), or nothing when its
  // width or height is not positive (the window is then centred).
  std::optional<RECT> SavedRect() const;
  static constexpr int kMinWidth = 200, kMinHeight = 200;

  // Menu help: the message pane's text while a menu is open (command, or popup by
  // position when `popup`), and after it closed.
  static std::string MenuHelp(unsigned commandOrPosition, bool popup);
  // The request of the editor's screen font ("Courier New" at 85 % of a caption's height).
  static LOGFONT ScreenFontRequest();
  void SetMessageText(std::string text);

  // What the window shows.
  const std::string& Title() const { return title_; }
  const std::string& PaneText(int pane) const { return panes_[pane]; }
  HWND Handle() const { return hwnd_; }
  HWND Control() const { return memo_.Handle(); }
  HFONT EditorFont() const { return font_; }
  const std::string& FileName() const { return fileName_; }
  bool PcFile() const { return pcFile_; }
  bool Untitled() const { return untitled_; }
  bool ReadOnly() const { return readOnly_; }
  std::int32_t FileSize() const { return fileSize_; }
  int ListIndex() const { return listIndex_; }
  bool Modified() const;
  int SearchMode() const { return searchMode_; }
  bool SearchOpen() const { return searchOpen_; }

  // Messages to the editor's window (the control's notifications, the keyword query,
  // the find and replace dialog).
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // Start, layout, status panes (progedit.cpp).
  void OnInitDialog();
  void SetUpControl();
  void SetTitle();
  void EnableEditor(bool enable);
  void MarkAllPanes();
  void RedrawPane(int pane);
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  LRESULT SendRegistered(int index, WPARAM wParam = 0, LPARAM lParam = 0) const;
  int Box(unsigned textId, unsigned flags, unsigned captionId = 0) const;
  bool IsKeyword(const char* token, std::size_t length) const;
  void ToggleSyntaxColour();
  void FindBrace();

  // Files (progedit_file.cpp).
  bool LoadFile(const std::string& name);
  bool SaveFile(bool sendPalmtop);
  bool Save();
  bool SaveAs();
  bool SaveAsPc();
  void OnNew();
  void OnOpen();
  bool SendToPalmtop();
  void OnSendToHp();
  bool PalmtopReachable() const;
  std::string ShortName() const;

  // Printing (progedit_print.cpp).
  void OnPrint();
  void OnPageSetup();
  void OnPrintPreview();
  // The text (the selection, or all) and the settings for a print.
  PrintRequest MakePrintRequest(bool selection) const;

  // Search (progedit_search.cpp).
  void OpenSearch(bool replace);
  void OnFindReplace(const FindReplace& record);
  bool SearchNext(const std::string& text, bool matchCase);
  void ReplaceSelection(const std::string& replacement);
  void ReplaceAll(const FindReplace& record);
  void MoveSearchClear(int lineY);

  CMainApp& app_;
  ViewServices* view_;
  EditorUi& ui_;
  std::string fileName_;
  bool pcFile_ = true;
  std::string stagedName_;  // a palmtop file's staged copy (removed after editing)
  HWND hwnd_ = 0;
  CQVMemoEditor memo_;
  HFONT font_ = 0;
  std::int32_t charCount_ = 0;
  int column_ = 0, row_ = 0;
  bool numShown_ = false, capsShown_ = false;
  int insertMode_ = 1;
  std::int32_t fileSize_ = 0;
  bool untitled_ = false;
  FileList* files_ = nullptr;
  FileList* palmtopFiles_ = nullptr;
  int listIndex_ = 0;
  std::map<std::string, int> keywords_;
  bool loopEnded_ = false;
  int loopResult_ = 0;
  bool paneMarked_[kPaneCount] = {};
  std::string panes_[kPaneCount];
  std::string findText_, replaceText_;
  bool searchOpen_ = false;
  int searchMode_ = 0;
  bool placementReady_ = false;
  bool searchPending_ = false;
  std::int32_t matchStart_ = 0;  // offset of the last match found
  bool readOnly_ = false;
  bool menuRemoved_ = false;
  bool created_ = false;
  std::string title_;
};

}  // namespace vd
