// Test support for CHPLink: the owner window, an adapter on COM1, the emulator mapped to a
// port, and a message-box recorder.
#pragma once

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palmtop/hplink.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "support/child_process.h"

namespace vd::test {

inline const char kNoConnection[] =
    "No connection to the HP Palmtop.\n\n1. Check that your serial cable is connected to your PC and your HP "
    "Palmtop.\n2. Make sure that the filer application is running on your HP and server mode is enabled.";

inline LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// An owner window that notes each change of its enable state (WM_ENABLE's new state) in the
// vector of bool its user data points to.
inline LRESULT EnableLogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ENABLE) {
    if (auto* log = static_cast<std::vector<bool>*>(GetWindowUserData(h))) log->push_back(w != 0);
  }
  return DefWindowProc(h, m, w, l);
}

// The owner window, an adapter on COM1 (mapped to the emulator when one is started), and
// the settings folder of the run.
class HPLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VARDEL_CONFIG_DIR", config.path().c_str(), 1);
    owner = CreateWindowHandle(EnableLogProc, 0, &ownerEnables);
    link = std::make_unique<CHPLink>(owner);
    link->SetPort(MakePortAndSpeed(1, 19200));
  }
  void TearDown() override {
    if (link->IsConnected()) link->Disconnect();
    link.reset();
    DestroyWindow(owner);
    for (int port = 1; port <= 4; ++port) unsetenv(("VARDEL_COM" + std::to_string(port)).c_str());
  }
  // Starts the emulator on the palmtop folder, on COM1.
  void StartPalmtop(const std::vector<std::string>& options = {}) {
    emulator = std::make_unique<Emulator>(palmtop.path(), options);
  }
  static void MapPort(int port, const std::string& device) {
    setenv(("VARDEL_COM" + std::to_string(port)).c_str(), device.c_str(), 1);
  }
  void ConnectToPalmtop(const std::vector<std::string>& options = {}) {
    StartPalmtop(options);
    link->Connect();
    ASSERT_TRUE(link->IsConnected());
  }

  TempDir config, palmtop, pc;
  std::unique_ptr<Emulator> emulator;
  std::vector<bool> ownerEnables;  // each change of the owner's enable state
  HWND owner = 0;
  std::unique_ptr<CHPLink> link;
  MessageBoxRecorder boxes;
};

}  // namespace vd::test
