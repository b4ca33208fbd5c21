// A scripted byte line for transport tests, driven by the platform's fake clock: bytes
// "arrive" at given clock times, waiting advances the clock, and a responder answers each
// complete request frame that the link sends.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "link/byteline.h"
#include "link/frame.h"
#include "platform/clock.h"

namespace vdtest {

class FakeLine final : public vd::lx::ByteLine {
 public:
  // Called with each complete request frame sent; schedules the reply with Arrive().
  using Responder = std::function<void(FakeLine&, const vd::lx::RawFrame&)>;

  explicit FakeLine(vd::FakeClock& clock) : clock_(clock) {}

  void SetResponder(Responder r) { responder_ = std::move(r); }
  // Bytes that arrive `delay` ms from now, one every `spacing` ms.
  void Arrive(const std::vector<std::uint8_t>& bytes, std::uint32_t delay = 0, std::uint32_t spacing = 0) {
    std::uint32_t t = clock_.Now() + delay;
    for (std::uint8_t b : bytes) {
      in_.push_back({t, b});
      t += spacing;
    }
  }

  vd::lx::ByteResult ReadByte(std::uint8_t* out) override {
    if (in_.empty() || static_cast<std::int32_t>(in_.front().first - clock_.Now()) > 0) return vd::lx::kByteNone;
    *out = in_.front().second;
    in_.pop_front();
    ++read_;
    lastReadAt_ = clock_.Now();
    return vd::lx::kByteOk;
  }
  // The byte offered at position `index` of what was sent is refused with `code`: once for
  // a line error; for a full transmit queue until the clock reaches `until` (0: as long as
  // that byte is offered again). The next byte offered is taken.
  void RefuseWrite(std::size_t index, vd::lx::ByteResult code, std::uint32_t until = 0) {
    refuseAt_ = index;
    refuseCode_ = code;
    refuseUntil_ = until;
    refused_.reset();
  }
  vd::lx::ByteResult WriteByte(std::uint8_t b) override {
    if (refuseCode_ != vd::lx::kByteOk && sent_.size() == refuseAt_ && (!refused_ || *refused_ == b)) {
      refused_ = b;
      if (refuseCode_ != vd::lx::kLineQueueFull) return std::exchange(refuseCode_, vd::lx::kByteOk);
      if (!refuseUntil_ || static_cast<std::int32_t>(clock_.Now() - refuseUntil_) < 0) return refuseCode_;
    }
    if (refused_) refuseCode_ = vd::lx::kByteOk;
    sent_.push_back(b);
    if (parser_.Feed(b) == vd::lx::FrameParser::Event::Frame) {
      frames_.push_back(parser_.frame());
      frameTimes_.push_back(clock_.Now());
      if (responder_) responder_(*this, parser_.frame());
    }
    return vd::lx::kByteOk;
  }
  // What PendingOutput reports, by the clock (nothing pending when unset).
  void SetPendingOutput(std::function<int(std::uint32_t now)> f) { pending_ = std::move(f); }
  int PendingOutput() override { return pending_ ? pending_(clock_.Now()) : 0; }
  void FlushInput() override {
    // Only what has arrived so far is dropped; later bytes are still on their way.
    while (!in_.empty() && static_cast<std::int32_t>(in_.front().first - clock_.Now()) <= 0) in_.pop_front();
    ++flushes_;
  }
  void FlushOutput() override {
    pending_ = nullptr;
    ++outputFlushes_;
  }
  void Wait(std::uint32_t ms, bool) override {
    ++waits_;
    const std::uint32_t now = clock_.Now();
    if (!in_.empty() && static_cast<std::int32_t>(in_.front().first - now) <= static_cast<std::int32_t>(ms)) {
      if (static_cast<std::int32_t>(in_.front().first - now) > 0) clock_.Set(in_.front().first);
      return;
    }
    clock_.Advance(ms);
  }
  // Sleeps the whole time, as the serial line does, whatever arrives meanwhile.
  void Sleep(std::uint32_t ms) override {
    ++waits_;
    clock_.Advance(ms);
  }

  const std::vector<std::uint8_t>& sent() const { return sent_; }
  const std::vector<vd::lx::RawFrame>& frames() const { return frames_; }
  const std::vector<std::uint32_t>& frameTimes() const { return frameTimes_; }
  std::size_t pending() const { return in_.size(); }
  int flushes() const { return flushes_; }
  int outputFlushes() const { return outputFlushes_; }
  int waits() const { return waits_; }
  std::uint32_t lastReadAt() const { return lastReadAt_; }

 private:
  vd::FakeClock& clock_;
  std::deque<std::pair<std::uint32_t, std::uint8_t>> in_;
  std::vector<std::uint8_t> sent_;
  vd::lx::FrameParser parser_;
  std::vector<vd::lx::RawFrame> frames_;
  std::vector<std::uint32_t> frameTimes_;
  Responder responder_;
  std::size_t refuseAt_ = 0;
  vd::lx::ByteResult refuseCode_ = vd::lx::kByteOk;
  std::uint32_t refuseUntil_ = 0;
  std::optional<std::uint8_t> refused_;
  std::function<int(std::uint32_t)> pending_;
  int read_ = 0, flushes_ = 0, outputFlushes_ = 0, waits_ = 0;
  std::uint32_t lastReadAt_ = 0;
};

}  // namespace vdtest
