#include "palmtop/connection.h"

#include <array>

#include "palmtop/hplink.h"
#include "platform/eventhost.h"
#include "resources/ids.h"

namespace vd {

namespace {

// The answer's bytes that hold drive letters: a zero byte ends them, and so does the end
// of the 32 bytes (31 letters and the zero).
constexpr std::size_t kDriveListBytes = 32;

}  // namespace

std::string DriveItem(char letter) { return std::string("[-") + letter + "-]"; }

std::optional<std::vector<std::string>> ReadPalmtopDriveItems(CHPLink& link) {
  // The link copies the whole reply, so the buffer has room for the largest one; only its
  // first kDriveListBytes are read.
  std::array<char, kHpDriveListBufferSize> buffer{};
  buffer[0] = 0;
  if (link.GetDriveList(buffer.data()) != LX_OK) return std::nullopt;
  std::vector<std::string> items;
  for (std::size_t i = 0; i + 1 < kDriveListBytes && buffer[i] != 0; ++i) items.push_back(DriveItem(buffer[i]));
  return items;
}

CConnection::CConnection(CHPLink& link, ConnectionView& view, std::int16_t& wasConnected)
    : link_(link), view_(view), wasConnected_(wasConnected), viewConnected_(link.IsConnected()) {}

void CConnection::Connect() {
  const BusyCursorScope busy;
  view_.ShowConnecting();
  link_.Connect();
  viewConnected_ = link_.IsConnected();
  if (link_.IsConnected())
    wasConnected_ = 1;
  else
    view_.Warning(res::IDS_NO_HP_DETECTED, res::IDS_ERROR);
  view_.UpdateConnectionDisplay();
  if (link_.IsConnected()) {
    if (auto items = ReadPalmtopDriveItems(link_)) view_.SetPalmtopDriveItems(*items);
    // Back to the remembered palmtop path; failures stay silent.
    const std::string path = view_.PalmtopPath();
    {
      const ReportErrorsOff quiet(link_);
      if (!path.empty() && link_.SelectDrive(path[0] - 64) == LX_OK) {
        view_.SelectPalmtopDriveItem(DriveItem(path[0]));
        link_.ChangeDir(path.c_str());
      }
    }
    view_.RefreshPalmtopPane();
  }
}

void CConnection::Disconnect() {
  const BusyCursorScope busy;
  link_.Disconnect();
  viewConnected_ = false;
  wasConnected_ = 0;
  view_.UpdateConnectionDisplay();
  view_.FocusPcPane();
}

void CConnection::Toggle() {
  if (viewConnected_)
    Disconnect();
  else
    Connect();
}

bool CConnection::CheckLost() {
  const bool lost = viewConnected_ && !link_.IsConnected();
  if (lost) {
    view_.UpdateConnectionDisplay();
    link_.Disconnect();
  }
  viewConnected_ = link_.IsConnected();
  return lost;
}

CommandState CConnection::ConnectState() const { return {!link_.IsConnected(), false}; }
CommandState CConnection::DisconnectState() const { return {link_.IsConnected(), false}; }
CommandState CConnection::SerialSettingsState() const { return {!link_.IsConnected(), false}; }
CommandState CConnection::ToggleState() const { return {true, viewConnected_}; }

}  // namespace vd
