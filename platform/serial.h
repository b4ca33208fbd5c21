// A serial port: the host's termios device behind COM1..COM4 (see portmap.h), set up as
// the palmtop link needs it.
//
// - Raw mode, 8 data bits, no parity, 1 stop bit, CLOCAL and CREAD, no hardware (CRTSCTS)
//   and no XON/XOFF flow control, reads that return at once (VMIN 0, VTIME 0).
// - Speeds: 1200, 2400, 4800, 9600, 19200, 38400 and 57600 bit/s (and the other standard
//   POSIX speeds) are set exactly. A rate that POSIX lacks is set to the nearest one that
//   it has, the lower of two at the same distance: 14400 becomes 9600. Speed() tells the
//   rate in force.
// - DTR and RTS are raised at opening. A pseudo-terminal has no modem lines: the attempt
//   fails there and that is harmless.
// - "In use": the device is opened exclusively (TIOCEXCL), locked with flock() on the open
//   device, and with a lock file /var/lock/LCK..<name> holding our process number (the
//   convention of other serial programs; skipped when that folder is not writable). The
//   flock also refuses a second opener inside the same process. A lock file left by a
//   process that no longer runs is removed.
// - Reading and writing never block. Read() returning 0 means no byte is waiting, not end
//   of file; a vanished line (the other end hung up, the adapter was unplugged) is reported
//   by LineGone() and by the kCeLineGone flag.
#pragma once

#include <cstddef>
#include <string>

namespace vd {

enum class SerialOpen {
  Ok,
  InUse,     // another program (or another SerialPort of this one) holds the port
  NotFound,  // nothing is mapped to the port number, or the device does not exist
  Failed,    // any other refusal: permissions, not a terminal, settings refused
};

// Line-error flags, with the values of the Windows communication error flags.
inline constexpr unsigned kCeRxOver = 0x0001;    // receive queue overflow
inline constexpr unsigned kCeOverrun = 0x0002;   // UART overrun: a byte was lost
inline constexpr unsigned kCeRxParity = 0x0004;  // parity error
inline constexpr unsigned kCeFrame = 0x0008;     // framing error
inline constexpr unsigned kCeBreak = 0x0010;     // break received
inline constexpr unsigned kCeTxFull = 0x0100;    // a write found the transmit queue full
inline constexpr unsigned kCeLineGone = 0x0400;  // I/O error: the line is gone

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  SerialPort(SerialPort&& other) noexcept;
  SerialPort& operator=(SerialPort&& other) noexcept;

  // Opens COMn (1-based) through the port map of the given settings file (default: the
  // program's VARDEL.INI) at 9600 bit/s. A port that is open already is closed first.
  SerialOpen Open(int port);
  SerialOpen Open(int port, const std::string& iniFile);
  // Opens a device by path (a pseudo-terminal is fine) at 9600 bit/s.
  SerialOpen OpenDevice(const std::string& path);

  // Sets the line speed (8N1 raw as above). False when the port is closed or the device
  // refuses.
  bool SetSpeed(unsigned bitsPerSecond);
  unsigned Speed() const { return speed_; }
  // The rate SetSpeed(requested) puts in force (0 for 0).
  static unsigned SupportedSpeed(unsigned requested);

  // Releases the locks and closes the device. False when close() reported an error (the
  // port is closed all the same).
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The open file descriptor, for poll(); -1 when closed.
  int Fd() const { return fd_; }
  const std::string& Device() const { return device_; }

  // Reads up to n waiting bytes: the count read, 0 when none is waiting, -1 when the
  // port is closed or the line is gone (kCeLineGone is then set).
  long Read(void* buf, size_t n);
  // Writes up to n bytes: the count taken, 0 when the transmit queue is full (kCeTxFull
  // is then set), -1 when the port is closed or the line is gone.
  long Write(const void* buf, size_t n);

  // Discard the bytes received and not read / written and not yet sent.
  bool FlushReceive();
  bool FlushTransmit();
  // Bytes waiting in the receive queue / not yet sent from the transmit queue; -1 when
  // the port is closed or the device cannot tell.
  int ReceiveQueueLength() const;
  int TransmitQueueLength() const;

  // Returns the line-error flags gathered since the last call and clears them: the ones
  // set by Read and Write, the UART's framing, overrun, parity, break and buffer overrun
  // counters where the driver keeps them (TIOCGICOUNT; a device without them is asked only
  // once), and kCeLineGone (set by a Read or Write that found the line gone).
  unsigned TakeLineErrors();
  // True when the other end hung up or the device failed (poll reports POLLHUP, POLLERR
  // or POLLNVAL); also true for a closed port.
  bool LineGone();

  // Modem control lines; false when the device has none (a pseudo-terminal).
  bool RaiseDtr();
  bool LowerDtr();
  bool RaiseRts();

 private:
  struct Counters {
    int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
  };
  bool Configure(unsigned bitsPerSecond);
  bool ReadCounters(Counters& c);
  bool SetModemBit(int bit, bool on);

  int fd_ = -1;
  std::string device_;
  std::string lockFile_;  // our /var/lock file, empty when none
  unsigned speed_ = 0;
  unsigned errors_ = 0;
  Counters counters_;
  bool noCounters_ = false;  // the device has no line-error counters
};

}  // namespace vd
