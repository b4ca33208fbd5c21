// The file viewer in Qt: dialog 115 "View" showing what its CViewFileDlg holds. The list
// box (147) has a fixed-pitch font sized so that 16 lines of 43 characters fill it; its
// lines are the core's ANSI lines drawn as code page 1252 characters. Page Up, Page Down,
// Home and End in the list box and the scroll bar (149) page through the core; the other
// keys move the selection within the page. "ASCII" (155) switches the OEM-to-ANSI
// conversion. OK, Escape and closing end the dialog and close the file.
#pragma once

#include "fileops/viewdispatch.h"
#include "ui/resources/qtdialogs.h"
#include "viewer/viewfile.h"

class QCheckBox;
class QListWidget;
class QScrollBar;

namespace vd::ui {

class ViewFileDialog : public ResourceDialog {
  Q_OBJECT
 public:
  // Sets the dialog up through `core` (which must outlive it) and shows page 0.
  explicit ViewFileDialog(CViewFileDlg& core, QWidget* parent = nullptr);

  QListWidget* List() const { return list_; }
  QScrollBar* ScrollBar() const { return scroll_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnScrollAction(int action);
  void Refresh();
  int ToScroll(std::uint64_t page) const;
  std::uint64_t FromScroll(int value) const;

  CViewFileDlg& core_;
  QListWidget* list_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QCheckBox* ascii_ = nullptr;
  int lineHeight_ = 0;
};

// The viewer of the View command: dialog 115, modal over `parent`.
class QtFileViewerHost : public FileViewerHost {
 public:
  explicit QtFileViewerHost(QWidget* parent) : parent_(parent) {}
  void RunViewer(CViewFileDlg& dialog) override;

 private:
  QWidget* parent_;
};

}  // namespace vd::ui
