// libFuzzer target: the link's frame reader (and the emulator's request parser) on
// arbitrary bytes. Whatever arrives, the reader ends with one of its result codes and never
// stores past the connection's data buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/byteline.h"
#include "link/connection.h"
#include "link/frame.h"
#include "link/transport.h"
#include "platform/clock.h"

namespace {

// A line that delivers the fuzz input once; waiting only moves the fake clock on.
class InputLine final : public vd::lx::ByteLine {
 public:
  InputLine(const std::uint8_t* data, std::size_t size, vd::FakeClock& clock)
      : data_(data), size_(size), clock_(clock) {}
  vd::lx::ByteResult ReadByte(std::uint8_t* out) override {
    if (pos_ >= size_) return vd::lx::kByteNone;
    *out = data_[pos_++];
    return vd::lx::kByteOk;
  }
  vd::lx::ByteResult WriteByte(std::uint8_t) override { return vd::lx::kByteOk; }
  int PendingOutput() override { return 0; }
  void FlushInput() override {}
  void FlushOutput() override {}
  void Wait(std::uint32_t ms, bool) override { clock_.Advance(ms); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  vd::FakeClock& clock_;
};

struct Guarded {
  vd::lx::LinkConnection connection;
  std::uint8_t canary[32];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vd::FakeClock clock(1000);
  vd::ScopedClock scoped(clock);
  InputLine line(data, size, clock);
  vd::lx::Transport transport;
  transport.Attach(&line, 57600);
  transport.settings().replyTimeout = 100;
  transport.ResetPump();
  Guarded g;
  for (std::uint8_t& b : g.canary) b = 0xA5;
  // Read frames until the input is used up.
  for (int i = 0; i < 64; ++i) {
    const vd::lx::LinkResult rc = transport.ReceiveFrame(&g.connection);
    switch (rc) {
      case vd::lx::kFrameOk:
      case vd::lx::kEndOfListing:
      case vd::lx::kPalmtopError:
      case vd::lx::kTimeout:
      case vd::lx::kNoLayout:
      case vd::lx::kBadChecksum:
      case vd::lx::kMalformed:
        break;
      default:
        std::abort();
    }
    if (rc == vd::lx::kTimeout) break;
  }
  for (std::uint8_t b : g.canary)
    if (b != 0xA5) std::abort();
  vd::lx::FrameParser parser;
  for (std::size_t i = 0; i < size; ++i) parser.Feed(data[i]);
  return 0;
}
