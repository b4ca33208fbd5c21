// The command-line client's connection to the palmtop: the port chosen on the command
// line (or in VARDEL.INI), a hidden owner window, and the one CHPLink adapter.
#pragma once

#include <string>

#include "palmtop/hplink.h"

namespace vd::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 130;  // stopped by Ctrl+C

struct LinkOptions {
  int port = 1;            // 1 = COM1
  unsigned speed = 19200;  // bit/s
  bool portGiven = false;  // --port or --device was on the command line
  std::string device;      // --device: the path COMport stands for in this run
};

// The port and speed stored by the program (section "Tessel3" of VARDEL.INI), or COM1 at
// 19200 bit/s.
LinkOptions StoredLinkOptions();

// Prints "vardel-cli: <text>" on standard error; returns kExitFailed.
int Fail(const std::string& text);

class Session {
 public:
  explicit Session(const LinkOptions& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  CHPLink& link() { return link_; }
  const LinkOptions& options() const { return options_; }
  // "COM1 (/dev/ttyUSB0)".
  std::string PortName(int port) const;

  // Checks that the port can be opened; on failure says why on standard error.
  bool PortUsable(int port) const;
  // Connects; on failure explains on standard error how to check the cable and the
  // palmtop's server mode.
  bool Connect();
  // The no-palmtop explanation, with the port and speed that were tried.
  void ExplainNoPalmtop(int port, unsigned speed) const;

 private:
  LinkOptions options_;
  HWND owner_;
  CHPLink link_;
};

}  // namespace vd::cli
