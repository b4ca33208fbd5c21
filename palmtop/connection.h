// The connection commands of the main window: Connect, Disconnect and the toolbar toggle,
// the palmtop drive list filled after connecting, and the lost-connection rule.
//
// The commands act on the two-pane view through ConnectionView, so they are tested with a
// plain implementation of it and the palmtop emulator behind the adapter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vd {

class CHPLink;

// Enable state and check mark of a command (its update handler's answer).
struct CommandState {
  bool enabled = true;
  bool checked = false;
  friend bool operator==(const CommandState&, const CommandState&) = default;
};

// What the connection commands need of the two-pane view.
class ConnectionView {
 public:
  virtual ~ConnectionView() = default;
  // Shows or hides the palmtop side's controls for the adapter's connection state.
  virtual void UpdateConnectionDisplay() = 0;
  // Shows at once that a connection is being made (until UpdateConnectionDisplay).
  virtual void ShowConnecting() {}
  // Replaces the items of the palmtop drive list.
  virtual void SetPalmtopDriveItems(const std::vector<std::string>& items) = 0;
  // Selects the palmtop drive list's item with this text (searching the whole list).
  virtual void SelectPalmtopDriveItem(const std::string& item) = 0;
  virtual void RefreshPalmtopPane() = 0;
  // Gives the keyboard focus to the PC side's visible list.
  virtual void FocusPcPane() = 0;
  // The palmtop side's remembered current path ("PathOG").
  virtual std::string PalmtopPath() const = 0;
  // A warning box with text and caption string numbers.
  virtual void Warning(unsigned textId, unsigned captionId) = 0;
};

// The drive list item of a drive letter: "[-C-]".
std::string DriveItem(char letter);

// The palmtop's drive letters as drive list items, in the order received: at most 31
// letters (the first 32 bytes of the answer, stopping at a zero byte). Nothing when the
// request failed.
std::optional<std::vector<std::string>> ReadPalmtopDriveItems(CHPLink& link);

class CConnection {
 public:
  // `wasConnected` is the application's connection flag ("Connect").
  CConnection(CHPLink& link, ConnectionView& view, std::int16_t& wasConnected);

  // Command 32794.
  void Connect();
  // Command 32795.
  void Disconnect();
  // Command 32841: Disconnect while the view's copy of the connected flag is set, else
  // Connect.
  void Toggle();
  // The lost-connection rule, run whenever command states are refreshed: when the view's
  // copy says connected and the adapter no longer is, the display is updated and the
  // adapter disconnected; then the copy follows the adapter. True when it was lost.
  bool CheckLost();

  // Update handlers of 32794, 32795, 32796 and 32841.
  CommandState ConnectState() const;
  CommandState DisconnectState() const;
  CommandState SerialSettingsState() const;
  CommandState ToggleState() const;

  // The view's copy of the adapter's connected flag.
  bool ViewConnected() const { return viewConnected_; }

 private:
  CHPLink& link_;
  ConnectionView& view_;
  std::int16_t& wasConnected_;
  bool viewConnected_ = false;
};

}  // namespace vd
