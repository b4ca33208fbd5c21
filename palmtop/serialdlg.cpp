/*
 * Lets the user choose a serial port and speed by hand or by probing for the palmtop, and holds
 * the choice as plain state that the attached window redraws on each Refresh. Detection runs
 * synchronously inside the handler that started it; the window's messages are pumped between
 * probes, so other handlers can be entered meanwhile. The detecting_ flag makes them refuse,
 * except Cancel, which clears it to request a stop. In auto mode a timer starts the detection and
 * its outcome closes the dialog.
 */
#include "palmtop/serialdlg.h"

#include <array>
#include <cstdio>

#include "palmtop/detect.h"
#include "palmtop/hplink.h"
#include "platform/msgbox.h"
#include "platform/portmap.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

namespace {

// Indexed by radio button id minus IDC_BAUD_1200, so the order must follow the ids: button 128 is
// 128 - 124 = 4, giving 19200.
constexpr std::array<unsigned, 7> kRadioSpeeds = {1200, 2400, 4800, 9600, 19200, 38400, 57600};
constexpr unsigned kAutoStartMs = 200;
// The highest port detection tries.
constexpr int kDetectLastPort = 4;

}  // namespace

CSerialDialog::CSerialDialog(CHPLink& link, std::string iniFile) : link_(link), iniFile_(std::move(iniFile)) {}

unsigned CSerialDialog::RadioOfSpeed(unsigned speed) {
  for (size_t i = 0; i < kRadioSpeeds.size(); ++i)
    if (kRadioSpeeds[i] == speed) return res::IDC_BAUD_1200 + static_cast<unsigned>(i);
  return res::IDC_BAUD_19200;
}

unsigned CSerialDialog::SpeedOfRadio(unsigned id) {
  if (id >= res::IDC_BAUD_1200 && id <= res::IDC_BAUD_57600) return kRadioSpeeds[id - res::IDC_BAUD_1200];
  return 9600;
}

unsigned CSerialDialog::HelpContext() { return res::ID_SERIAL_SETTINGS; }

void CSerialDialog::Refresh() {
  if (window_) window_->Refresh();
}

void CSerialDialog::FillPortEntries() {
  portEntries_.clear();
  // The port map offers at least COM1..COM4 and every further port that is mapped.
  const int highest = HighestPortNumber(iniFile_);
  // Entry index is always port number minus 1; the other methods convert by that rule.
  for (int port = 1; port <= highest; ++port) portEntries_.push_back(PortDisplayName(port, iniFile_));
}

bool CSerialDialog::SetPortDevice(int index, const std::string& device) {
  if (detecting_ || index < 0 || index >= static_cast<int>(portEntries_.size())) return false;
  if (!SetPortDevicePath(index + 1, device, iniFile_)) return false;
  // A changed mapping can alter both the shown names and the number of ports, so the whole list is
  // rebuilt.
  FillPortEntries();
  Refresh();
  return true;
}

std::string CSerialDialog::PortDevice(int index) const { return PortDevicePath(index + 1, iniFile_); }

void CSerialDialog::OnInitDialog() {
  FillPortEntries();
  const int highest = static_cast<int>(portEntries_.size());
  // Needs the entries filled first. With four entries, port 3 selects index 2 and port 6 selects
  // nothing.
  selectedPort_ = (m_nPort >= 1 && m_nPort <= highest) ? m_nPort - 1 : -1;
  checkedRadio_ = RadioOfSpeed(m_nSpeed);
  detecting_ = 0;
  status_.clear();
  buttonsEnabled_ = true;
  if (m_bAuto && window_) {
    timer_ = 1;
    window_->StartTimer(kAutoStartMs);
  }
  Refresh();
}

void CSerialDialog::OnRadio(unsigned id) {
  if (detecting_ || id < res::IDC_BAUD_1200 || id > res::IDC_BAUD_57600) return;
  checkedRadio_ = id;
  Refresh();
}

void CSerialDialog::OnSelectPort(int index) {
  if (detecting_ || index < 0 || index >= static_cast<int>(portEntries_.size())) return;
  selectedPort_ = index;
  Refresh();
}

std::uint32_t CSerialDialog::PortAndSpeed() const { return MakePortAndSpeed(static_cast<unsigned>(m_nPort), m_nSpeed); }

void CSerialDialog::OnOK() {
  if (detecting_) return;
  m_nSpeed = static_cast<std::uint16_t>(SpeedOfRadio(checkedRadio_));
  // Without a selection m_nPort keeps the caller's value; only the speed is taken over.
  if (selectedPort_ >= 0) {
    const std::string& entry = portEntries_[static_cast<size_t>(selectedPort_)];
    if (entry.size() > 3 && entry[3] >= '1' && entry[3] <= '9') m_nPort = static_cast<std::int16_t>(entry[3] - '0');
  }
  if (window_) window_->Close(IDOK);
}

void CSerialDialog::OnCancel() {
  if (detecting_) {
    detecting_ = 0;  // the running probe finishes, then the detection stops
    return;
  }
  if (window_) window_->Close(IDCANCEL);
}

void CSerialDialog::OnHelp() {
  if (detecting_) return;
  if (window_) window_->Help(HelpContext());
}

void CSerialDialog::OnDetect() { RunDetection(false); }

void CSerialDialog::OnTimer() {
  // A tick that arrives after the timer was stopped must not start a second detection.
  if (!timer_) return;
  RunDetection(true);
}

void CSerialDialog::RunDetection(bool fromTimer) {
  if (fromTimer) {
    timer_ = 0;
    if (window_) window_->StopTimer();
  }
  if (detecting_) return;
  buttonsEnabled_ = false;
  focus_ = Focus::Cancel;
  Refresh();
  // Blocks until a palmtop answers, the ports are exhausted or Cancel is pressed; a cancelled
  // search that found nothing gets the same message as a failed one.
  const bool found = Detect();
  detected_ = found ? 1 : 0;
  focus_ = found ? Focus::Ok : Focus::Cancel;
  buttonsEnabled_ = true;
  Refresh();
  MessageBox(
      static_cast<HWND>(m_hOwner), std::string(res::LoadString(found ? res::IDS_HP_DETECTED : res::IDS_NO_HP_DETECTED)),
      std::string(res::LoadString(res::IDS_APP_TITLE)), MB_OK | (found ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  // Must come before OnOK below, which returns at once while detecting_ is set. Unless Cancel
  // cleared it, the flag stays set through the message box, keeping the handlers locked until
  // then.
  detecting_ = 0;
  if (fromTimer) {
    if (found) {
      OnOK();
    } else if (window_) {
      window_->Close(IDCANCEL);
    }
  }
}

void CSerialDialog::ShowPortAndSpeed(int port, unsigned speed) {
  if (port >= 1 && port <= static_cast<int>(portEntries_.size())) selectedPort_ = port - 1;
  checkedRadio_ = RadioOfSpeed(speed);
}

bool CSerialDialog::Detect() {
  detecting_ = 1;
  const std::vector<int> ports = AvailablePorts(1, kDetectLastPort);
  // The first callback runs as a port and speed are tried, the second is asked whether to stop.
  // PumpMessages is what lets a click on Cancel reach OnCancel during the search.
  const std::uint32_t found = DetectPalmtop(
      link_, ports,
      [this](int port, unsigned speed) {
        char text[96];
        // The temporary format string lives until the end of this statement; text longer than 95
        // characters is cut.
        std::snprintf(text, sizeof text, std::string(res::LoadString(res::IDS_TESTING_PORT)).c_str(), port, speed);
        status_ = text;
        ShowPortAndSpeed(port, speed);
        Refresh();
        if (window_) window_->PumpMessages();
      },
      [this] { return detecting_ == 0; });
  status_.clear();
  if (found) ShowPortAndSpeed(static_cast<int>(PortOf(found)), SpeedOf(found));
  Refresh();
  return found != 0;
}

}  // namespace vd
