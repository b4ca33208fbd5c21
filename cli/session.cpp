/*
 * Holds the link for one run of the command line: settings from VARDEL.INI, the port, the
 * connection and its end. The constructor only prepares the link; Connect tests the port and then
 * calls the palmtop, and the destructor disconnects. Messages go to standard error here, so a
 * command that gets false from Connect or PortUsable just returns its failure status.
 */
#include "cli/session.h"

#include <cstdio>
#include <cstdlib>

#include "palmtop/detect.h"
#include "platform/paths.h"
#include "platform/portmap.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd::cli {

namespace {

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

bool IsDetectSpeed(unsigned speed) {
  for (unsigned s : kDetectSpeeds)
    if (s == speed) return true;
  return false;
}

}  // namespace

LinkOptions StoredLinkOptions() {
  LinkOptions o;
  const std::string ini = IniFilePath();
  const int port = GetPrivateProfileInt("Tessel3", "Device", 1, ini);
  // A stored port or speed outside the known values is ignored, which leaves the default set in
  // LinkOptions.
  if (port >= 1 && port <= 4) o.port = port;
  const unsigned speed = static_cast<unsigned>(
      std::strtoul(GetPrivateProfileString("Tessel3", "Speed", "19200", ini).c_str(), nullptr, 10));
  if (IsDetectSpeed(speed)) o.speed = speed;
  return o;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "vardel-cli: %s\n", text.c_str());
  return kExitFailed;
}

// The link is given the owner window, so owner_ must be initialised before link_ and destroyed
// after it disconnects.
Session::Session(const LinkOptions& options) : options_(options), owner_(CreateWindowHandle(OwnerProc)), link_(owner_) {
  // --device makes the chosen port name the given device for this run (the environment
  // comes first in the port map).
  if (!options_.device.empty())
    setenv(("VARDEL_COM" + std::to_string(options_.port)).c_str(), options_.device.c_str(), 1);
  link_.SetPort(MakePortAndSpeed(static_cast<unsigned>(options_.port), options_.speed));
  // The pointer is global, so only one Session may live at a time.
  g_pHPLink = &link_;
}

Session::~Session() {
  if (link_.IsConnected()) link_.Disconnect();
  g_pHPLink = nullptr;
  DestroyWindow(owner_);
}

std::string Session::PortName(int port) const { return PortDisplayName(port, IniFilePath()); }

bool Session::PortUsable(int port) const {
  // Opens the port just to learn its state; `serial` is local and goes away on return.
  SerialPort serial;
  switch (serial.Open(port)) {
    case SerialOpen::Ok:
      return true;
    case SerialOpen::InUse:
      Fail(PortName(port) + " is in use by another program.");
      return false;
    case SerialOpen::NotFound:
      Fail(PortName(port) +
           ": no such serial device. Name one with --device PATH, the environment variable VARDEL_COM" +
           std::to_string(port) + " or the key COM" + std::to_string(port) + " in section [Ports] of VARDEL.INI.");
      return false;
    case SerialOpen::Failed:
      break;
  }
  Fail(PortName(port) +
       " cannot be opened: it is no serial device, or you may not use it (is your user in the group \"dialout\"?).");
  return false;
}

void Session::ExplainNoPalmtop(int port, unsigned speed) const {
  std::fprintf(stderr,
               "%s\n(tried %s at %u bit/s; the Filer's server must use the same speed: see --speed, or try "
               "\"vardel-cli detect\")\n",
               std::string(res::LoadString(res::IDS_NO_HP_DETECTED)).c_str(), PortName(port).c_str(), speed);
}

bool Session::Connect() {
  // The port is tested first, so a port problem gets its own message and ExplainNoPalmtop is left
  // for a palmtop that does not answer.
  if (!PortUsable(options_.port)) return false;
  link_.Connect();
  if (link_.IsConnected()) return true;
  ExplainNoPalmtop(options_.port, options_.speed);
  return false;
}

}  // namespace vd::cli
