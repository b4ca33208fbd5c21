// The Serial Communication dialog (111): the port drop-down 123, the speed radio buttons
// 124..130, OK, Cancel, Detect and Help, and the status line 199 during a detection.
//
// The dialog's state is plain data; the window showing it (Qt, or a test's script)
// implements SerialDialogWindow and calls the handlers below for the user's actions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vd {

class CHPLink;

// What the dialog asks of the window that shows it.
class SerialDialogWindow {
 public:
  virtual ~SerialDialogWindow() = default;
  // The state changed: show it.
  virtual void Refresh() = 0;
  // Dispatches all waiting window messages (repaint, a click on Cancel). A quit request
  // met meanwhile is put back for the main loop and ends the dispatching.
  virtual void PumpMessages() = 0;
  // Starts or stops the one-shot start timer of auto mode.
  virtual void StartTimer(unsigned milliseconds) = 0;
  virtual void StopTimer() = 0;
  // Ends the dialog with IDOK or IDCANCEL.
  virtual void Close(int result) = 0;
  // Opens a help topic.
  virtual void Help(unsigned context) = 0;
};

class CSerialDialog {
 public:
  enum class Focus { None, Ok, Cancel };

  // `iniFile` names the settings file of the port map (the entries show device paths).
  CSerialDialog(CHPLink& link, std::string iniFile);

  // Fields the caller fills before running the dialog.
  std::uint16_t m_nSpeed = 19200;
  std::int16_t m_nPort = 1;
  std::uint16_t m_bAuto = 0;
  std::uintptr_t m_hOwner = 0;

  void SetWindow(SerialDialogWindow* window) { window_ = window; }

  // Opening: port entries, the radio button of the speed, the auto-mode timer.
  void OnInitDialog();
  // A click on radio button 124..130 (ignored while detecting).
  void OnRadio(unsigned id);
  // The user picks drop-down entry `index`.
  void OnSelectPort(int index);
  // The user gives the device path of drop-down entry `index` (stored in the settings
  // file's port map; an empty path removes it). False, and nothing changed, while
  // detecting or when it cannot be stored. A port given by the environment keeps
  // showing that device.
  bool SetPortDevice(int index, const std::string& device);
  // The device path of drop-down entry `index` (empty when none is mapped).
  std::string PortDevice(int index) const;
  void OnOK();
  void OnCancel();
  void OnHelp();
  void OnDetect();
  void OnTimer();

  // The dialog's result as a port-and-speed value (after OK).
  std::uint32_t PortAndSpeed() const;

  // State shown by the window.
  const std::vector<std::string>& PortEntries() const { return portEntries_; }
  int SelectedPort() const { return selectedPort_; }       // drop-down index, -1 when none
  unsigned CheckedRadio() const { return checkedRadio_; }  // 124..130, 0 when none
  const std::string& StatusLine() const { return status_; }
  bool ButtonsEnabled() const { return buttonsEnabled_; }  // OK, Detect and Help
  Focus FocusedButton() const { return focus_; }
  bool Detecting() const { return detecting_ != 0; }
  bool Detected() const { return detected_ != 0; }
  bool TimerRunning() const { return timer_ != 0; }

  // The radio button of a speed: 124 for 1200 ... 130 for 57600; 128 for any other.
  static unsigned RadioOfSpeed(unsigned speed);
  // The speed of a radio button; 9600 for anything else.
  static unsigned SpeedOfRadio(unsigned id);
  static unsigned HelpContext();

 private:
  // Runs the detection; true when a palmtop answered.
  bool Detect();
  void ShowPortAndSpeed(int port, unsigned speed);
  void FillPortEntries();
  void RunDetection(bool fromTimer);
  void Refresh();

  CHPLink& link_;
  std::string iniFile_;
  SerialDialogWindow* window_ = nullptr;
  std::uint16_t detecting_ = 0;
  std::uint16_t timer_ = 0;
  std::uint16_t detected_ = 0;
  std::vector<std::string> portEntries_;
  int selectedPort_ = -1;
  unsigned checkedRadio_ = 0;
  std::string status_;
  bool buttonsEnabled_ = true;
  Focus focus_ = Focus::None;
};

}  // namespace vd
