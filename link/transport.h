// The serial transport of the link: the link-wide millisecond counter, the idle step that
// keeps the application's messages flowing, byte reads and writes with time-outs, the frame
// sender and reader, the exchange with retries and the link resynchronisation.
#pragma once

#include <cstdint>
#include <span>

#include "link/byteline.h"
#include "link/connection.h"
#include "platform/types.h"

namespace vd::lx {

// Internal result codes of the transport (byteline.h has those of the byte line). Where a
// code passes on to a caller of TALKTOHP its value is the result code of the same meaning.
enum class LinkResult : int {
  kPartRead = 0,  // one part of a frame was read
  kFrameSent = 1,
  kFrameOk = 2,
  kNoRecord = 4,
  kExchangeOk = 5,
  kTimeout = 19,
  kNoLayout = 21,
  kNoReply = 22,
  kTooLong = 23,
  kBadChecksum = 24,
  kMalformed = 25,
  kWrongType = 26,
  kWrongSequence = 27,
  kEndOfListing = 37,
  kPalmtopError = 44,
};
using enum LinkResult;

// The TALKTOHP result code of the same value.
constexpr int ResultCode(LinkResult r) { return static_cast<int>(r); }

inline constexpr std::uint32_t kWriteTimeout = 3000;
inline constexpr std::uint32_t kDrainTimeout = 3000;
inline constexpr std::uint32_t kPauseMs = 2;
inline constexpr unsigned kLinkTimerId = 0x4448;
inline constexpr unsigned kLinkTimerPeriod = 500;
// The bytes of the shortest reply frame: preamble, body header, a 2-byte tail, trailer, checksum.
inline constexpr std::size_t kShortestReply = 5 + 5 + 2 + 2 + 2;

// The link-wide millisecond counter, fed from the system's milliseconds since start.
class LinkCounter {
 public:
  std::uint32_t value() const { return value_; }
  void Set(std::uint32_t v) { value_ = v; }
  // At the start of a wait, an idle step or a short pause.
  std::uint32_t CatchUp(std::uint32_t system);
  // Every other reading inside a wait loop: never jumps more than 10 ms ahead in one pass.
  std::uint32_t Step(std::uint32_t system);

 private:
  std::uint32_t value_ = 0;
};

// Whether a wait begun at `start` with the given deadline (start + time-out, modulo 2^32)
// has ended at counter value `now`: `now` is no longer in [start, deadline) modulo 2^32.
bool DeadlineReached(std::uint32_t now, std::uint32_t start, std::uint32_t deadline);

// Link-wide settings.
struct LinkSettings {
  int retryCount = 2;
  std::uint32_t replyTimeout = 3000;
  std::uint32_t pumpInterval = 30;
};

class Transport {
 public:
  // `line` must outlive the transport's use of it. `speed` (bit/s) paces drain waits.
  void Attach(ByteLine* line, std::uint32_t speed);
  void Detach() { line_ = nullptr; }
  ByteLine* line() const { return line_; }

  LinkSettings& settings() { return settings_; }
  LinkCounter& counter() { return counter_; }
  void SetLinkWindow(vd::HWND w) { window_ = w; }
  vd::HWND linkWindow() const { return window_; }
  // Notes the current time as the last pump (port opening).
  void ResetPump();

  // One pass of a wait loop's housekeeping: pumps the application's messages once per
  // pump interval, discarding the link's own timer ticks.
  void IdleStep();
  // Sleeps about kPauseMs (less when a byte arrives, more when nothing is due before
  // `deadline`), without dispatching messages.
  void ShortPause(std::uint32_t deadline, bool forOutput);

  ByteResult ReadByte(std::uint8_t& byte);  // with the reply time-out
  ByteResult WriteByte(std::uint8_t byte);  // with the write time-out
  ByteResult Drain();
  void FlushInput();
  void FlushOutput();

  // Frame sender: 1 when sent, 21 unknown type, 23 data too long, 19 drain failed.
  LinkResult SendFrame(std::uint8_t type, std::uint8_t sequence, std::span<const std::uint8_t> fields,
                       std::size_t dataLength);
  // Frame reader: 2, 37, 44, 19, 21, 24 or 25; the reply's fields go into `c`. The reply is
  // expected to be of type `expectedType` (0: any), which tells how long it will be.
  LinkResult ReceiveFrame(LinkConnection* c, std::uint8_t expectedType = 0);
  // One request/reply exchange with retries: 5, 22, 26, 27, 37 or 44.
  LinkResult Exchange(LinkConnection& c, std::uint8_t type, std::span<const std::uint8_t> fields,
                      std::size_t dataLength);
  // Link resynchronisation: 5 or 22.
  LinkResult Resync(LinkConnection& c);
  // The outcome of the last exchange (kExchangeOk until the first one).
  LinkResult lastExchange() const { return lastExchange_; }
  void ForgetLastExchange() { lastExchange_ = kExchangeOk; }

 private:
  std::uint32_t Now() const;
  // Milliseconds until the next pump is due at counter value `now`; none (the largest
  // value) while a pump pass would find nothing to do, unless `regardless`.
  std::uint32_t UntilPump(std::uint32_t now, bool regardless = false) const;
  LinkResult ExchangeOnce(LinkConnection& c, std::uint8_t type, std::span<const std::uint8_t> fields,
                          std::size_t dataLength);
  LinkResult ReadBody(std::uint8_t& byte, std::uint16_t& crc);
  LinkResult ReadStatus(std::uint16_t& crc);
  LinkResult ReadZeros(int n, std::uint16_t& crc);
  LinkResult ReadDataField(LinkConnection& c, std::uint16_t& crc);
  LinkResult ReadFields(LinkConnection& c, std::uint16_t& crc);
  // Empties the receive queue of what is left of a failed or refused reply.
  void DiscardInput();

  ByteLine* line_ = nullptr;
  std::uint32_t speed_ = 19200;
  LinkSettings settings_;
  LinkCounter counter_;
  std::uint32_t lastPump_ = 0;
  vd::HWND window_ = 0;
  LinkResult lastExchange_ = kExchangeOk;
  // Bytes of the reply being read that are still on their way: while more than one is
  // expected, a wait sleeps until they can have arrived. 0 while the reply has not begun
  // (a wait then ends with its first byte, after which `forecast_` bytes are expected).
  std::size_t expected_ = 0;
  std::size_t forecast_ = 0;
  // While a data field is read: its reply type, its bytes still to come, and those seen
  // with the DLE bytes among them; the same of the last data field read (since the last
  // file was opened).
  std::uint8_t dataType_ = 0, lastDataType_ = 0;
  std::size_t dataLeft_ = 0, dataSeen_ = 0, dataDles_ = 0;
  std::size_t lastDataSeen_ = 0, lastDataDles_ = 0;
};

}  // namespace vd::lx
