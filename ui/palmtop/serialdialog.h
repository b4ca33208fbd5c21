// The Serial Communication dialog (111) in Qt: shows the state of CSerialDialog and
// passes the user's clicks to it; a detection repaints and sees Cancel between probes.
// Below the controls of the resource, a device field shows the chosen port's device and
// "Set" stores a new one in the port map.
#pragma once

#include "palmtop/selectdrive.h"
#include "palmtop/serialdlg.h"
#include "ui/resources/qtdialogs.h"

class QLineEdit;
class QTimer;

namespace vd::ui {

class SerialDialog : public ResourceDialog, public SerialDialogWindow {
  Q_OBJECT
 public:
  SerialDialog(CSerialDialog& dialog, QWidget* parent = nullptr);

  // Opens the dialog and runs it; true for OK.
  bool Run();

  // SerialDialogWindow.
  void Refresh() override;
  void PumpMessages() override;
  void StartTimer(unsigned milliseconds) override;
  void StopTimer() override;
  void Close(int result) override;
  void Help(unsigned context) override;

  // Escape and the Cancel button: only stops a running detection.
  void reject() override;

 private:
  CSerialDialog& dialog_;
  QTimer* timer_;
  QLineEdit* device_ = nullptr;
};

// The Select Drive dialog (105): true when OK chose a line.
bool RunSelectDriveDialog(vd::CSelectDriveDialog& dialog, QWidget* parent);

}  // namespace vd::ui
