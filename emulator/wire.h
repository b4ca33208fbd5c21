// The emulator's side of the serial line: reads request frames from a file descriptor
// (a pseudo-terminal master or a serial device), answers them through the Filer server,
// optionally at the pace of a real line, with faults injected and every frame logged.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "emulator/faults.h"
#include "emulator/filer.h"

namespace vd::emu {

struct WireOptions {
  std::uint32_t baud = 0;    // 0: bytes go as fast as the descriptor takes them
  std::FILE* log = nullptr;  // one line per frame received
};

// Creates a pseudo-terminal in raw mode. Returns the master descriptor and stores the
// path of the other end in `path`; the slave end is kept open in `keepSlave` so that the
// line stays up while clients come and go. -1 on failure.
int OpenPseudoTerminal(std::string& path, int& keepSlave);

class Wire {
 public:
  Wire(int fd, FilerServer& server, FaultPlan& faults, WireOptions options)
      : fd_(fd), server_(server), faults_(faults), options_(options) {}

  // Serves until `stop` becomes nonzero or the line fails. Returns 0, or 1 for a line
  // failure; a "die" fault ends the program instead.
  int Run(volatile std::sig_atomic_t& stop);

 private:
  void OnFrame(const vd::lx::RawFrame& frame, const std::vector<std::uint8_t>& raw);
  void Send(const std::vector<std::uint8_t>& bytes);
  void Log(int number, const vd::lx::RawFrame& frame, const std::vector<std::uint8_t>& raw);

  int fd_;
  FilerServer& server_;
  FaultPlan& faults_;
  WireOptions options_;
  int received_ = 0;
  double arrival_ = 0;  // line emulation: when the last byte received has come in
  // The last request carried out and the fields of its reply: the link sends a request
  // again, with the same sequence, when it did not get the reply intact, and that resent
  // request is answered again without being carried out a second time.
  std::optional<vd::lx::RawFrame> lastRequest_;
  std::vector<std::uint8_t> lastReply_;
};

}  // namespace vd::emu
