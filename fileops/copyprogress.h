// CCopyProgressDlg: the modeless "Copy" progress dialog (resource 114) that transfers the
// selected files of one directory between the PC and the palmtop, one at a time, asks
// before overwriting, deletes the sources when moving, shows a per-file gauge and the
// byte counts, and stops between blocks when Cancel is pressed.
//
// The dialog is plain logic with a platform window handle: the link sends its progress
// messages ("QV_HP_STATUS_CALLBACK") to that handle and gets the operation's cancel flag back. What the
// user sees is a CopyProgressWindow (the front end's dialog; none in tests), told of
// every change of the fields.
//
// A file received from the palmtop is written to a temporary file in the destination
// folder and renamed over the destination only when the transfer finished, so a failed
// or cancelled transfer never destroys an existing PC file. A read-only PC file or a
// directory in the way is never replaced: that receive fails as a failed create does.
//
// A file sent to the palmtop goes through the safe send, under its palmtop short name
// (PalmtopShortName, unique in the palmtop folder and the batch); the overwrite question
// asks the palmtop whether that name exists. A file that cannot be sent is listed as not
// copied and the batch goes on; a lost link or a full drive stops the batch after that
// file, with one message, and lists the files not done.
//
// While the batch runs, the main window's status line shows its files, rate and time left
// (BatchRate); the files counted there are the batch's files, directories left out.
//
// The batch holds copies of its entries, taken when it is filled: a list reread while it
// runs changes nothing it does.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/batchrate.h"
#include "app/mainapp.h"
#include "platform/types.h"
#include "view/fileentry.h"
#include "view/treecache.h"

namespace vd {

class CCopyProgressDlg;
struct FileOpContext;
class ViewServices;

// The window of the dialog: shows the fields of a CCopyProgressDlg.
class CopyProgressWindow : public ModelessDialog {
 public:
  // Creates the (hidden) window; false when that failed.
  virtual bool Create() { return true; }
  virtual void Destroy() {}
  // What changed: the "File" and "Done" values of the next file (also when a file is
  // tried again), the "Total" value with the gauge, or the caption and the Cancel button.
  enum class Change { kFile, kProgress, kDialog };
  virtual void Update(const CCopyProgressDlg&, Change) {}
  // The window rectangle of value control 144 ("File:") in dialog client coordinates.
  virtual RECT FileValueRect() const { return RECT{48, 8, 168, 20}; }
};

// A window without a user interface.
class PlainCopyProgressWindow : public CopyProgressWindow {
 public:
  bool IsVisible() const override { return visible_; }
  void ShowCentred() override { visible_ = true; }
  void Destroy() override { visible_ = false; }

 private:
  bool visible_ = false;
};

class CCopyProgressDlg {
 public:
  enum Result { kCreateFailed = 0, kFinished = 1, kCancelled = 2 };

  // `window` may be null (no user interface).
  // The batch runs within operation `op` (its cancel flag and not-copied list).
  CCopyProgressDlg(ViewServices& view, CopyProgressWindow* window, FileOpContext& op);
  ~CCopyProgressDlg();
  CCopyProgressDlg(const CCopyProgressDlg&) = delete;
  CCopyProgressDlg& operator=(const CCopyProgressDlg&) = delete;

  // The batch: the entries at `indices` of the source side's file list (copied now), the
  // direction and the move flag; caption number 0 chooses the caption by direction and
  // move flag.
  void Fill(std::vector<int> indices, Side source, bool move, unsigned captionId = 0);
  // Runs the batch: 1 finished, 2 cancelled, 0 when the window could not be created.
  int Run();

  // The progress message: `bytes` more were moved (0 at the start of a file). Answers
  // the operation's cancel flag.
  LRESULT OnStatus(std::int32_t bytes);
  // The Cancel button (also Escape and closing the window).
  void OnCancel();

  // What the window shows.
  const std::string& Caption() const { return caption_; }
  const std::string& FileText() const { return fileText_; }
  const std::string& DoneText() const { return doneText_; }
  const std::string& TotalText() const { return totalText_; }
  bool CancelEnabled() const { return cancelEnabled_; }
  RECT GaugeFrame() const { return gaugeFrame_; }
  RECT GaugeFillArea() const { return gaugeFillArea_; }
  // The filled part of the gauge (empty at the start of a file).
  RECT GaugeFill() const { return gaugeFill_; }
  std::int32_t TotalBytes() const { return totalBytes_; }
  int Result() const { return result_; }
  // The EntryFileName of the file handled last (the received one after a batch of one).
  const std::string& CurrentName() const { return currentName_; }
  HWND Handle() const { return hwnd_; }

 private:
  void InitDialog();
  void Finish(bool finished);
  void SendLoop();
  void ReceiveLoop();
  void Send();
  void Receive();
  // Handles the answer of "Could not open %1" for `path` (of `side`).
  void CouldNotOpen(const std::string& path, Side side);
  // Whether the palmtop folder the batch sends to holds `name` (case ignored): LX_OK (and
  // whether it is a folder), LX_NO_MORE_ENTRIES, or the result that kept it from telling.
  std::int32_t LookUpInDestination(const std::string& name, bool* isDirectory = nullptr);
  // The palmtop name the current PC file is sent under; nothing when none can be made.
  std::optional<std::string> PalmtopNameOfCurrent();
  // A fault that ends the batch (`path` of `side` was not done): the batch stops, and that
  // file and the ones after it are listed as not copied.
  void StopOnFault(const std::string& path, Side side);
  void ShowTotal();
  // The current file begins (again, after a Retry) in the status line's figures.
  void BeginFile();
  void Changed(CopyProgressWindow::Change what);
  int Box(const std::string& text, unsigned captionId, unsigned flags);

  ViewServices& view_;
  CopyProgressWindow* window_;
  FileOpContext& op_;
  HWND hwnd_ = 0;
  std::vector<FileEntry> entries_;
  std::set<std::string> givenNames_;  // palmtop names given in this batch
  // The names of the palmtop folder sent to (capitals, true for a folder), read once.
  std::optional<std::map<std::string, bool>> destinationNames_;
  std::string sendName_;  // OEM palmtop name of the file being sent
  Side source_ = Side::Pc;
  int position_ = -1;
  std::string currentName_;  // EntryFileName of the entry being handled
  std::int32_t totalBytes_ = 0;
  std::int32_t fileBytes_ = 0;
  bool move_ = false;
  unsigned captionId_ = 0;
  std::int32_t fileSize_ = 0;
  RECT gaugeFrame_{}, gaugeFillArea_{}, gaugeFill_{};
  int result_ = 0;
  bool finished_ = false;
  std::string pcTemporary_;  // host path of the file being received
  std::string caption_, fileText_, doneText_, totalText_;
  bool cancelEnabled_ = false;
  int lastCounted_ = -1;  // the position whose file was last counted (send)
  BatchRate rate_;        // the status line's figures
};

}  // namespace vd
