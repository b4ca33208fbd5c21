// The window of the copy progress dialog (resource 114) in Qt: "File:", "Done:" and
// "Total:" with their values, the per-file gauge beside the "File:" value and Cancel.
// It shows what the CCopyProgressDlg it serves tells it through Update(); Cancel, Escape
// and closing the window call the cancel callback of the running batch; the window stays until the
// dialog's loop ends. It is modeless: while a transfer runs, the link pumps the Qt event
// loop through the event host, so the window repaints and takes the Cancel click.
#pragma once

#include <QPointer>
#include <QWidget>

#include "fileops/copyprogress.h"

namespace vd::ui {

class ResourceDialog;
class CopyProgressDialog;

class QtCopyProgressWindow : public vd::CopyProgressWindow {
 public:
  explicit QtCopyProgressWindow(QWidget* parent = nullptr) : parent_(parent) {}
  ~QtCopyProgressWindow() override;
  QtCopyProgressWindow(const QtCopyProgressWindow&) = delete;
  QtCopyProgressWindow& operator=(const QtCopyProgressWindow&) = delete;

  void SetParent(QWidget* parent) { parent_ = parent; }

  bool Create() override;
  void Destroy() override;
  void Update(const vd::CCopyProgressDlg& dlg, Change what) override;
  vd::RECT FileValueRect() const override;
  bool IsVisible() const override;
  void ShowCentred() override;

  // The Qt dialog while the window exists (null otherwise).
  ResourceDialog* Dialog() const;

 private:
  QWidget* parent_;
  QPointer<CopyProgressDialog> dialog_;
};

}  // namespace vd::ui
