// The link state kept between TALKTOHP calls, and opening, probing and closing a
// connection (the port is open exactly while a connection exists or a probe runs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/connection.h"
#include "link/lxlink.h"
#include "link/serial_line.h"
#include "link/transport.h"

namespace vd::lx {

class Session {
 public:
  // The one link state of the library.
  static Session& Instance();

  // TALKTOHP: the command's action, then the resynchronisation rule.
  std::int32_t Dispatch(std::int16_t cmd, std::uintptr_t arg);

  bool connected() const { return connection_ != nullptr; }
  Transport& transport() { return transport_; }

  // Opens a connection on the stored port and speed: 0 or 22.
  int Connect();
  // Greeting and farewell on the stored port and speed without keeping a connection: 0 or 1.
  int Probe();
  // Farewell and port closing; always succeeds.
  void Disconnect();

 private:
  int Command(std::int16_t cmd, std::uintptr_t arg);
  int DiskFree(HPDiskFree* out);
  // Opens the port and greets the palmtop with the given pump interval and reply time-out.
  std::unique_ptr<LinkConnection> Open(std::uint32_t pumpInterval, std::uint32_t replyTimeout);
  void ClosePort();
  void Farewell(LinkConnection& c);

  Transport transport_;
  SerialLine line_;
  std::unique_ptr<LinkConnection> connection_;
  std::int16_t portIndex_ = 1;
  std::uint32_t speed_ = 19200;
  char driveLetter_ = 'C';
  std::string currentDir_;
  std::string pattern_;
  bool lineDead_ = false;  // the last failure's resynchronisation got no answer
};

}  // namespace vd::lx
