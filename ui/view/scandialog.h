// The window of the drive scan in Qt: dialog 106 "Reading Drive Info ..." with the
// centred text 141 naming the directory being read and a Cancel button. It is modeless:
// between entries the scan pumps the Qt event loop, so the window repaints and takes the
// Cancel click. Cancel, Escape and closing the window stop the scan it serves.
#pragma once

#include <QPointer>
#include <QWidget>

#include "view/drivescan.h"

namespace vd::ui {

class ResourceDialog;

class QtScanWindow : public ScanWindow {
 public:
  explicit QtScanWindow(QWidget* parent = nullptr) : parent_(parent) {}
  ~QtScanWindow() override;
  QtScanWindow(const QtScanWindow&) = delete;
  QtScanWindow& operator=(const QtScanWindow&) = delete;

  void SetParent(QWidget* parent) { parent_ = parent; }

  // Creates the dialog, hidden; the application shows it (centred) when it may.
  void Open() override;
  // Hides the dialog and lets it go.
  void Close() override;
  bool IsVisible() const override;
  void ShowCentred() override;
  // The PC gives host (UTF-8) names; a palmtop name that is not UTF-8 is read as OEM.
  void ShowName(std::string_view name) override;
  void Pump() override;

  // The Qt dialog while the window is open (null otherwise).
  ResourceDialog* Dialog() const;

 private:
  QWidget* parent_;
  QPointer<ResourceDialog> dialog_;
};

}  // namespace vd::ui
