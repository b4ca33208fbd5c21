// The view's dialogs in Qt: Filter (107), Select Files (108), Select Drive (105) and
// Serial Communication (111), and the drive scan's window (106).
#pragma once

#include <QWidget>

#include "ui/view/scandialog.h"
#include "view/tesselview.h"

namespace vd::ui {

class QtViewDialogs : public ViewDialogs {
 public:
  explicit QtViewDialogs(QWidget* parent = nullptr) : parent_(parent), scanWindow_(parent) {}
  void SetParent(QWidget* parent) {
    parent_ = parent;
    scanWindow_.SetParent(parent);
  }

  bool Filter(std::string& text) override;
  bool SelectFiles(std::string& pattern) override;
  bool SelectDrive(CSelectDriveDialog& dialog) override;
  bool SerialSettings(CSerialDialog& dialog) override;
  // Dialog 106, shown while a drive is scanned.
  ScanWindow* DriveScanWindow() override { return &scanWindow_; }

  // Dialog 107 or 108: the text in the edit, OK only while it is a valid pattern.
  static bool RunPatternDialog(unsigned dialogId, unsigned editId, unsigned helpContext, std::string& text,
                               QWidget* parent);

 private:
  QWidget* parent_;
  QtScanWindow scanWindow_;
};

}  // namespace vd::ui
